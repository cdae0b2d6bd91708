// A team's brain written in Lua: the script's text once for the whole game (programme_cerveau),
// and one interpreter per robot (cerveau_lua), created, used and destroyed by that robot's thread
// only, so robots share neither a Lua state nor a lock.
//
// The script defines a global function `decide(s)`, called once per turn with what the fixed
// rule knows (the table `s`, see remplit_situation in cerveau_lua.cpp and the README) and
// returning one of the five action names. It runs in a sandbox (base functions without file
// access or bytecode, string, table, math, utf8), with a budget of Lua instructions per call
// counted by the count hook, so the same on every machine and under any load, and a memory cap
// for the whole state. The top level runs once per robot under the same budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/arene_cerveau.hpp"
#include "engine/regle_decision.hpp"
#include "game/jeu.hpp"

struct lua_State;

namespace tolvek {

// Instructions per decision by default; regle.lua takes under 100 of them.
constexpr std::int64_t budget_cerveau_defaut = 100000;
// All of a robot's Lua state, its libraries included (about 20 KiB when fresh).
constexpr std::size_t memoire_cerveau_max = 96 * 1024;
// The name of the decision function.
constexpr const char* fonction_decision = "decide";

// A script that cannot be a brain: unreadable, a syntax error, no decision function, a top
// level that fails or runs over its budget. what() is the whole message, Lua's own kept.
class erreur_cerveau : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The script of one team, read once; shared read-only by the team's robots.
struct programme_cerveau {
  std::string fichier;  // as given on the command line: the name the messages use
  std::string source;
  std::int64_t budget = budget_cerveau_defaut;
};

// Reads `fichier` and runs it once in a fresh sandbox, as each robot will: raises
// erreur_cerveau when it cannot serve as a brain.
std::shared_ptr<const programme_cerveau> charge_programme(const std::string& fichier,
                                                          std::int64_t budget);

// Why a decision was not the script's.
enum class t_echec_cerveau : std::uint8_t {
  erreur,    // a Lua error, whatever its error object
  budget,    // more instructions than the budget
  memoire,   // the state's memory cap reached
  reponse,   // not one of the five action names
  interdite  // a pick-up with no generator under the robot
};
constexpr std::size_t nombre_echecs_cerveau = 5;

// What a robot knows when it decides, beyond what the fixed rule's situation holds.
struct t_connaissances_robot {
  t_situation_decision situation;
  std::int32_t numero = 0;
  t_coordonnees position{0, 0};
  t_direction direction = t_direction::nord;
  naturel energie = 0;
  naturel force = 0;
  naturel vision = 0;
  naturel vitesse = 0;
  std::int64_t tour = 0;
};

struct t_decision_cerveau {
  std::optional<t_action> action;  // none on a failure
  t_echec_cerveau echec = t_echec_cerveau::erreur;
  // "fichier:ligne: what went wrong", Lua's own message as it is for a Lua error.
  std::string raison;
};

// What a robot does when its brain fails: a left turn, which neither moves, shoots nor gains.
constexpr t_action action_de_secours = t_action::tourner_gauche;

class cerveau_lua {
 public:
  // Creates the robot's state and runs the script's top level; `graine` seeds the robot's own
  // generator (math.random). Raises erreur_cerveau when the top level fails. The state lives in
  // `arene` (arene_cerveau::taille bytes, see reserve_arenes) when given, else in a block of
  // its own.
  cerveau_lua(std::shared_ptr<const programme_cerveau> programme, std::uint64_t graine,
              std::byte* arene = nullptr);
  ~cerveau_lua();
  cerveau_lua(const cerveau_lua&) = delete;
  cerveau_lua& operator=(const cerveau_lua&) = delete;

  // One call of the decision function. Never raises for anything the script does.
  t_decision_cerveau decide(const t_connaissances_robot& k);

  const programme_cerveau& programme() const { return *programme_; }
  // Bytes the state holds now.
  std::size_t memoire() const { return memoire_; }

  // For the hook, the allocator and the random function: not part of the interface.
  struct interne;

 private:
  friend struct interne;
  void execute_haut_niveau();
  // Asks the CPU for what a decision reads first, all at once rather than one miss after
  // another: a robot's state is cold after the other robots of the turn have played.
  void anticipe() const;

  // What every decision reads first, together at the start of the object (anticipe asks for it).
  std::shared_ptr<const programme_cerveau> programme_;
  lua_State* L_ = nullptr;
  // Instructions counted in the hook's steps, across the robot's coroutines too.
  std::int64_t consommees_ = 0;
  std::int64_t pas_ = 1;
  std::size_t memoire_ = 0;
  bool memoire_refusee_ = false;
  bool budget_depasse_ = false;
  bool ferme_ = false;
  int reference_situation_ = 0;
  int reference_textes_ = 0;
  const char* actions_[5] = {};  // the action names, interned in the state, in t_action's order
  const void* fonction_connue_ = nullptr;  // the decision function definition_ describes
  // The situation table and the texts, in the arena: what anticipe asks for.
  std::size_t chaud_debut_ = 0;
  std::size_t chaud_fin_ = 0;
  arene_cerveau arene_;  // the state lives in it: closed before it goes
  // Filled inside Lua's calls, where nothing may throw: fixed buffers.
  char position_[160] = {};
  char raison_[240] = {};
  char definition_[160] = {};  // where the decision function is defined
  std::mt19937_64 hasard_;
};

// The seed of robot `numero`'s generator in a game of seed `graine_partie`.
std::uint64_t graine_robot(std::uint64_t graine_partie, std::int32_t numero);

// The name the script returns for an action, and the README's table.
const char* nom_action(t_action action);

}  // namespace tolvek
