// Teams deciding by Lua scripts, on the real program: hostile scripts each played as a whole game
// that goes on and ends in order, with its message once, its robot turning left instead, and a
// trace the replay plays; what the script reads against the robots file and the maze; the
// refusals before anything is played; the interactive game with a brain; a series' columns.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/ligne_commande.hpp"
#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "e2e/conversation.hpp"
#include "e2e/fichiers_essai.hpp"
#include "e2e/pile_limitee.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;
using essai::sans_cr;

// The tests run the real program in a temporary folder inside a pseudo-terminal and judge it by
// its exit status, its screen and the files it leaves there. The fixture writes a default maze and
// robots file, a test adds its scripts, partie() or lance() starts the program, and statut() waits
// for the end, after which ecran() holds the whole output. rejoue() starts a second program in the
// same folder and replaces the terminal, so what a test needs from the game's screen is read
// before it. Two tables of parameters, one of failing scripts and one of refused starts, feed test
// bodies built on the same fixture.
constexpr pty::duree longtemps = 120s;

class cerveaux : public testing::Test, protected essai::conversation {
 protected:
  // The names are those the interactive dialogue offers as defaults and those partie() passes. A
  // test that needs another maze or other robots writes the file again under the same name before
  // it starts the program.
  void SetUp() override {
    dossier.ecrit("lab.txt", essai::lab_deux_pieces);
    dossier.ecrit("robots.txt", essai::robots_separes);
  }
  // Starts the program with the arguments a and returns without waiting. The previous terminal is
  // destroyed by the assignment, and its destructor kills a child still running, so statut() comes
  // before the next launch.
  void lance(std::vector<std::string> a) {
    std::vector<pty::programme::limite> limites;
    // The limit depends on the arguments because the kernel puts them on the new program's stack.
    // It is set in the child between fork and exec, so the test process keeps its own stack.
    if (petite_pile) limites.push_back({RLIMIT_STACK, essai::limite_de_pile(a)});
    // The child changes to the temporary folder before execve, so a relative path to the binary
    // would be looked up there, and the file names in the arguments are relative to that folder.
    // SDL's dummy driver lets the program start without a display.
    terminal = std::make_unique<pty>(
        pty::programme{TOLVEK_BINAIRE, dossier.chemin(), {"SDL_VIDEODRIVER=dummy"}, a, limites});
  }
  // Puts the test's options after the fixed ones that name the maze and robots and do without a
  // window. Like lance(), it returns while the game is still being played.
  void partie(std::vector<std::string> arguments) {
    std::vector<std::string> a{"--partie", "lab.txt", "robots.txt", "--sans-fenetre"};
    a.insert(a.end(), arguments.begin(), arguments.end());
    lance(a);
  }
  // Waits for the end and gives the exit status. A program still running after the delay, or ended
  // by a signal, gives -1 and marks the test as failed without stopping it, so the caller's
  // comparison with 0, 1 or 2 fails too, with the screen shown here.
  int statut() {
    const auto f = terminal->attendre_fin(longtemps);
    if (!f) {
      ADD_FAILURE() << "toujours en cours :\n" << terminal->ecran();
      return -1;
    }
    EXPECT_TRUE(f->sorti()) << *f << "\n" << terminal->ecran();
    return f->code();
  }
  // The terminal turns the program's "\n" into "\r\n". Expectations on this text are therefore
  // written with "\n", while those on the trace, read from its file, keep "\r\n".
  std::string ecran() const { return sans_cr(terminal->ecran()); }
  // Every run of the program under a stack of 32 KiB (see pile_limitee.hpp).
  bool petite_pile = false;
  // Replays the trace into pictures: the start, `tours` turns and the stop turn (any number
  // when `tours` is negative).
  void rejoue(int tours) {
    // Needs a trace.txt left by an earlier run. petite_pile still applies, so a game played under
    // the small stack is replayed under it as well.
    lance({"--rejouer", "trace.txt", "--images", "images"});
    EXPECT_EQ(statut(), 0) << ecran();
    // For 6 turns the text is " 8 images ecrites dans images\n": the start, six turns and the stop
    // turn. The leading space keeps a longer number, such as 18, from matching.
    const std::string attendu =
        tours < 0 ? " images ecrites dans images\n"
                  : " " + std::to_string(tours + 2) + " images ecrites dans images\n";
    EXPECT_NE(ecran().find(attendu), std::string::npos) << ecran();
  }
};

