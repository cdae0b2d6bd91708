#include "engine/parcours_lua.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace tolvek {

namespace {

// Runs inside Lua's calls, which unwind with longjmp: nothing here has a destructor or throws.

// The registry's key of the table of traversals: table -> { sorted keys, position }.
char cle_parcours = 0;

int rang_type(int type) {
  switch (type) {
    case LUA_TNUMBER:
      return 0;
    case LUA_TSTRING:
      return 1;
    case LUA_TBOOLEAN:
      return 2;
    default:
      return 3 + type;
  }
}

// Whether the value at `a` comes before the one at `b` (absolute indices): a total order on keys.
bool avant(lua_State* L, int a, int b) {
  const int ta = lua_type(L, a), tb = lua_type(L, b);
  if (ta != tb) return rang_type(ta) < rang_type(tb);
  switch (ta) {
    case LUA_TNUMBER:
      // Keys are never NaN; integers and floats compare by value.
      return lua_compare(L, a, b, LUA_OPLT) != 0;
    case LUA_TSTRING: {
      std::size_t la = 0, lb = 0;
      const char* sa = lua_tolstring(L, a, &la);
      const char* sb = lua_tolstring(L, b, &lb);
      const int c = std::memcmp(sa, sb, std::min(la, lb));
      return c < 0 || (c == 0 && la < lb);
    }
    case LUA_TBOOLEAN:
      return lua_toboolean(L, a) < lua_toboolean(L, b);
    default:
      return std::less<>()(lua_topointer(L, a), lua_topointer(L, b));
  }
}

int compare(lua_State* L) {
  lua_pushboolean(L, avant(L, 1, 2));
  return 1;
}

// Upvalues of the sorted next: the budget's account and Lua's own table.sort, kept from the
// script, which may replace the global one.
constexpr int facture_en_haut = 1;
constexpr int tri_en_haut = 2;

void facture(lua_State* L, lua_Integer instructions) {
  const auto f =
      reinterpret_cast<facture_parcours>(lua_touserdata(L, lua_upvalueindex(facture_en_haut)));
  f(L, instructions);
}

// The keys of the table at 1, sorted, as a new table pushed on the stack.
void trie_cles(lua_State* L) {
  lua_newtable(L);
  const int cles = lua_gettop(L);
  lua_Integer n = 0;
  lua_pushnil(L);
  while (lua_next(L, 1) != 0) {
    lua_pop(L, 1);
    lua_pushvalue(L, -1);
    lua_rawseti(L, cles, ++n);
  }
  // The key collection, then about n log n comparisons, each worth an instruction.
  lua_Integer comparaisons = n;
  for (lua_Integer m = n; m > 1; m /= 2) comparaisons += n;
  facture(L, comparaisons);
  if (n < 2) return;
  lua_pushvalue(L, lua_upvalueindex(tri_en_haut));
  lua_pushvalue(L, cles);
  lua_pushcfunction(L, compare);
  lua_call(L, 2, 0);
}

// The first position of the sorted keys at `cles` whose key comes after the value at `k`.
lua_Integer apres(lua_State* L, int cles, int k) {
  lua_Integer bas = 1, haut = static_cast<lua_Integer>(lua_rawlen(L, cles)) + 1;
  while (bas < haut) {
    const lua_Integer milieu = bas + (haut - bas) / 2;
    lua_rawgeti(L, cles, milieu);
    const bool apres_k = avant(L, k, lua_gettop(L));
    lua_pop(L, 1);
    if (apres_k)
      haut = milieu;
    else
      bas = milieu + 1;
  }
  return bas;
}

// A traversal of the table at 1 begun now: its keys sorted at `cles`, its table at `cles` + 1,
// kept in the table of traversals at `parcours`.
int commence(lua_State* L, int parcours) {
  trie_cles(L);
  const int cles = lua_gettop(L);
  lua_createtable(L, 2, 0);
  lua_pushvalue(L, cles);
  lua_rawseti(L, cles + 1, 1);
  lua_pushvalue(L, 1);
  lua_pushvalue(L, cles + 1);
  lua_rawset(L, parcours);
  return cles;
}

int suivant(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);
  lua_rawgetp(L, LUA_REGISTRYINDEX, &cle_parcours);
  const int parcours = lua_gettop(L);
  lua_Integer position = 0;
  int cles = 0;
  int etat = 0;  // the traversal's table
  lua_pushvalue(L, 1);
  if (lua_isnil(L, 2) || lua_rawget(L, parcours) == LUA_TNIL) {
    // Begun with next(t, nil), or else not begun by it: the keys sorted now.
    lua_pop(L, 1);
    cles = commence(L, parcours);
    etat = cles + 1;
    if (!lua_isnil(L, 2)) position = apres(L, cles, 2) - 1;
  } else {
    etat = lua_gettop(L);
    lua_rawgeti(L, etat, 1);
    cles = lua_gettop(L);
    lua_rawgeti(L, etat, 2);
    const lua_Integer derniere = lua_tointeger(L, -1);
    lua_pop(L, 1);
    // Where the last step stopped, or else (another traversal of the same table began since)
    // where the key falls among the sorted ones.
    lua_rawgeti(L, cles, derniere);
    const bool meme = derniere > 0 && lua_rawequal(L, -1, 2);
    lua_pop(L, 1);
    if (!meme) facture(L, 1 + static_cast<lua_Integer>(lua_rawlen(L, cles)) / 64);
    position = meme ? derniere : apres(L, cles, 2) - 1;
  }
  const auto n = static_cast<lua_Integer>(lua_rawlen(L, cles));
  for (lua_Integer i = position + 1; i <= n; ++i) {
    lua_rawgeti(L, cles, i);
    lua_pushvalue(L, -1);
    if (lua_rawget(L, 1) != LUA_TNIL) {
      lua_pushinteger(L, i);
      lua_rawseti(L, etat, 2);
      return 2;
    }
    lua_pop(L, 2);  // removed during the traversal
  }
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  lua_rawset(L, parcours);
  lua_pushnil(L);
  return 1;
}

int continue_paires(lua_State*, int, lua_KContext) { return 3; }

// pairs as Lua's own, __pairs honoured, with the sorted next.
int paires(lua_State* L) {
  luaL_checkany(L, 1);
  if (luaL_getmetafield(L, 1, "__pairs") == LUA_TNIL) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushnil(L);
  } else {
    lua_pushvalue(L, 1);
    lua_callk(L, 1, 3, 0, continue_paires);
  }
  return 3;
}

}  // namespace

void installe_parcours_ordonne(lua_State* L, facture_parcours f) {
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &cle_parcours);
  lua_pushlightuserdata(L, reinterpret_cast<void*>(f));
  lua_getglobal(L, "table");
  lua_getfield(L, -1, "sort");
  lua_remove(L, -2);
  lua_pushcclosure(L, suivant, 2);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "next");
  lua_pushcclosure(L, paires, 1);
  lua_setglobal(L, "pairs");
}

}  // namespace tolvek
