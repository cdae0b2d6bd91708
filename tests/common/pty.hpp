// Drives a program, or a function in a child process, inside a new pseudo-terminal, as a user at
// a terminal would: type text, wait for text on the screen, wait for the end.
//
//   using namespace tolvek::essai;
//   pty p(pty::programme{TOLVEK_BINAIRE, dossier, {"SDL_VIDEODRIVER=dummy"}});
//   ASSERT_TRUE(p.attendre("Nom du fichier")) << p.ecran();
//   p.ecrire("\n");
//   const auto fin = p.attendre_fin();
//   ASSERT_TRUE(fin && fin->sorti() && fin->code() == 0) << p.ecran();
//
//   pty f([] { std::puts("pret"); return 0; });   // the function's result is the exit status
//
// A program can be given resource limits (set between fork and exec) and, when the caller is root,
// another user to run as, and its end tells the peak of its resident memory, so a test can run it
// short of memory or of processes and see what it costs.
//
// The terminal's line discipline is in its usual mode, so a "\n" written by the child reaches the
// screen as "\r\n" and what ecrire() types is echoed while the child leaves echo on.
// Every wait has a time limit and sleeps in poll(); the destructor kills a child still running.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tolvek::essai {

// How a child ended, from its wait status, and the peak of its resident memory.
struct fin_processus {
  int statut;
  long memoire_max_ko = 0;  // ru_maxrss, in KiB
  bool sorti() const { return WIFEXITED(statut); }
  int code() const { return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1; }
  bool signale() const { return WIFSIGNALED(statut); }
  int signal() const { return WIFSIGNALED(statut) ? WTERMSIG(statut) : 0; }
};

inline std::ostream& operator<<(std::ostream& os, const fin_processus& f) {
  if (f.sorti()) return os << "sortie " << f.code();
  if (f.signale()) return os << "signal " << f.signal();
  return os << "statut " << f.statut;
}

class pty {
 public:
  using duree = std::chrono::milliseconds;
  static constexpr duree delai_par_defaut{10000};

  struct programme {
    std::string chemin;
    std::string repertoire{};                  // empty: the current one
    std::vector<std::string> environnement{};  // "NOM=valeur", added to the inherited ones
    std::vector<std::string> arguments{};      // after argv[0]
    struct limite {
      int ressource;  // RLIMIT_...
      rlim_t valeur;  // both the soft and the hard limit
    };
    std::vector<limite> limites{};
    // Run as this user and its group, after the limits are set (the caller must be root).
    std::optional<uid_t> utilisateur{};
    gid_t groupe = 0;
  };

