// The console, run in a child process: on a real pseudo-terminal for the terminal's modes, and
// on a pipe for the parsing of what is read. The test process itself never reads its own input.
#include "game/console.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>

#include "common/pty.hpp"

namespace tolvek::console {
namespace {

using essai::pty;

// Blocks until a byte can be read from standard input, without taking it.
void attend_une_frappe() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0) {
  }
}

bool en_mode_touche(const termios& t) { return (t.c_lflag & (ICANON | ECHO)) == 0; }

void attend_meme_mode(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cc[VMIN], b.c_cc[VMIN]);
  EXPECT_EQ(a.c_cc[VTIME], b.c_cc[VTIME]);
}

// No key is ever typed: each call must return on its own, and a hundred of them in a row within
// two seconds, which no wait for a key, nor for any delay of the console (the 50 ms given to an
// escape sequence), would allow.
TEST(console_terminal, lit_immediat_sans_frappe_rend_la_main_aussitot) {
  constexpr int appels = 100;
  pty p([] {
    installe();
    int disponibles = 0;
    const auto debut = std::chrono::steady_clock::now();
    for (int k = 0; k < appels; ++k) {
      char c = 0;
      disponibles += lit_immediat(c) ? 1 : 0;
    }
    const auto duree = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - debut);
    std::cout << "disponibles=" << disponibles << " en " << duree.count() << " ms" << std::endl;
    return 0;
  });
  ASSERT_TRUE(p.attendre("disponibles=0 en ", std::chrono::seconds(5))) << p.ecran();
  ASSERT_TRUE(p.attendre(" ms")) << p.ecran();
  const std::string ecran = p.ecran();
  const std::size_t debut = ecran.find(" en ") + 4;
  EXPECT_LT(std::stol(ecran.substr(debut)), 2000) << ecran;
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 0) << *fin;
}

// The terminal shows echoes whenever its line discipline gets to them, possibly after what the
// child wrote meanwhile; so echoes are counted once the child has ended, never placed.
std::size_t occurrences(const std::string& texte, std::string_view motif) {
  std::size_t n = 0;
  for (auto i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + 1)) ++n;
  return n;
}

TEST(console_terminal, une_touche_arrive_sans_entree_et_sans_echo) {
  pty p([] {
    installe();
    char c = 0;
    lit_immediat(c);
    std::cout << "mode touche" << std::endl;
    attend_une_frappe();
    const bool disponible = lit_immediat(c);
    std::cout << "touche=" << (disponible ? c : '?') << std::endl;
    std::cout << "fin" << std::endl;
    return 0;
  });
  ASSERT_TRUE(p.attendre("mode touche\r\n")) << p.ecran();
  EXPECT_TRUE(en_mode_touche(p.modes()));
  p.ecrire("k");  // no ENTER
  EXPECT_TRUE(p.attendre("touche=k\r\n")) << p.ecran();
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 0) << *fin;
  EXPECT_EQ(occurrences(p.ecran(), "k"), 1u) << p.ecran();
}

// The wait for a key ends as the key is typed, and the key is still there to read.
TEST(console_terminal, attend_touche_finit_a_la_frappe) {
  pty p([] {
    installe();
    // In key mode before the parent types, so that the key needs no ENTER.
    passe_en_mode_touche();
    std::cout << "attente" << std::endl;
    const bool arrivee = attend_touche(std::chrono::seconds(30));
    char c = 0;
    const bool disponible = lit_immediat(c);
    std::cout << "arrivee=" << arrivee << " touche=" << (disponible ? c : '?') << std::endl;
    return 0;
  });
  ASSERT_TRUE(p.attendre("attente\r\n")) << p.ecran();
  EXPECT_TRUE(en_mode_touche(p.modes()));
  p.ecrire("k");
  EXPECT_TRUE(p.attendre("arrivee=1 touche=k\r\n")) << p.ecran();
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 0) << *fin;
}

