// The replay's keys on the real program: typed on its terminal as a terminal sends them (escape
// sequences for the keys that type no character), and typed on its window under a real X server
// (Xvfb, keys through XTEST), where the window's title tells the turn.
#include <gtest/gtest.h>
#include <termios.h>

#include <string>
#include <vector>

#include "common/dossier_temporaire.hpp"
#include "common/pty.hpp"
#include "common/serveur_x.hpp"
#include "e2e/fichiers_essai.hpp"
#include "e2e/trace_solo.hpp"

namespace tolvek {
namespace {

using essai::pty;

class rejeu_touches : public testing::Test {
 protected:
  rejeu_touches() {
    dossier.ecrit("lab.txt", essai::lab_une_piece);
    dossier.ecrit("robots.txt", essai::robots_seul);
    dossier.ecrit("trace.txt", essai::trace_de_solo(200));
  }
  std::unique_ptr<pty> lance(std::vector<std::string> environnement) {
    // The slowest level: a turn lasts 3 s, so the keys find the replay where they put it.
    return std::make_unique<pty>(pty::programme{TOLVEK_BINAIRE,
                                                dossier.chemin(),
                                                std::move(environnement),
                                                {"--rejouer", "trace.txt", "--vitesse", "1"}});
  }
  void termine(pty& terminal) {
    const auto fin = terminal.attendre_fin();
    ASSERT_TRUE(fin.has_value()) << terminal.ecran();
    EXPECT_TRUE(fin->sorti() && fin->code() == 0) << *fin << terminal.ecran();
    EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), tcflag_t{ICANON | ECHO});
  }

  essai::dossier_temporaire dossier;
};

TEST_F(rejeu_touches, au_terminal) {
  auto terminal = lance({"SDL_VIDEODRIVER=dummy"});
  struct cas {
    std::string touches;
    std::string ecran;  // what follows on the screen
  };
  const std::vector<cas> table = {
      {"P", "Pause active\r\n"},
      {"\x1b[H", " Rejeu au tour 0/201\r\n"},
      {"\x1b[C", essai::ligne_de_solo(1)},
      {" ", essai::ligne_de_solo(2)},
      {"\x1bOC", essai::ligne_de_solo(3)},
      {"\x1b[D", " Rejeu au tour 2/201\r\n"},
      {"b", " Rejeu au tour 1/201\r\n"},
      {"\x1bOD", " Rejeu au tour 0/201\r\n"},
      {"B", " Deja au debut du rejeu :  tour 0/201\r\n"},
      {"\x1b[6~", " Rejeu au tour 50/201\r\n"},
      {"\x1b[6~", " Rejeu au tour 100/201\r\n"},
      {"\x1b[5~", " Rejeu au tour 50/201\r\n"},
      {"\x1b[1~", " Rejeu au tour 0/201\r\n"},
      {"\x1b[A", " Touches accessibles(rejeu):\r\n"},
      {"-", " Deja vitesse minimum :  vitesse 1/20\r\n"},
      {"+", " Augmentation de vitesse :  vitesse 2/20\r\n"},
      // Digits then ENTER (CR or LF, as the terminal sends it) go to the turn they give; a turn
      // the replay does not have is said; another key forgets the digits.
      {"137\r", " Rejeu au tour 137/201\r\n"},
      {"9\n", " Rejeu au tour 9/201\r\n"},
      {"0202\r", " Pas de tour 202 dans le rejeu :  tours 0 a 201\r\n"},
      {"4x", " Touches accessibles(rejeu):\r\n"},
      {"\r-", " Diminution de vitesse :  vitesse 1/20\r\n"},
      {"+", " Augmentation de vitesse :  vitesse 2/20\r\n"},
      // The end: the rankings, how the game ended, and the last key awaited.
      {"\x1b[F", " Rejeu au tour 201/201\r\n"},
      {"", " CLASSEMENT ROBOTS\r\n"},
      {"",
       " Fin de la partie au tour 201 : l'equipe 1 gagne\r\n"
       " Fin du rejeu : appuyez sur une touche pour quitter\r\n"},
      // A key that goes back returns into the game; End comes back to the end.
      {"\x1b[D", " Rejeu au tour 200/201\r\n"},
      {"\x1b[4~", " Rejeu au tour 201/201\r\n"},
      {"", " Fin du rejeu : appuyez sur une touche pour quitter\r\n"},
      // From the end too, digits go back into the game.
      {"12\r", " Rejeu au tour 12/201\r\n"},
      {"\x1b[F", " Rejeu au tour 201/201\r\n"},
      {"", " Fin du rejeu : appuyez sur une touche pour quitter\r\n"},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(testing::PrintToString(c.touches));
    terminal->ecrire(c.touches);
    ASSERT_TRUE(terminal->attendre(c.ecran)) << terminal->ecran();
  }
  // Esc alone leaves.
  terminal->ecrire("\x1b");
  termine(*terminal);
}

