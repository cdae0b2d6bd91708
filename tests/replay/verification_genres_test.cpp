// The decision checks on traces recorded with some message kinds switched off, and a shot
// stopped by a robot standing between the shooter and the victim: real games played by the
// program at turn duration 0, on one and two CPUs, each verified; then the same traces broken
// one rule at a time, each refused by --verifier at its line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "common/dossier_temporaire.hpp"
#include "replay/parties_jouees.hpp"

namespace tolvek {
namespace {

const std::regex ligne_juste("^ [0-9]+ tours, [0-9]+ lignes, ([0-9]+) decisions verifiees\n$");

struct jeu_de_genres {
  std::string nom;
  std::string messages;
  bool decidable;  // some line a real game writes can break the rule here
};

void PrintTo(const jeu_de_genres& j, std::ostream* os) { *os << j.nom; }

const std::vector<jeu_de_genres> jeux = {
    {"tous",
     "AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT",
     true},
    {"avances_et_virages", "AVANCE,TOURNE_DROITE,TOURNE_GAUCHE", true},
    {"actions_sans_coups",
     "AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,PREND_GENERATEUR,EST_DETRUIT", true},
    {"actions_sans_morts",
     "AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,PREND_GENERATEUR,FUT_ATTAQUE", true},
    {"sans_avances",
     "TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT", true},
    {"sans_virage_a_gauche",
     "AVANCE,TIRE_DEVANT,TOURNE_DROITE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT", true},
    // A robot of vision 0 shoots only when hit: its shot without a hit would be refused, but
    // every other shot may have been at an enemy ahead.
    {"tirs_et_coups", "TIRE_DEVANT,FUT_ATTAQUE", false},
    // A turn is always some placing's, an advance too but for vision 0, which never advances:
    // nothing these lines show can break the rule.
    {"virages", "TOURNE_DROITE,TOURNE_GAUCHE", false},
    {"avances", "AVANCE", false},
    {"coups_et_morts", "FUT_ATTAQUE,EST_DETRUIT", false},
};

// The traces, played once for every test of this file: two games of each set of kinds, one on
// one CPU and one on two.
const std::map<std::string, std::vector<std::string>>& traces() {
  static const std::map<std::string, std::vector<std::string>> jouees = [] {
    essai::dossier_temporaire d;
    d.ecrit("lab.txt", essai::labyrinthe_ouvert());
    d.ecrit("robots.txt", essai::robots_de_la_piece());
    std::map<std::string, std::vector<std::string>> t;
    for (const jeu_de_genres& j : jeux)
      // More of every kind, where a robot is put in between.
      for (const int nombre :
           j.nom == "tous" ? std::vector{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2} : std::vector{1, 2}) {
        const cpu_set_t cpus = essai::premiers_processeurs(nombre);
        std::string erreurs;
        EXPECT_EQ(essai::execute_programme(
                      d.chemin(),
                      {"--partie", "lab.txt", "robots.txt", "--sans-fenetre", "--trace", "t.txt",
                       "--messages", j.messages, "--tours", "150", "--duree-tour", "0"},
                      &cpus, &erreurs),
                  0)
            << erreurs;
        t[j.nom].push_back(essai::contenu(d.fichier("t.txt")));
      }
    return t;
  }();
  return jouees;
}

class genres_traces : public ::testing::TestWithParam<jeu_de_genres> {};

TEST_P(genres_traces, chaque_partie_se_verifie_et_dit_ses_decisions) {
  const jeu_de_genres& j = GetParam();
  essai::dossier_temporaire d;
  d.ecrit("lab.txt", essai::labyrinthe_ouvert());
  d.ecrit("robots.txt", essai::robots_de_la_piece());
  for (const std::string& trace : traces().at(j.nom)) {
    d.ecrit("t.txt", trace);
    std::string erreurs;
    EXPECT_EQ(essai::execute_programme(d.chemin(), {"--verifier", "t.txt"}, nullptr, &erreurs), 0)
        << erreurs;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(erreurs, m, ligne_juste)) << erreurs;
    if (j.decidable)
      EXPECT_GT(std::stoull(m[1]), 0u) << erreurs;
    else
      EXPECT_EQ(std::stoull(m[1]), 0u) << erreurs;
  }
}

INSTANTIATE_TEST_SUITE_P(genres, genres_traces, ::testing::ValuesIn(jeux),
                         [](const ::testing::TestParamInfo<jeu_de_genres>& info) {
                           return info.param.nom;
                         });

// ---- Edits, each breaking one rule, on a trace with kinds switched off.

struct ligne_trace {
  std::string texte;        // without its line end
  std::int32_t numero = 0;  // of its robot, 0 for another line
  std::string message;      // after the cell
  int x = 0, y = 0;
};

std::vector<ligne_trace> decoupe(const std::string& trace) {
  static const std::regex robot("^ \"[^\"]*\" R([0-9]+)E[0-9]+ en \\(([0-9]+),([0-9]+)\\)(.*)$");
  std::vector<ligne_trace> l;
  std::istringstream f(trace);
  for (std::string s; std::getline(f, s);) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    ligne_trace t{.texte = s, .numero = 0, .message = {}, .x = 0, .y = 0};
    std::smatch m;
    if (std::regex_match(s, m, robot)) {
      t.numero = std::stoi(m[1]);
      t.x = std::stoi(m[2]);
      t.y = std::stoi(m[3]);
      t.message = m[4];
    }
    l.push_back(t);
  }
  return l;
}