TEST(console_terminal, apres_le_mode_touche_les_lignes_ont_leur_echo) {
  pty p([] {
    installe();
    char c = 0;
    lit_immediat(c);
    std::cout << "mode touche" << std::endl;
    attend_une_frappe();
    lit_immediat(c);
    // This line may be typed while the terminal is still in key mode: it must arrive whole.
    std::cout << "ligne=" << lit_ligne() << std::endl;
    std::cout << "ligne=" << lit_ligne() << std::endl;
    return 0;
  });
  ASSERT_TRUE(p.attendre("mode touche\r\n")) << p.ecran();
  p.ecrire("k");
  p.ecrire("abc\n");
  ASSERT_TRUE(p.attendre("ligne=abc\r\n")) << p.ecran();
  EXPECT_FALSE(en_mode_touche(p.modes()));
  p.ecrire("def\n");
  EXPECT_TRUE(p.attendre("ligne=def\r\n")) << p.ecran();
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 0) << *fin;
  EXPECT_EQ(occurrences(p.ecran(), "def\r\n"), 2u) << p.ecran();  // the echo and the child's line
}

TEST(console_terminal, une_question_sans_fin_de_ligne_est_vue_avant_l_attente) {
  pty p([] {
    std::cout << " Nom du fichier ? ";
    const std::string reponse = lit_ligne();
    std::cout << "reponse=" << reponse << std::endl;
    return 0;
  });
  ASSERT_TRUE(p.attendre(" Nom du fichier ? ")) << p.ecran();
  p.ecrire("lab.txt\n");
  EXPECT_TRUE(p.attendre("reponse=lab.txt")) << p.ecran();
}

// Reads one line (the terminal untouched), goes to key mode, then waits for a key and ends with
// std::exit so that the atexit handlers run.
int mode_touche_puis_sortie() {
  installe();
  lit_ligne();
  char c = 0;
  lit_immediat(c);
  std::cout << "mode touche" << std::endl;
  attend_une_frappe();
  std::exit(0);
}

struct facon_de_finir {
  const char* nom;
  std::function<void(pty&)> finir;
  bool par_signal;
  int signal;
};

TEST(console_terminal, les_modes_sont_rendus_a_chaque_sortie) {
  const facon_de_finir facons[] = {
      {"sortie normale", [](pty& p) { p.ecrire("q"); }, false, 0},
      {"SIGTERM", [](pty& p) { p.signaler(SIGTERM); }, true, SIGTERM},
      {"^C tape", [](pty& p) { p.ecrire("\x03"); }, true, SIGINT},
      {"SIGHUP", [](pty& p) { p.signaler(SIGHUP); }, true, SIGHUP},
      // Output to a pipe whose reader has gone.
      {"SIGPIPE", [](pty& p) { p.signaler(SIGPIPE); }, true, SIGPIPE},
  };
  for (const facon_de_finir& f : facons) {
    SCOPED_TRACE(f.nom);
    pty p(mode_touche_puis_sortie);
    // The child waits for its first line: the terminal is still as it was made.
    const termios initial = p.modes();
    ASSERT_FALSE(en_mode_touche(initial));
    p.ecrire("go\n");
    ASSERT_TRUE(p.attendre("mode touche\r\n")) << p.ecran();
    ASSERT_TRUE(en_mode_touche(p.modes()));
    f.finir(p);
    const auto fin = p.attendre_fin();
    ASSERT_TRUE(fin) << p.ecran();
    if (f.par_signal) {
      EXPECT_TRUE(fin->signale()) << *fin;
      EXPECT_EQ(fin->signal(), f.signal) << *fin;
    } else {
      EXPECT_EQ(fin->code(), 0) << *fin;
    }
    attend_meme_mode(p.modes(), initial);
  }
}

