#include "engine/cerveau_lua.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/noms_lua.hpp"
#include "engine/parcours_lua.hpp"
#include "engine/pile_cerveau.hpp"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace tolvek {

// The texts a decision pushes, made once per state and kept in a table of the registry: pushing
// them from there costs no lookup of the string, and the answer is matched by pointer.
enum mot : int {
  m_case = 1,
  m_distance,
  m_robot_vu,
  m_equipe_vue,
  m_attaque,
  m_cote_attaque,
  m_avances,
  m_numero,
  m_equipe,
  m_x,
  m_y,
  m_direction,
  m_energie,
  m_force,
  m_vision,
  m_vitesse,
  m_tour,
  m_libre,
  m_mur,
  m_generateur,
  m_epave,
  m_nord,
  m_est,
  m_sud,
  m_ouest,
  m_avancer,
  m_tirer_devant,
  m_tourner_droite,
  m_tourner_gauche,
  m_prendre_generateur,
  m_decide,
  m_fin
};
constexpr const char* textes[m_fin] = {"",
                                       "case",
                                       "distance",
                                       "robot_vu",
                                       "equipe_vue",
                                       "attaque",
                                       "cote_attaque",
                                       "avances",
                                       "numero",
                                       "equipe",
                                       "x",
                                       "y",
                                       "direction",
                                       "energie",
                                       "force",
                                       "vision",
                                       "vitesse",
                                       "tour",
                                       "libre",
                                       "mur",
                                       "generateur",
                                       "epave",
                                       "nord",
                                       "est",
                                       "sud",
                                       "ouest",
                                       "avancer",
                                       "tirer_devant",
                                       "tourner_droite",
                                       "tourner_gauche",
                                       "prendre_generateur",
                                       fonction_decision};
// In the order of t_action.
constexpr mot textes_actions[] = {m_tirer_devant, m_avancer, m_tourner_gauche, m_tourner_droite,
                                  m_prendre_generateur};
static_assert(static_cast<int>(t_action::tirer_devant) == 0 &&
              static_cast<int>(t_action::prendre_generateur) == 4);

// Everything below runs inside Lua's calls, which unwind with longjmp: no C++ object with a
// destructor may live across a call that can raise, and nothing here throws.
struct cerveau_lua::interne {
  static cerveau_lua& de(lua_State* L) {
    return **static_cast<cerveau_lua**>(lua_getextraspace(L));
  }

  // "fichier:ligne" of the innermost Lua function running, into the object's buffer.
  static void note_position(lua_State* L, cerveau_lua& c, int depuis) {
    lua_Debug ar;
    for (int niveau = depuis; niveau < 64 && lua_getstack(L, niveau, &ar); ++niveau) {
      if (lua_getinfo(L, "Sl", &ar) == 0 || ar.currentline <= 0) continue;
      std::snprintf(c.position_, sizeof c.position_, "%s:%d", ar.short_src, ar.currentline);
      return;
    }
  }

  static void* alloue(void* ud, void* ptr, std::size_t ancienne, std::size_t nouvelle) {
    auto& c = *static_cast<cerveau_lua*>(ud);
    const std::size_t avant = ptr ? ancienne : 0;
    if (nouvelle == 0) {
      c.arene_.realloue(ptr, ancienne, 0);
      c.memoire_ -= avant;
      return nullptr;
    }
    if (nouvelle > avant && c.memoire_ - avant + nouvelle > memoire_cerveau_max) {
      if (!c.memoire_refusee_ && c.L_ && !c.ferme_) note_position(c.L_, c, 0);
      c.memoire_refusee_ = true;
      return nullptr;
    }
    void* p = c.arene_.realloue(ptr, ancienne, nouvelle);
    if (p) c.memoire_ = c.memoire_ - avant + nouvelle;
    return p;
  }

  // Every pas_ instructions of any of the state's threads; coroutines inherit it.
  static void crochet(lua_State* L, lua_Debug* ar) {
    cerveau_lua& c = de(L);
    c.consommees_ += c.pas_;
    if (!c.budget_depasse_ && c.consommees_ <= c.programme_->budget) return;
    if (!c.budget_depasse_) {
      c.budget_depasse_ = true;
      if (lua_getinfo(L, "Sl", ar) != 0 && ar->currentline > 0)
        std::snprintf(c.position_, sizeof c.position_, "%s:%d", ar->short_src, ar->currentline);
    }
    // From here every instruction raises, so no pcall of the script can go on running.
    lua_sethook(L, crochet, LUA_MASKCOUNT, 1);
    luaL_error(L, "budget de %I instructions depasse",
               static_cast<lua_Integer>(c.programme_->budget));
  }

