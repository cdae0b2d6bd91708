// Where the replay's pictures and animation are written before they are whole: a private folder,
// made afresh (mkdtemp, mode 0700) beside their final place, `.tolvek-XXXXXX`. A file is renamed
// out of it once complete. Nothing at a predictable name is ever opened, so a link planted there
// beforehand leads nowhere; and the folder can be emptied and removed from a signal handler,
// which knows only its name: the signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGPIPE, SIGABRT) first remove it with what it holds, then do what they did before (put the
// terminal back and end the program). So neither Ctrl-C nor a kill nor a failure leaves a partial
// file behind; only SIGKILL, which nothing catches, leaves the folder.
#pragma once

#include <filesystem>

namespace tolvek::rejeu {

class dossier_provisoire {
 public:
  // Makes the folder inside `dossier` and takes the signals over. One at a time. Raises
  // std::system_error with the system's reason when it cannot be made.
  explicit dossier_provisoire(const std::filesystem::path& dossier);
  // Removes the folder and what is left in it, and gives the signals back.
  ~dossier_provisoire();
  dossier_provisoire(const dossier_provisoire&) = delete;
  dossier_provisoire& operator=(const dossier_provisoire&) = delete;

  const std::filesystem::path& chemin() const { return chemin_; }

 private:
  static void rend_les_signaux();
  std::filesystem::path chemin_;
};

}  // namespace tolvek::rejeu
