#include "replay/touches_rejeu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvek::rejeu {
namespace {

using t = touche_rejeu;

// The keys read from the bytes a terminal sends; the bytes' end stands for a wait that ran out.
std::vector<touche_rejeu> lit_tout(const std::string& octets) {
  std::size_t i = 0;
  const octet_suivant suivant = [&](std::chrono::milliseconds attente) -> std::optional<char> {
    EXPECT_EQ(attente, attente_sequence);
    if (i >= octets.size()) return std::nullopt;
    return octets[i++];
  };
  std::vector<touche_rejeu> touches;
  while (i < octets.size()) {
    const char premier = octets[i++];
    touches.push_back(touche_terminal(premier, suivant));
  }
  return touches;
}

TEST(touche_terminal, caracteres_et_sequences) {
  struct cas {
    std::string octets;
    std::vector<touche_rejeu> touches;
  };
  const std::vector<cas> table = {
      {"pP+- bBqQ",
       {t::pause, t::pause, t::plus_vite, t::moins_vite, t::espace, t::recule, t::recule, t::quitte,
        t::quitte}},
      {"\r\nx?", {t::entree, t::entree, t::autre, t::autre}},
      {"0129", {t::chiffre_0, t::chiffre_1, t::chiffre_2, t::chiffre_9}},
      // The cursor keys, plain, in application mode, and with a modifier.
      {"\x1b[D\x1b[C\x1bOD\x1bOC\x1b[1;5D",
       {t::recule, t::avance, t::recule, t::avance, t::recule}},
      {"\x1b[5~\x1b[6~", {t::recule_page, t::avance_page}},
      // Home and End as each terminal sends them.
      {"\x1b[H\x1b[1~\x1b[7~\x1bOH", {t::debut, t::debut, t::debut, t::debut}},
      {"\x1b[F\x1b[4~\x1b[8~\x1bOF", {t::fin, t::fin, t::fin, t::fin}},
      // Keys that are not the replay's: the help, and the bytes after them are keys again.
      {"\x1b[A\x1b[B\x1b[3~\x1bOPp", {t::autre, t::autre, t::autre, t::autre, t::pause}},
      // Esc alone, and Esc with another key at once.
      {"\x1b", {t::quitte}},
      {"\x1bx", {t::quitte}},
      // A sequence cut short asks for nothing.
      {"\x1b[", {t::rien}},
      {"\x1b[12", {t::rien}},
      {"\x1bO", {t::rien}},
  };
  for (const cas& c : table)
    EXPECT_EQ(lit_tout(c.octets), c.touches) << testing::PrintToString(c.octets);
}

TEST(touche_fenetre, les_memes_touches_que_le_terminal) {
  using k = adagraph::key_event::kind;
  const std::vector<std::pair<adagraph::key_event, touche_rejeu>> table = {
      {{k::character, 'p'}, t::pause},
      {{k::character, '+'}, t::plus_vite},
      {{k::character, '-'}, t::moins_vite},
      {{k::character, ' '}, t::espace},
      {{k::character, 'B'}, t::recule},
      {{k::character, 'q'}, t::quitte},
      {{k::character, 'z'}, t::autre},
      {{k::escape, 0}, t::quitte},
      {{k::enter, 0}, t::entree},
      {{k::character, '5'}, t::chiffre_5},
      {{k::left, 0}, t::recule},
      {{k::right, 0}, t::avance},
      {{k::page_up, 0}, t::recule_page},
      {{k::page_down, 0}, t::avance_page},
      {{k::home, 0}, t::debut},
      {{k::end, 0}, t::fin},
      {{k::up, 0}, t::autre},
      {{k::down, 0}, t::autre},
  };
  for (const auto& [touche, attendue] : table)
    EXPECT_EQ(touche_fenetre(touche), attendue)
        << static_cast<int>(touche.what) << " '" << touche.character << "'";
}

}  // namespace
}  // namespace tolvek::rejeu