// The search resumes one character after the start of a match, so overlapping matches count: "aa"
// is found twice in "aaa". The motif must not be empty, as it would match at each position.
std::size_t occurrences(const std::string& texte, const std::string& motif) {
  std::size_t n = 0;
  for (std::size_t p = texte.find(motif); p != std::string::npos; p = texte.find(motif, p + 1)) ++n;
  return n;
}

// One row of the tables below. nom becomes the end of the test's name, so it takes letters, digits
// and underscores and must be unique within its table. raison is compared whole, not as a prefix,
// and begins with the line number in source.
struct hostile {
  const char* nom;
  const char* source;
  const char* raison;  // after "cerveau.lua:"
  // The game and its replay under a stack of 32 KiB.
  bool petite_pile = false;
};

// cerveaux is already a testing::Test, so only the parameter interface is added. Both tables,
// tableau and petite_pile, run the same body.
class script_hostile : public cerveaux, public testing::WithParamInterface<hostile> {};

// Team 2's robot decides by the script, team 1's by the fixed rule; the two never meet, so the
// game runs to its turn limit.
TEST_P(script_hostile, la_partie_continue_et_finit_et_sa_trace_se_rejoue) {
  const hostile& h = GetParam();
  // Set before partie(), since lance() reads it when it builds the limits; the replay at the end
  // reads it again.
  petite_pile = h.petite_pile;
  dossier.ecrit("cerveau.lua", h.source);
  // Right turns and moves are asked for along with left turns so that an action of R2 other than
  // the fallback would also leave a line in the trace, where the counts below would catch it.
  partie({"--cerveau", "2=cerveau.lua", "--tours", "6", "--trace", "trace.txt", "--messages",
          "tourne_gauche,tourne_droite,avance"});
  EXPECT_EQ(statut(), 0);
  const std::string e = ecran();
  const std::string raison = std::string("cerveau.lua:") + h.raison;
  // "." does not match a line break, so the captured reason lies on one line of the screen,
  // between the turn number and the note of the fallback.
  const std::regex message(
      " Cerveau cerveau\\.lua : robot R2, tour [0-9]+ : (.*) \\(il tourne a gauche\\)\n");
  // m keeps iterators into e, so e has to stay alive and unchanged while m is used. The ASSERT
  // stops the test before m[1] is read from a search that found nothing.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(e, m, message)) << e;
  EXPECT_EQ(m[1].str(), raison);
  // Once for the robot and the kind, however many turns fail.
  EXPECT_EQ(occurrences(e, " Cerveau cerveau.lua : robot R2"), 1u) << e;
  // The same count without a robot's name: a failure line for R1, which has no script, would make
  // it 2.
  EXPECT_EQ(occurrences(e, " Cerveau "), 1u) << e;
  // The text stops before the seed's value, which the test does not fix.
  EXPECT_NE(e.find(" Partie 1 (1/1) : 6 tours, limite de tours, sans vainqueur, graine "),
            std::string::npos)
      << e;
  // The fallback, every turn: a left turn, never anything else.
  const std::string trace = dossier.lit("trace.txt");
  // Read with the next count: six left turns at (5,2), and six lines of R2E2 in total, leave no
  // room for another action or another cell.
  EXPECT_EQ(occurrences(trace, "\" R2E2 en (5,2) a tourne a gauche\r\n"), 6u) << trace;
  EXPECT_EQ(occurrences(trace, "\" R2E2 "), 6u) << trace;
  // Team 2 follows the heading directly, so team 1, which plays by the fixed rule, is not listed
  // among the scripts.
  EXPECT_NE(trace.find(" CERVEAUX DES EQUIPES\r\n\r\n Equipe 2 : script cerveau.lua\r\n"),
            std::string::npos);
  // The screen and the trace were copied into e and trace above, so replacing the terminal here
  // loses nothing that is checked.
  rejoue(6);
}

