// What games without questions say when the memory, or a thread, is refused: the interactive
// program's words, "Erreur :  Memoire insuffisante!", and below it the limit of the system that
// refused a thread, when that is what happened.
#pragma once

#include <new>
#include <string>

namespace tolvek::serie {

// The lines to print on the error output, each ended.
std::string texte_manque_de_memoire(const std::bad_alloc& e);

}  // namespace tolvek::serie