TEST_F(rejeu_touches, echap_seule_quitte_en_cours_de_partie) {
  auto terminal = lance({"SDL_VIDEODRIVER=dummy"});
  terminal->ecrire("P");
  ASSERT_TRUE(terminal->attendre("Pause active\r\n")) << terminal->ecran();
  terminal->ecrire("\x1b");
  termine(*terminal);
  EXPECT_EQ(terminal->ecran().find(" Fin du rejeu"), std::string::npos);
}

TEST_F(rejeu_touches, dans_la_fenetre) {
  if (::access(essai::chemin_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb n'est pas installe";
  essai::serveur_x serveur;
  ASSERT_FALSE(serveur.ecran().empty()) << "Xvfb n'a pas demarre";
  essai::client_x client(serveur.ecran());
  ASSERT_NE(client.d(), nullptr);
  auto terminal = lance({"SDL_VIDEODRIVER=x11", "DISPLAY=" + serveur.ecran()});
  const Window w = client.attendre_fenetre("tolveK - tour ", std::chrono::seconds(10));
  ASSERT_NE(w, 0u) << terminal->ecran();
  const auto titre = [&](const std::string& attendu) {
    return client.attendre_titre(
        w, [&](const std::string& t) { return t == attendu; }, std::chrono::seconds(10));
  };
  // The first keys may come before the window's input context has the focus: a key that only
  // prints the help is typed until the help comes.
  bool pret = false;
  for (int essai = 0; essai < 20 && !pret; ++essai) {
    client.tape(w, XK_Up);
    pret = terminal->attendre(" Touches accessibles(rejeu):\r\n", std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(pret) << terminal->ecran();
  struct cas {
    KeySym touche;
    std::string titre;
    std::string ecran;  // what follows on the terminal, if anything
  };
  const std::vector<cas> table = {
      {XK_p, "", "Pause active\r\n"},
      {XK_Home, "tolveK - tour 0/201 pause", " Rejeu au tour 0/201\r\n"},
      {XK_Right, "tolveK - tour 1/201 pause", essai::ligne_de_solo(1)},
      {XK_space, "tolveK - tour 2/201 pause", essai::ligne_de_solo(2)},
      {XK_Left, "tolveK - tour 1/201 pause", " Rejeu au tour 1/201\r\n"},
      {XK_b, "tolveK - tour 0/201 pause", " Rejeu au tour 0/201\r\n"},
      {XK_Next, "tolveK - tour 50/201 pause", " Rejeu au tour 50/201\r\n"},
      {XK_Prior, "tolveK - tour 0/201 pause", " Rejeu au tour 0/201\r\n"},
      // The digits typed show in the title until ENTER.
      {XK_1, "tolveK - tour 0/201 pause -> 1", ""},
      {XK_6, "tolveK - tour 0/201 pause -> 16", ""},
      {XK_Return, "tolveK - tour 16/201 pause", " Rejeu au tour 16/201\r\n"},
      {XK_2, "tolveK - tour 16/201 pause -> 2", ""},
      {XK_KP_Enter, "tolveK - tour 2/201 pause", " Rejeu au tour 2/201\r\n"},
      {XK_plus, "", " Augmentation de vitesse :  vitesse 2/20\r\n"},
      {XK_KP_Subtract, "", " Diminution de vitesse :  vitesse 1/20\r\n"},
      {XK_End, "tolveK - tour 201/201 fin", " Fin de la partie au tour 201 : l'equipe 1 gagne\r\n"},
  };
  for (const cas& c : table) {
    SCOPED_TRACE(XKeysymToString(c.touche));
    client.tape(w, c.touche);
    if (!c.titre.empty()) {
      EXPECT_TRUE(titre(c.titre)) << client.titre(w);
    }
    ASSERT_TRUE(terminal->attendre(c.ecran)) << terminal->ecran();
  }
  client.tape(w, XK_Escape);
  termine(*terminal);
  EXPECT_EQ(essai::erreurs_x, 0) << essai::detail_erreurs_x;
}

}  // namespace
}  // namespace tolvek
