// Games played by the real program at turn duration 0, on one and on two CPUs with busy
// processes competing for them, replayed and checked; then the same traces broken one rule at a
// time, each refused at its line by --verifier and by the replay, with the same message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>

#include "common/dossier_temporaire.hpp"
#include "formats/chargement.hpp"
#include "replay/deroulement.hpp"
#include "replay/parties_jouees.hpp"

namespace tolvek::rejeu {
namespace {

const std::string genres =
    "AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT";

// Busy processes on those CPUs for as long as it lives.
class charge {
 public:
  charge(const cpu_set_t& cpus, int nombre) {
    for (int i = 0; i < nombre; ++i) {
      const pid_t p = fork();
      if (p == 0) {
        sched_setaffinity(0, sizeof cpus, &cpus);
        // Spins until killed.
        for (unsigned long n = 0;; ++n) asm volatile("" : "+r"(n));
      }
      enfants_.push_back(p);
    }
  }
  ~charge() {
    for (const pid_t p : enfants_) kill(p, SIGKILL);
    for (const pid_t p : enfants_) waitpid(p, nullptr, 0);
  }

 private:
  std::vector<pid_t> enfants_;
};

struct partie {
  std::string trace;
  std::uint64_t cases_partagees = 0;
  std::uint64_t decisions = 0;
};

// Checked in this process, decisions included: raises what the check raises.
partie rejoue(const std::string& lab, const std::string& rob, const std::string& trace) {
  essai::chargement f = essai::charge(lab, rob);
  std::istringstream flot(trace);
  const apercu_trace apercu = lit_apercu(flot);
  partie_rejouee p(flot, apercu, *f.labyrinthe, *f.robots,
                   {.verifiee = true, .equipes_sans_regle = {}});
  return {
      .trace = trace, .cases_partagees = p.cases_partagees(), .decisions = p.decisions_verifiees()};
}

// The games, played once for every test of this file.
const std::vector<partie>& parties() {
  static const std::vector<partie> jouees = [] {
    essai::dossier_temporaire d;
    d.ecrit("lab.txt", essai::labyrinthe_ouvert());
    d.ecrit("robots.txt", essai::robots_de_la_piece());
    std::vector<partie> p;
    std::uint64_t partagees = 0;
    // Alternately on one CPU and two, each with two busy processes, until a robot has entered a
    // cell in its turn k that another left in its turn k + 1, and at least 8 games.
    for (int i = 0; i < 60 && (p.size() < 8 || partagees == 0); ++i) {
      const cpu_set_t cpus = essai::premiers_processeurs(i % 2 + 1);
      std::string erreurs;
      int statut;
      {
        charge occupe(cpus, 2);
        statut = essai::execute_programme(d.chemin(),
                                          {"--partie", "lab.txt", "robots.txt", "--trace", "t.txt",
                                           "--messages", genres, "--tours", "300"},
                                          &cpus, &erreurs);
      }
      EXPECT_EQ(statut, 0) << erreurs;
      const std::string trace = essai::contenu(d.fichier("t.txt"));
      try {
        p.push_back(rejoue(essai::labyrinthe_ouvert(), essai::robots_de_la_piece(), trace));
      } catch (const erreur_trace& e) {
        ADD_FAILURE() << "partie " << i << ", ligne " << e.ligne() << " : " << e.raison();
        continue;
      }
      partagees += p.back().cases_partagees;
    }
    return p;
  }();
  return jouees;
}

// The line --verifier writes when a trace is right.
const std::regex ligne_juste("^ [0-9]+ tours, [0-9]+ lignes, [0-9]+ decisions verifiees\n$");

TEST(parties_reelles, chaque_trace_se_rejoue_et_se_verifie) {
  const std::vector<partie>& p = parties();
  ASSERT_GE(p.size(), 8u);
  std::uint64_t partagees = 0;
  for (const partie& j : p) partagees += j.cases_partagees;
  // The order the turns' overlap allows did occur: the check counted the cells it explained.
  EXPECT_GT(partagees, 0u);
  essai::dossier_temporaire d;
  d.ecrit("lab.txt", essai::labyrinthe_ouvert());
  d.ecrit("robots.txt", essai::robots_de_la_piece());
  for (std::size_t i = 0; i < p.size(); ++i) {
    SCOPED_TRACE("partie " + std::to_string(i));
    EXPECT_GT(p[i].decisions, 0u);
    d.ecrit("t.txt", p[i].trace);
    std::string erreurs;
    EXPECT_EQ(essai::execute_programme(d.chemin(), {"--verifier", "t.txt"}, nullptr, &erreurs), 0)
        << erreurs;
    EXPECT_TRUE(std::regex_match(erreurs, ligne_juste)) << erreurs;
    EXPECT_EQ(essai::execute_programme(d.chemin(),
                                       {"--rejouer", "t.txt", "--images", "images", "--ecraser"},
                                       nullptr, &erreurs),
              0)
        << erreurs;
  }
}

// ---- Edits, each breaking one rule.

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

// The index of robot n's next line after index i, or npos.
std::size_t suivante(const std::vector<ligne_trace>& l, std::size_t i) {
  for (std::size_t k = i + 1; k < l.size(); ++k)
    if (l[k].numero == l[i].numero) return k;
  return std::string::npos;
}

struct modification {
  std::string nom;
  // Edits the lines; gives the index of the line to be refused, npos when the trace has no
  // place for the edit.
  std::function<std::size_t(std::vector<ligne_trace>&)> applique;
  std::string raison;  // a part of the reason
};

void PrintTo(const modification& m, std::ostream* os) { *os << m.nom; }

const std::string avance = " a avance";
const std::string droite = " a tourne a droite";
const std::string gauche = " a tourne a gauche";

const std::vector<modification> modifications = {
    {"virage_inverse_puis_avance",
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
    {"cinquieme_avance",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i) {
         std::size_t k = i;
         int avances = 0;
         while (k != std::string::npos && l[k].message == avance && avances < 4) {
           ++avances;
           k = suivante(l, k);
         }
         if (avances < 4 || k == std::string::npos || l[k].message != droite) continue;
         l[k].texte = avec_message(l[k], avance);
         return k;
       }
       return std::string::npos;
     },
     "avance une cinquieme fois de suite"},
    {"avance_apres_une_attaque",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i) {
         if (l[i].message != " a ete attaque") continue;
         const std::size_t k = suivante(l, i);
         if (k == std::string::npos || (l[k].message != droite && l[k].message != gauche)) continue;
         l[k].texte = avec_message(l[k], avance);
         return k;
       }
       return std::string::npos;
     },
     "avance juste apres avoir ete attaque"},
    {"avance_de_vision_0",
     [](std::vector<ligne_trace>& l) {
       // Robots 4, 11, 18, 25, 32 and 39 have vision 0.
       for (std::size_t i = 0; i < l.size(); ++i) {
         if (l[i].numero % 7 != 4 || (l[i].message != droite && l[i].message != gauche)) continue;
         std::size_t avant = std::string::npos;
         for (std::size_t k = i; k-- > 0;)
           if (l[k].numero == l[i].numero) {
             avant = k;
             break;
           }
         if (avant != std::string::npos && l[avant].message == " a ete attaque") continue;
         if (essai::generateur_en(l[i].x, l[i].y)) continue;
         l[i].texte = avec_message(l[i], avance);
         return i;
       }
       return std::string::npos;
     },
     "de vision 0, ne peut pas avancer"},
    {"virage_au_lieu_d_une_prise",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i)
         if (l[i].message == " a pris un generateur") {
           l[i].texte = avec_message(l[i], droite);
           return i;
         }
       return std::string::npos;
     },
     "est sur un generateur, il devait le prendre"},
    {"attaque_sans_tir",
     [](std::vector<ligne_trace>& l) {
       // A hit before an action of a robot that stood still, where no shot of the turns around
       // came from its line or column.
       std::vector<int> en_tete(l.size());
       for (std::size_t i = 0, tour = 0; i < l.size(); ++i) {
         if (l[i].texte.starts_with(" NO TOUR :")) tour = std::stoul(l[i].texte.substr(11));
         en_tete[i] = static_cast<int>(tour);
       }
       for (std::size_t i = 0; i < l.size(); ++i) {
         const ligne_trace& s = l[i];
         if (s.numero == 0 || s.message == avance || s.message == " a ete attaque" ||
             s.message == " est mort")
           continue;
         std::size_t avant = std::string::npos;
         for (std::size_t k = i; k-- > 0;)
           if (l[k].numero == s.numero) {
             avant = k;
             break;
           }
         if (avant == std::string::npos || l[avant].message == avance ||
             l[avant].message == " a ete attaque")
           continue;
         bool en_vue = false;
         for (std::size_t k = 0; k < l.size() && !en_vue; ++k)
           en_vue = l[k].message == " a tire devant lui" &&
                    std::abs(en_tete[k] - en_tete[i]) <= 3 && (l[k].x == s.x || l[k].y == s.y);
         if (en_vue) continue;
         ligne_trace coup = s;
         coup.texte = avec_message(s, " a ete attaque");
         coup.message = " a ete attaque";
         l.insert(l.begin() + static_cast<std::ptrdiff_t>(i), coup);
         return i;
       }
       return std::string::npos;
     },
     "a ete attaque sans qu'aucun robot n'ait pu lui tirer dessus"},
    {"un_tue_de_plus",
     [](std::vector<ligne_trace>& l) {
       // "R 8E 3  Nb Robots detruits :  2": the team and the count, two characters each.
       static const std::regex rang("R[ 0-9]{2}E([ 0-9]{2})  Nb Robots detruits : ([ 0-9]{2})");
       for (std::size_t i = 0; i < l.size(); ++i) {
         std::smatch m;
         if (!std::regex_search(l[i].texte, m, rang)) continue;
         const std::string equipe = m[1];
         std::string tues = std::to_string(std::stoi(m[2]) + 1);
         if (tues.size() < 2) tues = " " + tues;
         l[i].texte.replace(static_cast<std::size_t>(m.position(2)), 2, tues);
         for (std::size_t k = i; k < l.size(); ++k)
           if (l[k].texte.find("Equipe no" + equipe) != std::string::npos) return k;
       }
       return std::string::npos;
     },
     "robots, ses robots en ont detruit"},
    {"ligne_au_tour_d_arret",
     [](std::vector<ligne_trace>& l) {
       std::size_t dernier_en_tete = std::string::npos;
       for (std::size_t i = 0; i < l.size(); ++i)
         if (l[i].texte.starts_with(" NO TOUR :")) dernier_en_tete = i;
       // The last line of a robot still alive, played again after the stop.
       for (std::size_t i = dernier_en_tete; i-- > 0;)
         if (l[i].numero != 0 && l[i].message != " est mort" && l[i].message != " a ete attaque") {
           ligne_trace r = l[i];
           r.texte = avec_message(l[i], droite);
           l.insert(l.begin() + static_cast<std::ptrdiff_t>(dernier_en_tete) + 2, r);
           return dernier_en_tete + 2;
         }
       return std::string::npos;
     },
     "ou la partie s'est arretee"},
    {"autre_nom",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i)
         if (l[i].numero != 0) {
           l[i].texte.replace(l[i].texte.find("\"R") + 1, 1, "Q");
           return i;
         }
       return std::string::npos;
     },
     "s'appelle"},
    {"saut_de_case",
     [](std::vector<ligne_trace>& l) {
       for (std::size_t i = 0; i < l.size(); ++i)
         if (l[i].numero != 0 && l[i].message == avance && l[i].x > 3 && l[i].y > 3) {
           const std::string ancien =
               "(" + std::to_string(l[i].x) + "," + std::to_string(l[i].y) + ")";
           const std::string nouveau =
               "(" + std::to_string(l[i].x - 1) + "," + std::to_string(l[i].y - 1) + ")";
           l[i].texte.replace(l[i].texte.find(ancien), ancien.size(), nouveau);
           return i;
         }
       return std::string::npos;
     },
     "ne peut pas aller de"},
};

