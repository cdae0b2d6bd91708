// tostring and string.format in the brains' sandbox name tables, functions and coroutines by a
// number in the order the script asks, never by their address, so the names are the same in
// every state and every run; __tostring and __name are kept, %p is refused.
#include "engine/noms_lua.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/cerveau_lua.hpp"

namespace tolvek {
namespace {

TEST(noms_lua, les_valeurs_a_adresse_ont_un_nom_numerote) {
  auto p = std::make_shared<programme_cerveau>();
  p->fichier = "noms.lua";
  p->source = R"(
    function decide(s)
      local a, b = {}, function() end
      local m = setmetatable({}, { __name = 'Robot' })
      local q = setmetatable({}, { __tostring = function() return 'q!' end })
      local ok, e = pcall(string.format, '%p', a)
      error(table.concat({ tostring(a), tostring(b), tostring(a), tostring(m), tostring(q),
                           tostring(nil), tostring(1.5), tostring(coroutine.create(b)),
                           string.format('%s|%5.3s|%d%%|%s|%s', a, m, 7, q, {}), e }, ' '), 0)
    end)";
  // Two states at once, at other addresses: the same names.
  cerveau_lua premier(p, 1);
  cerveau_lua second(p, 1);
  for (cerveau_lua* c : {&premier, &second}) {
    const t_decision_cerveau d = c->decide({});
    EXPECT_EQ(d.raison,
              "noms.lua:7: table: 1 function: 2 table: 1 Robot: 3 q! nil 1.5 thread: 4 "
              "table: 1|  Rob|7%|q!|table: 5 string.format : %p n'est pas permis");
  }
}

}  // namespace
}  // namespace tolvek