  // Work done in C for the script, counted as instructions of its budget.
  static void facture(lua_State* L, long long instructions) {
    cerveau_lua& c = de(L);
    c.consommees_ += instructions;
    if (c.consommees_ <= c.programme_->budget) return;
    if (!c.budget_depasse_) {
      c.budget_depasse_ = true;
      note_position(L, c, 0);
    }
    lua_sethook(L, crochet, LUA_MASKCOUNT, 1);
    luaL_error(L, "budget de %I instructions depasse",
               static_cast<lua_Integer>(c.programme_->budget));
  }

  // The message handler: keeps Lua's message, names an error object that is not one.
  static int gestionnaire(lua_State* L) {
    cerveau_lua& c = de(L);
    if (c.position_[0] == 0) note_position(L, c, 1);
    if (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER) {
      // Lua's message as it is; one raised without its place (error(m, 0)) gets it in front.
      const char* message = lua_tostring(L, 1);
      const char* fin_fichier = std::strrchr(c.position_, ':');
      const auto longueur = static_cast<std::size_t>(fin_fichier ? fin_fichier - c.position_ : 0);
      if (longueur == 0 || std::strncmp(message, c.position_, longueur) == 0)
        std::snprintf(c.raison_, sizeof c.raison_, "%s", message);
      else
        std::snprintf(c.raison_, sizeof c.raison_, "%s: %s", c.position_, message);
    } else {
      std::snprintf(c.raison_, sizeof c.raison_, "%s: objet d'erreur de type %s (pas un texte)",
                    c.position_[0] ? c.position_ : c.programme_->fichier.c_str(),
                    luaL_typename(L, 1));
    }
    return 1;
  }

  // math.random as Lua's: [0,1), [1,m] or [m,n], from the robot's own generator.
  static int hasard(lua_State* L) {
    cerveau_lua& c = de(L);
    const std::uint64_t tirage = c.hasard_();
    lua_Integer bas = 1, haut = 0;
    switch (lua_gettop(L)) {
      case 0:
        lua_pushnumber(L, static_cast<lua_Number>(tirage >> 11) * 0x1.0p-53);
        return 1;
      case 1:
        haut = luaL_checkinteger(L, 1);
        break;
      case 2:
        bas = luaL_checkinteger(L, 1);
        haut = luaL_checkinteger(L, 2);
        break;
      default:
        return luaL_error(L, "wrong number of arguments");
    }
    luaL_argcheck(L, bas <= haut, lua_gettop(L), "interval is empty");
    const auto etendue = static_cast<std::uint64_t>(haut) - static_cast<std::uint64_t>(bas);
    const std::uint64_t r = etendue == ~std::uint64_t{0} ? tirage : tirage % (etendue + 1);
    const std::uint64_t valeur = static_cast<std::uint64_t>(bas) + r;
    lua_pushinteger(L, static_cast<lua_Integer>(valeur));
    return 1;
  }

  // load of text chunks only, whatever mode is asked.
  static int charge_texte(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    if (n >= 2)
      lua_pushvalue(L, 2);
    else
      lua_pushnil(L);
    lua_pushliteral(L, "t");
    if (n >= 4) lua_pushvalue(L, 4);
    lua_call(L, n >= 4 ? 4 : 3, LUA_MULTRET);
    return lua_gettop(L) - n;
  }

