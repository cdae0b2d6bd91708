// The Lua brain on its own: regle.lua against the fixed rule over every row of the rule, the
// situation the script reads, the refusals at loading, and every kind of failing decision with
// what it reports.
#include "engine/cerveau_lua.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "engine/regle_decision.hpp"

namespace tolvek {
namespace {

// Path of the example script in the source tree, so the tests load the script itself and not a
// copy: an edit to its rule can make them fail.
const std::string regle_lua = std::string(TOLVEK_SOURCES) + "/examples/cerveaux/regle.lua";

// Writes `source` under `nom` in the test's temporary folder, then loads it from there. Error
// messages begin with that full path, which is why the tests rebuild it with `d.fichier(nom)`. The
// result is shared: several brains can be built on one program.
std::shared_ptr<const programme_cerveau> programme(const essai::dossier_temporaire& d,
                                                   const std::string& nom,
                                                   const std::string& source,
                                                   std::int64_t budget = budget_cerveau_defaut) {
  d.ecrit(nom, source);
  return charge_programme(d.fichier(nom), budget);
}

// Every situation the rule tells apart: each kind of cell, at distance 0, 1 and 2, with no
// robot, a teammate or an enemy there, not attacked or attacked from each side, and the advance
// counter below and at its limit.
std::vector<t_situation_decision> situations() {
  // The loops give 4 cells x 3 distances x 3 robot cases x 5 attack cases x 3 counters = 540
  // combinations, less the 90 that put a robot in a wall: 450 situations.
  std::vector<t_situation_decision> toutes;
  const t_case cases[] = {
      {t_aspect_physique::espace_libre, t_objet_statique::rien, 0},
      {t_aspect_physique::mur, t_objet_statique::rien, 0},
      {t_aspect_physique::espace_libre, t_objet_statique::generateur, 0},
      {t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 0},
  };
  for (t_case c : cases)
    for (std::int64_t distance : {0, 1, 2})
      for (int robot = 0; robot < 3; ++robot)
        for (int attaque = -1; attaque < 4; ++attaque)
          for (naturel compteur : {0, 3, 4}) {
            // A wall cell holds no robot, so the teammate and enemy cases (1 and 2) are dropped
            // for it: 3 distances x 2 x 5 x 3 = 90 combinations.
            if (robot > 0 && c.aspect_physique == t_aspect_physique::mur) continue;
            t_situation_decision s;
            s.case_vue = c;
            // Number 0 means that no robot is there; 7 is just a number that is not 0.
            s.case_vue.no_robot = robot == 0 ? 0 : 7;
            s.equipe = 2;
            // The deciding robot is of team 2, so seeing team 2 is a teammate and seeing team 3 an
            // enemy. With no robot in the cell the team seen is 0.
            s.equipe_vue = robot == 0 ? 0 : (robot == 1 ? 2 : 3);
            s.distance = distance;
            // `attaque` is -1 for no attack and 0 to 3 for the side it comes from. Since 0 is also
            // a real direction, this flag is what tells "not attacked" from "attacked from
            // direction 0".
            s.est_attaque = attaque >= 0;
            // The -1 is replaced by 0 before the cast, so that the direction always holds one of
            // the values 0 to 3.
            s.direction_attaque = static_cast<t_direction>(attaque < 0 ? 0 : attaque);
            s.compteur_avance = compteur;
            toutes.push_back(s);
          }
  return toutes;
}

// Puts a situation into a full set of knowledge whose other values are fixed. Those values come
// back word for word in the texts expected from lit.lua (numero=7, x=3, y=4, tour=12), so changing
// one here means changing them there. `connaissances({})` gives distance 0, team 0, no robot seen
// and no attack. The designated initializers have to follow the order of the members.
t_connaissances_robot connaissances(const t_situation_decision& s) {
  return {.situation = s,
          .numero = 7,
          .position = {3, 4},
          .direction = t_direction::est,
          .energie = 50,
          .force = 10,
          .vision = 3,
          .vitesse = 1,
          .tour = 12};
}

// `choix_regle` names the row of the rule for a situation, and `choix_permet` says whether the
// script's action fits that row. The actions are not compared for equality, because the random row
// accepts either turn.
TEST(cerveau_lua, regle_lua_choisit_comme_la_regle_fixe_dans_chaque_situation) {
  // At 1 % of the default budget: the fixed rule as a script fits well within it.
  auto p = charge_programme(regle_lua, budget_cerveau_defaut / 100);
  // One brain plays all the situations in a row, so its generator runs on from one draw to the
  // next and the seed 12345 fixes the whole sequence.
  cerveau_lua cerveau(p, 12345);
  std::set<t_choix> lignes;
  std::map<t_choix, std::set<t_action>> virages;
  for (const t_situation_decision& s : situations()) {
    const t_choix attendu = choix_regle(s);
    lignes.insert(attendu);
    // Random rows are drawn several times from the robot's fixed generator: both turns show.
    for (int tirage = 0; tirage < (attendu == t_choix::virage_au_hasard ? 8 : 1); ++tirage) {
      const t_decision_cerveau d = cerveau.decide(connaissances(s));
      // Has to stop the test here: the next lines dereference the action, which is empty when the
      // decision failed.
      ASSERT_TRUE(d.action) << d.raison;
      EXPECT_TRUE(choix_permet(attendu, *d.action))
          << "choix " << static_cast<int>(attendu) << ", action " << nom_action(*d.action);
      if (attendu == t_choix::virage_au_hasard) virages[attendu].insert(*d.action);
    }
  }
  // Guards the list of situations itself: if a change to the rule or to `situations()` left one of
  // the six rows unreached, the checks above would pass without having tested it.
  EXPECT_EQ(lignes.size(), 6u) << "une ligne de la regle n'est pas couverte";
  EXPECT_EQ(virages[t_choix::virage_au_hasard],
            (std::set<t_action>{t_action::tourner_droite, t_action::tourner_gauche}));
}

// Facing a wall one cell ahead, the script has to draw its turn, so a run of decisions shows the
// state of the generator.
TEST(cerveau_lua, le_meme_generateur_donne_les_memes_virages) {
  auto p = charge_programme(regle_lua, budget_cerveau_defaut);
  t_situation_decision mur;
  mur.case_vue = {t_aspect_physique::mur, t_objet_statique::rien, 0};
  mur.distance = 1;
  const auto suite = [&](std::uint64_t graine) {
    cerveau_lua c(p, graine);
    std::string actions;
    // Index 8 is the letter just after "tourner_": d for droite, g for gauche. A run is thus a
    // string of 64 letters. It relies on the action being a turn, as "avancer" has only 7 letters.
    for (int i = 0; i < 64; ++i) actions += nom_action(*c.decide(connaissances(mur)).action)[8];
    return actions;
  };
  // Each call of `suite` builds a new brain on the same program, so equal strings show that
  // nothing drawn by one brain reaches the next. The line after changes only the second argument
  // of `graine_robot`, from 3 to 4, and expects another string.
  EXPECT_EQ(suite(graine_robot(99, 3)), suite(graine_robot(99, 3)));
  EXPECT_NE(suite(graine_robot(99, 3)), suite(graine_robot(99, 4)));
}

// The script sends back, as its error, what it read: every field of the table.
TEST(cerveau_lua, le_script_lit_chaque_donnee_de_la_situation) {
  essai::dossier_temporaire d;
  auto p = programme(d, "lit.lua", R"(
    local noms = { "case", "distance", "robot_vu", "equipe_vue", "attaque", "cote_attaque",
                   "avances", "numero", "equipe", "x", "y", "direction", "energie", "force",
                   "vision", "vitesse", "tour" }
    function decide(s)
      local t = {}
      for _, n in ipairs(noms) do t[#t + 1] = n .. "=" .. tostring(s[n]) end
      error(table.concat(t, " "), 0)
    end)");
  cerveau_lua c(p, 1);
  // What the brain is given, and the text the script must make of it.
  struct cas {
    t_connaissances_robot k;
    std::string lu;
  };
  t_connaissances_robot ennemi = connaissances({});
  ennemi.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien, 9};
  ennemi.situation.equipe_vue = 3;
  ennemi.situation.equipe = 2;
  ennemi.situation.distance = 2;
  ennemi.situation.est_attaque = true;
  ennemi.situation.direction_attaque = t_direction::ouest;
  ennemi.situation.compteur_avance = 3;
  t_connaissances_robot generateur = connaissances({});
  // The robot seen bears number 7, the deciding robot's own, at distance 0: standing on the
  // generator, it reads itself in `robot_vu`.
  generateur.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::generateur,
                                   7};
  generateur.situation.equipe_vue = 2;
  generateur.situation.equipe = 2;
  generateur.direction = t_direction::sud;
  generateur.position = {30, 1};
  // The largest signed 32-bit value must come out as plain digits, with neither a decimal part nor
  // an exponent.
  generateur.energie = 2147483647;
  generateur.tour = 1;
  t_connaissances_robot mur = connaissances({});
  // With robot number 0 the script reads nil, not 0, for both `robot_vu` and `equipe_vue`.
  mur.situation.case_vue = {t_aspect_physique::mur, t_objet_statique::rien, 0};
  mur.situation.distance = 1;
  mur.situation.equipe = 1;
  mur.direction = t_direction::ouest;
  mur.force = 0;
  mur.vision = 0;
  mur.vitesse = 4;
  t_connaissances_robot epave = connaissances({});
  // The team is left at its default, hence the equipe=0 in the text expected for this case.
  epave.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::robot_detruis, 0};
  epave.direction = t_direction::nord;
  const cas table[] = {
      {ennemi,
       "case=libre distance=2 robot_vu=9 equipe_vue=3 attaque=true cote_attaque=ouest avances=3 "
       "numero=7 equipe=2 x=3 y=4 direction=est energie=50 force=10 vision=3 vitesse=1 tour=12"},
      {generateur,
       "case=generateur distance=0 robot_vu=7 equipe_vue=2 attaque=false cote_attaque=nil "
       "avances=0 numero=7 equipe=2 x=30 y=1 direction=sud energie=2147483647 force=10 vision=3 "
       "vitesse=1 tour=1"},
      {mur,
       "case=mur distance=1 robot_vu=nil equipe_vue=nil attaque=false cote_attaque=nil avances=0 "
       "numero=7 equipe=1 x=3 y=4 direction=ouest energie=50 force=0 vision=0 vitesse=4 tour=12"},
      {epave,
       "case=epave distance=0 robot_vu=nil equipe_vue=nil attaque=false cote_attaque=nil "
       "avances=0 numero=7 equipe=0 x=3 y=4 direction=nord energie=50 force=10 vision=3 "
       "vitesse=1 tour=12"},
  };
  // In this order and back: the table refilled each turn keeps nothing of the turn before.
  for (const cas* un : {&table[0], &table[1], &table[2], &table[3], &table[0]}) {
    const t_decision_cerveau r = c.decide(un->k);
    // The script ends by raising an error, so here a failed decision is the expected result and
    // its reason carries what was read.
    EXPECT_FALSE(r.action);
    EXPECT_EQ(r.echec, t_echec_cerveau::erreur);
    // Raised without a place (error(m, 0)): the line of the error call goes in front.
    EXPECT_EQ(r.raison, d.fichier("lit.lua") + ":8: " + un->lu);
  }
}

