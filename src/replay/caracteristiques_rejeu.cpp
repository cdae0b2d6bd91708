/*
 * Finds the value a characteristic had at a given line of the trace, starting from the robots file
 * and applying the changes one robot received. The constructor sorts the blocks into one list per
 * robot, and the queries only read these lists. They rely on each list keeping the file order of
 * the blocks.
 */
#include "replay/caracteristiques_rejeu.hpp"

#include <algorithm>

namespace tolvek::rejeu {

namespace {

naturel du_fichier(const t_donnees_robot& d, caracteristique genre) {
  switch (genre) {
    case caracteristique::energie:
      return d.energie;
    case caracteristique::force:
      return d.force;
    case caracteristique::vision:
      return d.vision;
    case caracteristique::vitesse:
      return d.vitesse;
  }
  return 0;
}

}  // namespace

caracteristiques_rejeu::caracteristiques_rejeu(
    const t_tab_donnees_robots& robots,
    const std::vector<format_trace::modification_caracteristique>& blocs)
    : robots_(robots), changements_(robots.taille()) {
  // The range test comes before the access, since the number read from the trace serves as an
  // index.
  for (const format_trace::modification_caracteristique& m : blocs)
    if (m.numero >= 1 && m.numero <= robots.taille())
      changements_[m.numero].push_back({.ligne = m.ligne, .genre = m.genre, .valeur = m.valeur});
}

naturel caracteristiques_rejeu::valeur(std::int32_t numero, caracteristique genre,
                                       std::size_t ligne) const {
  naturel v = du_fichier(robots_[numero], genre);
  for (const changement& c : changements_[numero]) {
    if (c.ligne >= ligne) break;
    if (c.genre == genre) v = c.valeur;
  }
  return v;
}

naturel caracteristiques_rejeu::plus_grande(std::int32_t numero, caracteristique genre,
                                            std::size_t depuis, std::size_t ligne) const {
  naturel v = 0;
  pour_chaque(numero, genre, depuis, ligne, [&v](naturel x) { v = std::max(v, x); });
  return v;
}

bool caracteristiques_rejeu::sans_energie(std::int32_t numero) const {
  return robots_[numero].energie == 0 &&
         std::none_of(changements_[numero].begin(), changements_[numero].end(),
                      [](const changement& c) { return c.genre == caracteristique::energie; });
}

bool caracteristiques_rejeu::energie_donnee_avant(std::int32_t numero, std::size_t ligne) const {
  return std::any_of(changements_[numero].begin(), changements_[numero].end(),
                     [ligne](const changement& c) {
                       return c.genre == caracteristique::energie && c.ligne < ligne;
                     });
}

}  // namespace tolvek::rejeu
