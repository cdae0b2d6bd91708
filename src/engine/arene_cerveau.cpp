#include "engine/arene_cerveau.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tolvek {

namespace {
constexpr std::size_t ligne = 64;
}

arene_cerveau::arene_cerveau(std::byte* bloc)
    : bloc_(bloc ? bloc : static_cast<std::byte*>(std::aligned_alloc(ligne, taille))),
      a_soi_(bloc == nullptr) {}

arene_cerveau::~arene_cerveau() {
  if (a_soi_) std::free(bloc_);
}

// 16-byte steps up to 1 KiB (the strings, tables, closures), 256-byte steps above.
std::size_t arene_cerveau::classe(std::size_t n) {
  if (n <= 1024) return (n + 15) / 16 - 1;
  return 1024 / 16 + (n - 1024 + 255) / 256 - 1;
}

std::size_t arene_cerveau::taille_classe(std::size_t c) {
  if (c < 1024 / 16) return (c + 1) * 16;
  return 1024 + (c - 1024 / 16 + 1) * 256;
}

void* arene_cerveau::prend(std::size_t n) {
  if (!bloc_ || n > plus_grand) return nullptr;
  const std::size_t c = classe(n);
  if (libre* l = libres_[c]) {
    libres_[c] = l->suivant;
    return l;
  }
  const std::size_t t = taille_classe(c);
  if (taille - utilise_ < t) return nullptr;
  void* p = bloc_ + utilise_;
  utilise_ += t;
  return p;
}

void arene_cerveau::rend(void* p, std::size_t n) {
  const std::size_t c = classe(n);
  libres_[c] = ::new (p) libre{libres_[c]};
}

void* arene_cerveau::realloue(void* ptr, std::size_t ancienne, std::size_t nouvelle) {
  if (ptr && !contient(ptr)) {
    if (nouvelle == 0) {
      std::free(ptr);
      return nullptr;
    }
    return std::realloc(ptr, nouvelle);
  }
  if (nouvelle == 0) {
    if (ptr) rend(ptr, ancienne);
    return nullptr;
  }
  if (!ptr) {
    void* p = prend(nouvelle);
    return p ? p : std::malloc(nouvelle);
  }
  // A block that keeps its class stays where it is.
  if (nouvelle <= plus_grand && classe(ancienne) == classe(nouvelle)) return ptr;
  void* p = prend(nouvelle);
  if (!p) {
    // A block that shrinks holds what it keeps: it stays, its tail unused until it is freed
    // into the class of its new size.
    if (nouvelle < ancienne) return ptr;
    p = std::malloc(nouvelle);
    if (!p) return nullptr;
  }
  std::memcpy(p, ptr, std::min(ancienne, nouvelle));
  rend(ptr, ancienne);
  return p;
}

void arene_cerveau::anticipe(std::size_t depuis, std::size_t jusqu_a) const {
  jusqu_a = std::min(jusqu_a, utilise_);
  for (std::size_t o = depuis & ~(ligne - 1); o < jusqu_a; o += ligne)
    __builtin_prefetch(bloc_ + o);
}

}  // namespace tolvek
