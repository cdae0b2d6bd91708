#include "game/manque_de_threads.hpp"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace tolvek {

namespace {

constexpr long long sans_limite = std::numeric_limits<long long>::max();
// The lowest numbers are never given again once the numbering has wrapped.
constexpr long long numeros_reserves = 300;
// A thread's stack and its guard page.
constexpr long long zones_par_thread = 2;

// An unlimited pids.max holds the word max, which is not a number: the extraction fails and defaut
// is returned, as for an absent file.
long long nombre_dans(const std::string& chemin, long long defaut) {
  std::ifstream f(chemin);
  long long n = 0;
  return f >> n ? n : defaut;
}

// The value after "Nom:" in a /proc status file, as text.
std::string champ_status(const std::string& chemin, std::string_view nom) {
  std::ifstream f(chemin);
  // The colon must follow nom at once, so a longer field name with the same start is not taken.
  for (std::string ligne; std::getline(f, ligne);)
    if (ligne.starts_with(nom) && ligne.size() > nom.size() && ligne[nom.size()] == ':')
      return ligne.substr(nom.size() + 1);
  return {};
}

// Every task (thread) of the system, from the scheduler's count in /proc/loadavg.
long long threads_du_systeme() {
  std::ifstream f("/proc/loadavg");
  std::string charges[3], taches;
  if (!(f >> charges[0] >> charges[1] >> charges[2] >> taches)) return 0;
  // The fourth field reads like 2/350, runnable over total; the part after the slash, 350, is
  // kept.
  std::istringstream total(taches.substr(taches.find('/') + 1));
  long long n = 0;
  return total >> n ? n : 0;
}

// The tasks whose real user is ours: what RLIMIT_NPROC counts.
long long taches_de_l_utilisateur() {
  const std::string uid = std::to_string(::getuid());
  long long n = 0;
  std::error_code erreur;
  // With an error code, a /proc that cannot be opened gives an empty loop instead of an exception.
  for (const auto& entree : std::filesystem::directory_iterator("/proc", erreur)) {
    const std::string nom = entree.path().filename().string();
    // Process folders have all-digit names; the other entries of /proc are passed over.
    if (nom.empty() || nom.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string status = entree.path().string() + "/status";
    std::istringstream uids(champ_status(status, "Uid"));
    std::string reel;
    // The first number of Uid is the real user. A process that ended since the listing gives an
    // empty field and is skipped.
    if (!(uids >> reel) || reel != uid) continue;
    std::istringstream threads(champ_status(status, "Threads"));
    long long t = 0;
    // Threads are added, not processes: a process with 12 threads counts for 12.
    if (threads >> t) n += t;
  }
  return n;
}

bool nproc_ignore() {
  if (::getuid() == 0) return true;
  std::istringstream cap(champ_status("/proc/self/status", "CapEff"));
  std::uint64_t effectives = 0;
  // CapEff is a hexadecimal mask. When it cannot be read, RLIMIT_NPROC is taken to apply.
  if (!(cap >> std::hex >> effectives)) return false;
  constexpr std::uint64_t cap_sys_admin = std::uint64_t{1} << 21;
  constexpr std::uint64_t cap_sys_resource = std::uint64_t{1} << 24;
  return (effectives & (cap_sys_admin | cap_sys_resource)) != 0;
}

// The pids controller's folder of this process: cgroup v1 first, then v2.
std::optional<std::filesystem::path> dossier_pids() {
  std::ifstream f("/proc/self/cgroup");
  std::optional<std::filesystem::path> v2;
  for (std::string ligne; std::getline(f, ligne);) {
    const std::size_t a = ligne.find(':');
    // In 4:pids:/jeu the two colons enclose the controller list, pids; in the v2 form 0::/jeu that
    // list is empty.
    const std::size_t b = ligne.find(':', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const std::string controleurs = ligne.substr(a + 1, b - a - 1);
    const std::string chemin = ligne.substr(b + 1);
    if (controleurs == "pids")
      return std::filesystem::path("/sys/fs/cgroup/pids") / chemin.substr(1);
    // Only remembered, since a v1 pids line may still follow. The leading slash is dropped because
    // joining an absolute path would discard /sys/fs/cgroup.
    if (controleurs.empty()) v2 = std::filesystem::path("/sys/fs/cgroup") / chemin.substr(1);
  }
  return v2;
}

// The first group, from this process's own up to the root, whose tasks reach its pids.max. With
// `en_plus` more tasks to come, the group that has the least room and that they would fill.
std::optional<releve_limites::compte> cgroup_plein(long long en_plus) {
  std::optional<releve_limites::compte> plein;
  std::optional<std::filesystem::path> dossier = dossier_pids();
  for (; dossier && dossier->string().starts_with("/sys/fs/cgroup/");
       dossier = dossier->parent_path()) {
    const long long maximum = nombre_dans((*dossier / "pids.max").string(), sans_limite);
    const long long en_usage = nombre_dans((*dossier / "pids.current").string(), 0);
    if (en_usage + en_plus < maximum) continue;
    if (en_plus == 0) return releve_limites::compte{en_usage, maximum};
    if (!plein || maximum - en_usage < plein->maximum - plein->en_usage)
      plein = releve_limites::compte{en_usage, maximum};
  }
  return plein;
}

long long zones_de_memoire() {
  std::ifstream f("/proc/self/maps");
  long long n = 0;
  // The maps file has one line per mapping.
  for (std::string ligne; std::getline(f, ligne);) ++n;
  return n;
}

// RLIM_INFINITY is the largest unsigned value; cast directly it would turn negative and look like
// a limit already reached.
long long en_long(rlim_t valeur) {
  return valeur == RLIM_INFINITY ? sans_limite : static_cast<long long>(valeur);
}

}  // namespace

namespace {

// The limits and their use now. With `en_plus` more tasks to come, the memory's mappings are not
// read, and the user's tasks are only counted (a walk through /proc) when the whole system's and
// the new ones could reach RLIMIT_NPROC: below it, the user's own cannot either.
releve_limites releve(long long en_plus) {
  rlimit nproc{RLIM_INFINITY, RLIM_INFINITY};
  rlimit espace{RLIM_INFINITY, RLIM_INFINITY};
  ::getrlimit(RLIMIT_NPROC, &nproc);
  ::getrlimit(RLIMIT_AS, &espace);
  const long long threads = threads_du_systeme();
  const bool ignore = nproc_ignore();
  const long long max_utilisateur = en_long(nproc.rlim_cur);
  const bool compte_utilisateur = en_plus == 0 || (!ignore && threads + en_plus >= max_utilisateur);
  return {
      .pids_cgroup = cgroup_plein(en_plus),
      .nproc_ignore = ignore,
      .taches_utilisateur = {compte_utilisateur ? taches_de_l_utilisateur() : threads,
                             max_utilisateur},
      .threads_systeme = {threads, nombre_dans("/proc/sys/kernel/threads-max", sans_limite)},
      .numeros_processus = {threads, nombre_dans("/proc/sys/kernel/pid_max", sans_limite)},
      .zones_memoire = {en_plus == 0 ? zones_de_memoire() : 0,
                        nombre_dans("/proc/sys/vm/max_map_count", sans_limite)},
      .espace_adresses = espace.rlim_cur,
  };
}

const std::string debut_limite = "           (limite atteinte : ";

std::string n(long long valeur) { return std::to_string(valeur); }

// The limits that count tasks, in the order of the kernel's own checks: for each, the tasks it
// still lets be created, and its line.
struct limite_de_taches {
  long long place;
  std::string ligne;
};

std::vector<limite_de_taches> limites_de_taches(const releve_limites& r) {
  std::vector<limite_de_taches> limites;
  if (r.pids_cgroup)
    limites.push_back(
        {r.pids_cgroup->maximum - r.pids_cgroup->en_usage,
         debut_limite + "pids.max du cgroup, " + n(r.pids_cgroup->maximum) + " taches)"});
  if (!r.nproc_ignore)
    limites.push_back({r.taches_utilisateur.maximum - r.taches_utilisateur.en_usage,
                       debut_limite + "RLIMIT_NPROC, " + n(r.taches_utilisateur.maximum) +
                           " taches par utilisateur, ulimit -u)"});
  limites.push_back({r.threads_systeme.maximum - r.threads_systeme.en_usage,
                     debut_limite + n(r.threads_systeme.maximum) +
                         " threads dans le systeme, /proc/sys/kernel/threads-max)"});
  limites.push_back({r.numeros_processus.maximum - numeros_reserves - r.numeros_processus.en_usage,
                     debut_limite + n(r.numeros_processus.maximum) +
                         " numeros de processus, /proc/sys/kernel/pid_max)"});
  return limites;
}

}  // namespace

releve_limites releve_limites_systeme() { return releve(0); }

std::optional<std::string> limite_de_taches_pour(long long taches) {
  if (taches <= 0) return std::nullopt;
  return limite_de_taches_pour(releve(taches - 1), taches);
}

std::optional<std::string> limite_de_taches_pour(const releve_limites& releve, long long taches) {
  if (taches <= 0) return std::nullopt;
  // The one that fills first as the threads are created one by one; the last of them finds the
  // others there. On a tie, the first the kernel checks.
  const std::vector<limite_de_taches> limites = limites_de_taches(releve);
  const limite_de_taches* premiere = nullptr;
  for (const limite_de_taches& l : limites)
    if (l.place < taches && (premiere == nullptr || l.place < premiere->place)) premiere = &l;
  if (premiere == nullptr) return std::nullopt;
  return premiere->ligne;
}

std::string limite_atteinte(const releve_limites& r) {
  for (const limite_de_taches& l : limites_de_taches(r))
    if (l.place <= 0) return l.ligne;
  if (r.zones_memoire.en_usage + zones_par_thread > r.zones_memoire.maximum)
    return debut_limite + n(r.zones_memoire.maximum) +
           " zones de memoire, /proc/sys/vm/max_map_count)";
  if (r.espace_adresses != RLIM_INFINITY)
    return debut_limite + "RLIMIT_AS, " + n(static_cast<long long>(r.espace_adresses / 1024)) +
           " Ko d'espace d'adresses, ulimit -v)";
  return debut_limite + "la memoire du systeme)";
}

manque_de_threads::manque_de_threads() {
  // An exception escaping from here would replace the one being raised, and handlers of bad_alloc
  // might miss it.
  try {
    limite_ = limite_atteinte(releve_limites_systeme());
  } catch (...) {
    // Short of memory even for this: the lack of memory is said without its limit.
  }
}

}  // namespace tolvek
