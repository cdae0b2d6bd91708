// The trace file's format, once: every text and line shape the game writes into the trace file,
// as the writers' functions (lines without their line end: the console guard ends each with
// CR LF) and as the reader's parsers. Each shape is described once, in format_trace.cpp, and
// both directions are made from that one description, so the writers and the replay cannot
// drift apart.
//
// Reading is strict: a line is accepted only when writing the values read gives it back, byte
// for byte (numbers without leading zeros, the blanks of aligned fields exactly).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/jeu.hpp"

namespace tolvek::format_trace {

// ---- What the lines carry. `ligne` is where the reader found the line (from 1); writers
// ignore it.

struct date_entete {
  naturel jour = 1;
  naturel mois = 1;
  naturel annee = 0;
};

struct entete {
  // The three 80-character name fields, trailing blanks included.
  std::string champ_tracage;
  std::string champ_labyrinthe;
  std::string champ_robots;
  date_entete date;
};

struct ligne_robot {
  std::size_t ligne = 0;
  t_nom_robot nom{};
  naturel numero = 0;
  naturel equipe = 0;
  t_coordonnees position{0, 0};
  t_message_robot genre = t_message_robot::avance;
};

struct en_tete_tour {
  std::size_t ligne = 0;  // the " NO TOUR :  n" line
  naturel numero = 0;
};

struct options {
  std::size_t ligne = 0;
  bool statistiques = false;
  t_tab_activation_message messages;
};

struct equipe_bilan {
  naturel equipe = 0;
  naturel robots = 0;
  naturel detruits = 0;
};

struct bilan {
  std::size_t ligne = 0;
  std::vector<equipe_bilan> equipes;
  naturel tours = 0;
};

struct rang_robot {
  std::size_t ligne = 0;
  naturel podium = 0;
  t_nom_robot nom{};
  naturel numero = 0;
  naturel equipe = 0;
  naturel detruits = 0;
  naturel duree_de_vie = 0;  // the turn of its destruction; 0 for a robot alive ("En vie")
};

struct rang_equipe {
  naturel podium = 0;
  naturel equipe = 0;
  naturel detruits = 0;
  naturel vivants = 0;
};

struct classement {
  std::size_t ligne = 0;
  std::vector<rang_robot> robots;
  std::vector<rang_equipe> equipes;
  bool robots_complets = false;  // the robot ranking ended: every robot is listed
  bool complet = false;          // the team ranking was reached
};

struct fin_partie {
  std::size_t ligne = 0;
};

// A team that decides by a script, in the block written right after the header when at least
// one team has one.
struct cerveau_equipe {
  naturel equipe = 0;
  std::string fichier;  // the script's name as given on the command line
};

// A robot characteristic changed in the debug menu, in the block written at the moment the new
// value is stored. `ligne` is the block's first line.
enum class caracteristique { energie, force, vision, vitesse };

struct modification_caracteristique {
  std::size_t ligne = 0;
  naturel numero = 0;
  caracteristique genre = caracteristique::energie;
  naturel valeur = 0;
};

// ---- Writers.

// The trace file's header, 11 lines.
std::vector<std::string> lignes_entete(const entete& e);
// d.m.yyyy, without leading zeros.
std::string image_date(const date_entete& date);

// The block of the scripted teams, in team order; nothing for none.
std::vector<std::string> lignes_cerveaux(const std::vector<cerveau_equipe>& cerveaux);

// The supervisor's turn header, 5 lines.
std::vector<std::string> lignes_entete_tour(naturel numero);

// A robot's message line as the console shows it; the trace's copy has one blank before it.
std::string ligne_robot_console(const ligne_robot& l);
std::string ligne_robot_trace(const ligne_robot& l);
std::string_view texte_message(t_message_robot genre);

// The option block: the statistics switch and every message kind.
std::vector<std::string> lignes_options(const options& o);

// The block of one characteristic's change.
std::vector<std::string> lignes_modification(const modification_caracteristique& m);

// The periodic summary: its console lines, then the trace's block around the same texts.
std::string ligne_bilan_equipe(const equipe_bilan& e);
std::string ligne_bilan_tours(naturel tours);
std::vector<std::string> lignes_bilan_trace(const bilan& b);

// The rankings: the line of each entry (the same on the console and in the trace), the texts
// the console shows around them, and the trace's whole block.
std::string ligne_rang_robot(const rang_robot& r);
std::string ligne_rang_equipe(const rang_equipe& r);
extern const std::string filet_classement;
extern const std::string titre_classement_robots;
extern const std::string titre_classement_equipes;
std::vector<std::string> lignes_classement_trace(const classement& c);

// The end block.
std::vector<std::string> lignes_fin();

// ---- Reader.

// A line the game does not write there. `ligne` is the line's number, from 1.
class erreur_trace : public std::runtime_error {
 public:
  erreur_trace(std::size_t ligne, const std::string& raison)
      : std::runtime_error("ligne " + std::to_string(ligne) + " : " + raison),
        ligne_(ligne),
        raison_(raison) {}
  std::size_t ligne() const { return ligne_; }
  const std::string& raison() const { return raison_; }

 private:
  std::size_t ligne_;
  std::string raison_;
};

// Where the reader takes the file's lines from, already split at their line ends.
class source_lignes {
 public:
  virtual ~source_lignes() = default;
  // The next line, without its line end; false at the end of the file.
  virtual bool lit(std::string& ligne) = 0;
  // Gives back the last line read: the next lit returns it again.
  virtual void remet() = 0;
  // The number of the last line read (0 before the first).
  virtual std::size_t numero() const = 0;
};

// The header; raises erreur_trace on a file that does not start with one.
entete lit_entete(source_lignes& source);

// The block of the scripted teams, when the next two lines begin one; otherwise nothing, the
// source having read up to two lines the caller must go back over. Raises erreur_trace on a
// block that begins as one and goes wrong.
std::optional<std::vector<cerveau_equipe>> lit_cerveaux(source_lignes& source);

using element = std::variant<en_tete_tour, ligne_robot, options, bilan, classement, fin_partie,
                             modification_caracteristique>;

// The next line or block of the body, empty lines between them skipped; nothing at the end of
// the file. A file that ends inside a block (a game killed while it wrote it) ends there too:
// the block is dropped, except a ranking whose robot lines are all there, which is given as it
// is. Any line the game does not write there raises erreur_trace.
std::optional<element> lit_element(source_lignes& source);

}  // namespace tolvek::format_trace
