// Where one robot's Lua state lives: one block of its own, carved by size class. Lua's objects
// are small and, from malloc, spread among every other thread's blocks; a robot's state, gone
// cold while the other robots of the turn played, then costs a miss of the caches and of the
// TLB for most objects it reaches. In one block the objects a decision reaches sit together, on
// few pages, and the part of the block a decision reads can be asked for in one sweep before it
// (anticipe).
//
// The block serves what fits; the rest goes to malloc. The memory cap is the allocator's
// business, counted on the sizes Lua asks for: where a byte lives changes no count.
#pragma once

#include <cstddef>

namespace tolvek {

class arene_cerveau {
 public:
  static constexpr std::size_t taille = 32 * 1024;
  // Blocks up to this size come from the arena; larger ones from malloc.
  static constexpr std::size_t plus_grand = 4096;

  // On `bloc` (taille bytes, 64-byte aligned, left to its owner), or on a block of its own.
  explicit arene_cerveau(std::byte* bloc = nullptr);
  ~arene_cerveau();
  arene_cerveau(const arene_cerveau&) = delete;
  arene_cerveau& operator=(const arene_cerveau&) = delete;

  // Lua's allocator, with Lua's contract: `ancienne` is the block's size when `ptr` is one.
  // Frees for nouvelle == 0; nullptr when neither the arena nor malloc can serve.
  void* realloue(void* ptr, std::size_t ancienne, std::size_t nouvelle);

  // Bytes of the block handed out so far: marks to pass to anticipe.
  std::size_t utilise() const { return utilise_; }
  // Asks the CPU for the lines of [depuis, jusqu_a) of the block, without waiting for them.
  void anticipe(std::size_t depuis, std::size_t jusqu_a) const;

 private:
  static constexpr std::size_t classes = 1024 / 16 + (plus_grand - 1024) / 256;
  static std::size_t classe(std::size_t n);
  static std::size_t taille_classe(std::size_t c);
  bool contient(const void* p) const {
    const auto* o = static_cast<const std::byte*>(p);
    return bloc_ && o >= bloc_ && o < bloc_ + taille;
  }
  void* prend(std::size_t n);
  void rend(void* p, std::size_t n);

  struct libre {
    libre* suivant;
  };
  std::byte* const bloc_;
  const bool a_soi_;
  std::size_t utilise_ = 0;
  libre* libres_[classes] = {};
};

}  // namespace tolvek
