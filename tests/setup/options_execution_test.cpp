/*
 * Runs the options dialogue in a child process with typed answers and compares its whole screen
 * with one expected text. The options returned exist only in the child, so the body prints them as
 * a last line, and that single comparison covers both dialogue and result.
 */
#include "setup/options_execution.hpp"

#include <gtest/gtest.h>

#include <iostream>

#include "session_terminal.hpp"

namespace tolvek {
namespace {

using essai::dans_un_terminal;

// Starts with a newline because the typed one is not echoed, which leaves the cursor on the
// question's line.
const std::string refus = "\n Veuillez repondre par o ou n\n\n";

TEST(options_execution, sept_questions_de_messages_dans_l_ordre_des_genres) {
  const auto s = dans_un_terminal(
      [] {
        const options_execution o = saisie_options_execution();
        std::cout << "<statistiques " << o.active_statistique << " debug " << o.active_debug
                  << " messages";
        for (t_message_robot genre : genres_message) std::cout << ' ' << o.filtre_messages[genre];
        std::cout << ">" << std::endl;
        return 0;
      },
      // Statistics: a refused answer first; then debug no; then the seven kinds.
      " o\noui\nn\nO\nn\no\nN\n\no\nn\nO\n");
  ASSERT_TRUE(s.fin && s.fin->code() == 0) << s.ecran;
  // " o" is refused and "oui" gives 1, then "n" gives debug 0. The empty line after "N" brings
  // neither a refusal nor a repeated question: the "o" that follows it answers FUT_ATTAQUE.
  EXPECT_EQ(s.ecran,
            "\n"
            " ==------------------------------------------------------==\n"
            " ==              Saisie des options d'execution          ==\n"
            " ==------------------------------------------------------==\n"
            "\n"
            " Desirez-vous activer les statistiques (o/n) ? " +
                refus +
                " Desirez-vous activer les statistiques (o/n) ? "
                " Desirez-vous activer le mode debug (o/n) ? "
                "\n"
                " Vous allez choisir (par o ou n) quels messages les robots\n"
                " peuvent afficher dans la console (ainsi que dans le fich-\n"
                " ier de tracage)\n"
                "\n"
                " message AVANCE ? "
                " message TIRE_DEVANT ? "
                " message TOURNE_DROITE ? "
                " message TOURNE_GAUCHE ? "
                " message FUT_ATTAQUE ? "
                " message PREND_GENERATEUR ? "
                " message EST_DETRUIT ? "
                "<statistiques 1 debug 0 messages 1 0 1 0 1 0 1>\n");
}

}  // namespace
}  // namespace tolvek