// Each expected reason starts with a line of the row's own source: in boucle_sans_fin the loop is
// on the second line, hence "2:". load_binaire asks for mode 'b' and must still be told that the
// mode is 't'. In coroutines_sans_fin a loop inside a coroutine has to spend the decision's
// budget, even though resume catches the errors raised there.
INSTANTIATE_TEST_SUITE_P(
    tableau, script_hostile,
    testing::Values(
        hostile{"boucle_sans_fin", "function decide(s)\n  while true do end\nend\n",
                "2: budget de 100000 instructions depasse"},
        hostile{"recursion_sans_fin",
                "local function f(n) return f(n + 1) + 1 end\nfunction decide(s) return f(1) end\n",
                "1: memoire du cerveau epuisee (96 Kio)"},
        hostile{"chaine_sans_fin",
                "function decide(s)\n  local t = 'x'\n  while true do t = t .. t end\nend\n",
                "3: memoire du cerveau epuisee (96 Kio)"},
        hostile{"table_sans_fin",
                "t = {}\nfunction decide(s)\n  while true do t[#t + 1] = {} end\nend\n",
                "3: memoire du cerveau epuisee (96 Kio)"},
        hostile{"io_open", "function decide(s) return io.open('/etc/passwd') end\n",
                "1: attempt to index a nil value (global 'io')"},
        hostile{"os_execute", "function decide(s) os.execute('touch pirate') end\n",
                "1: attempt to index a nil value (global 'os')"},
        hostile{"require", "function decide(s) return require('io') end\n",
                "1: attempt to call a nil value (global 'require')"},
        hostile{"load_binaire",
                "function decide(s)\n  local f, e = load(string.char(27) .. 'Lua', 'x', 'b')\n  "
                "error(e, 0)\nend\n",
                "3: attempt to load a binary chunk (mode is 't')"},
        hostile{"string_dump", "function decide(s) return string.dump(decide) end\n",
                "1: attempt to call a nil value (field 'dump')"},
        hostile{"objet_d_erreur", "function decide(s)\n  error({ code = 42 })\nend\n",
                "2: objet d'erreur de type table (pas un texte)"},
        hostile{"coroutines_sans_fin",
                "function decide(s)\n  while true do\n    "
                "coroutine.resume(coroutine.create(function() while true do end end))\n  "
                "end\nend\n",
                "3: budget de 100000 instructions depasse"},
        hostile{"mauvais_type", "function decide(s) return { 'avancer' } end\n",
                "1: reponse de type table : pas une action"},
        hostile{"nil", "function decide(s) return nil end\n",
                "1: reponse de type nil : pas une action"},
        hostile{"prise_sans_generateur", "function decide(s) return 'prendre_generateur' end\n",
                "1: prendre_generateur sans generateur sous le robot"}),
    [](const testing::TestParamInfo<hostile>& info) { return std::string(info.param.nom); });

// Scripts that nest C calls until Lua's own limit, each in a program whose stack limit is 32 KiB:
// the scripted robot's thread has a stack of its own size for them, so each is Lua's
// "C stack overflow", a failed decision, where the thread's default stack would have overflowed.
INSTANTIATE_TEST_SUITE_P(
    petite_pile, script_hostile,
    testing::Values(
        hostile{"pcall_dans_pcall",
                "local function f()\n  local ok, e = pcall(f)\n  if not ok then error(e, 0) end\n"
                "end\nfunction decide(s) f() end\n",
                "3: C stack overflow", true},
        hostile{"index_qui_indexe",
                "local t = setmetatable({}, { __index = function(t, k) return t[k] end })\n"
                "function decide(s) return t.x end\n",
                "1: C stack overflow", true},
        hostile{"tostring_recursif",
                "local t = setmetatable({}, { __tostring = function(t) return tostring(t) end })\n"
                "function decide(s) return tostring(t) end\n",
                "1: C stack overflow", true},
        hostile{"format_de_tostring",
                "local t = setmetatable({}, { __tostring = function(t)\n  return "
                "string.format('%s', t)\nend })\nfunction decide(s) return string.format('%s', t) "
                "end\n",
                "2: C stack overflow", true},
        hostile{"concatenation_recursive",
                "local t\nt = setmetatable({}, { __concat = function(a, b) return t .. b end })\n"
                "function decide(s) return t .. 'x' end\n",
                "2: C stack overflow", true},
        hostile{"coroutines_imbriquees",
                "local function f()\n  local ok, e = coroutine.resume(coroutine.create(f))\n  "
                "if not ok then error(e, 0) end\nend\nfunction decide(s) f() end\n",
                "2: memoire du cerveau epuisee (96 Kio)", true},
        hostile{"load_dans_load",
                "local function lit()\n  local f, e = load(lit)\n  if not f then error(e, 0) end\n"
                "end\nfunction decide(s)\n  local f, e = load(lit)\n  error(e, 0)\nend\n",
                "2: C stack overflow", true},
        hostile{"syntaxe_imbriquee",
                "function decide(s)\n  local f, e = load('return ' .. string.rep('(', 300) .. '1' "
                ".. string.rep(')', 300))\n  error(e, 0)\nend\n",
                "2: C stack overflow", true},
        hostile{"longueur_recursive",
                "local t\nt = setmetatable({}, { __len = function() return #t end })\n"
                "function decide(s) return #t end\n",
                "2: C stack overflow", true},
        hostile{"comparaison_recursive",
                "local t\nt = setmetatable({}, { __lt = function(a, b) return t < t end })\n"
                "function decide(s) return t < t end\n",
                "2: C stack overflow", true}),
    [](const testing::TestParamInfo<hostile>& info) { return std::string(info.param.nom); });

