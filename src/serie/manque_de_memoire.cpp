/*
 * Builds the out-of-memory message, recognising a refused thread by its dynamic type and adding
 * its limit when not empty.
 */
#include "serie/manque_de_memoire.hpp"

#include "game/manque_de_threads.hpp"

namespace tolvek::serie {

std::string texte_manque_de_memoire(const std::bad_alloc& e) {
  std::string texte = "Erreur :  Memoire insuffisante!\n";
  if (const auto* t = dynamic_cast<const manque_de_threads*>(&e); t && !t->limite().empty())
    texte += t->limite() + "\n";
  return texte;
}

}  // namespace tolvek::serie
