// Closing the replay's window, as a window manager asks it (WM_DELETE_WINDOW), under a real X
// server: the replay ends there, with status 0 and the terminal back in its modes, whether the
// turns were still playing or the end awaited its last key.
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "common/serveur_x.hpp"
#include "e2e/fichiers_essai.hpp"
#include "e2e/trace_solo.hpp"

namespace tolvek {
namespace {

using namespace std::chrono_literals;
using essai::pty;

struct cas {
  const char* nom;
  const char* vitesse;  // 1: 3 s a turn, the replay still plays; 20: at the end at once
  const char* avant;    // on the terminal before the window is closed
};

class rejeu_fenetre_fermee : public testing::TestWithParam<cas> {};

TEST_P(rejeu_fenetre_fermee, termine_le_rejeu) {
  if (::access(essai::chemin_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb n'est pas installe";
  essai::serveur_x serveur;
  ASSERT_FALSE(serveur.ecran().empty()) << "Xvfb n'a pas demarre";
  essai::client_x client(serveur.ecran());
  ASSERT_NE(client.d(), nullptr);
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", essai::lab_une_piece);
  dossier.ecrit("robots.txt", essai::robots_seul);
  dossier.ecrit("trace.txt", essai::trace_de_solo(200));
  pty terminal(pty::programme{TOLVEK_BINAIRE,
                              dossier.chemin(),
                              {"SDL_VIDEODRIVER=x11", "DISPLAY=" + serveur.ecran()},
                              {"--rejouer", "trace.txt", "--vitesse", GetParam().vitesse}});
  const termios avant = terminal.modes();
  const Window w = client.attendre_fenetre("tolveK - tour ", 10s);
  ASSERT_NE(w, 0u) << terminal.ecran();
  ASSERT_TRUE(terminal.attendre(GetParam().avant)) << terminal.ecran();
  client.ferme(w);
  const auto fin = terminal.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << "le rejeu continue apres la fermeture de sa fenetre\n"
                               << terminal.ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == 0) << *fin << "\n" << terminal.ecran();
  const termios apres = terminal.modes();
  EXPECT_EQ(apres.c_lflag, avant.c_lflag);
  EXPECT_EQ(apres.c_iflag, avant.c_iflag);
  EXPECT_EQ(apres.c_cc[VMIN], avant.c_cc[VMIN]);
  EXPECT_EQ(apres.c_cc[VTIME], avant.c_cc[VTIME]);
  EXPECT_EQ(essai::erreurs_x, 0) << essai::detail_erreurs_x;
  // Closed while playing, it leaves there: it does not play on to the end.
  if (std::string(GetParam().vitesse) == "1") {
    EXPECT_EQ(terminal.ecran().find(" Fin du rejeu"), std::string::npos) << terminal.ecran();
  }
}

INSTANTIATE_TEST_SUITE_P(
    moments, rejeu_fenetre_fermee,
    testing::Values(cas{"pendant_les_tours", "1", "\r\n"},
                    cas{"a_la_fin", "20",
                        " Fin du rejeu : appuyez sur une touche pour quitter\r\n"}),
    [](const testing::TestParamInfo<cas>& info) { return std::string(info.param.nom); });

}  // namespace
}  // namespace tolvek
