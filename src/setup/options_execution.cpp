/*
 * Asks the start-up questions in a fixed order, statistics, debug mode, then one per message kind,
 * and returns the answers together. reponse_oui_non repeats a question until it gets o or n, so
 * each answer stored was really typed.
 */
#include "setup/options_execution.hpp"

#include <iostream>
#include <string>

#include "setup/dialogues.hpp"

namespace tolvek {

options_execution saisie_options_execution() {
  options_execution options;
  std::cout << "\n"
               " ==------------------------------------------------------==\n"
               " ==              Saisie des options d'execution          ==\n"
               " ==------------------------------------------------------==\n"
               "\n";
  options.active_statistique = reponse_oui_non(" Desirez-vous activer les statistiques (o/n) ? ");
  options.active_debug = reponse_oui_non(" Desirez-vous activer le mode debug (o/n) ? ");
  std::cout << "\n"
               " Vous allez choisir (par o ou n) quels messages les robots\n"
               " peuvent afficher dans la console (ainsi que dans le fich-\n"
               " ier de tracage)\n"
               "\n";
  // genres_message sets both which kinds are asked about and their order; a kind absent from it
  // would keep its initial value in the filter.
  for (t_message_robot genre : genres_message)
    options.filtre_messages[genre] =
        reponse_oui_non(" message " + std::string(image(genre)) + " ? ");
  return options;
}

}  // namespace tolvek
