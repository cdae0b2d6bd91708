/*
 * Both methods hold m_ for their single table access, so an answer can be outdated once returned.
 */
#include "game/gestion_messages.hpp"

namespace tolvek {

void filtres_messages::active_message(t_message_robot genre_message, bool etat) {
  sync::verrou v(m_);
  filtres_[genre_message] = etat;
}

bool filtres_messages::est_actif(t_message_robot genre_message) {
  sync::verrou v(m_);
  return filtres_[genre_message];
}

}  // namespace tolvek