// Once the end in order is asked for, a signal ends the read waiting for a line as the end of
// the input does, the program goes on to its end, and dies there of the signal; the terminal is
// back in its mode from the signal on.
TEST(console_terminal, un_signal_pendant_la_fin_en_ordre_termine_l_entree_puis_le_programme) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    pty p([]() -> int {
      installe();
      char c = 0;
      lit_immediat(c);
      termine_en_ordre_sur_signal();
      std::cout << "pret" << std::endl;
      try {
        lit_ligne();
      } catch (const fin_entree&) {
        std::cout << "fin de l'entree" << std::endl;
      }
      std::cout << "suite" << std::endl;
      std::exit(0);
    });
    ASSERT_TRUE(p.attendre("pret\r\n")) << p.ecran();
    p.signaler(signal);
    EXPECT_TRUE(p.attendre("fin de l'entree\r\nsuite\r\n")) << p.ecran();
    const auto fin = p.attendre_fin();
    ASSERT_TRUE(fin) << p.ecran();
    EXPECT_TRUE(fin->signale() && fin->signal() == signal) << *fin;
    EXPECT_FALSE(en_mode_touche(p.modes()));
  }
}

TEST(console_terminal, un_second_signal_pendant_la_fin_en_ordre_tue_aussitot) {
  pty p([]() -> int {
    installe();
    termine_en_ordre_sur_signal();
    std::cout << "pret" << std::endl;
    try {
      lit_ligne();
    } catch (const fin_entree&) {
      std::cout << "fin de l'entree" << std::endl;
    }
    // An end in order that never comes.
    for (;;) ::pause();
  });
  ASSERT_TRUE(p.attendre("pret\r\n")) << p.ecran();
  p.signaler(SIGTERM);
  ASSERT_TRUE(p.attendre("fin de l'entree\r\n")) << p.ecran();
  p.signaler(SIGTERM);
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin) << p.ecran();
  EXPECT_TRUE(fin->signale() && fin->signal() == SIGTERM) << *fin;
}

TEST(console_terminal, fin_de_l_entree_leve_fin_entree_a_chaque_lecture) {
  pty p([] {
    installe();
    int fins = 0;
    const std::function<void()> lectures[] = {[] { lit_ligne(); },
                                              [] { lit_ligne(); },
                                              [] { lit_caractere(); },
                                              [] { saute_ligne(); },
                                              [] { lit_entier(); },
                                              [] {
                                                char c;
                                                lit_immediat(c);
                                              }};
    for (const auto& lecture : lectures) {
      try {
        lecture();
      } catch (const fin_entree&) {
        ++fins;
      }
    }
    std::cout << "fins=" << fins << std::endl;
    return 0;
  });
  // ^D at the start of a line: the terminal reports the end of input.
  p.ecrire("\x04");
  EXPECT_TRUE(p.attendre("fins=6")) << p.ecran();
  const auto fin = p.attendre_fin();
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->code(), 0) << *fin;
}

// Runs lecteur in a child whose standard input is a pipe holding entree; returns what it printed,
// with the terminal's "\r\n" turned back into "\n" (a lone CR stays).
std::string lu_depuis_un_tube(const std::string& entree, std::function<void()> lecteur,
                              bool fermer = true) {
  pty p([&] {
    int tube[2];
    if (::pipe(tube) != 0 || ::dup2(tube[0], STDIN_FILENO) < 0) return 71;
    ::close(tube[0]);
    if (::write(tube[1], entree.data(), entree.size()) != static_cast<ssize_t>(entree.size()))
      return 72;
    if (fermer) ::close(tube[1]);
    lecteur();
    std::cout << "<fin>" << std::endl;
    return 0;
  });
  EXPECT_TRUE(p.attendre("<fin>")) << p.ecran();
  const auto fin = p.attendre_fin();
  EXPECT_TRUE(fin && fin->code() == 0) << p.ecran();
  std::string texte;
  const std::string& ecran = p.ecran();
  for (std::size_t i = 0; i < ecran.size(); ++i)
    if (!(ecran[i] == '\r' && i + 1 < ecran.size() && ecran[i + 1] == '\n'))
      texte.push_back(ecran[i]);
  return texte.substr(0, texte.find("<fin>"));
}

TEST(console_tube, lit_immediat_sur_un_tube) {
  const std::string lu = lu_depuis_un_tube(
      "xy",
      [] {
        char c = 0;
        for (int i = 0; i < 3; ++i) {
          const bool disponible = lit_immediat(c);
          std::cout << (disponible ? c : '-');
        }
        std::cout << '\n';
      },
      false);
  EXPECT_EQ(lu, "xy-\n");
}

