// A line of a trace that the game's files or the rules contradict.
#pragma once

#include "replay/lecteur_trace.hpp"

namespace tolvek::rejeu {

class contradiction_trace : public erreur_trace {
 public:
  using erreur_trace::erreur_trace;
};

}  // namespace tolvek::rejeu
