/*
 * Checks the text of a game's trace file in both directions: the writers' lines are compared with
 * literal text, then lit_element turns lines back into typed elements. lit_tout drives the reading
 * through source_vecteur, an in-memory line source, until the reader has no element left or raises
 * erreur_trace. Refusal tests start from a text that is accepted and change a detail, then check
 * the line number and part of the reason. The tests share only constants and helpers, so they can
 * run in any order; the second namespace block reuses those of the first.
 */
#include "formats/format_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace tolvek::format_trace {
namespace {

// Lines already split, as the replay's reader gives them.
class source_vecteur : public source_lignes {
 public:
  explicit source_vecteur(std::vector<std::string> lignes) : lignes_(std::move(lignes)) {}
  bool lit(std::string& ligne) override {
    // At the end numero_ stays put, so a further call also returns false and numero() still names
    // the last line.
    if (numero_ == lignes_.size()) return false;
    ligne = lignes_[numero_++];
    return true;
  }
  // Steps back so that the next lit gives the same line again, under the same number. It needs a
  // line to have been read: at 0 the unsigned count would wrap.
  void remet() override { --numero_; }
  std::size_t numero() const override { return numero_; }

 private:
  std::vector<std::string> lignes_;
  // Serves as both the index of the next line and the count of lines given. After lit has returned
  // the line at index 0 it is 1, which is that line's number counted from 1.
  std::size_t numero_ = 0;
};

// Reads elements until lit_element returns an empty optional. An erreur_trace passes through to
// the caller, which then gets none of the elements already read.
std::vector<element> lit_tout(std::vector<std::string> lignes) {
  source_vecteur source(std::move(lignes));
  std::vector<element> elements;
  while (std::optional<element> e = lit_element(source)) elements.push_back(std::move(*e));
  return elements;
}

// Pads a name with blanks to 80 characters. The name must not be longer, as the unsigned
// subtraction would wrap: "lab.txt" has 7 characters and gets 73 blanks.
std::string champ(const std::string& nom) { return nom + std::string(80 - nom.size(), ' '); }

// The three rules are 80 characters wide, counting the leading blank, which is part of the line:
// comparisons here are on whole strings.
const std::string egaux = " " + std::string(79, '=');
const std::string moins = " " + std::string(79, '-');
const std::string dieses = " " + std::string(79, '#');

// The texts as the game has always written them.
TEST(format_trace, les_lignes_que_le_jeu_ecrit) {
  // The padding of the three names is expected in the output, trailing blanks included. The date
  // has no leading zeros: day 5 and month 3 give 5.3.2002.
  EXPECT_EQ(
      lignes_entete({.champ_tracage = champ("trace.txt"),
                     .champ_labyrinthe = champ("lab.txt"),
                     .champ_robots = champ("robots.txt"),
                     .date = {.jour = 5, .mois = 3, .annee = 2002}}),
      (std::vector<std::string>{
          egaux, " Fichier de tracage : " + champ("trace.txt"), " Date               : 5.3.2002",
          "", " Fichier labyrinthe de la partie : " + champ("lab.txt"),
          " Fichier des robots de la partie : " + champ("robots.txt"), "",
          " Ce fichier de tracage contient les messages des robots ainsi que les statist-",
          " iques selon vos choix durant la partie. Ces choix seront notes dans le fichier.", egaux,
          ""}));
  EXPECT_EQ(lignes_entete_tour(12),
            (std::vector<std::string>{moins, "", moins, " NO TOUR :  12", moins}));
  // The name holds a quote, which is written as it stands, without an escape. Its 4 characters are
  // followed by 4 blanks to fill the 8 places between the outer quotes.
  const ligne_robot r{.ligne = 0,
                      .nom = nom_robot("Ab\"c"),
                      .numero = 12,
                      .equipe = 3,
                      .position = {7, 40},
                      .genre = t_message_robot::tourne_droite};
  EXPECT_EQ(ligne_robot_console(r), "\"Ab\"c    \" R12E3 en (7,40) a tourne a droite");
  // The trace line is the console line with one blank in front.
  EXPECT_EQ(ligne_robot_trace(r), " \"Ab\"c    \" R12E3 en (7,40) a tourne a droite");
  options o{.ligne = 0, .statistiques = true, .messages = {}};
  // The first and last messages listed are switched on, so a list written in another order or
  // shifted by one would show.
  o.messages[t_message_robot::avance] = true;
  o.messages[t_message_robot::est_detruit] = true;
  EXPECT_EQ(lignes_options(o),
            (std::vector<std::string>{
                egaux, " MODIFICATION DES OPTIONS DE PARTIE", "", " AFFICHAGE STATISTIQUES : OUI",
                "", " AFFICHAGE MESSAGE AVANCE : OUI", " AFFICHAGE MESSAGE TIRE_DEVANT : NON",
                " AFFICHAGE MESSAGE TOURNE_DROITE : NON", " AFFICHAGE MESSAGE TOURNE_GAUCHE : NON",
                " AFFICHAGE MESSAGE FUT_ATTAQUE : NON", " AFFICHAGE MESSAGE PREND_GENERATEUR : NON",
                " AFFICHAGE MESSAGE EST_DETRUIT : OUI", egaux}));
  const bilan b{.ligne = 0,
                .equipes = {{.equipe = 1, .robots = 4, .detruits = 0},
                            {.equipe = 2, .robots = 0, .detruits = 12}},
                .tours = 37};
  EXPECT_EQ(ligne_bilan_equipe(b.equipes[1]), "Equipe 2, possede 0 robots et a detruit 12 robots");
  EXPECT_EQ(ligne_bilan_tours(37), "Nombre de tours : 37");
  // In the trace each team line takes a leading blank, and teams stay in the order of the vector,
  // including one with no robots left.
  EXPECT_EQ(
      lignes_bilan_trace(b),
      (std::vector<std::string>{"", "", dieses, " Equipe 1, possede 4 robots et a detruit 0 robots",
                                " Equipe 2, possede 0 robots et a detruit 12 robots",
                                " Nombre de tours : 37", dieses}));
  // The two robots exercise the aligned fields, which are at least two wide: 3 is written " 3", 12
  // fills the field and 104 overflows it without being cut. A duree_de_vie of 0 is written "En
  // vie", any other value as a plain number.
  const classement c{.ligne = 0,
                     .robots = {{.ligne = 0,
                                 .podium = 1,
                                 .nom = nom_robot("Alpha"),
                                 .numero = 3,
                                 .equipe = 1,
                                 .detruits = 2,
                                 .duree_de_vie = 0},
                                {.ligne = 0,
                                 .podium = 12,
                                 .nom = nom_robot("Bravo"),
                                 .numero = 104,
                                 .equipe = 12,
                                 .detruits = 0,
                                 .duree_de_vie = 7}},
                     .equipes = {{.podium = 1, .equipe = 1, .detruits = 2, .vivants = 1},
                                 {.podium = 2, .equipe = 12, .detruits = 0, .vivants = 0}},
                     .robots_complets = true,
                     .complet = true};
  EXPECT_EQ(lignes_classement_trace(c),
            (std::vector<std::string>{
                dieses, " CLASSEMENT ROBOTS", "",
                "  1e place : \"Alpha   \" R 3E 1  Nb Robots detruits :  2  Duree de vie : En vie",
                " 12e place : \"Bravo   \" R104E12  Nb Robots detruits :  0  Duree de vie : 7", "",
                "", dieses, " CLASSEMENT EQUIPES", "",
                "  1e place :  Equipe no 1  a detruit  2 robots et possede  1 robots vivants",
                "  2e place :  Equipe no12  a detruit  0 robots et possede  0 robots vivants"}));
  EXPECT_EQ(lignes_fin(), (std::vector<std::string>{
                              "", "", egaux, std::string(29, ' ') + "FIN DE PARTIE", egaux}));
  EXPECT_EQ(image_date({.jour = 31, .mois = 12, .annee = 1999}), "31.12.1999");
}

// What the writers write, the reader reads back, value for value, at its line.
TEST(format_trace, le_lecteur_relit_ce_que_les_ecrivains_ecrivent) {
  std::vector<std::string> lignes;
  const auto ajoute = [&](const std::vector<std::string>& l) {
    lignes.insert(lignes.end(), l.begin(), l.end());
  };
  options o{.ligne = 0, .statistiques = false, .messages = {}};
  o.messages[t_message_robot::fut_attaque] = true;
  ajoute(lignes_options(o));
  ajoute(lignes_entete_tour(1));
  std::vector<ligne_robot> robots;
  // One robot line for each kind of message, numbered from 1 because the reader refuses a robot
  // number of zero. The position uses naturel_max, the largest number a field accepts.
  for (const t_message_robot genre : genres_message)
    robots.push_back({.ligne = 0,
                      .nom = nom_robot("R"),
                      .numero = static_cast<naturel>(robots.size()) + 1,
                      .equipe = 2,
                      .position = {naturel_max, 1},
                      .genre = genre});
  for (const ligne_robot& r : robots) lignes.push_back(ligne_robot_trace(r));
  const bilan b{.ligne = 0, .equipes = {{.equipe = 1, .robots = 3, .detruits = 1}}, .tours = 2};
  ajoute(lignes_bilan_trace(b));
  // 100 robots destroyed is wider than the two-place field, so the reader must also accept a
  // number that overflows its alignment.
  const classement c{.ligne = 0,
                     .robots = {{.ligne = 0,
                                 .podium = 1,
                                 .nom = nom_robot("A"),
                                 .numero = 1,
                                 .equipe = 1,
                                 .detruits = 100,
                                 .duree_de_vie = 3}},
                     .equipes = {{.podium = 1, .equipe = 1, .detruits = 100, .vivants = 0}},
                     .robots_complets = true,
                     .complet = true};
  ajoute(lignes_classement_trace(c));
  ajoute(lignes_fin());

  const std::vector<element> e = lit_tout(lignes);
  // The options and the turn header come first, then the robot lines, then three elements: bilan,
  // classement and fin_partie.
  ASSERT_EQ(e.size(), 2 + robots.size() + 3);
  const auto& lu_o = std::get<options>(e[0]);
  EXPECT_EQ(lu_o.ligne, 1u);
  EXPECT_EQ(lu_o.messages, o.messages);
  EXPECT_EQ(std::get<en_tete_tour>(e[1]).numero, 1);
  EXPECT_EQ(std::get<en_tete_tour>(e[1]).ligne, 17u);
  for (std::size_t i = 0; i < robots.size(); ++i) {
    const auto& l = std::get<ligne_robot>(e[2 + i]);
    EXPECT_EQ(l.ligne, 19 + i);
    // Compared through the written text, since the line numbers differ: the originals hold 0,
    // those read hold their place in the file.
    EXPECT_EQ(ligne_robot_trace(l), ligne_robot_trace(robots[i]));
    EXPECT_EQ(l.genre, robots[i].genre);
  }
  const auto& lu_b = std::get<bilan>(e[2 + robots.size()]);
  EXPECT_EQ(lignes_bilan_trace(lu_b), lignes_bilan_trace(b));
  const auto& lu_c = std::get<classement>(e[3 + robots.size()]);
  EXPECT_TRUE(lu_c.complet);
  EXPECT_EQ(lignes_classement_trace(lu_c), lignes_classement_trace(c));
  // A classement carries the line of its opening rule; the title and an empty line come before the
  // first robot, hence 3 further.
  EXPECT_EQ(lu_c.robots[0].ligne, lu_c.ligne + 3);
  EXPECT_TRUE(std::holds_alternative<fin_partie>(e.back()));
}

struct cas_refuse {
  std::string ligne;  // where a robot line is expected
  // A fragment to be found in the reason, not the whole message.
  std::string raison;
};

// Only what the writer writes: the blanks of an aligned field exactly, no leading zero, no
// number beyond a natural, the message texts whole.
TEST(format_trace, une_ligne_presque_juste_est_refusee) {
  const std::string juste = " \"A       \" R1E1 en (2,3) a avance";
  // The correct line must pass first, so that each refusal below comes from the one detail changed
  // in it.
  ASSERT_EQ(lit_tout({juste}).size(), 1u);
  for (const cas_refuse& c : std::vector<cas_refuse>{
           {" \"A       \" R01E1 en (2,3) a avance", "mal formee"},
           {" \"A       \" R1E1 en ( 2,3) a avance", "mal formee"},
           {" \"A       \" R1E1 en (2,2147483648) a avance", "mal formee"},
           {" \"A      \" R1E1 en (2,3) a avance", "mal formee"},
           {"  \"A       \" R1E1 en (2,3) a avance", "n'ecrit pas"},
           {" \"A       \" R1E1 en (2,3) a avance ", "message de robot inconnu"},
           {" \"A       \" R1E1 en (2,3) a tourne", "message de robot inconnu"},
           {" \"A       \" R0E1 en (2,3) a avance", "nulle"},
       }) {
    try {
      lit_tout({c.ligne});
      ADD_FAILURE() << c.ligne;
    } catch (const erreur_trace& e) {
      EXPECT_EQ(e.ligne(), 1u) << c.ligne;
      EXPECT_NE(e.raison().find(c.raison), std::string::npos) << c.ligne << " : " << e.raison();
    }
  }
  // An aligned field takes as many blanks as the number lacks digits, no more, no fewer.
  const std::string rang =
      "  1e place : \"A       \" R 1E 1  Nb Robots detruits :  0  Duree de vie : 4";
  // The robots' half of a ranking alone, with no team part: the reader still returns a classement
  // holding the robots it has read.
  const std::vector<std::string> bloc = {dieses, " CLASSEMENT ROBOTS", "", rang, ""};
  EXPECT_EQ(std::get<classement>(lit_tout(bloc).at(0)).robots.at(0).duree_de_vie, 4);
  // In turn: a missing blank before the rank, an extra one before the robot number, a lifetime of
  // 0 where "En vie" is the written form, and a zero in place of an alignment blank.
  for (const char* faux :
       {" 1e place : \"A       \" R 1E 1  Nb Robots detruits :  0  Duree de vie : 4",
        "  1e place : \"A       \" R  1E 1  Nb Robots detruits :  0  Duree de vie : 4",
        "  1e place : \"A       \" R 1E 1  Nb Robots detruits :  0  Duree de vie : 0",
        "  1e place : \"A       \" R 1E 1  Nb Robots detruits : 00  Duree de vie : 4"}) {
    std::vector<std::string> l = bloc;
    l[3] = faux;
    EXPECT_THROW(lit_tout(l), erreur_trace) << faux;
  }
}

}  // namespace
}  // namespace tolvek::format_trace

