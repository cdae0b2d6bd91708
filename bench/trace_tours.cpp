// Draws the time of a turn against the number of robots from bench_tours' JSON output, one panel
// per output file, with logarithmic axes, into a PNG picture, with the project's own drawing kit
// (off-screen). The median of the repetitions is used when there are several.
//
//   trace_tours sortie.png "2 CPU" deux.json "15 CPU" tous.json
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "adagraph/kit.hpp"

namespace {

using tolvek::adagraph::color_type;
using tolvek::adagraph::fill_type;
using tolvek::adagraph::kit;

// family -> N -> microseconds per turn
using mesures = std::map<std::string, std::map<int, double>>;

// The value of "cle": in one benchmark's JSON object.
std::string champ(const std::string& objet, const std::string& cle) {
  // The quotes and the colon are part of the pattern, so a key that only ends or begins with the
  // same letters does not match. A missing key gives an empty string.
  const std::string motif = "\"" + cle + "\":";
  auto p = objet.find(motif);
  if (p == std::string::npos) return {};
  p += motif.size();
  while (p < objet.size() && objet[p] == ' ') ++p;
  if (p < objet.size() && objet[p] == '"') {
    const auto fin = objet.find('"', p + 1);
    return objet.substr(p + 1, fin - p - 1);
  }
  // A bare value runs to the comma, the end of the line or the brace. The end of the string stops
  // it too, since lit cuts the object before its closing brace.
  auto fin = p;
  while (fin < objet.size() && objet[fin] != ',' && objet[fin] != '\n' && objet[fin] != '}') ++fin;
  return objet.substr(p, fin - p);
}

// A time already in microseconds, or with a unit not listed here, comes back unchanged; 1500 ns
// gives 1.5 and 2 ms gives 2000.
double en_microsecondes(double t, const std::string& unite) {
  if (unite == "ns") return t / 1000;
  if (unite == "ms") return t * 1000;
  if (unite == "s") return t * 1e6;
  return t;
}

// The medians when the file has them, the single runs otherwise.
mesures lit(const std::string& chemin) {
  std::ifstream f(chemin);
  if (!f) throw std::runtime_error("fichier illisible : " + chemin);
  std::stringstream tout;
  tout << f.rdbuf();
  const std::string texte = tout.str();
  mesures medianes;
  mesures simples;
  // Starting at this key skips the braces of whatever precedes it. Without the key both searches
  // give npos, the loop never runs and the result is empty.
  const auto debut = texte.find("\"benchmarks\"");
  for (auto p = texte.find('{', debut); p != std::string::npos; p = texte.find('{', p + 1)) {
    // The object ends at the first closing brace, which holds as long as the benchmark objects are
    // flat.
    const auto fin = texte.find('}', p);
    const std::string objet = texte.substr(p, fin - p);
    const std::string nom = champ(objet, "run_name");
    const auto barre = nom.find('/');
    if (barre == std::string::npos) continue;
    const std::string famille = nom.substr(0, barre);
    // stoi stops at the first character that is not a digit: "BM_tours_moteur/100/real_time" gives
    // the family "BM_tours_moteur" and N = 100.
    const int n = std::stoi(nom.substr(barre + 1));
    const double t =
        en_microsecondes(std::stod(champ(objet, "real_time")), champ(objet, "time_unit"));
    // Aggregates other than the median are dropped. Single runs with the same N overwrite each
    // other, so the last one in the file stays.
    if (champ(objet, "run_type") == "aggregate") {
      if (champ(objet, "aggregate_name") == "median") medianes[famille][n] = t;
    } else {
      simples[famille][n] = t;
    }
  }
  // The choice is made for the whole file: one median is enough to leave out the single runs of
  // every family.
  return medianes.empty() ? simples : medianes;
}

struct courbe {
  const char* famille;
  const char* legende;
  color_type couleur;
};
// The order here is that of drawing and of the legend. A family missing from this table is not
// drawn, yet its times still widen the scale computed in main.
const courbe courbes[] = {
    {"BM_tours_moteur", "moteur (tirs)", color_type::red},
    {"BM_tours_moteur_sans_tir", "moteur sans tir", color_type::magenta},
    {"BM_tours_barriere", "std::barrier", color_type::blue},
    {"BM_tours_reference_arbre", "reference arbre", color_type::green},
};

constexpr int largeur_panneau = 420;
constexpr int hauteur = 420;
constexpr int marge_gauche = 70;
constexpr int marge_droite = 20;
constexpr int marge_haut = 40;
constexpr int marge_bas = 110;

void panneau(kit& k, int x0, const std::string& titre, const mesures& m, double log_min,
             double log_max) {
  const int gauche = x0 + marge_gauche;
  const int droite = x0 + largeur_panneau - marge_droite;
  const int haut = marge_haut;
  const int bas = hauteur - marge_bas;
  // The axis covers the two decades from 10 to 1000, so N = 100 falls halfway, 165 pixels into the
  // 330 of the frame.
  const auto px = [&](int n) {
    return gauche + static_cast<int>((std::log10(n) - 1) / 2 * (droite - gauche));
  };
  // Subtracted from the bottom because y grows downwards. With bounds 0 and 2, 10 us is halfway up
  // the 270 pixels, at y = 175.
  const auto py = [&](double us) {
    return bas - static_cast<int>((std::log10(us) - log_min) / (log_max - log_min) * (bas - haut));
  };
  k.display_text(gauche, 14, titre, color_type::black);
  for (int n : {10, 100, 1000}) {
    k.draw_line(px(n), haut, px(n), bas, color_type::light_gray);
    const std::string t = std::to_string(n);
    k.display_text(px(n) - static_cast<int>(t.size()) * 4, bas + 6, t, color_type::black);
  }
  k.display_text((gauche + droite) / 2 - 28, bas + 20, "robots N", color_type::black);
  for (int e = static_cast<int>(log_min); e <= static_cast<int>(log_max); ++e) {
    const int y = py(std::pow(10.0, e));
    k.draw_line(gauche, y, droite, y, color_type::light_gray);
    const char* etiquettes[] = {"1 us", "10 us", "100 us", "1 ms", "10 ms", "100 ms", "1 s"};
    // The exponent indexes the labels, 0 being 1 us; a decade outside the table keeps its line but
    // gets no label.
    if (e >= 0 && e <= 6) k.display_text(x0 + 8, y - 4, etiquettes[e], color_type::black);
  }
  k.draw_box(gauche, haut, droite, bas, color_type::black, fill_type::no_fill);
  int ligne = 0;
  for (const courbe& c : courbes) {
    const auto f = m.find(c.famille);
    if (f == m.end()) continue;
    // A negative x means no previous point, so the first one gets its circle without a segment.
    // The map is sorted by N, which joins the points from left to right.
    int x_prec = -1;
    int y_prec = -1;
    for (const auto& [n, us] : f->second) {
      const int x = px(n);
      const int y = std::clamp(py(us), haut, bas);
      if (x_prec >= 0) k.draw_line(x_prec, y_prec, x, y, c.couleur);
      k.draw_circle(x, y, 3, c.couleur, fill_type::fill);
      x_prec = x;
      y_prec = y;
    }
    // Only families present in this file take a row, so the legend has no gaps. Rows start at y =
    // 350, 14 pixels apart; a sixth would start at 420, below the picture.
    const int y_legende = bas + 40 + 14 * ligne++;
    k.draw_box(gauche, y_legende, gauche + 16, y_legende + 6, c.couleur, fill_type::fill);
    k.display_text(gauche + 24, y_legende, c.legende, color_type::black);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The program's name and the output path, then pairs of title and file: argc is even and at
  // least 4.
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << "usage : trace_tours sortie.png titre1 mesures1.json [titre2 mesures2.json ...]\n";
    return 2;
  }
  try {
    std::vector<std::pair<std::string, mesures>> panneaux;
    double plus_petit = 1e18;
    double plus_grand = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
      panneaux.emplace_back(argv[i], lit(argv[i + 1]));
      for (const auto& [famille, par_n] : panneaux.back().second)
        for (const auto& [n, us] : par_n) {
          plus_petit = std::min(plus_petit, us);
          plus_grand = std::max(plus_grand, us);
        }
    }
    // Still zero when no file gave a measure. If only some files are empty, their panels show bare
    // axes.
    if (plus_grand <= 0) throw std::runtime_error("aucune mesure");
    // Rounded outwards to whole decades and shared by all panels, so that heights compare across
    // them: times from 3 to 450 us give 0 and 3.
    const double log_min = std::floor(std::log10(plus_petit));
    const double log_max = std::ceil(std::log10(plus_grand));
    kit k(tolvek::adagraph::mode::off_screen);
    int x_max, y_max, x_char, y_char;
    const int largeur = largeur_panneau * static_cast<int>(panneaux.size());
    k.create_sized_graph_window(largeur, hauteur, x_max, y_max, x_char, y_char);
    k.draw_box(0, 0, x_max, y_max, color_type::white, fill_type::fill);
    for (std::size_t i = 0; i < panneaux.size(); ++i)
      panneau(k, static_cast<int>(i) * largeur_panneau,
              panneaux[i].first + " : microsecondes par tour", panneaux[i].second, log_min,
              log_max);
    k.save_png(argv[1]);
    k.destroy_graph_window();
  } catch (const std::exception& e) {
    std::cerr << "trace_tours : " << e.what() << "\n";
    return 1;
  }
  return 0;
}
