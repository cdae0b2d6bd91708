/*
 * Keeps one byte per cell for what the window shows, so that drawings without effect can be
 * skipped. change turns the new content into its byte through apparence and compares it with the
 * stored one. On a difference it stores the new byte at once, so a caller told true has to do the
 * drawing.
 */
#include "tasks/cases_dessinees.hpp"

#include <utility>

namespace tolvek {

cases_dessinees::cases_dessinees(std::int32_t largeur, std::int32_t hauteur,
                                 t_couleurs_robots couleur_robot)
    : largeur_(largeur),
      hauteur_(hauteur),
      couleur_robot_(std::move(couleur_robot)),
      vues_(static_cast<std::size_t>(largeur) * static_cast<std::size_t>(hauteur),
            jamais_dessinee) {}

bool cases_dessinees::change(const t_coordonnees& c, const t_case& contenu) {
  // Computed before the area test, so a bad robot number raises outside the area too.
  const std::uint8_t vue = apparence(contenu);
  if (c.x < 1 || c.x > largeur_ || c.y < 1 || c.y > hauteur_) return true;
  // With largeur_ 20, cell (3, 2) is at 1 * 20 + 2 = 22.
  std::uint8_t& montree = vues_[static_cast<std::size_t>(c.y - 1) * largeur_ + (c.x - 1)];
  if (montree == vue) return false;
  montree = vue;
  return true;
}

std::uint8_t cases_dessinees::apparence(const t_case& contenu) const {
  // 0 wall; 1 + object on a free cell; 16 + colour under a robot (the object is not shown).
  if (contenu.aspect_physique == t_aspect_physique::mur) return 0;
  if (contenu.no_robot != 0)
    return static_cast<std::uint8_t>(16 + static_cast<int>(couleur_robot_[contenu.no_robot]));
  return static_cast<std::uint8_t>(1 + static_cast<int>(contenu.objet_statique));
}

}  // namespace tolvek