// A top level that nests C calls, under a stack of 32 KiB: refused before anything is played,
// with Lua's message, like any top level that fails.
TEST_F(cerveaux, sous_une_petite_pile_un_haut_niveau_trop_imbrique_est_refuse) {
  // Has to come before partie(), which starts the program with the limits known at that moment.
  petite_pile = true;
  // f() is called at the top level, before decide is defined, so the failure comes while the
  // script is loaded and not in a decision.
  dossier.ecrit("cerveau.lua",
                "local function f()\n  local ok, e = pcall(f)\n  if not ok then error(e, 0) end\n"
                "end\nf()\nfunction decide(s) return 'avancer' end\n");
  partie({"--cerveau", "1=cerveau.lua", "--trace", "trace.txt"});
  // Status 1 is that of a script refused at loading; the table of refusals below expects 2 for a
  // wrong option.
  EXPECT_EQ(statut(), 1);
  EXPECT_NE(ecran().find(" Erreur :  Le cerveau d'une equipe est refuse :\n"
                         "           cerveau.lua:3: C stack overflow\n"),
            std::string::npos)
      << ecran();
  // The trace was asked for, so its absence shows that the refusal came before the file was
  // created.
  EXPECT_FALSE(dossier.existe("trace.txt"));
}

TEST_F(cerveaux, une_coroutine_laissee_suspendue_ne_change_rien_a_la_partie) {
  // resume() returns at the first yield and the coroutine is dropped while suspended. A new one is
  // made at each decision, so the six turns leave six of them for the brain's memory to bear.
  dossier.ecrit("cerveau.lua", R"(
    function decide(s)
      local co = coroutine.create(function() while true do coroutine.yield() end end)
      coroutine.resume(co)
      return "tourner_droite"
    end)");
  partie({"--cerveau", "2=cerveau.lua", "--tours", "6", "--trace", "trace.txt", "--messages",
          "tourne_droite"});
  EXPECT_EQ(statut(), 0);
  // No failure line at all: the right turns counted next come from the script's answers, since the
  // fallback would be a left turn.
  EXPECT_EQ(ecran().find(" Cerveau "), std::string::npos) << ecran();
  EXPECT_EQ(occurrences(dossier.lit("trace.txt"), "\" R2E2 en (5,2) a tourne a droite\r\n"), 6u);
  rejoue(6);
}

