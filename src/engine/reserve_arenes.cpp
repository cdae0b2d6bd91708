#include "engine/reserve_arenes.hpp"

#include <sys/mman.h>

#include <cstdint>

#include "engine/arene_cerveau.hpp"

namespace tolvek {

namespace {
constexpr std::size_t grande_page = std::size_t{2} << 20;
}

reserve_arenes::reserve_arenes(std::size_t nombre) {
  if (nombre == 0) return;
  const std::size_t utile = (nombre * arene_cerveau::taille + grande_page - 1) & ~(grande_page - 1);
  // One huge page more, for the start to fall on one.
  longueur_ = utile + grande_page;
  void* carte =
      mmap(nullptr, longueur_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (carte == MAP_FAILED) return;
  carte_ = carte;
  const auto adresse = reinterpret_cast<std::uintptr_t>(carte);
  debut_ = static_cast<std::byte*>(carte) + ((grande_page - adresse % grande_page) % grande_page);
  nombre_ = nombre;
  // Only a wish: without huge pages the arenas still sit together.
  madvise(debut_, utile, MADV_HUGEPAGE);
}

reserve_arenes::~reserve_arenes() {
  if (carte_) munmap(carte_, longueur_);
}

std::byte* reserve_arenes::bloc(std::size_t i) const {
  return i < nombre_ ? debut_ + i * arene_cerveau::taille : nullptr;
}

}  // namespace tolvek