  explicit pty(const programme& p) {
    std::vector<std::string> env = environnement_complet(p.environnement);
    std::vector<std::string> args{p.chemin};
    args.insert(args.end(), p.arguments.begin(), p.arguments.end());
    std::vector<char*> argv = pointeurs(args);
    std::vector<char*> envp = pointeurs(env);
    demarre([&] {
      if (!p.repertoire.empty() && ::chdir(p.repertoire.c_str()) != 0) return echec_enfant("chdir");
      for (const programme::limite& l : p.limites) {
        const rlimit valeur{l.valeur, l.valeur};
        if (::setrlimit(l.ressource, &valeur) != 0) return echec_enfant("setrlimit");
      }
      if (p.utilisateur) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(p.groupe) != 0 ||
            ::setuid(*p.utilisateur) != 0)
          return echec_enfant("setuid");
      }
      ::execve(p.chemin.c_str(), argv.data(), envp.data());
      return echec_enfant("execve");
    });
  }

  // Runs corps() in a forked child whose standard streams are the terminal; its result is the
  // exit status (given to _exit, so the parent's atexit handlers and destructors do not run;
  // call std::exit inside corps to run them).
  explicit pty(std::function<int()> corps, std::string repertoire = {},
               std::vector<std::string> environnement = {}) {
    demarre([&] {
      if (!repertoire.empty() && ::chdir(repertoire.c_str()) != 0) return echec_enfant("chdir");
      for (std::string& e : environnement) ::putenv(e.data());
      int code = 70;
      try {
        code = corps();
      } catch (const std::exception& e) {
        std::cout << "exception : " << e.what() << std::endl;
      }
      std::cout.flush();
      std::fflush(nullptr);
      return code;
    });
  }

  pty(const pty&) = delete;
  pty& operator=(const pty&) = delete;

  ~pty() {
    if (!fin_) {
      ::kill(pid_, SIGKILL);
      int statut = 0;
      while (::waitpid(pid_, &statut, 0) < 0 && errno == EINTR) {
      }
    }
    if (pidfd_ >= 0) ::close(pidfd_);
    ::close(maitre_);
  }

  // Types texte on the terminal's keyboard.
  void ecrire(std::string_view texte, duree delai = delai_par_defaut) {
    const auto echeance = std::chrono::steady_clock::now() + delai;
    while (!texte.empty()) {
      const ssize_t n = ::write(maitre_, texte.data(), texte.size());
      if (n > 0) {
        texte.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) throw std::runtime_error("pty: write: " + erreur());
      // The child does not read and the terminal's input queue is full: read its output
      // meanwhile, so that neither side stays blocked.
      pollfd attente[] = {{maitre_, POLLOUT | POLLIN, 0}};
      if (::poll(attente, 1, reste(echeance)) == 0)
        throw std::runtime_error("pty: write: delai depasse");
      if ((attente[0].revents & POLLIN) != 0) lit_disponible();
    }
  }

  // Reads the screen until texte appears after the end of the previous text found, or the time
  // runs out, or the child's side of the terminal is closed. On success the search point moves
  // past texte.
  bool attendre(std::string_view texte, duree delai = delai_par_defaut) {
    const auto echeance = std::chrono::steady_clock::now() + delai;
    for (;;) {
      const std::size_t trouve = ecran_.find(texte, curseur_);
      if (trouve != std::string::npos) {
        curseur_ = trouve + texte.size();
        return true;
      }
      if (sortie_fermee_) return false;
      const int attente = reste(echeance);
      if (attente == 0 || !lit(attente)) return false;
    }
  }

  // All output so far, and the part after the last text attendre() found.
  const std::string& ecran() const { return ecran_; }
  std::string_view suite() const { return std::string_view(ecran_).substr(curseur_); }

  // Waits for the child's end, reading its output meanwhile; nothing when the time runs out.
  std::optional<fin_processus> attendre_fin(duree delai = delai_par_defaut) {
    const auto echeance = std::chrono::steady_clock::now() + delai;
    while (!fin_) {
      if (recolte()) break;
      pollfd attente[2];
      nfds_t n = 0;
      if (!sortie_fermee_) attente[n++] = {maitre_, POLLIN, 0};
      if (pidfd_ >= 0) attente[n++] = {pidfd_, POLLIN, 0};
      int limite = reste(echeance);
      if (limite == 0) return std::nullopt;
      // Without a process descriptor, the end is looked for at short intervals.
      if (pidfd_ < 0) limite = std::min(limite, 20);
      const int r = ::poll(attente, n, limite);
      if (r < 0 && errno != EINTR) throw std::runtime_error("pty: poll: " + erreur());
      if (r > 0 && !sortie_fermee_ && (attente[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        lit_disponible();
    }
    lit_disponible();
    return fin_;
  }

  void signaler(int signal) {
    if (!fin_) ::kill(pid_, signal);
  }

  // The terminal's modes, as the child's side sees them.
  termios modes() const {
    termios t{};
    if (::tcgetattr(maitre_, &t) != 0) throw std::runtime_error("pty: tcgetattr: " + erreur());
    return t;
  }

  int maitre() const { return maitre_; }
  pid_t pid() const { return pid_; }

 private:
  template <class Enfant>
  void demarre(Enfant enfant) {
    winsize taille{};
    taille.ws_row = 24;
    taille.ws_col = 80;
    std::cout.flush();
    std::fflush(nullptr);
    pid_ = ::forkpty(&maitre_, nullptr, nullptr, &taille);
    if (pid_ < 0) throw std::runtime_error("pty: forkpty: " + erreur());
    if (pid_ == 0) ::_exit(enfant());
    ::fcntl(maitre_, F_SETFL, ::fcntl(maitre_, F_GETFL) | O_NONBLOCK);
    ::fcntl(maitre_, F_SETFD, FD_CLOEXEC);
#ifdef SYS_pidfd_open
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
#endif
  }

  static int echec_enfant(const char* quoi) {
    std::fprintf(stderr, "pty: %s: %s\n", quoi, std::strerror(errno));
    return 127;
  }

  static std::vector<std::string> environnement_complet(const std::vector<std::string>& ajouts) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view v(*e);
      const auto nom = v.substr(0, v.find('=') + 1);
      bool remplace = false;
      for (const std::string& a : ajouts) remplace = remplace || a.starts_with(nom);
      if (!remplace) env.emplace_back(v);
    }
    env.insert(env.end(), ajouts.begin(), ajouts.end());
    return env;
  }

  static std::vector<char*> pointeurs(std::vector<std::string>& textes) {
    std::vector<char*> p;
    for (std::string& t : textes) p.push_back(t.data());
    p.push_back(nullptr);
    return p;
  }

  static std::string erreur() { return std::strerror(errno); }

  static int reste(std::chrono::steady_clock::time_point echeance) {
    const auto d = std::chrono::ceil<duree>(echeance - std::chrono::steady_clock::now());
    return d.count() > 0 ? static_cast<int>(d.count()) : 0;
  }

  // Waits at most attente ms for output; false when none came.
  bool lit(int attente) {
    pollfd p{maitre_, POLLIN, 0};
    const int r = ::poll(&p, 1, attente);
    if (r < 0 && errno != EINTR) throw std::runtime_error("pty: poll: " + erreur());
    return r > 0 && lit_disponible();
  }

  // Reads what is there without waiting; false when nothing was there.
  bool lit_disponible() {
    bool lu = false;
    char bloc[4096];
    while (!sortie_fermee_) {
      const ssize_t n = ::read(maitre_, bloc, sizeof bloc);
      if (n > 0) {
        ecran_.append(bloc, static_cast<std::size_t>(n));
        lu = true;
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        break;
      } else {
        // EIO: every descriptor of the child's side is closed.
        sortie_fermee_ = true;
      }
    }
    return lu || sortie_fermee_;
  }

  bool recolte() {
    int statut = 0;
    rusage ressources{};
    const pid_t r = ::wait4(pid_, &statut, WNOHANG, &ressources);
    if (r == pid_) fin_ = fin_processus{statut, ressources.ru_maxrss};
    return fin_.has_value();
  }

  pid_t pid_ = -1;
  int maitre_ = -1;
  int pidfd_ = -1;
  std::string ecran_;
  std::size_t curseur_ = 0;
  bool sortie_fermee_ = false;
  std::optional<fin_processus> fin_;
};

// For a child's console: no echo and no output processing, so the screen holds exactly what the
// child wrote.
inline void terminal_exact() {
  termios t{};
  ::tcgetattr(STDIN_FILENO, &t);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &t);
}

}  // namespace tolvek::essai
