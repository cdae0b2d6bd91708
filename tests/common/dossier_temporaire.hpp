// A temporary folder for one test, removed with everything in it when the object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tolvek::essai {

// Creates a uniquely named folder under the system's temporary path, builds file paths from it for
// the write, read and existence helpers, and deletes the whole tree on destruction.
class dossier_temporaire {
 public:
  dossier_temporaire() {
    std::string modele = (std::filesystem::temp_directory_path() / "tolvek-essai-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so modele must be a writable string and holds the
    // real path afterwards.
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    chemin_ = modele;
  }
  ~dossier_temporaire() {
    // With an error_code, a failed removal doesn't throw out of the destructor, which would end
    // the program.
    std::error_code ignore;
    std::filesystem::remove_all(chemin_, ignore);
  }
  // A copy's destructor would delete the folder while the other object still used it.
  dossier_temporaire(const dossier_temporaire&) = delete;
  dossier_temporaire& operator=(const dossier_temporaire&) = delete;

  const std::string& chemin() const { return chemin_; }
  std::string fichier(const std::string& nom) const { return chemin_ + "/" + nom; }
  void ecrit(const std::string& nom, const std::string& contenu) const {
    std::ofstream(fichier(nom), std::ios::binary) << contenu;
  }
  bool existe(const std::string& nom) const { return std::filesystem::exists(fichier(nom)); }
  std::string lit(const std::string& nom) const {
    std::ifstream f(fichier(nom), std::ios::binary);
    std::ostringstream s;
    // A missing or empty file inserts nothing and only sets failbit on s, so the result is "".
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::string chemin_;
};

}  // namespace tolvek::essai
