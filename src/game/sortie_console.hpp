// The console's output as the program sees it: whether the last character written ended its line,
// and whether a write has failed. A suivi puts itself between a stream (std::cout in the program)
// and the buffer the stream had, for its lifetime, and sees every write go by. A failed write (a
// closed pipe, a full device, a closed descriptor, a terminal gone) is a device failure and stays
// one: nothing more is written, and verifie() raises erreur_ecriture from then on, so that whoever
// writes or waits on the console can learn that nobody sees it. The stream itself is never told,
// so its state stays good and threads that share it never race on it.
//
// One suivi at a time; without one the output is taken as sound, every line ended.
#pragma once

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <streambuf>

namespace tolvek::sortie_console {

// A write to the console failed; erreur() is the errno of the first failure.
class erreur_ecriture : public std::runtime_error {
 public:
  explicit erreur_ecriture(int erreur);
  int erreur() const { return erreur_; }

 private:
  int erreur_;
};

class suivi : private std::streambuf {
 public:
  // `descripteur`, when given, is the file descriptor under the stream: found closed, the output
  // has failed from the start, and /dev/null holds its number so that no file opened later takes
  // it and receives the console's text. For standard output or error, the C stream's error
  // indicator counts as a failed write too.
  explicit suivi(std::ostream& flux, int descripteur = -1);
  ~suivi() override;
  suivi(const suivi&) = delete;
  suivi& operator=(const suivi&) = delete;

 private:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;
  bool echec_c() const;

  std::ostream& flux_;
  std::streambuf* dessous_;
  std::FILE* flux_c_;  // the C stream under a standard stream, whose error indicator counts too
};

// True when the last character written was not a line end (and no line typed at an echoing
// terminal has ended it on the screen since).
bool ligne_commencee();
// A line was read from a terminal that echoes what is typed: its line end is on the screen, after
// whatever the program wrote.
void ligne_finie_a_l_ecran();

bool en_echec();
// Raises erreur_ecriture once a write has failed.
void verifie();

}  // namespace tolvek::sortie_console