  // setmetatable without finalizers: Lua runs __gc with the hooks off, so no budget would
  // bound one.
  static int metatable_sans_gc(lua_State* L) {
    if (lua_type(L, 2) == LUA_TTABLE) {
      lua_pushliteral(L, "__gc");
      if (lua_rawget(L, 2) != LUA_TNIL)
        return luaL_error(L, "setmetatable : le champ __gc n'est pas permis");
      lua_pop(L, 1);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
  }

  // string.rep of an empty text copies nothing n times: Lua's loop runs anyway, outside any
  // count, so it is answered here.
  static int repete(lua_State* L) {
    std::size_t l = 0, lsep = 0;
    luaL_checklstring(L, 1, &l);
    luaL_checkinteger(L, 2);
    luaL_optlstring(L, 3, "", &lsep);
    if (l + lsep == 0) {
      lua_pushliteral(L, "");
      return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
  }

  // table.move over more elements than any table the memory cap allows: Lua's loop moves
  // absent elements without allocating, so no cap would stop it.
  static int deplace(lua_State* L) {
    const lua_Integer f = luaL_checkinteger(L, 2);
    const lua_Integer e = luaL_checkinteger(L, 3);
    if (e >= f && static_cast<lua_Unsigned>(e) - static_cast<lua_Unsigned>(f) >= (1u << 16))
      return luaL_error(L, "table.move : plus de 65536 elements");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
  }

  static void enveloppe(lua_State* L, const char* table, const char* nom, lua_CFunction f) {
    lua_getglobal(L, table);
    lua_getfield(L, -1, nom);
    lua_pushcclosure(L, f, 1);
    lua_setfield(L, -2, nom);
    lua_pop(L, 1);
  }

  // collectgarbage("count") alone: a script may read its memory, not steer the collector.
  static int compte_memoire(lua_State* L) {
    const char* option = luaL_optstring(L, 1, "count");
    if (std::strcmp(option, "count") != 0)
      return luaL_error(L, "collectgarbage : seule l'option \"count\" est permise");
    lua_pushnumber(L, static_cast<lua_Number>(lua_gc(L, LUA_GCCOUNT, 0)) +
                          static_cast<lua_Number>(lua_gc(L, LUA_GCCOUNTB, 0)) / 1024.0);
    return 1;
  }

  static void retire(lua_State* L, const char* table, const char* nom) {
    lua_getglobal(L, table);
    lua_pushnil(L);
    lua_setfield(L, -2, nom);
    lua_pop(L, 1);
  }

  // The sandbox, built in protected mode (it allocates).
  static int prepare(lua_State* L) {
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_COLIBNAME, luaopen_coroutine, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_settop(L, 0);
    // No file, no printing over the game's console, no control of the collector.
    for (const char* nom : {"dofile", "loadfile", "print", "warn", "require"}) {
      lua_pushnil(L);
      lua_setglobal(L, nom);
    }
    lua_pushcfunction(L, compte_memoire);
    lua_setglobal(L, "collectgarbage");
    lua_getglobal(L, "load");
    lua_pushcclosure(L, charge_texte, 1);
    lua_setglobal(L, "load");
    lua_getglobal(L, "setmetatable");
    lua_pushcclosure(L, metatable_sans_gc, 1);
    lua_setglobal(L, "setmetatable");
    // No bytecode out; no pattern matching, whose time inside C no count hook bounds.
    for (const char* nom : {"dump", "find", "match", "gmatch", "gsub"}) retire(L, "string", nom);
    retire(L, "math", "randomseed");
    // Keys in an order, and names for tables and functions, that are the same on every run, so a
    // game with a fixed seed replays.
    installe_parcours_ordonne(L, facture);
    installe_noms_sans_adresse(L);
    enveloppe(L, "string", "rep", repete);
    enveloppe(L, "table", "move", deplace);
    lua_getglobal(L, "math");
    lua_pushcfunction(L, hasard);
    lua_setfield(L, -2, "random");
    lua_pop(L, 1);
    // The situation table, refilled at each decision, then the texts: the part of the arena that
    // every decision reads, asked for ahead (anticipe).
    de(L).chaud_debut_ = de(L).arene_.utilise();
    lua_createtable(L, 0, 20);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    de(L).reference_situation_ = reference;
    lua_createtable(L, m_fin, 0);
    for (int i = 1; i < m_fin; ++i) {
      lua_pushstring(L, textes[i]);
      lua_rawseti(L, -2, i);
    }
    for (std::size_t a = 0; a < std::size(textes_actions); ++a) {
      lua_rawgeti(L, -1, textes_actions[a]);
      de(L).actions_[a] = lua_tostring(L, -1);
      lua_pop(L, 1);
    }
    const int reference_textes = luaL_ref(L, LUA_REGISTRYINDEX);
    de(L).reference_textes_ = reference_textes;
    de(L).chaud_fin_ = de(L).arene_.utilise();
    return 0;
  }

  static int haut_niveau(lua_State* L) {
    cerveau_lua& c = de(L);
    const programme_cerveau& p = *c.programme_;
    lua_pushliteral(L, "@");
    lua_pushlstring(L, p.fichier.data(), p.fichier.size());
    lua_concat(L, 2);
    if (luaL_loadbufferx(L, p.source.data(), p.source.size(), lua_tostring(L, -1), "t") != LUA_OK)
      return lua_error(L);
    lua_call(L, 0, 0);
    lua_pushglobaltable(L);
    lua_pushstring(L, fonction_decision);
    if (lua_rawget(L, -2) != LUA_TFUNCTION)
      return luaL_error(L, "%s : la fonction %s n'est pas definie", c.programme_->fichier.c_str(),
                        fonction_decision);
    return 0;
  }

  static mot image_direction(t_direction d) {
    switch (d) {
      case t_direction::nord:
        return m_nord;
      case t_direction::est:
        return m_est;
      case t_direction::sud:
        return m_sud;
      case t_direction::ouest:
        return m_ouest;
    }
    return m_nord;
  }

  static mot image_case(const t_case& c) {
    if (c.aspect_physique == t_aspect_physique::mur) return m_mur;
    if (c.objet_statique == t_objet_statique::generateur) return m_generateur;
    if (c.objet_statique == t_objet_statique::robot_detruis) return m_epave;
    return m_libre;
  }

  // The situation table at -1, the texts' table at `tx`.
  static void champ(lua_State* L, int tx, mot nom, lua_Integer valeur) {
    lua_rawgeti(L, tx, nom);
    lua_pushinteger(L, valeur);
    lua_rawset(L, -3);
  }
  static void champ_texte(lua_State* L, int tx, mot nom, std::optional<mot> valeur) {
    lua_rawgeti(L, tx, nom);
    if (valeur)
      lua_rawgeti(L, tx, *valeur);
    else
      lua_pushnil(L);
    lua_rawset(L, -3);
  }
  static void champ_ou_rien(lua_State* L, int tx, mot nom, bool present, lua_Integer valeur) {
    lua_rawgeti(L, tx, nom);
    if (present)
      lua_pushinteger(L, valeur);
    else
      lua_pushnil(L);
    lua_rawset(L, -3);
  }

  static void remplit_situation(lua_State* L, int tx, const t_connaissances_robot& k) {
    const t_situation_decision& s = k.situation;
    champ_texte(L, tx, m_case, image_case(s.case_vue));
    champ(L, tx, m_distance, s.distance);
    champ_ou_rien(L, tx, m_robot_vu, s.case_vue.no_robot != 0, s.case_vue.no_robot);
    champ_ou_rien(L, tx, m_equipe_vue, s.case_vue.no_robot != 0, s.equipe_vue);
    lua_rawgeti(L, tx, m_attaque);
    lua_pushboolean(L, s.est_attaque);
    lua_rawset(L, -3);
    champ_texte(
        L, tx, m_cote_attaque,
        s.est_attaque ? std::optional<mot>(image_direction(s.direction_attaque)) : std::nullopt);
    champ(L, tx, m_avances, s.compteur_avance);
    champ(L, tx, m_numero, k.numero);
    champ(L, tx, m_equipe, s.equipe);
    champ(L, tx, m_x, k.position.x);
    champ(L, tx, m_y, k.position.y);
    champ_texte(L, tx, m_direction, image_direction(k.direction));
    champ(L, tx, m_energie, k.energie);
    champ(L, tx, m_force, k.force);
    champ(L, tx, m_vision, k.vision);
    champ(L, tx, m_vitesse, k.vitesse);
    champ(L, tx, m_tour, k.tour);
  }

  // Returns the action's rank, or -1 with the answer described in raison_.
  static int appel_decision(lua_State* L) {
    cerveau_lua& c = de(L);
    const auto& k = *static_cast<const t_connaissances_robot*>(lua_touserdata(L, 1));
    lua_rawgeti(L, LUA_REGISTRYINDEX, c.reference_textes_);
    const int tx = lua_gettop(L);
    lua_pushglobaltable(L);
    lua_rawgeti(L, tx, m_decide);
    if (lua_rawget(L, -2) != LUA_TFUNCTION)
      return luaL_error(L, "la fonction %s n'est plus definie", fonction_decision);
    // Where the function is defined, for the failures that have no line of their own: looked up
    // again only when the script has put another function there.
    if (lua_topointer(L, -1) != c.fonction_connue_) {
      lua_Debug ar;
      lua_pushvalue(L, -1);
      lua_getinfo(L, ">S", &ar);
      std::snprintf(c.definition_, sizeof c.definition_, "%s:%d", ar.short_src, ar.linedefined);
      c.fonction_connue_ = lua_topointer(L, -1);
      // Kept from the collector while it is the one described, so no other can take its place.
      lua_pushvalue(L, -1);
      lua_rawsetp(L, LUA_REGISTRYINDEX, &c.fonction_connue_);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, c.reference_situation_);
    remplit_situation(L, tx, k);
    lua_call(L, 1, 1);
    if (lua_type(L, -1) == LUA_TSTRING) {
      // Short strings are interned: the answer is one of the names when it is the same string.
      const char* reponse = lua_tostring(L, -1);
      for (std::size_t a = 0; a < std::size(textes_actions); ++a)
        if (reponse == c.actions_[a]) {
          lua_pushinteger(L, static_cast<lua_Integer>(a));
          return 1;
        }
      std::snprintf(c.raison_, sizeof c.raison_, "reponse \"%.60s\" : pas une action", reponse);
    } else {
      std::snprintf(c.raison_, sizeof c.raison_, "reponse de type %s : pas une action",
                    luaL_typename(L, -1));
    }
    lua_pushinteger(L, -1);
    return 1;
  }

  // Calls `f` with `ud` in protected mode; its status, one value left on the stack.
  static int protege(cerveau_lua& c, lua_CFunction f, void* ud) {
    lua_State* L = c.L_;
    lua_settop(L, 0);
    lua_pushcfunction(L, gestionnaire);
    lua_pushcfunction(L, f);
    lua_pushlightuserdata(L, ud);
    return lua_pcall(L, 1, 1, 1);
  }

  static void debut_appel(cerveau_lua& c) {
    c.consommees_ = 0;
    c.budget_depasse_ = false;
    c.memoire_refusee_ = false;
    c.position_[0] = 0;
    c.raison_[0] = 0;
    lua_sethook(c.L_, crochet, LUA_MASKCOUNT, static_cast<int>(c.pas_));
  }
};

const char* nom_action(t_action action) {
  switch (action) {
    case t_action::avancer:
      return "avancer";
    case t_action::tirer_devant:
      return "tirer_devant";
    case t_action::tourner_droite:
      return "tourner_droite";
    case t_action::tourner_gauche:
      return "tourner_gauche";
    case t_action::prendre_generateur:
      return "prendre_generateur";
  }
  return "";
}

std::uint64_t graine_robot(std::uint64_t graine_partie, std::int32_t numero) {
  // splitmix64 of the pair: neighbouring robots get unrelated streams.
  std::uint64_t z = graine_partie + static_cast<std::uint64_t>(numero) * 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

cerveau_lua::cerveau_lua(std::shared_ptr<const programme_cerveau> programme, std::uint64_t graine,
                         std::byte* arene)
    : programme_(std::move(programme)), arene_(arene), hasard_(graine) {
  pas_ = std::clamp<std::int64_t>(programme_->budget / 100, 1, 1000);
  L_ = lua_newstate(interne::alloue, this);
  if (!L_) throw erreur_cerveau(programme_->fichier + " : memoire insuffisante pour le cerveau");
  *static_cast<cerveau_lua**>(lua_getextraspace(L_)) = this;
  try {
    execute_haut_niveau();
  } catch (...) {
    ferme_ = true;
    lua_close(L_);
    throw;
  }
}

void cerveau_lua::execute_haut_niveau() {
  interne::debut_appel(*this);
  if (interne::protege(*this, interne::prepare, nullptr) != LUA_OK)
    throw erreur_cerveau(programme_->fichier + " : memoire insuffisante pour le cerveau");
  interne::debut_appel(*this);
  const int statut = interne::protege(*this, interne::haut_niveau, nullptr);
  if (statut == LUA_OK) return;
  const std::string ou = position_[0] ? position_ : programme_->fichier;
  if (budget_depasse_)
    throw erreur_cerveau(ou + ": budget de " + std::to_string(programme_->budget) +
                         " instructions depasse au chargement");
  if (statut == LUA_ERRMEM || memoire_refusee_)
    throw erreur_cerveau(ou + ": memoire du cerveau epuisee (" +
                         std::to_string(memoire_cerveau_max / 1024) + " Kio) au chargement");
  // A refusal of the chunk itself (a binary one) does not name the file: it is put in front.
  const std::string raison = raison_;
  if (raison.starts_with(programme_->fichier)) throw erreur_cerveau(raison);
  throw erreur_cerveau(programme_->fichier + ": " +
                       (raison.empty() ? "erreur au chargement" : raison));
}

cerveau_lua::~cerveau_lua() {
  // Finalizers the script left run at the close: under a spent budget they stop at once.
  budget_depasse_ = true;
  ferme_ = true;
  lua_sethook(L_, interne::crochet, LUA_MASKCOUNT, 1);
  lua_close(L_);
}

void cerveau_lua::anticipe() const {
  arene_.anticipe(chaud_debut_, chaud_fin_);
  // The object's first lines (what decide reads and the buffers it clears) and the Lua thread.
  const auto* objet = reinterpret_cast<const char*>(this);
  for (int i = 0; i < 3; ++i) __builtin_prefetch(objet + 64 * i);
  __builtin_prefetch(position_);
  __builtin_prefetch(raison_);
  const auto* etat = reinterpret_cast<const char*>(L_);
  for (int i = 0; i < 4; ++i) __builtin_prefetch(etat + 64 * i);
}

t_decision_cerveau cerveau_lua::decide(const t_connaissances_robot& k) {
  anticipe();
  interne::debut_appel(*this);
  const int statut =
      interne::protege(*this, interne::appel_decision, const_cast<t_connaissances_robot*>(&k));
  const lua_Integer rang = statut == LUA_OK ? lua_tointeger(L_, -1) : -1;
  lua_settop(L_, 0);
  t_decision_cerveau d;
  // Built only for a failure: a decision that succeeds allocates nothing.
  const auto ou = [this] { return position_[0] ? std::string(position_) : programme_->fichier; };
  if (budget_depasse_) {
    d.echec = t_echec_cerveau::budget;
    d.raison = ou() + ": budget de " + std::to_string(programme_->budget) + " instructions depasse";
  } else if (statut == LUA_ERRMEM || memoire_refusee_) {
    d.echec = t_echec_cerveau::memoire;
    d.raison = ou() + ": memoire du cerveau epuisee (" +
               std::to_string(memoire_cerveau_max / 1024) + " Kio)";
  } else if (statut != LUA_OK) {
    d.echec = t_echec_cerveau::erreur;
    d.raison = raison_[0] ? std::string(raison_) : ou() + ": erreur";
  } else if (rang < 0) {
    d.echec = t_echec_cerveau::reponse;
    d.raison = std::string(definition_) + ": " + raison_;
  } else if (static_cast<t_action>(rang) == t_action::prendre_generateur &&
             !(k.situation.case_vue.objet_statique == t_objet_statique::generateur &&
               k.situation.distance == 0)) {
    // The fixed rule never picks up where there is nothing to pick up: neither may a script.
    d.echec = t_echec_cerveau::interdite;
    d.raison = std::string(definition_) + ": prendre_generateur sans generateur sous le robot";
  } else {
    d.action = static_cast<t_action>(rang);
    return d;
  }
  return d;
}

std::shared_ptr<const programme_cerveau> charge_programme(const std::string& fichier,
                                                          std::int64_t budget) {
  auto programme = std::make_shared<programme_cerveau>();
  programme->fichier = fichier;
  programme->budget = budget;
  std::error_code code;
  if (std::filesystem::is_directory(fichier, code))
    throw erreur_cerveau(fichier + " : c'est un dossier");
  std::FILE* flux = std::fopen(fichier.c_str(), "rb");
  if (!flux) throw erreur_cerveau(fichier + " : " + std::strerror(errno));
  // On the heap: the program must also start under a small stack.
  std::vector<char> tampon(65536);
  std::size_t lus = 0;
  while ((lus = std::fread(tampon.data(), 1, tampon.size(), flux)) > 0)
    programme->source.append(tampon.data(), lus);
  const bool echec = std::ferror(flux) != 0;
  const int erreur = errno;
  std::fclose(flux);
  if (echec) throw erreur_cerveau(fichier + " : " + std::strerror(erreur));
  // One robot's state, created and closed: the script's own failures show before any game. On
  // a robot's stack, not the caller's, which may be too small for the script's nested calls.
  sur_pile_cerveau([&] { const cerveau_lua essai(programme, 0); });
  return programme;
}

}  // namespace tolvek
