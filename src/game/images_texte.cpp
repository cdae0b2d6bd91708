/*
 * Builds padded text and writes nothing itself: integers get their blanks in front, enumeration
 * literals behind. Both paddings only ever add blanks, so text is never cut.
 */
#include "game/images_texte.hpp"

#include <string_view>

namespace tolvek::p_afficher {
namespace {

std::string complete_a_droite(std::string_view image, int width) {
  std::string texte(image);
  // The sign test comes first: a negative width cast to size_t would become huge and ask for an
  // enormous padding.
  if (width > 0 && texte.size() < static_cast<std::size_t>(width))
    texte.append(static_cast<std::size_t>(width) - texte.size(), ' ');
  return texte;
}

}  // namespace

namespace es_entier {
std::string image(std::int64_t item, int width) {
  std::string texte = std::to_string(item);
  // For example, -42 in width 5 gives two blanks and then -42.
  if (width > 0 && texte.size() < static_cast<std::size_t>(width))
    texte.insert(0, static_cast<std::size_t>(width) - texte.size(), ' ');
  return texte;
}
}  // namespace es_entier

namespace es_t_message_robot {
std::string image(t_message_robot item, int width) {
  return complete_a_droite(tolvek::image(item), width);
}
}  // namespace es_t_message_robot

namespace es_t_direction {
std::string image(t_direction item, int width) {
  return complete_a_droite(tolvek::image(item), width);
}
}  // namespace es_t_direction

}  // namespace tolvek::p_afficher