class trace_modifiee : public ::testing::TestWithParam<modification> {};

// Each edit, on the first game that has a place for it.
TEST_P(trace_modifiee, est_refusee_a_sa_ligne) {
  const modification& m = GetParam();
  essai::dossier_temporaire d;
  d.ecrit("lab.txt", essai::labyrinthe_ouvert());
  d.ecrit("robots.txt", essai::robots_de_la_piece());
  bool faite = false;
  for (const partie& p : parties()) {
    std::vector<ligne_trace> l = decoupe(p.trace);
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
    // The replay refuses it with the same lines, before it makes its folder of pictures.
    std::string erreurs_rejeu;
    EXPECT_EQ(essai::execute_programme(d.chemin(), {"--rejouer", "t.txt", "--images", "images"},
                                       nullptr, &erreurs_rejeu),
              1)
        << erreurs_rejeu;
    EXPECT_EQ(erreurs_rejeu, erreurs);
    EXPECT_FALSE(d.existe("images"));
    break;
  }
  EXPECT_TRUE(faite) << "aucune partie ne se prete a la modification";
}

// A team that decides by a script is named in the trace's block after the header: its decisions
// are not the fixed rule's, and are left out; without the block they are refused.
TEST(parties_reelles, les_equipes_scriptees_sont_laissees_de_cote) {
  essai::dossier_temporaire d;
  d.ecrit("lab.txt", essai::labyrinthe_ouvert());
  d.ecrit("robots.txt", essai::robots_de_la_piece());
  const std::string script = std::string(TOLVEK_SOURCES) + "/examples/cerveaux/esquive.lua";
  std::string erreurs;
  ASSERT_EQ(
      essai::execute_programme(d.chemin(),
                               {"--partie", "lab.txt", "robots.txt", "--trace", "t.txt",
                                "--messages", genres, "--tours", "300", "--cerveau", "2=" + script},
                               nullptr, &erreurs),
      0)
      << erreurs;
  EXPECT_EQ(essai::execute_programme(d.chemin(), {"--verifier", "t.txt"}, nullptr, &erreurs), 0)
      << erreurs;
  EXPECT_TRUE(std::regex_match(erreurs, ligne_juste)) << erreurs;
  EXPECT_EQ(essai::execute_programme(d.chemin(), {"--rejouer", "t.txt", "--images", "images"},
                                     nullptr, &erreurs),
            0)
      << erreurs;
  // The same trace without its block of scripts.
  std::vector<ligne_trace> l = decoupe(essai::contenu(d.fichier("t.txt")));
  const auto titre = std::find_if(
      l.begin(), l.end(), [](const ligne_trace& s) { return s.texte == " CERVEAUX DES EQUIPES"; });
  ASSERT_NE(titre, l.end());
  auto fin = titre + 1;
  while (fin != l.end() && !fin->texte.starts_with(" ====")) ++fin;
  ASSERT_NE(fin, l.end());
  l.erase(titre - 1, fin + 1);
  d.ecrit("t.txt", recolle(l));
  EXPECT_EQ(essai::execute_programme(d.chemin(), {"--verifier", "t.txt"}, nullptr, &erreurs), 1)
      << erreurs;
  EXPECT_NE(erreurs.find("La trace ne correspond pas aux fichiers de la partie, ligne "),
            std::string::npos)
      << erreurs;
  std::string erreurs_rejeu;
  EXPECT_EQ(essai::execute_programme(d.chemin(), {"--rejouer", "t.txt", "--images", "refusees"},
                                     nullptr, &erreurs_rejeu),
            1)
      << erreurs_rejeu;
  EXPECT_EQ(erreurs_rejeu, erreurs);
  EXPECT_FALSE(d.existe("refusees"));
}

INSTANTIATE_TEST_SUITE_P(parties_reelles, trace_modifiee, ::testing::ValuesIn(modifications),
                         [](const ::testing::TestParamInfo<modification>& info) {
                           return info.param.nom;
                         });

}  // namespace
}  // namespace tolvek::rejeu
