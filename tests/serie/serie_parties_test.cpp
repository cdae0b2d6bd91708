/*
 * Runs small series of games and checks their trace names, seeds, progress lines, result rows,
 * console rankings and trace files. serie_essai loads a duel between two teams of one robot. The
 * series tests then adjust its settings, capture the console, build a serie_parties and call joue,
 * whose report is compared with the output. Games may run at the same time and end in any order,
 * so results are matched by game number rather than by place.
 */
#include "serie/serie_parties.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/capture_cout.hpp"
#include "common/dossier_temporaire.hpp"
#include "e2e/fichiers_essai.hpp"

namespace tolvek::serie {
namespace {

struct nom {
  const char* donne;
  std::int64_t numero;
  bool serie;
  const char* attendu;
};

class nom_de_trace : public testing::TestWithParam<nom> {};

TEST_P(nom_de_trace, le_numero_avant_l_extension) {
  const nom n = GetParam();
  EXPECT_EQ(nom_trace_partie(n.donne, n.numero, n.serie), n.attendu);
}

// The number goes before the last dot of the file's name. A dot in a folder, as in /tmp/x.y/trace,
// is not an extension, so there the number goes at the end. Outside a series the name is
// unchanged.
INSTANTIATE_TEST_SUITE_P(noms, nom_de_trace,
                         testing::Values(nom{"trace.txt", 7, false, "trace.txt"},
                                         nom{"trace.txt", 7, true, "trace-7.txt"},
                                         nom{"traces/t.txt", 120, true, "traces/t-120.txt"},
                                         nom{"trace", 3, true, "trace-3"},
                                         nom{"a.b.txt", 2, true, "a.b-2.txt"},
                                         nom{"/tmp/x.y/trace", 5, true, "/tmp/x.y/trace-5"}));

// A single game plays the seed it is given; the games of a series, and a game numbered as a
// piece of one, play their number's.
TEST(graine_partie, donnee_ou_tiree_du_numero) {
  reglages_serie r;
  r.graine = 42;
  for (const std::int64_t n : {1, 2, 26, 1000000}) {
    r.derivee = true;
    EXPECT_EQ(graine_de_la_partie(r, n), graine_partie(42, n));
    r.derivee = false;
    EXPECT_EQ(graine_de_la_partie(r, n), 42u);
  }
}

// Two neighbouring series seeds must share no game seed either. A plain sum would fail here: 42 +
// 2 equals 43 + 1, and the 20000 insertions would leave 10001 values.
TEST(graine_partie, chaque_partie_la_sienne) {
  std::set<std::uint64_t> graines;
  for (std::int64_t n = 1; n <= 10000; ++n) graines.insert(graine_partie(42, n));
  for (std::int64_t n = 1; n <= 10000; ++n) graines.insert(graine_partie(43, n));
  EXPECT_EQ(graines.size(), 20000u);
}

// Holds the data, settings, stop flag and progress stream that a series is built with. Tests
// declare it before the series, so it outlives it.
struct serie_essai {
  serie_essai() {
    d.ecrit("lab.txt", essai::lab_couloir);
    d.ecrit("robots.txt", essai::robots_duel);
    std::ostringstream erreurs;
    donnees = charge_donnees(d.fichier("lab.txt"), d.fichier("robots.txt"), erreurs);
  }
  essai::dossier_temporaire d;
  donnees_partie donnees;
  reglages_serie reglages;
  std::atomic<bool> interruption{false};
  std::ostringstream progression;
};

// Splits on LF and leaves a CR in place, so the rows of the results file end in "\r" here. A final
// newline adds no empty line.
std::vector<std::string> lignes(const std::string& texte) {
  std::vector<std::string> l;
  std::istringstream flot(texte);
  for (std::string ligne; std::getline(flot, ligne);) l.push_back(ligne);
  return l;
}

TEST(serie_parties, six_duels_trois_a_la_fois_chacun_sa_ligne_et_ses_resultats) {
  serie_essai s;
  s.reglages.parties = 6;
  s.reglages.parallele = 3;
  s.reglages.premiere = 41;
  fichier_resultats csv(s.d.fichier("r.csv"), {}, true);
  essai::capture_cout console;
  serie_parties serie(s.donnees, s.reglages, &csv, s.interruption, s.progression);
  const compte_rendu fin = serie.joue();
  csv.ferme();

  EXPECT_EQ(fin.terminees, 6);
  EXPECT_FALSE(fin.interrompue);
  EXPECT_FALSE(fin.erreur);
  EXPECT_EQ(serie.bilan().parties(), 6);

  // One progress line per game, counted in the order they ended.
  const std::vector<std::string> p = lignes(s.progression.str());
  ASSERT_EQ(p.size(), 6u) << s.progression.str();
  // Three games at a time may end in any order: the counter follows the lines, while the game's
  // number is read from the text.
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_NE(p[i].find(" (" + std::to_string(i + 1) + "/6) : "), std::string::npos) << p[i];
    // The game's own seed ends its line, the one its rows carry.
    const std::size_t graine = p[i].rfind(", graine ");
    ASSERT_NE(graine, std::string::npos) << p[i];
    EXPECT_TRUE(p[i].substr(0, graine).ends_with(" tours, gagnee par Equipe 1")) << p[i];
    const std::int64_t numero = std::stoll(p[i].substr(std::string(" Partie ").size()));
    EXPECT_EQ(p[i].substr(graine + 9), std::to_string(graine_partie(s.reglages.graine, numero)))
        << p[i];
  }
  // Two rows a game, games 41 to 46 each once, team 1 the winner.
  const std::vector<std::string> r = lignes(s.d.lit("r.csv"));
  ASSERT_EQ(r.size(), 13u);
  std::multiset<std::string> gagnants, perdants;
  // Row 0 is the header. Stepping by two counts on the two rows of a game being next to each
  // other, even with three games under way.
  for (std::size_t i = 1; i < r.size(); i += 2) {
    const std::string numero = r[i].substr(0, r[i].find(','));
    ASSERT_EQ(r[i + 1].substr(0, numero.size() + 1), numero + ",");
    const std::string graine =
        std::to_string(graine_partie(s.reglages.graine, std::stoll(numero))) + "\r";
    EXPECT_NE(r[i].find(",1,Equipe 1,1,1,1,1,equipe_seule,,regle fixe,0," + graine),
              std::string::npos)
        << r[i];
    EXPECT_NE(r[i + 1].find(",2,Equipe 2,1,0,0,0,equipe_seule,"), std::string::npos) << r[i + 1];
    EXPECT_TRUE(r[i + 1].ends_with("," + graine)) << r[i + 1];
    gagnants.insert(numero);
  }
  // A multiset keeps duplicates, so a game written twice would show.
  EXPECT_EQ(gagnants, (std::multiset<std::string>{"41", "42", "43", "44", "45", "46"}));
  // Each game's rankings under its title, never cut by another's.
  const std::string c = console.texte();
  for (int n = 41; n <= 46; ++n) {
    const std::size_t titre = c.find(" PARTIE " + std::to_string(n) + "\n");
    ASSERT_NE(titre, std::string::npos) << c;
    // " PARTIE 41" is 10 characters and its newline one more; this holds for two-digit numbers.
    const std::size_t suite = titre + 10 + 1;
    // Either ranking text is accepted, but it must follow the title at once and unbroken.
    EXPECT_TRUE(
        c.compare(suite, essai::classements_duel(1).size(), essai::classements_duel(1)) == 0 ||
        c.compare(suite, essai::classements_duel(2).size(), essai::classements_duel(2)) == 0)
        << c.substr(titre, 800);
  }
}

TEST(serie_parties, interrompue_avant_le_depart_elle_ne_joue_rien) {
  serie_essai s;
  s.reglages.parties = 5;
  // Raised before joue, the flag must keep any game from starting: the report says interrupted,
  // with no progress line and no console output.
  s.interruption.store(true);
  essai::capture_cout console;
  serie_parties serie(s.donnees, s.reglages, nullptr, s.interruption, s.progression);
  const compte_rendu fin = serie.joue();
  EXPECT_EQ(fin.terminees, 0);
  EXPECT_TRUE(fin.interrompue);
  EXPECT_EQ(s.progression.str(), "");
  EXPECT_EQ(console.texte(), "");
}

TEST(serie_parties, une_trace_par_partie_chacune_complete) {
  serie_essai s;
  s.reglages.parties = 3;
  s.reglages.parallele = 2;
  s.reglages.trace = s.d.fichier("t.txt");
  s.reglages.partie.nom_labyrinthe.ecrit("lab.txt");
  s.reglages.partie.nom_robots.ecrit("robots.txt");
  essai::capture_cout console;
  serie_parties serie(s.donnees, s.reglages, nullptr, s.interruption, s.progression);
  const compte_rendu fin = serie.joue();
  EXPECT_TRUE(fin.traces_completes);
  // The name given is a model: the games write t-1.txt to t-3.txt, and t.txt itself must not
  // appear.
  EXPECT_FALSE(s.d.existe("t.txt"));
  for (int n = 1; n <= 3; ++n) {
    const std::string nom = "t-" + std::to_string(n) + ".txt";
    const std::string trace = s.d.lit(nom);
    EXPECT_NE(trace.find(" Fichier de tracage : " + s.d.fichier(nom) + " "), std::string::npos)
        << trace;
    // The closing banner must be the last bytes of the file, which shows that the trace was
    // written to its end.
    EXPECT_TRUE(trace.ends_with(" " + std::string(79, '=') +
                                "\r\n                             FIN DE PARTIE\r\n " +
                                std::string(79, '=') + "\r\n"))
        << nom;
  }
}

TEST(serie_parties, une_trace_impossible_arrete_la_serie_en_le_disant) {
  serie_essai s;
  s.reglages.parties = 4;
  // The folder "absent" is not created, so the trace file cannot be. The series must stop with an
  // error and no finished game, instead of playing the four without traces.
  s.reglages.trace = s.d.fichier("absent/t.txt");
  essai::capture_cout console;
  serie_parties serie(s.donnees, s.reglages, nullptr, s.interruption, s.progression);
  const compte_rendu fin = serie.joue();
  EXPECT_TRUE(fin.erreur);
  EXPECT_EQ(fin.terminees, 0);
  EXPECT_EQ(lignes(s.progression.str()).front(),
            " Erreur :  Impossible de creer le fichier de trace");
  EXPECT_EQ(console.texte(), "");
}

}  // namespace
}  // namespace tolvek::serie
