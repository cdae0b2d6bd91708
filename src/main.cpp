/*
 * Turns the parsed command line into one action and returns that action's result as the process's
 * exit status. The parse result carries the data of each action, and a case copies what it needs
 * into the parameter type of the function it calls. A command line in error leaves the switch
 * instead and ends with the message and the usage text.
 */
#include <iostream>
#include <vector>

#include "cli/ligne_commande.hpp"
#include "game/limite_taille.hpp"
#include "replay/rejeu.hpp"
#include "serie/mode_partie.hpp"
#include "setup/tolvek.hpp"

int main(int argc, char** argv) {
  tolvek::limite_taille_comme_disque_plein();
  using tolvek::ligne_commande;
  const ligne_commande l = tolvek::analyse_ligne_commande(argc, argv);
  switch (l.quoi) {
    case ligne_commande::action::jouer: {
      std::vector<tolvek::choix_cerveau> cerveaux;
      for (const auto& c : l.cerveaux.equipes)
        cerveaux.push_back({.equipe = c.equipe, .fichier = c.fichier});
      // A budget the parser left empty becomes the default here.
      return tolvek::programme_principal(
          cerveaux, l.cerveaux.budget.value_or(tolvek::budget_cerveau_defaut), l.reproduire);
    }
    case ligne_commande::action::aide:
      std::cout << tolvek::usage();
      return 0;
    case ligne_commande::action::version:
      std::cout << ' ' << tolvek::version_tolvek << '\n';
      return 0;
    case ligne_commande::action::rejouer: {
      const tolvek::demande_rejeu& r = l.rejeu;
      return tolvek::rejeu::rejoue({.fichier_trace = r.fichier_trace,
                                    .dossier_images = r.dossier_images,
                                    .animation = r.animation,
                                    .labyrinthe = r.labyrinthe,
                                    .robots = r.robots,
                                    .depuis = r.depuis,
                                    .jusqu_a = r.jusqu_a,
                                    .pas = r.pas,
                                    .vitesse = r.vitesse.value_or(tolvek::vitesse_defaut),
                                    .ecraser = r.ecraser,
                                    .verifier = r.verifier,
                                    .silencieux = r.silencieux});
    }
    case ligne_commande::action::partie:
      return tolvek::serie::joue_sans_question(l.partie);
    // The one case that breaks instead of returning, to reach the lines below: they write to the
    // error stream, where help that was asked for goes to standard output.
    case ligne_commande::action::erreur:
      break;
  }
  std::cerr << l.erreur << '\n' << tolvek::usage();
  return tolvek::fin_sur_usage;
}
