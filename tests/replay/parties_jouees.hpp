// Real games for the replay's tests: an open room of side 16 with generators, 40 robots in 4
// teams of speeds 1 to 3, one in seven of vision 0 (robots 4, 11, 18, 25, 32 and 39), and the
// program run on chosen CPUs.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tolvek::essai {

inline std::string entete_huit_lignes() {
  std::string e;
  for (int i = 1; i <= 8; ++i) e += "ligne " + std::to_string(i) + "\n";
  return e;
}

inline bool generateur_en(int x, int y) { return x * y % 11 == 0; }

inline std::string labyrinthe_ouvert() {
  std::string t = entete_huit_lignes() + "16 16\n";
  for (int y = 1; y <= 16; ++y) {
    for (int x = 1; x <= 16; ++x)
      t += x == 1 || y == 1 || x == 16 || y == 16 ? '#' : generateur_en(x, y) ? 'G' : ' ';
    t += '\n';
  }
  return t;
}

// The 40 robots' cells, spread over the room's free cells.
inline std::vector<std::pair<int, int>> departs_des_robots() {
  std::vector<std::pair<int, int>> libres, d;
  for (int y = 2; y < 16; ++y)
    for (int x = 2; x < 16; ++x)
      if (!generateur_en(x, y)) libres.emplace_back(x, y);
  const std::size_t pas = libres.size() / 40;
  for (std::size_t k = 0; k < 40; ++k) d.push_back(libres[k * pas]);
  return d;
}

// Robot k (from 0) standing at (x,y).
inline std::string ligne_robot_numero(int k, int x, int y) {
  return std::to_string(x) + " " + std::to_string(y) + " 30 6 " + (k % 7 == 3 ? "0" : "3") + " " +
         std::to_string(1 + k % 3) + " R" + std::to_string(k + 1) + "\n";
}

inline std::string robots_de_la_piece() {
  std::string t = entete_huit_lignes() + "40 4\n10 10 10 10\n";
  const auto d = departs_des_robots();
  for (std::size_t k = 0; k < d.size(); ++k)
    t += ligne_robot_numero(static_cast<int>(k), d[k].first, d[k].second);
  return t;
}

// The CPUs this process may use, the first `nombre` of them.
inline cpu_set_t premiers_processeurs(int nombre) {
  cpu_set_t tous, choisis;
  CPU_ZERO(&choisis);
  sched_getaffinity(0, sizeof tous, &tous);
  for (int c = 0, pris = 0; c < CPU_SETSIZE && pris < nombre; ++c)
    if (CPU_ISSET(c, &tous)) {
      CPU_SET(c, &choisis);
      ++pris;
    }
  return choisis;
}

inline std::string contenu(const std::string& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the program in `dossier` on those CPUs (all when null); its status, its error output in
// `erreurs`.
inline int execute_programme(const std::string& dossier, const std::vector<std::string>& arguments,
                             const cpu_set_t* cpus, std::string* erreurs = nullptr) {
  const std::string fichier_erreurs = dossier + "/erreurs.txt";
  const pid_t p = fork();
  if (p == 0) {
    if (cpus != nullptr) sched_setaffinity(0, sizeof *cpus, cpus);
    if (chdir(dossier.c_str()) != 0) _exit(126);
    const int nul = open("/dev/null", O_RDWR);
    const int err = open(fichier_erreurs.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(nul, 0);
    dup2(nul, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(TOLVEK_BINAIRE)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TOLVEK_BINAIRE, argv.data());
    _exit(127);
  }
  int statut = 0;
  waitpid(p, &statut, 0);
  if (erreurs != nullptr) *erreurs = contenu(fichier_erreurs);
  return WIFEXITED(statut) ? WEXITSTATUS(statut) : 128 + WTERMSIG(statut);
}

}  // namespace tolvek::essai
