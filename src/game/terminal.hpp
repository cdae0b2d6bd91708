// The terminal's modes, for the console only. Single keys need key mode (non-canonical, no
// echo); line reads need the mode found at start, which is put back on every way out: at the
// end of the program, and on the signals that end it (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGABRT, SIGPIPE), which then end it with their default action, so that its parent sees how it
// ended. Job control is handled as full-screen programs do: a stop (SIGTSTP, ^Z) first gives the
// terminal back in the mode found at start, and the resume (SIGCONT) puts back the mode the
// program was in, unless the program is then in the background; a program that ran on in the
// background (bg) and is brought back (fg) gets no SIGCONT, so each call for key mode checks
// the terminal's mode and puts it back. Everything here is harmless when standard input is not a
// terminal.
#pragma once

namespace tolvek::terminal {

// Saves the terminal's modes and installs the handlers. Once; later calls do nothing.
void installe();
// Puts the terminal back in the mode installe() found; line mode from here on. Async-signal-safe.
void restaure();
// Key mode from here on, until the next line mode; when already in it, puts it back if the
// terminal, in the foreground, has left it meanwhile.
void passe_en_mode_touche();
void passe_en_mode_ligne();
// True in line mode on a terminal that echoes: what is typed, its line end included, is shown
// after what the program wrote.
bool echo_en_mode_ligne();

// From here on SIGINT, SIGTERM and SIGHUP end the program in order instead of at once: the
// terminal is put back at once, the console's input ends (reveil() becomes readable), the
// program goes on to its end, and there it dies of the signal all the same. A second signal
// ends it at once.
void termine_en_ordre_sur_signal();
// A descriptor that becomes readable once a signal has asked for the end in order; -1 if none.
int reveil();

}  // namespace tolvek::terminal
