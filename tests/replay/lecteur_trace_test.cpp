/*
 * Feeds trace texts built in memory to the trace reader and checks the elements, line numbers and
 * errors that come out. One complete two-turn trace serves twice: read whole, then cut after each
 * of its lines. A table of damaged traces then checks that reading fails on the expected line, for
 * the expected reason. The tests go through lit, which drains the reader and lets its exceptions
 * reach the caller.
 */
#include "replay/lecteur_trace.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "replay/trace_essai.hpp"

namespace tolvek::rejeu {
namespace {

using namespace essai;

using namespace format_trace;

// A trace read through: its header's names, its lines and blocks in file order, and the lines
// read.
struct trace_lue {
  std::string labyrinthe;
  std::string robots;
  std::vector<element> elements;
  // The reader's position once it has no more elements, so it also counts the lines of a block
  // that was cut short.
  std::size_t nombre_lignes = 0;

  // Copies out the elements of one type, keeping their file order. An index into the result counts
  // that type alone: the third turn header is tours[2] but element 10 of the whole trace.
  template <class T>
  std::vector<T> tous() const {
    std::vector<T> r;
    for (const element& e : elements)
      if (const T* x = std::get_if<T>(&e)) r.push_back(*x);
    return r;
  }
  bool fin_de_partie() const { return !tous<fin_partie>().empty(); }
};

// The header's names are taken before the first call to suivant. The loop ends on the empty
// optional that marks the end of the trace, and the position is read only after that.
trace_lue lit(const std::string& texte) {
  std::istringstream flot(texte);
  lecteur_trace lecteur(flot);
  trace_lue t{.labyrinthe = lecteur.nom_fichier_labyrinthe(),
              .robots = lecteur.nom_fichier_robots(),
              .elements = {},
              .nombre_lignes = 0};
  while (std::optional<element> e = lecteur.suivant()) t.elements.push_back(std::move(*e));
  t.nombre_lignes = lecteur.position().ligne;
  return t;
}

// A game of two turns with every kind of block the game writes.
const std::string trace_complete =
    trace_entete("laby 1.txt", "/tmp/robots.txt") + trace_options("oooonoo", true) +
    trace_robot("Alpha", 1, 1, 2, 3, " a tourne a gauche") + trace_tour(1) +
    trace_robot("Alpha", 1, 1, 3, 3, " a avance") +
    trace_robot("Bravo\"x", 12, 2, 10, 7, " est mort") + trace_bilan({{1, 1}, {0, 0}}, 1) +
    trace_tour(2) + trace_options() + trace_robot("Alpha", 1, 1, 3, 3, " a pris un generateur") +
    trace_classement({{1, "Alpha", 1, 1, 0}, {12, "Bravo\"x", 2, 0, 1}}, 2) + trace_tour(3) +
    trace_fin();

// The expected line numbers are 1-based and depend on the length of each block the helpers write:
// changing a helper's layout moves them.
TEST(lecteur_trace, une_trace_complete_donne_chaque_bloc_a_sa_place) {
  const trace_lue t = lit(trace_complete);
  EXPECT_EQ(t.labyrinthe, "laby 1.txt");
  EXPECT_EQ(t.robots, "/tmp/robots.txt");
  EXPECT_TRUE(t.fin_de_partie());

  // In file order: options, a robot line, turn 1, two robot lines, a summary, turn 2, options,
  // a robot line, the ranking, turn 3, the end.
  ASSERT_EQ(t.elements.size(), 12u);
  const auto& options = std::get<format_trace::options>(t.elements[0]);
  EXPECT_EQ(options.ligne, 12u);
  EXPECT_TRUE(options.statistiques);
  // The fifth letter of "oooonoo" is the only n, and it turns off fut_attaque alone. The second
  // options block turns it on again.
  for (const t_message_robot genre : genres_message)
    EXPECT_EQ(options.messages[genre], genre != t_message_robot::fut_attaque) << image(genre);
  const auto& tot = std::get<ligne_robot>(t.elements[1]);
  EXPECT_EQ(tot.ligne, 25u);
  EXPECT_EQ(ligne_robot_console(tot), "\"Alpha   \" R1E1 en (2,3) a tourne a gauche");

  const std::vector<en_tete_tour> tours = t.tous<en_tete_tour>();
  ASSERT_EQ(tours.size(), 3u);
  EXPECT_EQ(tours[0].numero, 1);
  EXPECT_EQ(tours[0].ligne, 29u);
  EXPECT_EQ(tours[2].numero, 3);
  const auto& mort = std::get<ligne_robot>(t.elements[4]);
  // The name holds a quote of its own and is padded with a space to eight characters, so the
  // reader cannot end a name at the first quote it meets.
  EXPECT_EQ(texte(mort.nom), "Bravo\"x ");
  EXPECT_EQ(mort.numero, 12);
  EXPECT_EQ(mort.equipe, 2);
  EXPECT_EQ(mort.position, (t_coordonnees{10, 7}));
  EXPECT_EQ(mort.genre, t_message_robot::est_detruit);
  const auto& b = std::get<bilan>(t.elements[5]);
  ASSERT_EQ(b.equipes.size(), 2u);
  EXPECT_EQ(ligne_bilan_equipe(b.equipes[1]), "Equipe 2, possede 0 robots et a detruit 0 robots");
  EXPECT_EQ(b.tours, 1);
  EXPECT_TRUE(
      std::get<format_trace::options>(t.elements[7]).messages[t_message_robot::fut_attaque]);

  const auto& c = std::get<classement>(t.elements[9]);
  EXPECT_TRUE(c.complet);
  ASSERT_EQ(c.robots.size(), 2u);
  EXPECT_EQ(c.robots[0].numero, 1);
  // A lifetime of 0 marks a robot still alive, written "En vie" in the ranking.
  EXPECT_EQ(c.robots[0].duree_de_vie, 0);
  EXPECT_EQ(c.robots[1].numero, 12);
  EXPECT_EQ(c.robots[1].equipe, 2);
  EXPECT_EQ(c.robots[1].duree_de_vie, 1);
  ASSERT_EQ(c.equipes.size(), 2u);
  EXPECT_EQ(ligne_rang_equipe(c.equipes[1]),
            "  2e place :  Equipe no 2  a detruit  0 robots et possede  1 robots vivants");
  EXPECT_TRUE(std::holds_alternative<fin_partie>(t.elements.back()));
}

TEST(lecteur_trace, chaque_texte_de_message_donne_son_genre) {
  const std::vector<std::pair<std::string, t_message_robot>> cas = {
      {" a avance", t_message_robot::avance},
      {" a tire devant lui", t_message_robot::tire_devant},
      {" a tourne a droite", t_message_robot::tourne_droite},
      {" a tourne a gauche", t_message_robot::tourne_gauche},
      {" a ete attaque", t_message_robot::fut_attaque},
      {" a pris un generateur", t_message_robot::prend_generateur},
      {" est mort", t_message_robot::est_detruit}};
  for (const auto& [texte_message, genre] : cas) {
    // Everything but the message text stays the same from case to case, so a wrong kind can only
    // come from that text.
    const trace_lue t = lit(trace_entete() + trace_options() + trace_tour(1) +
                            trace_robot("R", 3, 2, 4, 5, texte_message));
    const std::vector<ligne_robot> robots = t.tous<ligne_robot>();
    ASSERT_EQ(robots.size(), 1u) << texte_message;
    EXPECT_EQ(robots[0].genre, genre) << texte_message;
  }
}

// A game killed at any line end leaves a trace that is read up to there.
TEST(lecteur_trace, une_trace_arretee_a_une_fin_de_ligne_est_lue_jusque_la) {
  // Each cut keeps the CR LF it was found at, and the next search starts two characters further
  // on, so ligne is the number of whole lines kept.
  std::size_t fin_ligne = trace_complete.find("\r\n");
  int coupes = 0;
  // From the end of the header (line 11) on, every cut at a line end is accepted.
  for (int ligne = 1; fin_ligne != std::string::npos;
       ++ligne, fin_ligne = trace_complete.find("\r\n", fin_ligne + 2)) {
    const std::string debut = trace_complete.substr(0, fin_ligne + 2);
    // A header with a line missing is refused, unlike a later block cut between two lines.
    if (ligne < 11) {
      EXPECT_THROW(lit(debut), erreur_trace) << ligne;
      continue;
    }
    trace_lue t;
    ASSERT_NO_THROW(t = lit(debut)) << "coupee apres la ligne " << ligne;
    EXPECT_EQ(t.nombre_lignes, static_cast<std::size_t>(ligne));
    // Only the whole text counts as a finished game: a final block that lacks its last line gives
    // no fin_partie.
    EXPECT_EQ(t.fin_de_partie(), debut == trace_complete) << ligne;
    ++coupes;
  }
  // Guards against a loop that ends early and would pass after testing few cuts.
  EXPECT_GT(coupes, 60);
  // Cut inside the ranking: the robots' lifetimes read so far are kept.
  const std::size_t equipes = trace_complete.find(" CLASSEMENT EQUIPES");
  // The text stops just before the teams' part, at a line end. The ranking is still delivered,
  // with both robots, and complet tells that the rest is absent.
  const std::vector<classement> c = lit(trace_complete.substr(0, equipes)).tous<classement>();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].robots.size(), 2u);
  EXPECT_FALSE(c[0].complet);
}