std::string recolle(const std::vector<ligne_trace>& l) {
  std::string t;
  for (const ligne_trace& s : l) t += s.texte + "\r\n";
  return t;
}

std::string avec_message(const ligne_trace& l, const std::string& message) {
  return l.texte.substr(0, l.texte.size() - l.message.size()) + message;
}

std::size_t suivante(const std::vector<ligne_trace>& l, std::size_t i) {
  for (std::size_t k = i + 1; k < l.size(); ++k)
    if (l[k].numero == l[i].numero) return k;
  return std::string::npos;
}

std::size_t precedente(const std::vector<ligne_trace>& l, std::size_t i) {
  for (std::size_t k = i; k-- > 0;)
    if (l[k].numero == l[i].numero) return k;
  return std::string::npos;
}

bool vision_0(std::int32_t numero) { return numero % 7 == 4; }

const std::string avance = " a avance";
const std::string droite = " a tourne a droite";
const std::string gauche = " a tourne a gauche";
const std::string coup = " a ete attaque";

struct modification {
  std::string nom;
  std::string jeu;  // the kinds of the trace it edits
  std::function<std::size_t(std::vector<ligne_trace>&)> applique;
  std::string raison;
};

void PrintTo(const modification& m, std::ostream* os) { *os << m.nom; }

