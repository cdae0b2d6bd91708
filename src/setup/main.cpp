/*
 * Hands the whole run to programme_principal, whose result becomes the exit status.
 */
#include "setup/tolvek.hpp"

int main() { return tolvek::programme_principal(); }
