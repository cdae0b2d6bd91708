#include "setup/dialogues.hpp"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

#include "formats/fin_programme.hpp"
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
  nom.ecrit(ligne.empty() ? nom_par_defaut : ligne);
}

// A directory opens like a file but cannot be read as one.
bool ouvre_en_lecture(std::ifstream& fichier, const t_nom_fichier& nom) {
  const std::string chemin = nom.nom();
  std::error_code erreur;
  if (std::filesystem::is_directory(chemin, erreur)) return false;
  fichier.open(chemin, std::ios::in | std::ios::binary);
  return fichier.is_open();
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
    console::saute_ligne();
    if (choix == 'o' || choix == 'O') return true;
    if (choix == 'n' || choix == 'N') return false;
    affiche_lignes({"", " Veuillez repondre par o ou n", ""});
  }
}

void ouvre_fichier_labyrinthe(std::ifstream& fichier_labyrinthe, t_nom_fichier& nom_fichier_lab) {
  saisie_nom_fichier(" Entrez le nom du fichier labyrinthe (defaut=lab.txt) :", nom_fichier_lab,
                     "lab.txt");
  if (!ouvre_en_lecture(fichier_labyrinthe, nom_fichier_lab)) {
    affiche_lignes({" Erreur :  Le fichier du labyrinthe n'existe pas ou le",
                    "           disque est corrompu!"});
    throw FIN_PROGRAMME();
  }
}

void ouvre_fichier_robots(std::ifstream& fichier_robots, t_nom_fichier& nom_fichier_robots,
                          std::ifstream& fichier_labyrinthe) {
  saisie_nom_fichier(" Entrez le nom du fichier des robots (defaut=robots.txt) :",
                     nom_fichier_robots, "robots.txt");
  if (!ouvre_en_lecture(fichier_robots, nom_fichier_robots)) {
    fichier_labyrinthe.close();
    affiche_lignes(
        {" Erreur :  Le fichier des robots n'existe pas ou le", "           disque est corrompu!"});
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
  std::tm local{};
  localtime_r(&maintenant, &local);
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

std::string image_date(const date_calendrier& date) {
  return std::to_string(date.jour) + "." + std::to_string(date.mois) + "." +
         std::to_string(date.annee);
}

void ecrit_entete_trace(p_afficher::fichier_texte& fichier,
                        const t_nom_fichier& nom_fichier_tracage,
                        const t_nom_fichier& nom_fichier_labyrinthe,
                        const t_nom_fichier& nom_fichier_robots, const date_calendrier& date) {
  const std::string filet = " " + std::string(79, '=');
  for (const std::string& ligne : {
           filet,
           " Fichier de tracage : " + nom_fichier_tracage.champ(),
           " Date               : " + image_date(date),
           std::string(),
           " Fichier labyrinthe de la partie : " + nom_fichier_labyrinthe.champ(),
           " Fichier des robots de la partie : " + nom_fichier_robots.champ(),
           std::string(),
           std::string(" Ce fichier de tracage contient les messages des robots ainsi que les "
                       "statist-"),
           std::string(" iques selon vos choix durant la partie. Ces choix seront notes dans le "
                       "fichier."),
           filet,
           std::string(),
       })
    p_afficher::put_line_dans_zone_reserv(fichier, ligne);
}

void cree_fichier_trace(p_afficher::fichier_texte& fichier_tracage,
                        t_nom_fichier& nom_fichier_tracage,
                        const t_nom_fichier& nom_fichier_labyrinthe,
                        const t_nom_fichier& nom_fichier_robots) {
  const date_calendrier date = date_du_jour();
  saisie_nom_fichier(" Entrez le nom du fichier de tracage (defaut=trace.txt) :",
                     nom_fichier_tracage, "trace.txt");
  // The trace never takes the place of an input file, whatever name or link leads to it.
  std::vector<p_afficher::identite_fichier> entrees;
  for (const t_nom_fichier* entree : {&nom_fichier_labyrinthe, &nom_fichier_robots})
    if (const auto id = p_afficher::identite(entree->nom())) entrees.push_back(*id);
  try {
    p_afficher::create(fichier_tracage, nom_fichier_tracage.nom(), entrees);
    {
      // The main program runs alone: the reservation is free, and is what the trace's writes take.
      p_afficher::zone_reservee zone;
      ecrit_entete_trace(fichier_tracage, nom_fichier_tracage, nom_fichier_labyrinthe,
                         nom_fichier_robots, date);
      // Flushed while still open, so a write failure leaves it open and the header is deleted.
      p_afficher::flush(fichier_tracage);
    }
    p_afficher::close(fichier_tracage);
  } catch (const p_afficher::erreur_fichier&) {
    affiche_lignes({" Erreur :  Impossible de creer le fichier de trace"});
    throw FIN_PROGRAMME();
  }
}

}  // namespace tolvek
