// The real program with a small stack: a game with its trace, then the replay of that trace in
// the window and as pictures, each under a stack limit of 32 KiB for the program's own use (its
// threads get stacks of that size too), beyond what its arguments and environment take.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "e2e/pile_limitee.hpp"
#include "replay/trace_essai.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::deroule;
using essai::etape;
using essai::limite_de_pile;
using essai::pty;

pty lance(const essai::dossier_temporaire& dossier, std::vector<std::string> arguments) {
  const rlim_t pile = limite_de_pile(arguments);
  return pty(pty::programme{TOLVEK_BINAIRE,
                            dossier.chemin(),
                            {"SDL_VIDEODRIVER=dummy"},
                            std::move(arguments),
                            {{RLIMIT_STACK, pile}}});
}

void attend_fin(pty& p, int code) {
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << p.ecran();
  EXPECT_TRUE(fin->sorti()) << *fin << "\n" << p.ecran();
  EXPECT_EQ(fin->code(), code) << p.ecran();
  EXPECT_EQ(p.modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
}

TEST(petite_pile, une_partie_puis_son_rejeu) {
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_deux_pieces);
  dossier.ecrit("robots.txt", essai::robots_separes);
  {
    pty jeu = lance(dossier, {});
    std::vector<etape> etapes = {{" > ", "\n"}, {" > ", "\n"},       {"(o/n) ? ", "o\n"},
                                 {" > ", "\n"}, {"(o/n) ? ", "n\n"}, {"(o/n) ? ", "n\n"}};
    for (int genre = 0; genre < 7; ++genre) etapes.push_back({" ? ", "o\n"});
    etapes.push_back({" Quel est votre choix ? ", "1\n"});
    ASSERT_TRUE(deroule(jeu, etapes));
    ASSERT_TRUE(jeu.attendre(" en (", 10s)) << jeu.ecran();  // a robot line: turns are played
    ASSERT_TRUE(deroule(jeu, {{"\r\n", "m"},
                              {" Quel est votre choix ? ", "2\n"},
                              {"(o/n) ? ", "o\n"},
                              {"   TAPEZ LA TOUCHE ENTER", "\n"},
                              {"   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU", "\n"}}));
    attend_fin(jeu, 0);
  }
  const std::string trace = dossier.lit("trace.txt");
  ASSERT_TRUE(trace.ends_with(essai::trace_fin())) << trace;

  pty images = lance(dossier, {"--rejouer", "trace.txt", "--images", "images"});
  EXPECT_TRUE(images.attendre(" images ecrites dans images\r\n", 20s)) << images.ecran();
  attend_fin(images, 0);

  pty fenetre = lance(dossier, {"--rejouer", "trace.txt"});
  fenetre.ecrire(std::string(10, '+'));  // the fastest speed: turns without a pause
  ASSERT_TRUE(fenetre.attendre(" Fin du rejeu : appuyez sur une touche pour quitter", 30s))
      << fenetre.ecran();
  fenetre.ecrire("q");
  attend_fin(fenetre, 0);
}

}  // namespace
}  // namespace tolvek
