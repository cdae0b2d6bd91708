#include "game/p_afficher.hpp"
#include "common/capture_cout.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "game/sortie_console.hpp"

namespace tolvek::p_afficher {
namespace {

std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::istringstream in(texte);
  for (std::string ligne; std::getline(in, ligne);) l.push_back(ligne);
  return l;
}

TEST(gardien, deux_blocs_de_trois_lignes_restent_entiers) {
  constexpr int blocs = 300;
  essai::capture_cout capture;
  auto ecrivain = [](char qui) {
    for (int b = 0; b < blocs; ++b) {
      zone_reservee zone;
      for (int l = 0; l < 3; ++l) {
        // Each line in several pieces, so that a missing guard would show.
        put_dans_zone_reserv(qui);
        put_dans_zone_reserv(' ');
        es_entier::put_dans_zone_reserv(b, 0);
        new_line_dans_zone_reserv();
      }
    }
  };
  std::thread a(ecrivain, 'A');
  std::thread b(ecrivain, 'B');
  a.join();
  b.join();
  const std::vector<std::string> l = lignes(capture.texte());
  ASSERT_EQ(l.size(), 2u * 3 * blocs);
  for (std::size_t i = 0; i < l.size(); i += 3) {
    EXPECT_EQ(l[i + 1], l[i]) << "ligne " << i + 1;
    EXPECT_EQ(l[i + 2], l[i]) << "ligne " << i + 2;
  }
}

TEST(gardien, put_line_attend_que_la_reservation_soit_liberee) {
  essai::capture_cout capture;
  reserver_affichage();
  std::thread autre([] { put_line("autre"); });
  attendre_en_attente(1);
  put_line_dans_zone_reserv("premier");
  put_line_dans_zone_reserv("second");
  EXPECT_EQ(capture.texte(), "premier\nsecond\n");
  liberer_affichage();
  autre.join();
  EXPECT_EQ(capture.texte(), "premier\nsecond\nautre\n");
}

TEST(gardien, les_demandeurs_passent_dans_leur_ordre_d_arrivee) {
  essai::capture_cout capture;
  std::vector<std::thread> fils;
  reserver_affichage();
  for (char k = '1'; k <= '5'; ++k) {
    fils.emplace_back([k] {
      zone_reservee zone;
      put_dans_zone_reserv(k);
    });
    attendre_en_attente(static_cast<std::uint64_t>(k - '0'));
  }
  liberer_affichage();
  for (auto& f : fils) f.join();
  EXPECT_EQ(capture.texte(), "12345");
}

TEST(gardien, une_exception_dans_la_zone_rend_la_console) {
  essai::capture_cout capture;
  try {
    zone_reservee zone;
    put_dans_zone_reserv("avant ");
    throw std::runtime_error("panne");
  } catch (const std::runtime_error&) {
  }
  put_line("apres");
  EXPECT_EQ(capture.texte(), "avant apres\n");
}

// A failure line arriving after a prompt starts a line of its own; after a line end it adds no
// blank line.
TEST(ligne_a_part, commence_toujours_une_ligne) {
  struct cas {
    const char* deja_ecrit;
    const char* attendu;
  };
  for (const cas& c :
       {cas{"", "Exception : affichage\n"},
        cas{" (1)  Quitte ce menu\n", " (1)  Quitte ce menu\nException : affichage\n"},
        cas{" Votre choix : ", " Votre choix : \nException : affichage\n"}}) {
    essai::capture_cout capture;
    sortie_console::suivi suivi(std::cout);
    put(c.deja_ecrit);
    put_line_a_part("Exception : affichage");
    EXPECT_EQ(capture.texte(), c.attendu) << c.deja_ecrit;
  }
}

// The memory message belongs on the error output; the console's unfinished line is ended first.
TEST(ligne_a_part, une_erreur_termine_la_ligne_de_la_console) {
  for (const bool invite : {false, true}) {
    essai::capture_cout console;
    essai::capture_cout erreurs(std::cerr);
    sortie_console::suivi suivi(std::cout);
    if (invite) put(" message EST_DETRUIT ? ");
    put_line_erreur_a_part("Erreur :  Memoire insuffisante!");
    EXPECT_EQ(console.texte(), invite ? " message EST_DETRUIT ? \n" : "");
    EXPECT_EQ(erreurs.texte(), "Erreur :  Memoire insuffisante!\n");
  }
}

// The console's output on a device that refuses everything.
class console_en_panne : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "pas de /dev/full";
    ASSERT_NE(plein_.open("/dev/full", std::ios::out), nullptr);
    ancien_ = std::cout.rdbuf(&plein_);
    suivi_.emplace(std::cout);
  }
  void TearDown() override {
    suivi_.reset();
    if (ancien_ != nullptr) std::cout.rdbuf(ancien_);
  }

  std::filebuf plein_;
  std::streambuf* ancien_ = nullptr;
  std::optional<sortie_console::suivi> suivi_;
};

