// Which kinds of robot message are printed; set by the user interface, read by every robot.
#pragma once

#include "game/jeu.hpp"
#include "sync/mutex.hpp"

namespace tolvek {

class filtres_messages {
 public:
  void active_message(t_message_robot genre_message, bool etat) EXCLUDES(m_);
  bool est_actif(t_message_robot genre_message) EXCLUDES(m_);

 private:
  sync::mutex m_;
  t_tab_activation_message filtres_ GUARDED_BY(m_);  // all false until the options are set
};

}  // namespace tolvek