const std::vector<modification> modifications = {
    {"avance_de_vision_0_seules_les_avances_tracees", "avances",
     [](std::vector<ligne_trace>& l) {
       // Robot 4, of vision 0, says it advances where it stands, under the second header.
       const auto [x, y] = essai::departs_des_robots()[3];
       for (std::size_t i = 0; i < l.size(); ++i) {
         if (l[i].texte != " NO TOUR :  2") continue;
         l.insert(l.begin() + static_cast<std::ptrdiff_t>(i + 2),
                  {.texte = " \"R4      \" R4E1 en (" + std::to_string(x) + "," +
                            std::to_string(y) + ")" + avance,
                   .numero = 4,
                   .message = avance,
                   .x = x,
                   .y = y});
         return i + 2;
       }
       return std::string::npos;
     },
     "de vision 0, ne peut pas avancer"},
    {"avance_contre_le_regard_avances_et_virages", "avances_et_virages",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i) {
         if (l[i].message != droite) continue;
         const std::size_t k = suivante(l, i);
         if (k == std::string::npos || l[k].message != avance ||
             (l[k].x == l[i].x && l[k].y == l[i].y))
           continue;
         l[i].texte = avec_message(l[i], gauche);
         return k;
       }
       return std::string::npos;
     },
     "avance vers"},
    {"cinquieme_avance_sans_les_coups", "actions_sans_coups",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i) {
         std::size_t k = i;
         int avances = 0;
         while (k != std::string::npos && l[k].message == avance && avances < 4) {
           ++avances;
           k = suivante(l, k);
         }
         if (avances < 4 || k == std::string::npos ||
             (l[k].message != droite && l[k].message != gauche))
           continue;
         l[k].texte = avec_message(l[k], avance);
         return k;
       }
       return std::string::npos;
     },
     "avance une cinquieme fois de suite"},
    {"virage_au_lieu_d_une_prise_sans_les_coups", "actions_sans_coups",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i)
         if (l[i].message == " a pris un generateur") {
           l[i].texte = avec_message(l[i], droite);
           return i;
         }
       return std::string::npos;
     },
     "est sur un generateur, il devait le prendre"},
    {"tir_de_vision_0_sans_coup_sans_les_avances", "sans_avances",
     [](std::vector<ligne_trace>& l) {
       // A robot of vision 0 sees no enemy: it shoots only when hit, and it was not.
       for (std::size_t i = 0; i < l.size(); ++i) {
         if (!vision_0(l[i].numero) || (l[i].message != droite && l[i].message != gauche)) continue;
         const std::size_t avant = precedente(l, i);
         if (avant == std::string::npos || l[avant].message == coup) continue;
         if (essai::generateur_en(l[i].x, l[i].y)) continue;
         l[i].texte = avec_message(l[i], " a tire devant lui");
         return i;
       }
       return std::string::npos;
     },
     "la regle ne permet pas au robot"},
    {"attaque_sans_tir_sans_les_morts", "actions_sans_morts",
     [](std::vector<ligne_trace>& l) {
       // A hit on a robot of vision 0 (it never moves) where no shot of the turns around came
       // from its line or column.
       std::vector<int> en_tete(l.size());
       for (std::size_t i = 0, tour = 0; i < l.size(); ++i) {
         if (l[i].texte.starts_with(" NO TOUR :")) tour = std::stoul(l[i].texte.substr(11));
         en_tete[i] = static_cast<int>(tour);
       }
       for (std::size_t i = 0; i < l.size(); ++i) {
         const ligne_trace& s = l[i];
         if (!vision_0(s.numero) || s.message == coup) continue;
         const std::size_t avant = precedente(l, i);
         if (avant == std::string::npos || l[avant].message == coup) continue;
         bool en_vue = false;
         for (std::size_t k = 0; k < l.size() && !en_vue; ++k)
           en_vue = l[k].message == " a tire devant lui" &&
                    std::abs(en_tete[k] - en_tete[i]) <= 3 && (l[k].x == s.x || l[k].y == s.y);
         if (en_vue) continue;
         ligne_trace c = s;
         c.texte = avec_message(s, coup);
         c.message = coup;
         l.insert(l.begin() + static_cast<std::ptrdiff_t>(i), c);
         return i;
       }
       return std::string::npos;
     },
     "a ete attaque sans qu'aucun robot n'ait pu lui tirer dessus"},
};

class trace_genres_modifiee : public ::testing::TestWithParam<modification> {};

TEST_P(trace_genres_modifiee, est_refusee_a_sa_ligne) {
  const modification& m = GetParam();
  essai::dossier_temporaire d;
  d.ecrit("lab.txt", essai::labyrinthe_ouvert());
  d.ecrit("robots.txt", essai::robots_de_la_piece());
  bool faite = false;
  for (const std::string& trace : traces().at(m.jeu)) {
    std::vector<ligne_trace> l = decoupe(trace);
    const std::size_t i = m.applique(l);
    if (i == std::string::npos) continue;
    faite = true;
    const std::string ligne = "ligne " + std::to_string(i + 1) + " :";
    d.ecrit("t.txt", recolle(l));
    std::string erreurs;
    EXPECT_EQ(essai::execute_programme(d.chemin(), {"--verifier", "t.txt"}, nullptr, &erreurs), 1)
        << erreurs;
    EXPECT_NE(erreurs.find(ligne), std::string::npos) << ligne << "\n" << erreurs;
    EXPECT_NE(erreurs.find(m.raison), std::string::npos) << erreurs;
    break;
  }
  EXPECT_TRUE(faite) << "aucune partie ne se prete a la modification";
}

