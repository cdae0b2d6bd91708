// tostring and string.format for the brains' sandbox, without addresses. Lua names a table, a
// function or a coroutine by its address ("table: 0x55d0c3a2f6e0"), which changes from one run to
// the next: a script that compared or hashed such names would decide differently in two runs of
// the same game with the same seed. Here such a value without __tostring is named by its type (or
// its __name) and a number given in the order the script first asks for a name: "table: 1",
// "function: 2", the same in every run. string.format's %s names them so too, and %p, an address
// itself, is refused.
#pragma once

struct lua_State;

namespace tolvek {

// Replaces the global tostring and string.format of the state, whose base and string libraries
// are open, in protected mode: it allocates.
void installe_noms_sans_adresse(lua_State* L);

}  // namespace tolvek
