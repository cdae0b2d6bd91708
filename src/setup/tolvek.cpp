#include "setup/tolvek.hpp"

namespace tolvek {

int programme_principal() { return 0; }

}  // namespace tolvek
