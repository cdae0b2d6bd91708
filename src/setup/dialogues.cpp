/*
 * Asks the questions that come before a game and opens or creates the files they name. The maze
 * must be opened before the robots file, whose dialogue closes it on failure, and both names must
 * be known before the trace is created, since they are compared with its own. File errors are
 * printed here and then become FIN_PROGRAMME, which carries no message to the main program.
 */
#include "setup/dialogues.hpp"

#include <ctime>
#include <iostream>
#include <vector>

#include "formats/fin_programme.hpp"
#include "formats/format_trace.hpp"
#include "game/console.hpp"

namespace tolvek {

namespace {

void affiche_lignes(std::initializer_list<std::string_view> lignes) {
  for (std::string_view ligne : lignes) std::cout << ligne << '\n';
}

// The name question: the typed name over the field, or the default name for ENTER alone.
void saisie_nom_fichier(std::string_view question, t_nom_fichier& nom,
                        std::string_view nom_par_defaut) {
  std::cout << question << "\n > ";
  const std::string ligne = console::lit_ligne(t_nom_fichier::longueur);
  // Both choices are views, one on ligne and one on the caller's default, so ligne has to live
  // until ecrit returns.
  nom.ecrit(ligne.empty() ? nom_par_defaut : ligne);
}

}  // namespace

void presentation() {
  affiche_lignes({
      " @@######################################################@@",
      " @@                       Tolvek                         @@",
      " @@######################################################@@",
      "",
      " Bienvenue dans Tolvek !",
      " Pour demarrer une partie, il est necessaire que vous fas-",
      " siez differents choix.",
      "",
  });
}

void banniere_saisie_fichiers() {
  affiche_lignes({
      " ==------------------------------------------------------==",
      " ==                 Saisie des fichiers                  ==",
      " ==------------------------------------------------------==",
      "",
      " Si vous pressez sur la touche ENTER lors de la saisie des",
      " noms des fichiers, les noms par defaut seront choisis.",
      "",
  });
}

bool reponse_oui_non(std::string_view question) {
  for (;;) {
    std::cout << question;
    const char choix = console::lit_caractere();
    // The rest of the line is dropped, so that "oui" counts as o and its "ui" is not taken as the
    // answer to the next question.
    console::saute_ligne();
    if (choix == 'o' || choix == 'O') return true;
    if (choix == 'n' || choix == 'N') return false;
    affiche_lignes({"", " Veuillez repondre par o ou n", ""});
  }
}

// The error is shown before FIN_PROGRAMME replaces it, because the main program's handler for
// FIN_PROGRAMME only closes the files and waits for ENTER. Letting the original exception through
// would reach another handler, which prints it itself.
void ouvre_fichier_labyrinthe(fichier_entree& fichier_labyrinthe, t_nom_fichier& nom_fichier_lab) {
  saisie_nom_fichier(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :", nom_fichier_lab,
                     "lab.txt");
  try {
    fichier_labyrinthe.ouvre(nom_fichier_lab.nom(), "du labyrinthe");
  } catch (const erreur_fichier_entree& e) {
    e.affiche(std::cout);
    throw FIN_PROGRAMME();
  }
}

void ouvre_fichier_robots(fichier_entree& fichier_robots, t_nom_fichier& nom_fichier_robots,
                          fichier_entree& fichier_labyrinthe) {
  saisie_nom_fichier(" Entrez le nom du fichier des robots (defaut=robots.txt) :",
                     nom_fichier_robots, "robots.txt");
  try {
    fichier_robots.ouvre(nom_fichier_robots.nom(), "des robots");
  } catch (const erreur_fichier_entree& e) {
    // The maze file was opened by the previous dialogue. The main program's clean-up tests is_open
    // first, so closing it here does not lead to a second close.
    fichier_labyrinthe.close();
    e.affiche(std::cout);
    throw FIN_PROGRAMME();
  }
}

bool saisie_choix_tracage() {
  return reponse_oui_non(
      " Voulez-vous une trace de la partie dans un fichier\n"
      " texte (ralentit l'execution!) (o/n) ? ");
}

date_calendrier date_du_jour() {
  const std::time_t maintenant = std::time(nullptr);
  // localtime_r fills this local structure instead of the static one that localtime shares between
  // callers. Months count from 0 and years from 1900, hence the additions: tm_mon 2 and tm_year
  // 100 give month 3 of 2000.
  std::tm local{};
  localtime_r(&maintenant, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

std::string image_date(const date_calendrier& date) {
  return format_trace::image_date({.jour = date.jour, .mois = date.mois, .annee = date.annee});
}

void ecrit_entete_trace(p_afficher::fichier_texte& fichier,
                        const t_nom_fichier& nom_fichier_tracage,
                        const t_nom_fichier& nom_fichier_labyrinthe,
                        const t_nom_fichier& nom_fichier_robots, const date_calendrier& date,
                        const std::vector<format_trace::cerveau_equipe>& cerveaux) {
  // The header takes each name through champ(), whereas the files are opened through nom(). The
  // caller must already hold the console reservation, which covers both loops, so the header and
  // the block of scripts are written under a single hold.
  const format_trace::entete entete{
      .champ_tracage = nom_fichier_tracage.champ(),
      .champ_labyrinthe = nom_fichier_labyrinthe.champ(),
      .champ_robots = nom_fichier_robots.champ(),
      .date = {.jour = date.jour, .mois = date.mois, .annee = date.annee}};
  for (const std::string& ligne : format_trace::lignes_entete(entete))
    p_afficher::put_line_dans_zone_reserv(fichier, ligne);
  for (const std::string& ligne : format_trace::lignes_cerveaux(cerveaux))
    p_afficher::put_line_dans_zone_reserv(fichier, ligne);
}

void cree_fichier_trace(p_afficher::fichier_texte& fichier_tracage,
                        t_nom_fichier& nom_fichier_tracage,
                        const t_nom_fichier& nom_fichier_labyrinthe,
                        const t_nom_fichier& nom_fichier_robots,
                        const std::vector<format_trace::cerveau_equipe>& cerveaux) {
  // Read before the question, so the header bears the day the dialogue began even if the answer
  // comes after midnight.
  const date_calendrier date = date_du_jour();
  saisie_nom_fichier(" Entrez le nom du fichier de tracage (defaut=trace.txt) :",
                     nom_fichier_tracage, "trace.txt");
  // The trace never takes the place of an input file, whatever name or link leads to it.
  std::vector<p_afficher::identite_fichier> entrees;
  // Pointers, because a braced list of the names themselves would copy them. A name for which
  // identite gives nothing adds no entry to compare with.
  for (const t_nom_fichier* entree : {&nom_fichier_labyrinthe, &nom_fichier_robots})
    if (const auto id = p_afficher::identite(entree->nom())) entrees.push_back(*id);
  try {
    p_afficher::create(fichier_tracage, nom_fichier_tracage.nom(), entrees);
    {
      // The main program runs alone: the reservation is free, and is what the trace's writes take.
      p_afficher::zone_reservee zone;
      ecrit_entete_trace(fichier_tracage, nom_fichier_tracage, nom_fichier_labyrinthe,
                         nom_fichier_robots, date, cerveaux);
      // Flushed while still open, so a write failure leaves it open and the header is deleted.
      p_afficher::flush(fichier_tracage);
    }
    // Reached only once the header has been flushed. The closed state is what tells the main
    // program's clean-up to keep the file: it deletes a trace it finds still open.
    p_afficher::close(fichier_tracage);
  } catch (const p_afficher::erreur_fichier&) {
    // One message for a failure to create, write, flush or close. By now unwinding has released
    // the reservation, and the file is left as the failure left it, for the main program to deal
    // with.
    affiche_lignes({" Erreur :  Impossible de creer le fichier de trace"});
    throw FIN_PROGRAMME();
  }
}

}  // namespace tolvek
