#include "game/p_afficher.hpp"
#include "common/capture_cout.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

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

TEST(sorties_typees, image_entiere_alignee_a_droite) {
  struct cas {
    std::int64_t valeur;
    int largeur;
    const char* image;
  };
  for (const cas& c :
       {cas{3, 0, "3"}, cas{3, 11, "          3"}, cas{-42, 5, "  -42"}, cas{123456, 3, "123456"},
        cas{0, 1, "0"}, cas{INT64_MIN, 0, "-9223372036854775808"}}) {
    EXPECT_EQ(es_entier::image(c.valeur, c.largeur), c.image) << c.valeur << " " << c.largeur;
  }
  EXPECT_EQ(es_entier::image(5), "          5");
}

TEST(sorties_typees, espacement_nul_refuse_sans_prendre_la_console) {
  essai::capture_cout capture;
  EXPECT_THROW(new_line(0), erreur_intervalle);
  put_line("libre");  // would wait for ever if new_line had kept the reservation
  EXPECT_EQ(capture.texte(), "libre\n");
}

}  // namespace
}  // namespace tolvek::p_afficher
