// Traces written line by line as the game writes them, for the replay's tests: the header, the
// option block, turn headers, robot lines, summaries, rankings and the end block, every line
// ended by CR LF.
#pragma once

#include <string>
#include <vector>

#include "game/jeu.hpp"
#include "setup/trace_attendue.hpp"

namespace tolvek::essai {

// The same text with CR LF line ends.
inline std::string avec_cr_lf(const std::string& texte) {
  std::string r;
  for (char c : texte) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

inline std::string filet(char c) { return " " + std::string(79, c) + "\r\n"; }

inline std::string trace_entete(const std::string& lab = "lab.txt",
                                const std::string& robots = "robots.txt") {
  return entete_attendu("trace.txt", lab, robots, "5.3.2002");
}

// `messages` holds one 'o' or 'n' per kind, in kind order.
inline std::string trace_options(const std::string& messages = "ooooooo", bool stats = false) {
  std::string b = filet('=') + " MODIFICATION DES OPTIONS DE PARTIE\r\n\r\n" +
                  " AFFICHAGE STATISTIQUES : " + (stats ? "OUI" : "NON") + "\r\n\r\n";
  for (std::size_t i = 0; i < genres_message.size(); ++i)
    b += " AFFICHAGE MESSAGE " + std::string(tolvek::image(genres_message[i])) + " : " +
         (messages.at(i) == 'o' ? "OUI" : "NON") + "\r\n";
  return b + filet('=');
}

inline std::string trace_tour(long long n) {
  return filet('-') + "\r\n" + filet('-') + " NO TOUR :  " + std::to_string(n) + "\r\n" +
         filet('-');
}

// The console form of a robot line; the trace adds a blank before it.
inline std::string console_robot(const std::string& nom, int n, int e, int x, int y,
                                 const std::string& texte) {
  return "\"" + nom + std::string(8 - nom.size(), ' ') + "\" R" + std::to_string(n) + "E" +
         std::to_string(e) + " en (" + std::to_string(x) + "," + std::to_string(y) + ")" + texte;
}
inline std::string trace_robot(const std::string& nom, int n, int e, int x, int y,
                               const std::string& texte) {
  return " " + console_robot(nom, n, e, x, y, texte) + "\r\n";
}

inline std::string trace_bilan(const std::vector<std::pair<int, int>>& equipes, long long tours) {
  std::string b = "\r\n\r\n" + filet('#');
  for (std::size_t e = 0; e < equipes.size(); ++e)
    b += " Equipe " + std::to_string(e + 1) + ", possede " + std::to_string(equipes[e].first) +
         " robots et a detruit " + std::to_string(equipes[e].second) + " robots\r\n";
  return b + " Nombre de tours : " + std::to_string(tours) + "\r\n" + filet('#');
}

inline std::string largeur_2(long long n) {
  const std::string s = std::to_string(n);
  return s.size() < 2 ? " " + s : s;
}

struct rang {
  int numero;
  std::string nom;
  int equipe;
  int tues;
  int duree;  // 0: alive
};

inline std::string trace_classement(const std::vector<rang>& robots, int nombre_equipes) {
  std::string c = filet('#') + " CLASSEMENT ROBOTS\r\n\r\n";
  int place = 0;
  for (const rang& r : robots)
    c += " " + largeur_2(++place) + "e place : \"" + r.nom + std::string(8 - r.nom.size(), ' ') +
         "\" R" + largeur_2(r.numero) + "E" + largeur_2(r.equipe) +
         "  Nb Robots detruits : " + largeur_2(r.tues) +
         "  Duree de vie : " + (r.duree == 0 ? std::string("En vie") : std::to_string(r.duree)) +
         "\r\n";
  c += "\r\n\r\n" + filet('#') + " CLASSEMENT EQUIPES\r\n\r\n";
  // A team's kills are its robots'.
  for (int e = 1; e <= nombre_equipes; ++e) {
    int tues = 0;
    for (const rang& r : robots)
      if (r.equipe == e) tues += r.tues;
    c += " " + largeur_2(e) + "e place :  Equipe no" + largeur_2(e) + "  a detruit " +
         largeur_2(tues) + " robots " + "et possede  1 robots vivants\r\n";
  }
  return c;
}

inline std::string trace_fin() {
  return "\r\n\r\n" + filet('=') + std::string(29, ' ') + "FIN DE PARTIE\r\n" + filet('=');
}

}  // namespace tolvek::essai
