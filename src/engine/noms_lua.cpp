#include "engine/noms_lua.hpp"

#include <cctype>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace tolvek {

namespace {

// Runs inside Lua's calls, which unwind with longjmp: nothing here has a destructor or throws.

// The registry's key of the names given: value -> number (weak keys), and at 0 the last number.
char cle_noms = 0;

bool a_une_adresse(lua_State* L, int i) {
  switch (lua_type(L, i)) {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA:
      return true;
    default:
      return false;
  }
}

// Pushes the name of the value at `i` (absolute index), which has an address and no __tostring.
void pousse_nom(lua_State* L, int i) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &cle_noms);
  const int noms = lua_gettop(L);
  lua_pushvalue(L, i);
  lua_Integer numero = 0;
  if (lua_rawget(L, noms) == LUA_TNUMBER) {
    numero = lua_tointeger(L, -1);
  } else {
    lua_rawgeti(L, noms, 0);
    numero = lua_tointeger(L, -1) + 1;
    lua_pop(L, 1);
    lua_pushinteger(L, numero);
    lua_rawseti(L, noms, 0);
    lua_pushvalue(L, i);
    lua_pushinteger(L, numero);
    lua_rawset(L, noms);
  }
  lua_pop(L, 1);
  if (luaL_getmetafield(L, i, "__name") == LUA_TSTRING) {
    lua_pushfstring(L, "%s: %I", lua_tostring(L, -1), numero);
    lua_remove(L, -2);
  } else {
    if (lua_gettop(L) > noms) lua_pop(L, 1);
    lua_pushfstring(L, "%s: %I", luaL_typename(L, i), numero);
  }
  lua_remove(L, noms);
}

bool sans_tostring(lua_State* L, int i) {
  if (luaL_getmetafield(L, i, "__tostring") == LUA_TNIL) return true;
  lua_pop(L, 1);
  return false;
}

int nomme(lua_State* L) {
  luaL_checkany(L, 1);
  lua_settop(L, 1);
  if (a_une_adresse(L, 1) && sans_tostring(L, 1)) {
    pousse_nom(L, 1);
    return 1;
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, 1, 1);
  return 1;
}

int formate(lua_State* L) {
  std::size_t longueur = 0;
  const char* f = luaL_checklstring(L, 1, &longueur);
  const char* fin = f + longueur;
  int argument = 1;
  for (const char* c = f; c < fin; ++c) {
    if (*c != '%') continue;
    if (++c < fin && *c == '%') continue;
    while (c < fin && std::strchr("-+ #0123456789.", *c) != nullptr) ++c;
    if (c == fin) break;  // Lua's own format says what is wrong
    ++argument;
    if (*c == 'p') return luaL_error(L, "string.format : %%p n'est pas permis");
    if (*c == 's' && argument <= lua_gettop(L) && a_une_adresse(L, argument) &&
        sans_tostring(L, argument)) {
      pousse_nom(L, argument);
      lua_replace(L, argument);
    }
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

}  // namespace

void installe_noms_sans_adresse(lua_State* L) {
  lua_newtable(L);
  lua_createtable(L, 0, 1);
  lua_pushliteral(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &cle_noms);
  lua_getglobal(L, "tostring");
  lua_pushcclosure(L, nomme, 1);
  lua_setglobal(L, "tostring");
  lua_getglobal(L, "string");
  lua_getfield(L, -1, "format");
  lua_pushcclosure(L, formate, 1);
  lua_setfield(L, -2, "format");
  lua_pop(L, 1);
}

}  // namespace tolvek
