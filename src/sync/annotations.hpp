// Clang thread-safety annotations; empty on compilers without the analysis.
#pragma once

#if defined(__clang__)
#define TOLVEK_TSA(x) __attribute__((x))
#else
#define TOLVEK_TSA(x)
#endif

#define CAPABILITY(x) TOLVEK_TSA(capability(x))
#define SCOPED_CAPABILITY TOLVEK_TSA(scoped_lockable)
#define GUARDED_BY(x) TOLVEK_TSA(guarded_by(x))
// Guards the data pointed to, not the pointer itself.
#define PT_GUARDED_BY(x) TOLVEK_TSA(pt_guarded_by(x))
#define REQUIRES(...) TOLVEK_TSA(requires_capability(__VA_ARGS__))
// For functions that take the lock themselves: the caller must not hold it.
#define EXCLUDES(...) TOLVEK_TSA(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) TOLVEK_TSA(acquire_capability(__VA_ARGS__))
#define RELEASE(...) TOLVEK_TSA(release_capability(__VA_ARGS__))
// Needed on wait predicates: the analysis checks a lambda separately, unaware that the lock is
// held.
#define NO_THREAD_SAFETY_ANALYSIS TOLVEK_TSA(no_thread_safety_analysis)