namespace tolvek::format_trace {
namespace {

const std::string robot_avant = " \"A       \" R1E1 en (2,3) a avance";

std::vector<std::string> bloc_caracteristiques(const std::string& ligne) {
  return {egaux, " MODIFICATION DES CARACTERISTIQUES", "", ligne, egaux};
}

// The debug menu's block: written as the trace's other blocks, read back between robot lines.
TEST(format_trace, le_bloc_des_caracteristiques_s_ecrit_et_se_relit) {
  const modification_caracteristique m{
      .ligne = 0, .numero = 12, .genre = caracteristique::vitesse, .valeur = naturel_max};
  EXPECT_EQ(lignes_modification(m), bloc_caracteristiques(" ROBOT 12 VITESSE : 2147483647"));
  std::vector<std::string> lignes{robot_avant};
  // Listed in the order of the enum's values, which the check of genre against i - 1 below relies
  // on.
  for (const caracteristique genre : {caracteristique::energie, caracteristique::force,
                                      caracteristique::vision, caracteristique::vitesse}) {
    const std::vector<std::string> b =
        lignes_modification({.ligne = 0, .numero = 3, .genre = genre, .valeur = 7});
    lignes.insert(lignes.end(), b.begin(), b.end());
  }
  lignes.push_back(robot_avant);
  const std::vector<element> e = lit_tout(lignes);
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(lignes_modification(std::get<modification_caracteristique>(e[1]))[3],
            " ROBOT 3 ENERGIE : 7");
  for (std::size_t i = 1; i <= 4; ++i) {
    const auto& lu = std::get<modification_caracteristique>(e[i]);
    // The element carries the line of its opening rule. Blocks of five lines after one robot line
    // start at 2, 7, 12 and 17, which puts the closing robot line at 22.
    EXPECT_EQ(lu.ligne, 2 + 5 * (i - 1));
    EXPECT_EQ(lu.numero, 3);
    EXPECT_EQ(lu.valeur, 7);
    EXPECT_EQ(static_cast<std::size_t>(lu.genre), i - 1);
  }
  EXPECT_EQ(std::get<ligne_robot>(e[5]).ligne, 22u);
}

struct bloc_refuse {
  std::vector<std::string> bloc;  // after a robot line: the block starts at line 2
  // Counted from the start of the whole text, so index k of the block is line k + 2.
  std::size_t ligne;
  std::string raison;
};

TEST(format_trace, un_bloc_des_caracteristiques_mal_forme_est_refuse_a_sa_ligne) {
  const std::string titre = " MODIFICATION DES CARACTERISTIQUES";
  const std::string forme = "ligne \" ROBOT N CARACTERISTIQUE : VALEUR\" attendue";
  for (const bloc_refuse& c : std::vector<bloc_refuse>{
           {bloc_caracteristiques(" ROBOT 1 VITESE : 3"), 5, forme},
           {bloc_caracteristiques(" ROBOT 1 Vitesse : 3"), 5, forme},
           {bloc_caracteristiques(" ROBOT 01 VITESSE : 3"), 5, forme},
           {bloc_caracteristiques(" ROBOT 1 VITESSE : 03"), 5, forme},
           {bloc_caracteristiques(" ROBOT 1 VITESSE : -3"), 5, forme},
           {bloc_caracteristiques(" ROBOT 1 VITESSE : 2147483648"), 5, forme},
           {bloc_caracteristiques(" ROBOT 1 VITESSE: 3"), 5, forme},
           {bloc_caracteristiques(" ROBOT 1 VITESSE : 3 "), 5, forme},
           {bloc_caracteristiques(" ROBOT 1  VITESSE : 3"), 5, forme},
           {bloc_caracteristiques(" ROBOT 1 VITESSE : 0"), 5, "valeur nulle"},
           {bloc_caracteristiques(" ROBOT 0 FORCE : 3"), 5, "numero de robot ou valeur nulle"},
           {{egaux, titre, " ROBOT 1 VITESSE : 3", egaux}, 4, "ligne vide du bloc"},
           {{egaux, titre, "", " ROBOT 1 VITESSE : 3", " ROBOT 2 VITESSE : 3", egaux},
            6,
            "fin du bloc des caracteristiques attendue"},
           {{egaux, titre, "", " ROBOT 1 VITESSE : 3", moins}, 6, "fin du bloc"},
           {{egaux, titre, "", egaux}, 5, forme},
       }) {
    std::vector<std::string> lignes{robot_avant};
    lignes.insert(lignes.end(), c.bloc.begin(), c.bloc.end());
    // A line after the block keeps it from being the end of the file, where an unfinished block is
    // dropped instead of refused.
    lignes.push_back(robot_avant);
    try {
      lit_tout(lignes);
      // Index 3 requires a block of at least four lines, which the shortest cases have.
      ADD_FAILURE() << c.bloc[3];
    } catch (const erreur_trace& e) {
      EXPECT_EQ(e.ligne(), c.ligne) << c.bloc.at(std::min<std::size_t>(3, c.bloc.size() - 1));
      EXPECT_NE(e.raison().find(c.raison), std::string::npos) << e.raison();
    }
  }
  // Cut by the end of the file, as a killed game leaves it: the block is dropped.
  EXPECT_EQ(lit_tout({robot_avant, egaux, titre, ""}).size(), 1u);
}

}  // namespace
}  // namespace tolvek::format_trace