// `n = 0` is run at loading and not at each decision, so the parity of `n` tells how many
// decisions this brain has made.
TEST(cerveau_lua, un_robot_se_souvient_d_un_tour_a_l_autre_dans_ses_globales) {
  essai::dossier_temporaire d;
  auto p = programme(d, "compte.lua", R"(
    n = 0
    function decide(s)
      n = n + 1
      if n % 2 == 0 then return "tourner_droite" end
      return "avancer"
    end)");
  cerveau_lua a(p, 1), b(p, 1);
  const t_connaissances_robot k = connaissances({});
  EXPECT_EQ(a.decide(k).action, t_action::avancer);
  EXPECT_EQ(a.decide(k).action, t_action::tourner_droite);
  // Another robot of the team has its own globals.
  EXPECT_EQ(b.decide(k).action, t_action::avancer);
  // This call is the one that proves the globals separate. With a shared `n`, the call on `b`
  // would have made it 3 and still advanced, but this one would make it 4 and turn right; with its
  // own, `a` is at 3 and advances.
  EXPECT_EQ(a.decide(k).action, t_action::avancer);
}

// `message` is what follows the file's path: ":3: ..." when the error has a line, " : ..." when
// `decide` is not defined.
struct script_refuse {
  const char* nom;
  const char* source;
  const char* message;
};