TEST(console_tube, lit_immediat_apres_la_fin_du_tube) {
  const std::string lu = lu_depuis_un_tube("a", [] {
    char c = 0;
    std::cout << lit_immediat(c) << c;
    try {
      lit_immediat(c);
      std::cout << " pas de fin";
    } catch (const fin_entree&) {
      std::cout << " fin_entree";
    }
  });
  EXPECT_EQ(lu, "1a fin_entree");
}

// A byte waiting, then none while the pipe stays open, then the end once it is closed: the wait
// says yes to the end too, which the next read raises.
TEST(console_tube, attend_touche_sur_un_tube) {
  const std::string lu = lu_depuis_un_tube(
      "x",
      [] {
        char c = 0;
        std::cout << attend_touche(std::chrono::milliseconds(0));
        lit_immediat(c);
        std::cout << c << attend_touche(std::chrono::milliseconds(20)) << '\n';
      },
      false);
  EXPECT_EQ(lu, "1x0\n");
  const std::string fin = lu_depuis_un_tube("", [] {
    char c = 0;
    std::cout << attend_touche(std::chrono::seconds(30));
    try {
      lit_immediat(c);
    } catch (const fin_entree&) {
      std::cout << " fin_entree";
    }
  });
  EXPECT_EQ(fin, "1 fin_entree");
}

// Prints what each read returned, one per line, and the name of what it raised.
void rapporte(const std::function<std::string()>& lecture) {
  try {
    const std::string lu = lecture();
    std::cout << '[' << lu << "]\n";
  } catch (const fin_entree&) {
    std::cout << "fin_entree\n";
  } catch (const erreur_donnees&) {
    std::cout << "erreur_donnees\n";
  }
}

std::string entier() { return std::to_string(lit_entier()); }
std::string caractere() { return std::string(1, lit_caractere()); }
std::string ligne() { return lit_ligne(); }

TEST(console_tube, lit_entier_format_libre) {
  struct cas {
    const char* entree;
    const char* attendu;  // the integer, then the character left after it
  };
  const cas table[] = {
      {"  \t\n 42x", "[42]\n[x]\n"},
      {"\r\n-17\r\n", "[-17]\nfin_entree\n"},
      {"+5 z", "[5]\n[ ]\n"},
      {"9223372036854775807", "[9223372036854775807]\nfin_entree\n"},
      {"-9223372036854775808 .", "[-9223372036854775808]\n[ ]\n"},
      {"9223372036854775808 .", "erreur_donnees\n[ ]\n"},
      {"abc", "erreur_donnees\n[a]\n"},
      {"- 5", "erreur_donnees\n[ ]\n"},
      {"12_3", "[12]\n[_]\n"},
      {" \n ", "fin_entree\nfin_entree\n"},
  };
  for (const cas& c : table) {
    EXPECT_EQ(lu_depuis_un_tube(c.entree,
                                [] {
                                  rapporte(entier);
                                  rapporte(caractere);
                                }),
              c.attendu)
        << '"' << c.entree << '"';
  }
}

TEST(console_tube, lit_ligne_tronque_et_jette_le_reste) {
  const std::string lu = lu_depuis_un_tube("abcdef\r\nxyz\n\na\rb\nsans fin", [] {
    rapporte([] { return lit_ligne(3); });
    for (int i = 0; i < 5; ++i) rapporte(ligne);
  });
  EXPECT_EQ(lu, "[abc]\n[xyz]\n[]\n[a\rb]\n[sans fin]\nfin_entree\n");
}

TEST(console_tube, lit_caractere_et_saute_ligne) {
  const std::string lu = lu_depuis_un_tube("\r\n\n z\nun\ndeux\ntrois\r\nquatre", [] {
    rapporte(caractere);
    rapporte(caractere);
    saute_ligne(3);
    rapporte(ligne);
    try {
      saute_ligne(2);
    } catch (const fin_entree&) {
      std::cout << "saute_ligne: fin_entree\n";
    }
  });
  EXPECT_EQ(lu, "[ ]\n[z]\n[trois]\nsaute_ligne: fin_entree\n");
}

}  // namespace
}  // namespace tolvek::console
