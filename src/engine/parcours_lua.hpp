// `next` and `pairs` for the brains' sandbox, in an order that does not change from one run to the
// next. Lua's own order follows the table's hash layout: string keys are hashed with a seed each
// state draws from its address, the stack's and the clock, and other keys by their address, so two
// runs of the same game, same seed and same order of robots, would see keys in different orders
// and a script could decide differently: a game that no longer replays move for move.
//
// Here the keys come sorted: numbers by value, then strings byte by byte, then false and true,
// then every other key (tables, functions, coroutines) by type and, among one type, by address:
// only that last group keeps an order that may vary between runs. Each traversal sorts the table's
// keys once, when it starts (next with nil), and keeps them in a table of its own, which counts in
// the state's memory and, by its comparisons, in the decision's budget; a key removed during the
// traversal is skipped, one added is not visited (assigning a new key during a traversal is already
// undefined in Lua).
#pragma once

struct lua_State;

namespace tolvek {

// Called with the work a traversal does in C (keys sorted, searched), in instructions, so that
// the budget bounds it as it bounds the script's own; it may raise a Lua error.
using facture_parcours = void (*)(lua_State* L, long long instructions);

// Replaces the global `next` and `pairs` of the state, whose base and table libraries are open,
// in protected mode: it allocates.
void installe_parcours_ordonne(lua_State* L, facture_parcours facture);

}  // namespace tolvek
