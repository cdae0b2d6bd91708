#include "game/sortie_console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/pty.hpp"

namespace tolvek::sortie_console {
namespace {

TEST(sortie_console, sait_si_la_derniere_ligne_est_finie) {
  struct cas {
    const char* ecrit;
    bool commencee;
  };
  for (const cas& c : {cas{"", false}, cas{" Votre choix : ", true}, cas{"ligne\n", false},
                       cas{"\n\n ? ", true}, cas{"a\nb", true}}) {
    std::ostringstream flux;
    suivi s(flux);
    flux << c.ecrit;
    EXPECT_EQ(ligne_commencee(), c.commencee) << c.ecrit;
    EXPECT_EQ(flux.str(), c.ecrit);
  }
  std::ostringstream flux;
  suivi s(flux);
  flux << 'x';
  EXPECT_TRUE(ligne_commencee());
  // The user's line end, echoed by the terminal, has ended the line on the screen.
  ligne_finie_a_l_ecran();
  EXPECT_FALSE(ligne_commencee());
}

// A device that takes nothing: the failure is kept with its cause, the stream stays good, and
// the stream's own buffer is back once the suivi is gone.
TEST(sortie_console, un_ecrit_refuse_est_une_panne_qui_reste) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "pas de /dev/full";
  std::filebuf plein;
  ASSERT_NE(plein.open("/dev/full", std::ios::out), nullptr);
  std::ostream flux(&plein);
  {
    suivi s(flux);
    flux << "banniere\n";
    EXPECT_FALSE(en_echec()) << "rien n'est encore parti";
    EXPECT_NO_THROW(verifie());
    flux.flush();
    EXPECT_TRUE(en_echec());
    EXPECT_TRUE(flux.good());
    try {
      verifie();
      ADD_FAILURE() << "verifie n'a rien leve";
    } catch (const erreur_ecriture& e) {
      EXPECT_EQ(e.erreur(), ENOSPC);
    }
    flux << "suite\n";
    flux.flush();
    EXPECT_THROW(verifie(), erreur_ecriture);
  }
  EXPECT_EQ(flux.rdbuf(), &plein);
  EXPECT_FALSE(en_echec());
}

// Standard output closed before the start: failed from the start, and its number is held so that
// no file opened later receives the console's text.
TEST(sortie_console, un_descripteur_ferme_est_en_panne_des_le_depart) {
  const int numero = ::dup(STDERR_FILENO);
  ASSERT_GE(numero, 0);
  ::close(numero);
  std::ostringstream flux;
  {
    suivi s(flux, numero);
    EXPECT_TRUE(en_echec());
    try {
      verifie();
      ADD_FAILURE() << "verifie n'a rien leve";
    } catch (const erreur_ecriture& e) {
      EXPECT_EQ(e.erreur(), EBADF);
    }
    EXPECT_GE(::fcntl(numero, F_GETFD), 0) << "numero laisse libre";
    flux << "perdu";
  }
  EXPECT_EQ(flux.str(), "");
  ::close(numero);
}

// Standard output on a terminal that is gone: each write fails with EIO, but the line-buffered C
// stream under std::cout drops the failed line and reports success; its error indicator is what
// tells. Played in a child of its own, whose standard output can be moved.
TEST(sortie_console, un_terminal_parti_est_une_panne) {
  essai::pty enfant([] {
    int maitre = -1;
    int esclave = -1;
    if (::openpty(&maitre, &esclave, nullptr, nullptr, nullptr) != 0) return 10;
    std::cout.flush();
    if (::dup2(esclave, STDOUT_FILENO) < 0) return 11;
    ::close(esclave);
    ::close(maitre);
    // Line-buffered, as the C library makes a standard output that is a terminal when the
    // program starts (this process inherited the test's buffering).
    if (std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ) != 0) return 12;
    int code = 0;
    {
      suivi s(std::cout, STDOUT_FILENO);
      std::cout << "une ligne\n" << std::flush;
      if (!en_echec()) code = 1;
      try {
        verifie();
        code = code == 0 ? 2 : code;
      } catch (const erreur_ecriture& e) {
        if (e.erreur() != EIO) code = 3;
      }
    }
    // Nothing reaches the terminal of the test from here on: the status tells.
    std::_Exit(code);
  });
  const auto fin = enfant.attendre_fin();
  ASSERT_TRUE(fin) << enfant.ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == 0) << *fin << "\n" << enfant.ecran();
}

}  // namespace
}  // namespace tolvek::sortie_console
