// The console: standard output, and all reading of standard input (lines, characters, integers,
// single keys). It owns the terminal's state (game/terminal.hpp): single keys need the terminal
// in non-canonical, no-echo mode and line reads need the normal mode; the state found at start is
// restored on every way out (normal end, exception, the signals that end the program), and
// around a stop by job control (^Z, then fg). When standard input is not a terminal every
// operation still works on the bytes that arrive (pipe, file, pseudo-terminal).
//
// Input is read through one buffer of this unit only; nothing else may read file descriptor 0.
// Every read first flushes std::cout, so a prompt without a line end is shown before the wait; a
// line read switches to line mode before that flush, so what is typed once the prompt is seen (a
// Ctrl-D included) is read as a line. Once the console's output has failed (sortie_console.hpp) a
// read raises sortie_console::erreur_ecriture instead: nobody sees the prompt.
// Line ends are LF or CR LF; the CR is never seen by the callers.
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tolvek::console {

// The end of standard input was met by a read that needed more input.
class fin_entree : public std::runtime_error {
 public:
  fin_entree() : std::runtime_error("fin de l'entree standard") {}
};

// The text read is not an integer (or does not fit in 64 bits).
class erreur_donnees : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Saves the terminal's state and installs the handlers that restore it (atexit, the signals that
// end the program, SIGTSTP and SIGCONT). Called once at the start of the program; harmless when
// input is not a terminal.
void installe();
// Puts the terminal back in the state installe() found. Async-signal-safe.
void restaure();
// For the end of a game, whose trace is to be completed whatever ends its last waits: from here
// on SIGINT, SIGTERM and SIGHUP put the terminal back and end the input (every read then meets
// its end) instead of killing the program at once; the program dies of the signal when it has
// finished. A second signal kills it at once.
void termine_en_ordre_sur_signal();

// Reads one line; at most `longueur_max` characters are returned, the rest of the line is
// discarded. Raises fin_entree when the input ends before any character or line end.
std::string lit_ligne(std::size_t longueur_max = 80);
// The next character that is not a line end (waits for a line). Raises fin_entree.
char lit_caractere();
// Discards input up to and including the next `nombre` line ends. Raises fin_entree.
void saute_ligne(int nombre = 1);
// An integer in free format: blanks and line ends before it are skipped, an optional sign,
// decimal digits. On a character that cannot start or continue an integer the characters
// consumed so far are gone, the offending one stays unread, and erreur_donnees is raised.
std::int64_t lit_entier();
// One key if one is waiting, without echo and without waiting for ENTER. Returns false when no
// key is waiting; raises fin_entree once the input has ended and nothing is left to read.
bool lit_immediat(char& touche);
// Waits at most `delai` for a key, in key mode as lit_immediat; true when lit_immediat has
// something to give at once: a key, or the end of the input (which it then raises).
bool attend_touche(std::chrono::milliseconds delai);
// Puts the terminal in key mode at once, as lit_immediat does: from here on keys are neither
// echoed nor held for a line, and wait to be read. The next line read leaves the mode again.
// Harmless when input is not a terminal.
void passe_en_mode_touche();

}  // namespace tolvek::console