// The script uses its failure as a channel: it joins the fields it read into a text and raises it,
// and the test reads them in the line the program prints.
TEST_F(cerveaux, le_script_lit_l_etat_du_moteur) {
  // Robot 2 (team 2) starts at (5,2) facing north, a wall right ahead; robot 1 at (2,2). Each
  // robot sends back what it read at its first decision.
  dossier.ecrit("cerveau.lua", R"(
    local noms = { "case", "distance", "robot_vu", "equipe_vue", "attaque", "avances", "numero",
                   "equipe", "x", "y", "direction", "energie", "force", "vision", "vitesse",
                   "tour" }
    function decide(s)
      local t = {}
      for _, n in ipairs(noms) do t[#t + 1] = n .. "=" .. tostring(s[n]) end
      error(table.concat(t, " "), 0)
    end)");
  // After the header come the number of robots and of teams, then the robots in each team, then
  // one line a robot: x, y, energy, force, vision, speed and name. "2 3 40 7 2 1 Ouest" must thus
  // come back as x=2 y=3 energie=40 force=7 vision=2 vitesse=1.
  dossier.ecrit("robots.txt", essai::entete(8) +
                                  "2 2\n"
                                  "1 1\n"
                                  "2 3 40 7 2 1 Ouest\n"
                                  "5 2 60 12 3 2 Est\n");
  partie({"--cerveau", "1=cerveau.lua", "--cerveau", "2=cerveau.lua", "--tours", "1"});
  // A decision that fails does not change the exit status: the game still ends in order.
  EXPECT_EQ(statut(), 0);
  const std::string e = ecran();
  // Robot 1 at (2,3): (2,2) free, then the wall at (2,1), two cells ahead.
  EXPECT_NE(e.find("cerveau.lua:8: case=mur distance=2 robot_vu=nil equipe_vue=nil "
                   "attaque=false avances=0 numero=1 equipe=1 x=2 y=3 direction=nord energie=40 "
                   "force=7 vision=2 vitesse=1 tour="),
            std::string::npos)
      << e;
  // Robot 2 at (5,2) faces north with the wall at (5,1), so the distance is 1.
  EXPECT_NE(e.find("cerveau.lua:8: case=mur distance=1 robot_vu=nil equipe_vue=nil "
                   "attaque=false avances=0 numero=2 equipe=2 x=5 y=2 direction=nord energie=60 "
                   "force=12 vision=3 vitesse=2 tour="),
            std::string::npos)
      << e;
  // The turn the script reads is the one its failure line names.
  const std::regex tour(
      " Cerveau cerveau\\.lua : robot R[12], tour ([0-9]+) : .* tour=([0-9]+) \\(");
  // The loop body would check nothing if no line matched, so the matches are counted: one for each
  // of the two robots.
  int lignes = 0;
  for (auto it = std::sregex_iterator(e.begin(), e.end(), tour); it != std::sregex_iterator();
       ++it, ++lignes)
    EXPECT_EQ((*it)[1].str(), (*it)[2].str()) << it->str();
  EXPECT_EQ(lignes, 2) << e;
}

TEST_F(cerveaux, regle_lua_joue_et_le_rejeu_le_suit) {
  // An absolute path is needed as the program runs in the temporary folder, not in the source
  // tree.
  const std::string regle = std::string(TOLVEK_SOURCES) + "/examples/cerveaux/regle.lua";
  partie({"--cerveau", "1=" + regle, "--cerveau", "2=" + regle, "--tours", "20", "--trace",
          "trace.txt", "--messages", "avance,tourne_droite,tourne_gauche"});
  EXPECT_EQ(statut(), 0);
  EXPECT_EQ(ecran().find(" Cerveau "), std::string::npos) << ecran();
  const std::string trace = dossier.lit("trace.txt");
  // The option's path must appear as it was given, and the rule of 79 signs right after team 2
  // shows that the list ends there.
  EXPECT_NE(trace.find(" Equipe 1 : script " + regle + "\r\n Equipe 2 : script " + regle + "\r\n " +
                       std::string(79, '=') + "\r\n"),
            std::string::npos)
      << trace;
  rejoue(20);
}

// The longest script name taken, a path of nested folders: the game names it in its trace, which
// the replay reads back.
TEST_F(cerveaux, le_plus_long_nom_de_script_se_rejoue) {
  // One component of the full length would exceed the 255 bytes that usual file systems allow for
  // a name, so the length is spread over folders. create_directory makes a single level, hence the
  // creation at each step, from the outermost in.
  std::string dossiers;
  for (int i = 0; i < 4; ++i) {
    dossiers += std::string(200, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directory(dossier.fichier(dossiers));
  }
  // With the limit of 995 that the refusal below states, the four folders take 4 x 201 = 804
  // characters and ".lua" 4, which leaves 187 for the 'c's; the last component is then 191 long.
  const std::string nom =
      dossiers + std::string(longueur_nom_cerveau_max - dossiers.size() - 4, 'c') + ".lua";
  // Guards the arithmetic above: with a shorter name the test would pass without reaching the
  // limit.
  ASSERT_EQ(nom.size(), longueur_nom_cerveau_max);
  dossier.ecrit(nom, "function decide(s) return 'tourner_droite' end\n");
  partie({"--cerveau", "2=" + nom, "--tours", "6", "--trace", "trace.txt", "--messages",
          "tourne_droite"});
  EXPECT_EQ(statut(), 0) << ecran();
  const std::string trace = dossier.lit("trace.txt");
  // The line ends right after the name, so a name cut or wrapped in the trace would fail here.
  EXPECT_NE(trace.find("\r\n Equipe 2 : script " + nom + "\r\n"), std::string::npos);
  EXPECT_EQ(occurrences(trace, "\" R2E2 en (5,2) a tourne a droite\r\n"), 6u);
  rejoue(6);
}

// One row of the table of refusals. nom ends the test's name and must be unique in the table. The
// options go after those of partie().
struct refus {
  const char* nom;
  std::vector<std::string> options;
  const char* fichier;  // written as cerveau.lua when not null
  // 2 when an option is wrong in itself or against the robots file, 1 when the script cannot be
  // read or loaded.
  int statut;
  // Looked for anywhere on the screen, so a row may give just the part that matters to it.
  const char* message;
};

class refus_cerveau : public cerveaux, public testing::WithParamInterface<refus> {};

TEST_P(refus_cerveau, rien_n_est_joue) {
  const refus& r = GetParam();
  if (r.fichier) dossier.ecrit("cerveau.lua", r.fichier);
  std::vector<std::string> a = r.options;
  // A trace is asked for in each case so that its absence afterwards means something.
  a.insert(a.end(), {"--trace", "trace.txt"});
  partie(a);
  EXPECT_EQ(statut(), r.statut);
  EXPECT_NE(ecran().find(r.message), std::string::npos) << ecran();
  EXPECT_FALSE(dossier.existe("trace.txt"));
  // The game's result line would start with this text, so the refusal is also seen not to have
  // been followed by a game.
  EXPECT_EQ(ecran().find("Partie 1"), std::string::npos);
}

// equipe_trop_grande gives a valid script so that the team number is the one thing wrong.
// nom_trop_long builds a name one over the limit: 995 - 3 letters and the 4 of ".lua" make 996.
// haut_niveau_sans_fin lowers the budget to 5000 to show that the option's value also bounds the
// loading.
INSTANTIATE_TEST_SUITE_P(
    tableau, refus_cerveau,
    testing::Values(
        refus{"equipe_trop_grande",
              {"--cerveau", "3=cerveau.lua"},
              "function decide(s) return 'avancer' end",
              2,
              " Erreur :  L'option --cerveau 3=cerveau.lua nomme l'equipe 3, le fichier des "
              "robots en a 2\n"},
        refus{"equipe_nulle",
              {"--cerveau", "0=cerveau.lua"},
              nullptr,
              2,
              "L'option --cerveau attend un nombre entier de 1 a 2147483647, pas : 0"},
        refus{"sans_egal",
              {"--cerveau", "cerveau.lua"},
              nullptr,
              2,
              "L'option --cerveau attend EQUIPE=FICHIER.lua, pas : cerveau.lua"},
        refus{"deux_fois",
              {"--cerveau", "1=cerveau.lua", "--cerveau", "1=cerveau.lua"},
              nullptr,
              2,
              "L'option --cerveau donne deux cerveaux a l'equipe 1"},
        refus{"nom_trop_long",
              {"--cerveau", "1=" + std::string(longueur_nom_cerveau_max - 3, 'c') + ".lua"},
              nullptr,
              2,
              " Erreur :  L'option --cerveau de l'equipe 1 nomme un fichier de 996 caracteres, 995 "
              "au plus\n"},
        refus{"nom_sur_deux_lignes",
              {"--cerveau", "2=cerveau\n.lua"},
              nullptr,
              2,
              " Erreur :  L'option --cerveau de l'equipe 2 nomme un fichier dont le nom contient "
              "un caractere de controle\n"},
        refus{"fichier_absent",
              {"--cerveau", "1=absent.lua"},
              nullptr,
              1,
              " Erreur :  Le cerveau d'une equipe est refuse :\n"
              "           absent.lua : No such file or directory\n"},
        refus{"erreur_de_syntaxe",
              {"--cerveau", "1=cerveau.lua"},
              "function decide(s)\n  return 'avancer'\nedn\n",
              1,
              "           cerveau.lua:3: 'end' expected (to close 'function' at line 1) near "
              "'edn'\n"},
        refus{"sans_fonction",
              {"--cerveau", "1=cerveau.lua"},
              "local decide = 1\n",
              1,
              "           cerveau.lua : la fonction decide n'est pas definie\n"},
        refus{"haut_niveau_sans_fin",
              {"--cerveau", "1=cerveau.lua", "--budget-cerveau", "5000"},
              "local n = 0\nwhile true do n = n + 1 end\n",
              1,
              "           cerveau.lua:2: budget de 5000 instructions depasse au chargement\n"}),
    [](const testing::TestParamInfo<refus>& info) { return std::string(info.param.nom); });

TEST_F(cerveaux, avec_le_rejeu_l_option_est_refusee) {
  // lance() rather than partie(), which would add --partie. Neither trace.txt nor x.lua exists, so
  // the clash of options has to be reported before either is opened.
  lance({"--rejouer", "trace.txt", "--cerveau", "1=x.lua"});
  EXPECT_EQ(statut(), 2);
  EXPECT_NE(ecran().find(" Erreur :  L'option --cerveau ne va pas avec --rejouer"),
            std::string::npos)
      << ecran();
}

TEST_F(cerveaux, une_serie_nomme_les_cerveaux_et_compte_les_echecs) {
  // Both scripts load without error; 'voler' is not an action, so faux.lua fails at each of its
  // decisions, while tourne.lua does not fail.
  dossier.ecrit("tourne.lua", "function decide(s) return 'tourner_droite' end\n");
  dossier.ecrit("faux.lua", "function decide(s) return 'voler' end\n");
  partie({"--cerveau", "1=tourne.lua", "--cerveau", "2=faux.lua", "--tours", "5", "--parties", "3",
          "--resultats", "r.csv"});
  EXPECT_EQ(statut(), 0);
  const std::string csv = dossier.lit("r.csv");
  for (int p = 1; p <= 3; ++p) {
    // A row starts with the game, its number of turns and the team, and has the script's name
    // followed by its failed decisions: 0 here, 5 for team 2, one a turn.
    EXPECT_NE(csv.find(std::to_string(p) + ",5,1,Equipe 1,1,1,0,0,limite_tours,,tourne.lua,0,"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find(std::to_string(p) + ",5,2,Equipe 2,1,1,0,0,limite_tours,,faux.lua,5,"),
              std::string::npos)
        << csv;
  }
  const std::string e = ecran();
  EXPECT_NE(e.find(" Equipe 1 (tourne.lua)"), std::string::npos) << e;
  EXPECT_NE(e.find(" Equipe 2 (faux.lua)"), std::string::npos) << e;
  // The line break right after the word makes it the last column of the heading.
  EXPECT_NE(e.find("Echecs\n"), std::string::npos) << e;
  // The total over the series: 3 games of 5 turns, with a failure at each turn.
  EXPECT_NE(e.find("15\n"), std::string::npos) << e;
  // Once per robot and kind in each game: one line a game.
  EXPECT_EQ(occurrences(e, " Cerveau faux.lua : robot R2, tour "), 3u) << e;
}

// The interactive game: the option before the dialogue, which is unchanged; the failure is a
// line of the console among the robots' lines.
TEST_F(cerveaux, la_partie_interactive_prend_le_cerveau) {
  dossier.ecrit("cerveau.lua", "function decide(s) return 'voler' end\n");
  // No --partie here, so the program asks for its files; the empty replies below take the default
  // names, which are those SetUp() wrote.
  lance({"--cerveau", "2=cerveau.lua"});
  // The replies follow the order of the program's questions, and the expected texts have "\r\n"
  // because they are compared with the raw screen, not with ecran().
  repond(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :\r\n > ", "\n");
  repond(" Entrez le nom du fichier des robots (defaut=robots.txt) :\r\n > ", "\n");
  repond(" texte (ralentit l'execution!) (o/n) ? ", "o\n");
  repond(" Entrez le nom du fichier de tracage (defaut=trace.txt) :\r\n > ", "\n");
  repond(" Desirez-vous activer les statistiques (o/n) ? ", "n\n");
  repond(" Desirez-vous activer le mode debug (o/n) ? ", "n\n");
  for (const char* genre : {"AVANCE", "TIRE_DEVANT", "TOURNE_DROITE", "TOURNE_GAUCHE",
                            "FUT_ATTAQUE", "PREND_GENERATEUR", "EST_DETRUIT"})
    repond(std::string(" message ") + genre + " ? ", "o\n");
  repond(" Quel est votre choix ? ", "1\n");
  attend("\r\n Cerveau cerveau.lua : robot R2, tour ");
  attend(" : cerveau.lua:1: reponse \"voler\" : pas une action (il tourne a gauche)\r\n");
  attend("\"Est     \" R2E2 en (5,2) a tourne a gauche\r\n");
  // A single key without a line break, typed while the game runs; the menu's question comes next.
  terminal->ecrire("M");
  // Both replies are sent at once: the second line waits in the terminal's input queue until the
  // program reads it.
  repond(" Quel est votre choix ? ", "2\no\n");
  repond("   TAPEZ LA TOUCHE ENTER", "\n");
  repond("   TAPEZ LA TOUCHE ENTER POUR QUITTER LE JEU", "\n");
  EXPECT_EQ(statut(), 0);
  EXPECT_EQ(occurrences(ecran(), " Cerveau cerveau.lua"), 1u) << ecran();
  EXPECT_NE(dossier.lit("trace.txt").find(" Equipe 2 : script cerveau.lua\r\n"), std::string::npos);
  // The number of turns depends on when the key was taken, so the count of pictures is left open.
  rejoue(-1);
}

// A hundred robots deciding by scripts, in two teams of brains, each in its own thread with its
// own Lua state: the game for the sanitizer builds too.
TEST_F(cerveaux, cent_robots_scriptes_jouent_jusqu_au_bout) {
  // The maze is 22 x 22: a wall around 20 x 20 inner cells, with rows 7, 14 and 21 filled with G.
  std::string lab = essai::entete(8) + "22 22\n" + std::string(22, '#') + "\n";
  for (int y = 2; y <= 21; ++y) lab += "#" + std::string(20, y % 7 == 0 ? 'G' : ' ') + "#\n";
  lab += std::string(22, '#') + "\n";
  std::string robots = essai::entete(8) + "100 2\n50 50\n";
  // Robots stand on even columns and rows, ten to a row, so no two share a cell and none is in the
  // wall: i = 37 gives (16,8) and the last, i = 99, gives (20,20).
  for (int i = 0; i < 100; ++i)
    robots += std::to_string(2 + 2 * (i % 10)) + " " + std::to_string(2 + 2 * (i / 10)) +
              " 60 10 4 1 R" + std::to_string(i + 1) + "\n";
  dossier.ecrit("lab.txt", lab);
  dossier.ecrit("robots.txt", robots);
  const std::string exemples = std::string(TOLVEK_SOURCES) + "/examples/cerveaux/";
  partie({"--cerveau", "1=" + exemples + "regle.lua", "--cerveau", "2=" + exemples + "esquive.lua",
          "--tours", "60", "--trace", "trace.txt", "--resultats", "r.csv"});
  EXPECT_EQ(statut(), 0);
  // No decision of either script may fail, whether for its answer, its budget or its memory.
  EXPECT_EQ(ecran().find(" Cerveau "), std::string::npos) << ecran();
  // The number of turns is not checked, as the game may be won before the sixtieth; the replay
  // below leaves it open for the same reason.
  EXPECT_NE(ecran().find(" Partie 1 (1/1) : "), std::string::npos) << ecran();
  const std::string csv = dossier.lit("r.csv");
  // The figure after the script's name counts its failed decisions, so the results file has to
  // agree with the screen.
  EXPECT_NE(csv.find("regle.lua,0,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("esquive.lua,0,"), std::string::npos) << csv;
  rejoue(-1);
}

}  // namespace
}  // namespace tolvek