// The holder learns of the failure when it frees the reservation, once its trace copy is written
// and the reservation is free again; a block that wrote only to the trace is not its concern.
TEST_F(console_en_panne, le_redacteur_l_apprend_en_liberant_apres_sa_copie) {
  essai::dossier_temporaire dossier;
  fichier_texte trace;
  create(trace, dossier.fichier("trace.txt"));
  try {
    {
      zone_reservee zone;
      put_line_dans_zone_reserv("\"Ouest   \" R1E1 en (2,2) a avance");
      put_line_dans_zone_reserv(trace, " \"Ouest   \" R1E1 en (2,2) a avance");
      flush(trace);
    }
    ADD_FAILURE() << "la liberation n'a rien leve";
  } catch (const sortie_console::erreur_ecriture& e) {
    EXPECT_EQ(e.erreur(), ENOSPC);
  }
  EXPECT_EQ(dossier.lit("trace.txt"), " \"Ouest   \" R1E1 en (2,2) a avance\r\n");
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(trace, " FIN DE PARTIE");
  }
  close(trace);
  EXPECT_EQ(dossier.lit("trace.txt"), " \"Ouest   \" R1E1 en (2,2) a avance\r\n FIN DE PARTIE\r\n");
  EXPECT_THROW(put_line("plus rien"), sortie_console::erreur_ecriture);
}

// A block left by an exception keeps that exception: the console's failure does not replace it.
TEST_F(console_en_panne, une_exception_en_cours_reste_celle_qui_sort) {
  EXPECT_THROW(
      {
        zone_reservee zone;
        put_line_dans_zone_reserv("perdu");
        std::cout.flush();
        EXPECT_TRUE(sortie_console::en_echec());
        throw erreur_intervalle("panne");
      },
      erreur_intervalle);
  EXPECT_THROW(put_line("apres"), sortie_console::erreur_ecriture);
}

// A failure line still reaches the error output.
TEST_F(console_en_panne, la_ligne_a_part_passe_sur_la_sortie_d_erreur) {
  essai::capture_cout erreurs(std::cerr);
  EXPECT_THROW(put(" Votre choix : "), sortie_console::erreur_ecriture);
  put_line_a_part("Exception : robot");
  EXPECT_EQ(erreurs.texte(), "Exception : robot\n");
}

TEST(sorties_typees, images_et_largeurs_sur_la_console) {
  essai::capture_cout capture;
  es_entier::put(7);
  es_entier::put(-7, 3);
  es_entier::put(123456, 2);
  put('|');
  es_t_message_robot::put(t_message_robot::fut_attaque);
  put('|');
  es_t_message_robot::put(t_message_robot::avance, 9);
  put('|');
  es_t_direction::put(t_direction::est, 5);
  put('|');
  new_line(2);
  EXPECT_EQ(capture.texte(), "          7 -7123456|FUT_ATTAQUE|AVANCE   |EST  |\n\n");
}

TEST(sorties_typees, espacement_nul_refuse_sans_prendre_la_console) {
  essai::capture_cout capture;
  EXPECT_THROW(new_line(0), erreur_intervalle);
  put_line("libre");  // would wait for ever if new_line had kept the reservation
  EXPECT_EQ(capture.texte(), "libre\n");
}

}  // namespace
}  // namespace tolvek::p_afficher
