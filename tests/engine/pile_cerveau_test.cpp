// The stack given to brains against the deepest nesting of C calls Lua allows: every way a
// script can nest them ends as Lua's own "C stack overflow" (or the memory cap, whichever comes
// first), a failed decision, on a thread of pile_cerveau, and a script's top level is tried on
// such a stack even when its caller's stack is small.
#include "engine/pile_cerveau.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/dossier_temporaire.hpp"
#include "engine/cerveau_lua.hpp"
#include "game/fil_execution.hpp"

namespace tolvek {
namespace {

struct imbrication {
  const char* nom;
  const char* source;
  t_echec_cerveau echec;
  const char* raison;
  // Nests so many Lua frames too that the memory cap may come first, depending on what the
  // state already holds.
  bool ou_memoire = false;
};

class imbrications : public testing::TestWithParam<imbrication> {};

TEST_P(imbrications, la_decision_echoue_sans_deborder_la_pile) {
  const imbrication& i = GetParam();
  essai::dossier_temporaire d;
  d.ecrit("cerveau.lua", i.source);
  const auto programme = charge_programme(d.fichier("cerveau.lua"), budget_cerveau_defaut);
  t_decision_cerveau premiere, seconde;
  fil_execution fil;
  fil.lancer(
      [&] {
        cerveau_lua cerveau(programme, 1);
        premiere = cerveau.decide({});
        seconde = cerveau.decide({});
      },
      pile_cerveau);
  fil.joindre();
  for (const t_decision_cerveau* decision : {&premiere, &seconde}) {
    EXPECT_FALSE(decision->action.has_value());
    if (i.ou_memoire && decision->echec == t_echec_cerveau::memoire) continue;
    EXPECT_EQ(decision->echec, i.echec) << decision->raison;
    EXPECT_NE(decision->raison.find(i.raison), std::string::npos) << decision->raison;
  }
}

// Each pattern nests about 200 C calls before Lua stops it; string.format's takes the most stack.
INSTANTIATE_TEST_SUITE_P(
    tableau, imbrications,
    testing::Values(
        imbrication{"pcall_dans_pcall",
                    "local function f()\n  local ok, e = pcall(f)\n  if not ok then error(e, 0) "
                    "end\nend\nfunction decide(s) f() end\n",
                    t_echec_cerveau::erreur, "C stack overflow"},
        imbrication{"index_qui_indexe",
                    "local t = setmetatable({}, { __index = function(t, k) return t[k] end })\n"
                    "function decide(s) return t.x end\n",
                    t_echec_cerveau::erreur, "C stack overflow"},
        imbrication{"format_de_tostring",
                    "local t = setmetatable({}, { __tostring = function(t) return "
                    "string.format('%s', t) end })\nfunction decide(s) return string.format('%s', "
                    "t) end\n",
                    t_echec_cerveau::erreur, "C stack overflow"},
        imbrication{"concat_d_index",
                    "local t = setmetatable({}, { __index = function(t) return table.concat(t, "
                    "',', 1, 2) end })\nfunction decide(s) return table.concat(t, ',', 1, 2) end\n",
                    t_echec_cerveau::erreur, "C stack overflow", true},
        imbrication{"tri_qui_trie",
                    "local t = { 3, 1, 2 }\nlocal function avant(a, b) table.sort(t, avant) "
                    "return a < b end\nfunction decide(s) table.sort(t, avant) end\n",
                    t_echec_cerveau::erreur, "C stack overflow", true},
        imbrication{"load_dans_load",
                    "local function lit() local f, e = load(lit) if not f then error(e, 0) end "
                    "end\nfunction decide(s) local f, e = load(lit) error(e, 0) end\n",
                    t_echec_cerveau::erreur, "C stack overflow"},
        imbrication{"syntaxe_imbriquee",
                    "function decide(s)\n  local f, e = load('return ' .. string.rep('(', 300) .. "
                    "'1' .. string.rep(')', 300))\n  error(e, 0)\nend\n",
                    t_echec_cerveau::erreur, "C stack overflow"},
        imbrication{"close_qui_ferme",
                    "local f\nlocal mt = { __close = function() f() end }\nf = function() local "
                    "x <close> = setmetatable({}, mt) end\nfunction decide(s) f() end\n",
                    t_echec_cerveau::erreur, "C stack overflow"},
        imbrication{"coroutines_imbriquees",
                    "local function f() local ok, e = coroutine.resume(coroutine.create(f)) if "
                    "not ok then error(e, 0) end end\nfunction decide(s) f() end\n",
                    t_echec_cerveau::memoire, "memoire du cerveau epuisee"}),
    [](const testing::TestParamInfo<imbrication>& info) { return std::string(info.param.nom); });

// The top level is tried by charge_programme in the caller's thread's stead: from a thread of
// 64 KiB, a top level that nests pcalls is refused with Lua's message, not a crash.
TEST(pile_cerveau, le_haut_niveau_est_essaye_sur_une_pile_de_cerveau) {
  essai::dossier_temporaire d;
  d.ecrit("cerveau.lua",
          "local function f()\n  local ok, e = pcall(f)\n  if not ok then error(e, 0) end\nend\n"
          "f()\nfunction decide(s) return 'avancer' end\n");
  std::string refus;
  fil_execution fil;
  fil.lancer(
      [&] {
        try {
          charge_programme(d.fichier("cerveau.lua"), budget_cerveau_defaut);
        } catch (const erreur_cerveau& e) {
          refus = e.what();
        }
      },
      std::size_t{64} << 10);
  fil.joindre();
  EXPECT_NE(refus.find("cerveau.lua:3: C stack overflow"), std::string::npos) << refus;
}

TEST(pile_cerveau, ce_que_la_fonction_leve_est_leve_de_nouveau) {
  std::size_t pile = 0;
  EXPECT_THROW(sur_pile_cerveau([&] {
                 pile = taille_pile_courante();
                 throw erreur_cerveau("x");
               }),
               erreur_cerveau);
  EXPECT_GE(pile, pile_cerveau);
}

}  // namespace
}  // namespace tolvek
