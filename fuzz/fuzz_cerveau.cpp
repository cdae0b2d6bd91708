// Fuzzes a team's brain: the input is a Lua script, then after a NUL byte the situations it
// decides in. Each script is loaded as a robot loads it and decides three turns in a row, on a
// thread of the brains' stack size, through the real sandbox, budget and memory cap. Every decision
// must be one of the five actions (a pick-up only on a generator) or a failure of a known kind with
// its message; the state stays under its cap; and a second robot with the same seed, given the
// same situations, decides the same. AddressSanitizer's allocator does not hand a freed block
// straight back, so the second state lives at other addresses, with another string hash seed: a
// decision that follows either (the order of pairs, the name of a table) differs, as it would in
// two runs of a game with a fixed seed.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/cerveau_lua.hpp"
#include "engine/pile_cerveau.hpp"

namespace {

using namespace tolvek;

// Small enough for thousands of inputs a second, large enough for real loops.
constexpr std::int64_t budget = 20000;
constexpr int decisions = 3;

[[noreturn]] void faute(const char* quoi, const std::string& detail) {
  std::fprintf(stderr, "fuzz_cerveau : %s : %s\n", quoi, detail.c_str());
  std::abort();
}

t_connaissances_robot situation(FuzzedDataProvider& d) {
  t_connaissances_robot k;
  t_situation_decision& s = k.situation;
  s.case_vue.aspect_physique =
      d.ConsumeBool() ? t_aspect_physique::mur : t_aspect_physique::espace_libre;
  s.case_vue.objet_statique = static_cast<t_objet_statique>(d.ConsumeIntegralInRange(0, 2));
  s.case_vue.no_robot = d.ConsumeIntegral<naturel>();
  s.distance = d.ConsumeIntegral<std::int64_t>();
  s.equipe_vue = d.ConsumeIntegral<std::int32_t>();
  s.equipe = d.ConsumeIntegral<std::int32_t>();
  s.est_attaque = d.ConsumeBool();
  s.direction_attaque = static_cast<t_direction>(d.ConsumeIntegralInRange(0, 3));
  s.compteur_avance = d.ConsumeIntegral<naturel>();
  k.numero = d.ConsumeIntegral<std::int32_t>();
  k.position = {d.ConsumeIntegral<std::int32_t>(), d.ConsumeIntegral<std::int32_t>()};
  k.direction = static_cast<t_direction>(d.ConsumeIntegralInRange(0, 3));
  k.energie = d.ConsumeIntegral<naturel>();
  k.force = d.ConsumeIntegral<naturel>();
  k.vision = d.ConsumeIntegral<naturel>();
  k.vitesse = d.ConsumeIntegral<naturel>();
  k.tour = d.ConsumeIntegral<std::int64_t>();
  return k;
}

void verifie(const t_decision_cerveau& d, const t_connaissances_robot& k, const cerveau_lua& c) {
  if (c.memoire() > memoire_cerveau_max)
    faute("memoire au-dela du plafond", std::to_string(c.memoire()));
  if (d.action) {
    if (static_cast<int>(*d.action) > static_cast<int>(t_action::prendre_generateur))
      faute("action inconnue", std::to_string(static_cast<int>(*d.action)));
    if (*d.action == t_action::prendre_generateur &&
        !(k.situation.case_vue.objet_statique == t_objet_statique::generateur &&
          k.situation.distance == 0))
      faute("prise sans generateur", "");
    return;
  }
  if (static_cast<std::size_t>(d.echec) >= nombre_echecs_cerveau)
    faute("sorte d'echec inconnue", std::to_string(static_cast<int>(d.echec)));
  if (d.raison.empty()) faute("echec sans raison", "");
}

std::string image(const t_decision_cerveau& d) {
  return d.action ? nom_action(*d.action)
                  : "echec " + std::to_string(static_cast<int>(d.echec)) + " " + d.raison;
}

// The decisions of one robot, or none if its top level is refused (then "refus" and why).
std::vector<std::string> joue(const std::shared_ptr<const programme_cerveau>& p,
                              const std::vector<t_connaissances_robot>& tours) {
  std::vector<std::string> suite;
  try {
    cerveau_lua c(p, 42);
    for (const t_connaissances_robot& k : tours) {
      const t_decision_cerveau d = c.decide(k);
      verifie(d, k, c);
      suite.push_back(image(d));
    }
  } catch (const erreur_cerveau& e) {
    suite.push_back(std::string("refus ") + e.what());
  }
  return suite;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
  // The script up to the first NUL byte, the situations from what follows it (all zero without
  // one): a script of the corpus is taken whole.
  const auto* fin = static_cast<const std::uint8_t*>(std::memchr(donnees, 0, taille));
  const std::size_t longueur = fin ? static_cast<std::size_t>(fin - donnees) : taille;
  FuzzedDataProvider d(donnees + longueur, taille - longueur);
  std::vector<t_connaissances_robot> tours;
  for (int i = 0; i < decisions; ++i) tours.push_back(situation(d));
  auto p = std::make_shared<programme_cerveau>();
  p->fichier = "fuzz.lua";
  p->source.assign(reinterpret_cast<const char*>(donnees), longueur);
  p->budget = budget;
  sur_pile_cerveau([&] {
    const std::vector<std::string> premier = joue(p, tours);
    const std::vector<std::string> second = joue(p, tours);
    if (premier != second) {
      std::string detail;
      for (std::size_t i = 0; i < premier.size() && i < second.size(); ++i)
        if (premier[i] != second[i]) detail = premier[i] + " / " + second[i];
      faute("deux robots de meme graine decident autrement", detail);
    }
  });
  return 0;
}