class refus_au_chargement : public testing::TestWithParam<script_refuse> {};

TEST_P(refus_au_chargement, dit_le_fichier_et_la_ligne) {
  essai::dossier_temporaire d;
  const script_refuse& s = GetParam();
  d.ecrit(s.nom, s.source);
  try {
    charge_programme(d.fichier(s.nom), 1000);
    // `FAIL` returns from the test without throwing, so the handler below sees only what loading
    // throws. An exception of another type is not caught here and also fails the test.
    FAIL() << "accepte";
  } catch (const erreur_cerveau& e) {
    EXPECT_EQ(std::string(e.what()), d.fichier(s.nom) + s.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    tableau, refus_au_chargement,
    testing::Values(script_refuse{"syntaxe.lua", "function decide(s)\n  return 'avancer'\nedn\n",
                                  ":3: 'end' expected (to close 'function' at line 1) near 'edn'"},
                    script_refuse{"sans_fonction.lua", "local x = 1\n",
                                  " : la fonction decide n'est pas definie"},
                    script_refuse{"pas_une_fonction.lua", "decide = 'avancer'\n",
                                  " : la fonction decide n'est pas definie"},
                    script_refuse{"sans_fin.lua", "\nwhile true do end\n",
                                  ":2: budget de 1000 instructions depasse au chargement"},
                    script_refuse{"erreur.lua", "error('non')\n", ":1: non"},
                    script_refuse{"gc.lua", "setmetatable({}, {__gc = function() end})\n",
                                  ":1: setmetatable : le champ __gc n'est pas permis"},
                    script_refuse{"binaire.lua", "\x1bLua\x54",
                                  ": attempt to load a binary chunk (mode is 't')"}),
    [](const testing::TestParamInfo<script_refuse>& info) {
      // Test names accept letters, digits and underscores but no dot, so the ending is cut:
      // "syntaxe.lua" gives "syntaxe". File names in a table must therefore differ before their
      // first dot.
      std::string n = info.param.nom;
      return n.substr(0, n.find('.'));
    });

// On Linux a folder can be opened for reading and fails only when read, so it is a different case
// from the missing file.
TEST(cerveau_lua, un_fichier_absent_ou_un_dossier_est_refuse) {
  essai::dossier_temporaire d;
  EXPECT_THROW(charge_programme(d.fichier("absent.lua"), 1000), erreur_cerveau);
  EXPECT_THROW(charge_programme(d.chemin(), 1000), erreur_cerveau);
}

// `echec` is the kind of failure: budget for too many instructions, memoire for the cap, erreur
// for an error raised in the script, reponse for an answer that is not an action, interdite for an
// action the situation does not allow.
struct decision_hostile {
  const char* nom;
  const char* source;
  t_echec_cerveau echec;
  const char* raison;  // the reason after "FICHIER:"
};

class decision_qui_echoue : public testing::TestWithParam<decision_hostile> {};

// The same brain fails three times and must report the same thing each time. This matters for
// table.lua, whose global table stays full after the first turn: the next one has to hit the cap
// again, on the same line.
TEST_P(decision_qui_echoue, donne_sa_sorte_et_son_message_et_le_cerveau_continue) {
  essai::dossier_temporaire d;
  const decision_hostile& h = GetParam();
  auto p = programme(d, h.nom, h.source);
  cerveau_lua c(p, 7);
  t_connaissances_robot k = connaissances({});
  // A free cell three steps ahead, with no generator: this is what makes the answer of prise.lua
  // forbidden.
  k.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::rien, 0};
  k.situation.distance = 3;
  for (int tour = 0; tour < 3; ++tour) {
    const t_decision_cerveau r = c.decide(k);
    EXPECT_FALSE(r.action);
    EXPECT_EQ(r.echec, h.echec) << r.raison;
    EXPECT_EQ(r.raison, d.fichier(h.nom) + ":" + h.raison);
    EXPECT_LE(c.memoire(), memoire_cerveau_max);
  }
}

// Neither `pcall` nor a coroutine lets a script outlive its budget. In rep.lua, repeating an empty
// string 2^62 times costs nothing, so it is the answer that fails; in move.lua the number of
// elements is refused. The endless recursion meets the memory cap before a stack limit. The texts
// hold the default budget (100000) and the cap (96 Kio), so they change with those constants.
INSTANTIATE_TEST_SUITE_P(
    tableau, decision_qui_echoue,
    testing::Values(
        decision_hostile{"boucle.lua", "function decide(s)\n  while true do end\nend\n",
                         t_echec_cerveau::budget, "2: budget de 100000 instructions depasse"},
        decision_hostile{"pcall.lua",
                         "function decide(s)\n  while true do pcall(function() while true do end "
                         "end) end\nend\n",
                         t_echec_cerveau::budget, "2: budget de 100000 instructions depasse"},
        decision_hostile{"coroutines.lua",
                         "function decide(s)\n  while true do\n    "
                         "coroutine.resume(coroutine.create(function() while true do end "
                         "end))\n  end\nend\n",
                         t_echec_cerveau::budget, "3: budget de 100000 instructions depasse"},
        decision_hostile{"rep.lua", "function decide(s)\n  return string.rep('', 1 << 62)\nend\n",
                         t_echec_cerveau::reponse, "1: reponse \"\" : pas une action"},
        decision_hostile{"move.lua", "function decide(s)\n  table.move({}, 1, 1 << 50, 2)\nend\n",
                         t_echec_cerveau::erreur, "2: table.move : plus de 65536 elements"},
        decision_hostile{"recursion.lua",
                         "local function f(n) return f(n + 1) + 1 end\nfunction decide(s) "
                         "return f(1) end\n",
                         t_echec_cerveau::memoire, "1: memoire du cerveau epuisee (96 Kio)"},
        decision_hostile{"chaine.lua",
                         "function decide(s)\n  local t = 'x'\n  while true do t = t .. t "
                         "end\nend\n",
                         t_echec_cerveau::memoire, "3: memoire du cerveau epuisee (96 Kio)"},
        decision_hostile{"table.lua",
                         "t = {}\nfunction decide(s)\n  while true do t[#t + 1] = {} end\nend\n",
                         t_echec_cerveau::memoire, "3: memoire du cerveau epuisee (96 Kio)"},
        decision_hostile{"io.lua", "function decide(s) return io.open('/etc/passwd') end\n",
                         t_echec_cerveau::erreur, "1: attempt to index a nil value (global 'io')"},
        decision_hostile{"os.lua", "function decide(s) os.execute('true') end\n",
                         t_echec_cerveau::erreur, "1: attempt to index a nil value (global 'os')"},
        decision_hostile{"require.lua", "function decide(s) return require('os') end\n",
                         t_echec_cerveau::erreur,
                         "1: attempt to call a nil value (global 'require')"},
        decision_hostile{"binaire.lua",
                         "function decide(s)\n  local f, e = load(string.char(27) .. "
                         "'Lua', 'x', 'b')\n  error(e, 0)\nend\n",
                         t_echec_cerveau::erreur,
                         "3: attempt to load a binary chunk (mode is 't')"},
        decision_hostile{"dump.lua", "function decide(s) return string.dump(decide) end\n",
                         t_echec_cerveau::erreur, "1: attempt to call a nil value (field 'dump')"},
        decision_hostile{"objet.lua", "function decide(s)\n  error({ code = 42 })\nend\n",
                         t_echec_cerveau::erreur, "2: objet d'erreur de type table (pas un texte)"},
        decision_hostile{"type.lua", "function decide(s) return 42 end\n", t_echec_cerveau::reponse,
                         "1: reponse de type number : pas une action"},
        decision_hostile{"nil.lua", "function decide(s) end\n", t_echec_cerveau::reponse,
                         "1: reponse de type nil : pas une action"},
        decision_hostile{"mot.lua", "function decide(s) return 'tirer' end\n",
                         t_echec_cerveau::reponse, "1: reponse \"tirer\" : pas une action"},
        decision_hostile{"pile_c.lua",
                         "local mt = {}\nmt.__index = function(t, k) return setmetatable({}, "
                         "mt)[k] end\nfunction decide(s) return setmetatable({}, mt).x end\n",
                         t_echec_cerveau::erreur, "2: C stack overflow"},
        decision_hostile{"tri.lua",
                         "function decide(s)\n  local t = {}\n  for i = 1, 3000 do t[i] = i "
                         "end\n  table.sort(t, function(a, b) while true do end end)\nend\n",
                         t_echec_cerveau::budget, "4: budget de 100000 instructions depasse"},
        decision_hostile{"prise.lua", "function decide(s) return 'prendre_generateur' end\n",
                         t_echec_cerveau::interdite,
                         "1: prendre_generateur sans generateur sous le robot"}),
    [](const testing::TestParamInfo<decision_hostile>& info) {
      std::string n = info.param.nom;
      return n.substr(0, n.find('.'));
    });

TEST(cerveau_lua, une_coroutine_laissee_suspendue_ne_gene_pas_la_decision_suivante) {
  essai::dossier_temporaire d;
  auto p = programme(d, "co.lua", R"(
    function decide(s)
      local co = coroutine.create(function() while true do coroutine.yield() end end)
      coroutine.resume(co)
      return "avancer"
    end)");
  cerveau_lua c(p, 7);
  // Each decision abandons one suspended coroutine; over 200 turns they would pile up against the
  // memory cap if they were kept.
  for (int tour = 0; tour < 200; ++tour)
    ASSERT_EQ(c.decide(connaissances({})).action, t_action::avancer);
}

TEST(cerveau_lua, apres_un_echec_le_meme_cerveau_decide_de_nouveau) {
  essai::dossier_temporaire d;
  // `n` grows before the failing loops and outlives them: 1 runs out of budget, 2 out of memory, 3
  // advances. Were the script loaded afresh after a failure, `n` would be 1 again and the second
  // decision would fail on budget once more.
  auto p = programme(d, "parfois.lua", R"(
    n = 0
    function decide(s)
      n = n + 1
      if n == 1 then while true do end end
      if n == 2 then local t = "x" while true do t = t .. t end end
      return "avancer"
    end)");
  cerveau_lua c(p, 7);
  EXPECT_EQ(c.decide(connaissances({})).echec, t_echec_cerveau::budget);
  EXPECT_EQ(c.decide(connaissances({})).echec, t_echec_cerveau::memoire);
  EXPECT_EQ(c.decide(connaissances({})).action, t_action::avancer);
}

TEST(cerveau_lua, la_prise_est_permise_sur_un_generateur) {
  essai::dossier_temporaire d;
  auto p = programme(d, "prise.lua", "function decide(s) return 'prendre_generateur' end\n");
  cerveau_lua c(p, 7);
  t_connaissances_robot k = connaissances({});
  // The distance is left at 0, so the generator is the one under the robot.
  k.situation.case_vue = {t_aspect_physique::espace_libre, t_objet_statique::generateur, 7};
  EXPECT_EQ(c.decide(k).action, t_action::prendre_generateur);
  // A generator further ahead is not under the robot.
  k.situation.distance = 2;
  EXPECT_EQ(c.decide(k).echec, t_echec_cerveau::interdite);
}

TEST(cerveau_lua, memoire_d_un_robot_de_regle_lua) {
  cerveau_lua c(charge_programme(regle_lua, budget_cerveau_defaut), 1);
  // Decides once before measuring, so that the figure includes what a decision leaves behind and
  // not just the loaded script.
  c.decide(connaissances({}));
  EXPECT_LT(c.memoire(), 100u * 1024);
}

}  // namespace
}  // namespace tolvek
