// The stack a Lua brain runs on. Lua bounds the depth of its nested C calls by a count (about
// 200 levels: a pcall in a pcall, an __index function indexing again, a comparator that sorts,
// a __tostring that formats, a load whose reader loads, a chunk nested 200 deep), and each level
// takes from a few hundred bytes to about 1.7 KiB of the real stack (string.format's buffer):
// up to about 330 KiB before Lua says "C stack overflow". A thread of the process's default size
// has RLIMIT_STACK's, 32 KiB under `ulimit -s 32`, and would overflow first: a crash instead of a
// failed decision. So every thread that runs a script gets this size, whatever RLIMIT_STACK is,
// and a script fails the same way on every machine.
#pragma once

#include <cstddef>
#include <functional>

namespace tolvek {

#if defined(__SANITIZE_THREAD__)
#define TOLVEK_PILE_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TOLVEK_PILE_TSAN 1
#endif
#endif

#ifdef TOLVEK_PILE_TSAN
// ThreadSanitizer's runtime takes about 4 KiB more of the stack at each level: the deepest script
// measured needs about 1080 KiB there.
constexpr std::size_t pile_cerveau = std::size_t{2} << 20;
#else
// Three times the deepest script measured, which needs about 330 KiB (as much with
// AddressSanitizer).
constexpr std::size_t pile_cerveau = std::size_t{1} << 20;
#endif

// Runs `f` on a thread of its own with a stack of pile_cerveau, and waits for it; what `f` raises
// is raised again here. Raises std::system_error when the thread cannot be created.
void sur_pile_cerveau(const std::function<void()>& f);

}  // namespace tolvek