INSTANTIATE_TEST_SUITE_P(genres, trace_genres_modifiee, ::testing::ValuesIn(modifications),
                         [](const ::testing::TestParamInfo<modification>& info) {
                           return info.param.nom;
                         });

// ---- A robot standing in between.

// A hit on a robot that stood still, where every shot of the turns around from its line or
// column came from one side, with a free cell next to it on that side; then a robot 41 of vision 0,
// on that cell from the start and turning there every turn, stops that shot. The trace is cut a few
// turns after the hit, as by a killed game, so that the ranking needs no line for robot 41.
struct robot_entre {
  std::vector<ligne_trace> lignes;  // cut, without robot 41
  std::vector<ligne_trace> avec;    // with robot 41
  std::size_t coup = 0;             // the hit's index in `avec`
  std::size_t coup_avant = 0;       // and in the trace
  int x = 0, y = 0;
};

std::optional<robot_entre> place_robot_entre(const std::vector<ligne_trace>& l,
                                             std::size_t a_partir_de) {
  std::vector<int> en_tete(l.size());
  for (std::size_t i = 0, tour = 0; i < l.size(); ++i) {
    if (l[i].texte.starts_with(" NO TOUR :")) tour = std::stoul(l[i].texte.substr(11));
    en_tete[i] = static_cast<int>(tour);
  }
  for (std::size_t h = a_partir_de; h < l.size(); ++h) {
    const ligne_trace& v = l[h];
    if (v.message != coup) continue;
    const std::size_t avant = precedente(l, h);
    // It stood still: its last action was no advance.
    if (avant == std::string::npos || l[avant].message == avance || l[avant].message == coup)
      continue;
    // Every shot of the turns around from its line or column comes from one side, beyond the
    // next cell.
    int dx = 0, dy = 0, proche = 0;
    bool un_cote = true;
    for (std::size_t k = 0; k < l.size() && un_cote; ++k) {
      const ligne_trace& t = l[k];
      if (t.message != " a tire devant lui" || t.numero == v.numero ||
          std::abs(en_tete[k] - en_tete[h]) > 3 || (t.x != v.x && t.y != v.y))
        continue;
      const int sx = (t.x > v.x) - (t.x < v.x), sy = (t.y > v.y) - (t.y < v.y);
      un_cote = (dx == 0 && dy == 0) || (sx == dx && sy == dy);
      const int distance = std::abs(t.x - v.x) + std::abs(t.y - v.y);
      un_cote = un_cote && distance >= 2;
      proche = proche == 0 ? distance : std::min(proche, distance);
      dx = sx;
      dy = sy;
    }
    if (!un_cote || (dx == 0 && dy == 0)) continue;
    // Cut at the header four turns after the hit's.
    std::size_t fin = l.size();
    for (std::size_t k = h; k < l.size(); ++k)
      if (en_tete[k] > en_tete[h] + 4) {
        fin = k - 3;
        break;
      }
    if (fin == l.size()) continue;
    // A victim that dies soon after has its hit left out.
    bool meurt = false;
    for (std::size_t k = h; k < fin && !meurt; ++k)
      meurt = l[k].numero == v.numero && l[k].message == " est mort";
    if (meurt) continue;
    // A cell between the nearest shooter and the victim that no robot comes to before the cut.
    int x = 0, y = 0;
    for (int i = 1; i < proche && x == 0; ++i) {
      const int cx = v.x + i * dx, cy = v.y + i * dy;
      bool libre = !essai::generateur_en(cx, cy);
      for (std::size_t k = 0; k < fin && libre; ++k)
        libre = !(l[k].numero != 0 && l[k].x == cx && l[k].y == cy);
      for (const auto& p : essai::departs_des_robots()) libre = libre && p != std::pair{cx, cy};
      if (libre) {
        x = cx;
        y = cy;
      }
    }
    if (x == 0) continue;
    robot_entre r{.lignes = {}, .avec = {}, .coup = 0, .coup_avant = h, .x = x, .y = y};
    r.lignes.assign(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(fin));
    const std::string texte =
        " \"R41     \" R41E4 en (" + std::to_string(x) + "," + std::to_string(y) + ")" + gauche;
    for (std::size_t k = 0; k < r.lignes.size(); ++k) {
      // Its turn t under header t, before the next header's block.
      if (k + 3 < r.lignes.size() && r.lignes[k + 3].texte.starts_with(" NO TOUR :") &&
          en_tete[k] > 0)
        r.avec.push_back({.texte = texte, .numero = 41, .message = gauche, .x = x, .y = y});
      if (k == h) r.coup = r.avec.size();
      r.avec.push_back(r.lignes[k]);
    }
    return r;
  }
  return std::nullopt;
}

