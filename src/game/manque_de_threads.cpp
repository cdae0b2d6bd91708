/*
 * Finds which system limit stopped a thread from being created and words it as one line of text.
 * releve_limites_systeme gathers counts and maxima; limite_atteinte then tests them in a fixed
 * order and names the first one reached. The manque_de_threads constructor runs both and keeps the
 * line, which stays empty if either raises.
 */
#include "game/manque_de_threads.hpp"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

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

// The first group, from this process's own up to the root, whose tasks reach its pids.max.
std::optional<releve_limites::compte> cgroup_plein() {
  std::optional<std::filesystem::path> dossier = dossier_pids();
  // A parent's limit also binds the groups below it, hence the climb. The trailing slash in the
  // prefix ends it: from /sys/fs/cgroup/a the parent no longer matches.
  for (; dossier && dossier->string().starts_with("/sys/fs/cgroup/");
       dossier = dossier->parent_path()) {
    const long long maximum = nombre_dans((*dossier / "pids.max").string(), sans_limite);
    const long long en_usage = nombre_dans((*dossier / "pids.current").string(), 0);
    if (en_usage >= maximum) return releve_limites::compte{en_usage, maximum};
  }
  return std::nullopt;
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

releve_limites releve_limites_systeme() {
  // Both start as unlimited because the results of getrlimit are not checked.
  rlimit nproc{RLIM_INFINITY, RLIM_INFINITY};
  rlimit espace{RLIM_INFINITY, RLIM_INFINITY};
  ::getrlimit(RLIMIT_NPROC, &nproc);
  ::getrlimit(RLIMIT_AS, &espace);
  // Read once, so that threads-max and pid_max are compared with the same count.
  const long long threads = threads_du_systeme();
  return {
      .pids_cgroup = cgroup_plein(),
      .nproc_ignore = nproc_ignore(),
      .taches_utilisateur = {taches_de_l_utilisateur(), en_long(nproc.rlim_cur)},
      .threads_systeme = {threads, nombre_dans("/proc/sys/kernel/threads-max", sans_limite)},
      .numeros_processus = {threads, nombre_dans("/proc/sys/kernel/pid_max", sans_limite)},
      .zones_memoire = {zones_de_memoire(), nombre_dans("/proc/sys/vm/max_map_count", sans_limite)},
      .espace_adresses = espace.rlim_cur,
  };
}

std::string limite_atteinte(const releve_limites& r) {
  const std::string debut = "           (limite atteinte : ";
  const auto n = [](long long valeur) { return std::to_string(valeur); };
  if (r.pids_cgroup) return debut + "pids.max du cgroup, " + n(r.pids_cgroup->maximum) + " taches)";
  if (!r.nproc_ignore && r.taches_utilisateur.en_usage >= r.taches_utilisateur.maximum)
    return debut + "RLIMIT_NPROC, " + n(r.taches_utilisateur.maximum) +
           " taches par utilisateur, ulimit -u)";
  if (r.threads_systeme.en_usage >= r.threads_systeme.maximum)
    return debut + n(r.threads_systeme.maximum) +
           " threads dans le systeme, /proc/sys/kernel/threads-max)";
  // With a pid_max of 32768, this is chosen from 32468 tasks on.
  if (r.numeros_processus.en_usage + numeros_reserves >= r.numeros_processus.maximum)
    return debut + n(r.numeros_processus.maximum) +
           " numeros de processus, /proc/sys/kernel/pid_max)";
  // Strict, because landing exactly on the maximum is still accepted: with 65530 allowed, 65528
  // mappings pass and 65529 do not.
  if (r.zones_memoire.en_usage + zones_par_thread > r.zones_memoire.maximum)
    return debut + n(r.zones_memoire.maximum) + " zones de memoire, /proc/sys/vm/max_map_count)";
  // Address space in use is not measured: the limit is named merely for being set, once the
  // counted ones are ruled out.
  if (r.espace_adresses != RLIM_INFINITY)
    return debut + "RLIMIT_AS, " + n(static_cast<long long>(r.espace_adresses / 1024)) +
           " Ko d'espace d'adresses, ulimit -v)";
  return debut + "la memoire du systeme)";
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
