// next and pairs in the brains' sandbox: keys in sorted order, the same in every state of every
// run (Lua's own order follows a hash seed each state draws), traversals that remove keys, nest
// or start from any key, __pairs honoured, and the sorting done in C billed to the budget.
#include "engine/parcours_lua.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/cerveau_lua.hpp"

namespace tolvek {
namespace {

std::shared_ptr<const programme_cerveau> programme(const std::string& source,
                                                   std::int64_t budget = budget_cerveau_defaut) {
  auto p = std::make_shared<programme_cerveau>();
  p->fichier = "parcours.lua";
  p->source = source;
  p->budget = budget;
  return p;
}

// What the script's decide raised with error(texte, 0), after its "parcours.lua:N: ".
std::string texte_leve(cerveau_lua& c) {
  const t_decision_cerveau d = c.decide({});
  EXPECT_EQ(d.echec, t_echec_cerveau::erreur) << d.raison;
  const std::size_t fin = d.raison.find(": ");
  return fin == std::string::npos ? d.raison : d.raison.substr(fin + 2);
}

std::string texte_leve(const std::string& source) {
  cerveau_lua c(programme(source), 1);
  return texte_leve(c);
}

TEST(parcours_lua, les_cles_viennent_triees) {
  EXPECT_EQ(texte_leve(R"(
    local t = { [3] = 1, [1] = 1, [2.5] = 1, b = 1, a = 1, [true] = 1, [false] = 1, ab = 1,
                [-1] = 1, [''] = 1, B = 1 }
    function decide(s)
      local vues = {}
      for k in pairs(t) do vues[#vues + 1] = tostring(k) end
      local par_next, k = {}, next(t)
      while k ~= nil do par_next[#par_next + 1] = tostring(k) k = next(t, k) end
      error(table.concat(vues, ' ') .. ' | ' .. table.concat(par_next, ' '), 0)
    end)"),
            "-1 1 2.5 3  B a ab b false true | -1 1 2.5 3  B a ab b false true");
}

TEST(parcours_lua, parcours_qui_retire_s_imbrique_ou_part_d_une_cle) {
  EXPECT_EQ(texte_leve(R"(
    function decide(s)
      local t = { a = 1, b = 2, c = 3, d = 4 }
      local croises = 0
      for x in pairs(t) do for y in pairs(t) do croises = croises + 1 end end
      local apres_b, apres_d = next(t, 'b'), tostring(next(t, 'd'))
      local vus = 0
      for k in pairs(t) do t[k] = nil vus = vus + 1 end
      local propre = setmetatable({}, { __pairs = function(t)
        return function(_, k) if k == nil then return 'seul', 1 end end, t, nil
      end })
      local p = {}
      for k, v in pairs(propre) do p[#p + 1] = k .. '=' .. v end
      error(croises .. ' ' .. apres_b .. ' ' .. apres_d .. ' ' .. vus .. ' ' .. tostring(next(t))
            .. ' ' .. table.concat(p), 0)
    end)"),
            "16 c nil 4 nil seul=1");
  EXPECT_NE(texte_leve("function decide(s) next(1) end").find("bad argument #1 to 'next'"),
            std::string::npos);
}

// Two states at once, so at other addresses with other hash seeds: the same order of many keys.
TEST(parcours_lua, deux_etats_voient_le_meme_ordre) {
  const auto p = programme(R"(
    local t = {}
    for i = 1, 200 do t['cle' .. (i * 7919 % 1000)] = i t[{}] = i end
    function decide(s)
      local ordre = {}
      for k, v in pairs(t) do if type(k) == 'string' then ordre[#ordre + 1] = k end end
      error(table.concat(ordre, ','), 0)
    end)");
  cerveau_lua premier(p, 1);
  cerveau_lua second(p, 1);
  const std::string a = texte_leve(premier);
  EXPECT_EQ(a, texte_leve(second));
  EXPECT_TRUE(a.starts_with("cle109,cle112,cle115,cle118,cle12,cle121,")) << a;
}

// Each traversal's sort is paid for in instructions: next(t) again and again on a large table
// spends the budget in a few calls, where its few instructions alone would allow thousands.
TEST(parcours_lua, le_tri_des_cles_compte_dans_le_budget) {
  cerveau_lua c(programme(R"(
    local t = {}
    for i = 1, 400 do t['k' .. i] = i end
    appels = 0
    function decide(s)
      if appels > 0 then error(tostring(appels), 0) end
      while true do next(t) appels = appels + 1 end
    end)"),
                1);
  const t_decision_cerveau d = c.decide({});
  EXPECT_EQ(d.echec, t_echec_cerveau::budget) << d.raison;
  EXPECT_NE(d.raison.find("parcours.lua:7: budget de 100000 instructions depasse"),
            std::string::npos)
      << d.raison;
  const std::string appels = texte_leve(c);
  EXPECT_LE(std::stoi(appels), 30) << appels;
}

}  // namespace
}  // namespace tolvek