TEST(robot_entre_deux, arrete_le_tir_qui_expliquait_le_coup) {
  essai::dossier_temporaire d;
  d.ecrit("lab.txt", essai::labyrinthe_ouvert());
  std::string avec_41 = essai::entete_huit_lignes() + "41 4\n10 10 10 11\n";
  const auto departs_40 = essai::departs_des_robots();
  for (int k = 0; k < 40; ++k)
    avec_41 += essai::ligne_robot_numero(k, departs_40[static_cast<std::size_t>(k)].first,
                                         departs_40[static_cast<std::size_t>(k)].second);
  // The robot may also stop shots that explained other hits, or the side of one: the trace is
  // then refused earlier, at one of those. Without it, the trace holds: it is what is refused.
  int essais = 0, au_coup = 0;
  for (const std::string& trace : traces().at("tous")) {
    const std::vector<ligne_trace> l = decoupe(trace);
    for (std::size_t depuis = 0; essais < 40;) {
      const std::optional<robot_entre> r = place_robot_entre(l, depuis);
      if (!r) break;
      ++essais;
      depuis = r->coup_avant + 1;
      SCOPED_TRACE("coup en ligne " + std::to_string(r->coup + 1));
      std::string erreurs;
      // Cut, the trace holds.
      d.ecrit("robots.txt", essai::robots_de_la_piece());
      d.ecrit("t.txt", recolle(r->lignes));
      EXPECT_EQ(essai::execute_programme(d.chemin(), {"--verifier", "t.txt"}, nullptr, &erreurs), 0)
          << erreurs;
      // With the robot in between, the shot explains the hit no longer.
      d.ecrit("robots.txt",
              avec_41 + std::to_string(r->x) + " " + std::to_string(r->y) + " 30 6 0 1 R41\n");
      d.ecrit("t.txt", recolle(r->avec));
      EXPECT_EQ(essai::execute_programme(d.chemin(), {"--verifier", "t.txt"}, nullptr, &erreurs), 1)
          << erreurs;
      static const std::regex refus("ligne ([0-9]+) :");
      std::smatch m;
      ASSERT_TRUE(std::regex_search(erreurs, m, refus)) << erreurs;
      EXPECT_LE(std::stoul(m[1]), r->coup + 1) << erreurs;
      const bool sans_tir =
          erreurs.find("a ete attaque sans qu'aucun robot n'ait pu lui tirer dessus") !=
          std::string::npos;
      EXPECT_TRUE(sans_tir || erreurs.find("attaque") != std::string::npos) << erreurs;
      au_coup += std::stoul(m[1]) == r->coup + 1 && sans_tir;
    }
  }
  // Refused at the hit itself in some of them, as a rule (about one in six).
  RecordProperty("essais", essais);
  RecordProperty("au_coup", au_coup);
  EXPECT_GT(essais, 0) << "aucune partie ne se prete a la modification";
}

}  // namespace
}  // namespace tolvek
