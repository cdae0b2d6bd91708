// The arena a robot's Lua state lives in: Lua's allocator contract kept over every path (a block
// that keeps its class, moves to another, leaves for malloc once the arena is full, shrinks),
// the arenas of a reserve side by side, and a brain that decides and counts its memory the
// same wherever its bytes live.
#include "engine/arene_cerveau.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "engine/cerveau_lua.hpp"
#include "engine/reserve_arenes.hpp"

namespace tolvek {
namespace {

struct bloc_vivant {
  std::size_t taille;
  unsigned char motif;
};

// Every live block still holds its own bytes, and no two overlap.
void verifie(const std::map<unsigned char*, bloc_vivant>& vivants) {
  const unsigned char* fin_precedente = nullptr;
  for (const auto& [p, b] : vivants) {
    ASSERT_TRUE(fin_precedente == nullptr || p >= fin_precedente) << "blocs qui se chevauchent";
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    for (std::size_t i = 0; i < b.taille; ++i)
      ASSERT_EQ(p[i], static_cast<unsigned char>(b.motif + i)) << "octet " << i << " perdu";
    fin_precedente = p + b.taille;
  }
}

void remplit(unsigned char* p, std::size_t taille, unsigned char motif) {
  for (std::size_t i = 0; i < taille; ++i) p[i] = static_cast<unsigned char>(motif + i);
}

// Random allocations, reallocations (up, down, within a class, across classes, past the largest
// class) and frees, several times the arena's size in all: the arena fills, serves its freed
// blocks again, and hands the rest to malloc, the contents kept through every move.
void joue_sequence(arene_cerveau& arene, std::uint32_t graine) {
  std::mt19937 hasard(graine);
  std::map<unsigned char*, bloc_vivant> vivants;
  const std::size_t tailles[] = {1,   8,    15,   16,   17,   40,   100,
                                 500, 1024, 1025, 2000, 4096, 4097, 9000};
  auto taille_au_hasard = [&] {
    const std::size_t base = tailles[hasard() % std::size(tailles)];
    return std::max<std::size_t>(1, base + hasard() % 3 - 1);
  };
  for (int pas = 0; pas < 4000; ++pas) {
    const unsigned choix = hasard() % 10;
    if (vivants.empty() || choix < 4) {
      const std::size_t n = taille_au_hasard();
      auto* p = static_cast<unsigned char*>(arene.realloue(nullptr, 5, n));
      ASSERT_NE(p, nullptr);
      const auto motif = static_cast<unsigned char>(hasard());
      remplit(p, n, motif);
      vivants[p] = {n, motif};
    } else {
      auto it = vivants.begin();
      std::advance(it, static_cast<long>(hasard() % vivants.size()));
      unsigned char* ancien = it->first;
      const bloc_vivant b = it->second;
      vivants.erase(it);
      if (choix < 7) {
        arene.realloue(ancien, b.taille, 0);
      } else {
        const std::size_t n = choix == 7 ? b.taille + hasard() % 16 : taille_au_hasard();
        auto* p = static_cast<unsigned char*>(arene.realloue(ancien, b.taille, n));
        ASSERT_NE(p, nullptr);
        // What was kept is the old contents; the rest is written afresh.
        for (std::size_t i = 0; i < std::min(n, b.taille); ++i)
          ASSERT_EQ(p[i], static_cast<unsigned char>(b.motif + i));
        remplit(p, n, b.motif);
        vivants[p] = {n, b.motif};
      }
    }
    if (pas % 200 == 0) {
      ASSERT_NO_FATAL_FAILURE(verifie(vivants));
    }
  }
  ASSERT_NO_FATAL_FAILURE(verifie(vivants));
  EXPECT_EQ(arene.utilise() % 16, 0u);
  EXPECT_LE(arene.utilise(), arene_cerveau::taille);
  for (const auto& [p, b] : vivants) arene.realloue(p, b.taille, 0);
}

TEST(arene_cerveau, garde_le_contrat_de_lua_sur_son_bloc_ou_sur_celui_d_une_reserve) {
  for (std::uint32_t graine : {1u, 2u, 3u}) {
    arene_cerveau propre;
    joue_sequence(propre, graine);
    reserve_arenes reserve(3);
    arene_cerveau prete(reserve.bloc(1));
    joue_sequence(prete, graine);
  }
}

TEST(arene_cerveau, un_bloc_qui_garde_sa_classe_reste_en_place_et_un_bloc_rendu_resert) {
  arene_cerveau arene;
  void* a = arene.realloue(nullptr, 0, 20);
  EXPECT_EQ(arene.realloue(a, 20, 32), a);  // 20 and 32 share the 32-byte class
  void* b = arene.realloue(nullptr, 0, 100);
  const std::size_t utilise = arene.utilise();
  arene.realloue(b, 100, 0);
  EXPECT_EQ(arene.realloue(nullptr, 0, 97), b);  // the freed block, not a new one
  EXPECT_EQ(arene.utilise(), utilise);
  // A block that shrinks keeps its first bytes.
  void* c = arene.realloue(nullptr, 0, 3000);
  std::memset(c, 'z', 3000);
  void* d = arene.realloue(c, 3000, 50);
  EXPECT_EQ(static_cast<char*>(d)[49], 'z');
}

TEST(reserve_arenes, donne_des_arenes_alignees_et_disjointes) {
  reserve_arenes reserve(100);
  for (std::size_t i = 0; i < 100; ++i) {
    std::byte* b = reserve.bloc(i);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 64, 0u);
    if (i > 0) {
      EXPECT_EQ(b - reserve.bloc(i - 1), static_cast<std::ptrdiff_t>(arene_cerveau::taille));
    }
    // The whole arena is writable.
    std::memset(b, static_cast<int>(i), arene_cerveau::taille);
  }
  EXPECT_EQ(reserve.bloc(100), nullptr);
  EXPECT_EQ(reserve_arenes(0).bloc(0), nullptr);
}

// A script whose memory grows each turn past the arena (a table of tables, a growing string),
// then past the cap: in a reserve's arena and in a block of its own, the same decisions, the
// same counts turn by turn, the cap reached at the same turn with the same message.
TEST(arene_cerveau, un_cerveau_decide_et_compte_pareil_ou_que_vivent_ses_octets) {
  essai::dossier_temporaire d;
  d.ecrit("gourmand.lua",
          "t, s = {}, ''\n"
          "function decide(k)\n"
          "  for i = 1, 40 do t[#t + 1] = {k.tour, i} end\n"
          "  s = s .. string.rep('x', 300)\n"
          "  if math.random(2) == 1 then return 'avancer' end\n"
          "  return 'tourner_droite'\n"
          "end\n");
  const auto programme = charge_programme(d.fichier("gourmand.lua"), budget_cerveau_defaut);
  reserve_arenes reserve(2);
  cerveau_lua dans_reserve(programme, 42, reserve.bloc(0));
  cerveau_lua a_part(programme, 42);
  t_connaissances_robot k;
  k.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
  k.situation.distance = 3;
  bool plein = false;
  for (k.tour = 0; k.tour < 200 && !plein; ++k.tour) {
    const t_decision_cerveau r1 = dans_reserve.decide(k);
    const t_decision_cerveau r2 = a_part.decide(k);
    ASSERT_EQ(r1.action, r2.action) << "tour " << k.tour;
    ASSERT_EQ(r1.raison, r2.raison);
    ASSERT_EQ(dans_reserve.memoire(), a_part.memoire()) << "tour " << k.tour;
    plein = r1.echec == t_echec_cerveau::memoire && !r1.action;
  }
  EXPECT_TRUE(plein) << "le script n'a jamais atteint le plafond";
  EXPECT_GT(k.tour, 5);
}

}  // namespace
}  // namespace tolvek