struct cas_invalide {
  std::string nom;
  std::string texte;
  // The 1-based line the error must name. For a truncated header it is the first line that is
  // absent: four whole lines give 5.
  std::size_t ligne;
  std::string raison;  // a part of the reason given
};

std::string remplace(std::string texte, const std::string& de, const std::string& par) {
  const std::size_t i = texte.find(de);
  if (i == std::string::npos) throw std::invalid_argument(de);
  return texte.replace(i, de.size(), par);
}

TEST(lecteur_trace, une_trace_invalide_nomme_sa_ligne) {
  const std::string debut = trace_entete() + trace_options() + trace_tour(1);  // 29 lines
  const std::string a_avance = trace_robot("A", 1, 1, 2, 2, " a avance");
  const std::vector<cas_invalide> cas = {
      {"vide", "", 1, "vide"},
      {"pas_une_trace", "Bonjour\r\n", 1, "n'est pas un fichier de tracage"},
      {"fichier_labyrinthe", avec_cr_lf("5 5\n#####\n"), 1, "n'est pas un fichier de tracage"},
      {"entete_incomplet", trace_entete().substr(0, trace_entete().find(" Fichier labyrinthe")), 5,
       "incomplet"},
      {"coupee_au_milieu_d_une_ligne", debut + a_avance.substr(0, 12), 30, "coupee"},
      {"coupee_entre_cr_et_lf", debut + a_avance.substr(0, a_avance.size() - 1), 30, "coupee"},
      {"fins_de_ligne_melangees", debut + " \"A       \" R1E1 en (2,2) a avance\n", 30, "CR LF"},
      {"premiere_ligne_en_lf", "x\n", 1, "CR LF"},
      {"entete_en_lf", remplace(trace_entete(), "\r\n", "\n"), 1, "CR LF"},
      {"cr_au_milieu", debut + " \"A   \r   \" R1E1 en (2,2) a avance\r\n", 30, "retour chariot"},
      {"ligne_inconnue", debut + " Bonjour\r\n", 30, "n'ecrit pas"},
      {"message_inconnu", debut + trace_robot("A", 1, 1, 2, 2, " a danse"), 30, "message de robot"},
      {"ligne_de_robot_mal_formee", debut + " \"A\" R1E1 en (2,2) a avance\r\n", 30, "mal formee"},
      {"robot_zero", debut + trace_robot("A", 0, 1, 2, 2, " a avance"), 30, "nulle"},
      {"zero_en_tete", debut + remplace(a_avance, "R1E1", "R01E1"), 30, "mal formee"},
      {"nombre_trop_grand",
       debut + trace_robot("A", 1, 1, 2, 2, "").substr(0, 18) + "9999999999,2) a avance\r\n", 30,
       "mal formee"},
      {"tour_saute", debut + trace_tour(3), 33, "tour 2 attendu"},
      {"premier_tour_pas_1", trace_entete() + trace_tour(2), 15, "tour 1 attendu"},
      {"en_tete_de_tour_abime", debut + filet('-') + filet('-'), 31, "en-tete de tour"},
      {"option_inconnue", remplace(debut, "TIRE_DEVANT : OUI", "TIRE_DEVANT : PEUT-ETRE"), 18,
       "TIRE_DEVANT"},
      {"options_dans_le_desordre", remplace(debut, "AVANCE : OUI", "TIRE_DEVANT : OUI"), 17,
       "AVANCE"},
      {"apres_la_fin", debut + trace_fin() + a_avance, 35, "apres le bloc FIN DE PARTIE"},
      {"nom_de_fichier_tronque", remplace(trace_entete(), "lab.txt ", "lab.txt"), 5, "labyrinthe"},
      {"date_abimee", remplace(trace_entete(), "5.3.2002", "5.13.2002"), 3, "Date"},
      {"bilan_abime", debut + "\r\n\r\n" + filet('#') + " Equipe 1, possede x\r\n", 33, "bilan"},
      {"second_classement",
       debut + trace_classement({{1, "A", 1, 0, 0}}, 1) + trace_classement({{1, "A", 1, 0, 0}}, 1),
       41, "second classement"},
      {"classement_abime",
       debut + remplace(trace_classement({{1, "A", 1, 0, 0}}, 1), "En vie", "Vivant"), 33,
       "classement des robots"},
      {"ligne_trop_longue", debut + " \"" + std::string(5000, 'x') + "\r\n", 30, "trop longue"},
  };
  // A failed case does not stop the loop, and the scoped trace gives its name in the message. An
  // exception of another type is not caught here and fails the test.
  for (const cas_invalide& c : cas) {
    SCOPED_TRACE(c.nom);
    try {
      lit(c.texte);
      // Reached only when lit returns normally, which means the damaged trace was accepted.
      ADD_FAILURE() << "aucune erreur";
    } catch (const erreur_trace& e) {
      EXPECT_EQ(e.ligne(), c.ligne) << e.what();
      EXPECT_NE(e.raison().find(c.raison), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tolvek::rejeu
