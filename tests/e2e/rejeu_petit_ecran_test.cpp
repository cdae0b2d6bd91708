// The replay of a maze larger than the screen, on a real X server with a small screen (Xvfb of
// 320 x 240): the window opens, scaled down to fit, its title tells the turn, and the keys typed
// on it (digits then ENTER) take the replay to the turn they give.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "common/serveur_x.hpp"
#include "fixtures/trace_synthetique.hpp"

namespace tolvek {
namespace {

TEST(rejeu_petit_ecran, la_fenetre_tient_dans_l_ecran_et_va_au_tour_tape) {
  if (::access(essai::chemin_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb n'est pas installe";
  // 100 robots: a maze of 27 x 27 cells, a window of 305 x 305 pixels, taller than the screen.
  const essai::partie_synthetique partie = essai::partie_synthetique_de(100, 2, 30);
  essai::dossier_temporaire dossier;
  dossier.ecrit("lab.txt", partie.labyrinthe);
  dossier.ecrit("robots.txt", partie.robots);
  dossier.ecrit("trace.txt", partie.trace);
  essai::serveur_x serveur("320x240x24");
  ASSERT_FALSE(serveur.ecran().empty()) << "Xvfb n'a pas demarre";
  essai::client_x client(serveur.ecran());
  ASSERT_NE(client.d(), nullptr);
  essai::pty terminal(essai::pty::programme{TOLVEK_BINAIRE,
                                            dossier.chemin(),
                                            {"SDL_VIDEODRIVER=x11", "DISPLAY=" + serveur.ecran()},
                                            {"--rejouer", "trace.txt", "--vitesse", "1"}});
  const std::string dernier = std::to_string(partie.dernier_tour);
  const Window w = client.attendre_fenetre("tolveK - tour ", std::chrono::seconds(10));
  ASSERT_NE(w, 0u) << terminal.ecran();
  XWindowAttributes attributs{};
  ASSERT_TRUE(XGetWindowAttributes(client.d(), w, &attributs));
  EXPECT_LE(attributs.height, 240 - 40);
  EXPECT_LE(attributs.width, 320 - 10);
  EXPECT_EQ(attributs.width, attributs.height);
  EXPECT_GE(attributs.height, 190);
  EXPECT_EQ(terminal.ecran().find("Erreur"), std::string::npos) << terminal.ecran();

  const auto titre = [&](const std::string& attendu) {
    return client.attendre_titre(
        w, [&](const std::string& t) { return t == attendu; }, std::chrono::seconds(10));
  };
  // The first keys may come before the window has the focus: P is typed until the pause comes.
  bool pret = false;
  for (int essai = 0; essai < 20 && !pret; ++essai) {
    client.tape(w, XK_p);
    pret = terminal.attendre("Pause active\r\n", std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(pret) << terminal.ecran();
  ASSERT_TRUE(titre("tolveK - tour 0/" + dernier + " pause") ||
              titre("tolveK - tour 1/" + dernier + " pause"))
      << client.titre(w);
  const std::string en_pause = client.titre(w);
  client.tape(w, XK_2);
  client.tape(w, XK_1);
  EXPECT_TRUE(titre(en_pause + " -> 21")) << client.titre(w);
  client.tape(w, XK_Return);
  EXPECT_TRUE(titre("tolveK - tour 21/" + dernier + " pause")) << client.titre(w);
  ASSERT_TRUE(terminal.attendre(" Rejeu au tour 21/" + dernier + "\r\n")) << terminal.ecran();
  client.tape(w, XK_Escape);
  const auto fin = terminal.attendre_fin();
  ASSERT_TRUE(fin.has_value()) << terminal.ecran();
  EXPECT_TRUE(fin->sorti() && fin->code() == 0) << *fin << terminal.ecran();
  EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  EXPECT_EQ(essai::erreurs_x, 0) << essai::detail_erreurs_x;
}

}  // namespace
}  // namespace tolvek
