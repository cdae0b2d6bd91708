#include "replay/touches_rejeu.hpp"

#include <string>

namespace tolvek::rejeu {

namespace {

touche_rejeu caractere(char c) {
  switch (c) {
    case 'p':
    case 'P':
      return touche_rejeu::pause;
    case '+':
      return touche_rejeu::plus_vite;
    case '-':
      return touche_rejeu::moins_vite;
    case ' ':
      return touche_rejeu::espace;
    case 'b':
    case 'B':
      return touche_rejeu::recule;
    case 'q':
    case 'Q':
      return touche_rejeu::quitte;
    case '\n':
    case '\r':
      return touche_rejeu::entree;
    default:
      if (c >= '0' && c <= '9')
        return static_cast<touche_rejeu>(static_cast<int>(touche_rejeu::chiffre_0) + (c - '0'));
      return touche_rejeu::autre;
  }
}

// The last byte of a cursor key's sequence, the same after ESC [ and after ESC O.
touche_rejeu touche_curseur(char finale) {
  switch (finale) {
    case 'D':
      return touche_rejeu::recule;
    case 'C':
      return touche_rejeu::avance;
    case 'H':
      return touche_rejeu::debut;
    case 'F':
      return touche_rejeu::fin;
    default:
      return touche_rejeu::autre;
  }
}

// A control sequence, ESC [ already read: parameters, then one final byte.
touche_rejeu sequence_csi(const octet_suivant& suivant) {
  std::string parametres;
  // A sequence longer than any key's is not one of ours: it is read to its end all the same.
  for (int n = 0; n < 32; ++n) {
    const std::optional<char> c = suivant(attente_sequence);
    if (!c) return touche_rejeu::rien;
    const auto octet = static_cast<unsigned char>(*c);
    if (octet >= 0x20 && octet <= 0x3f) {
      parametres.push_back(*c);
      continue;
    }
    if (octet < 0x40 || octet > 0x7e) return touche_rejeu::rien;
    // Modifiers (ESC [ 1 ; 5 D for Ctrl-Left) come after the first parameter.
    const std::string premier = parametres.substr(0, parametres.find(';'));
    if (*c != '~') return touche_curseur(*c);
    if (premier == "1" || premier == "7") return touche_rejeu::debut;
    if (premier == "4" || premier == "8") return touche_rejeu::fin;
    if (premier == "5") return touche_rejeu::recule_page;
    if (premier == "6") return touche_rejeu::avance_page;
    return touche_rejeu::autre;
  }
  return touche_rejeu::rien;
}

// ESC O and one byte: the cursor keys of a terminal in application mode.
touche_rejeu sequence_ss3(const octet_suivant& suivant) {
  const std::optional<char> c = suivant(attente_sequence);
  if (!c) return touche_rejeu::rien;
  return touche_curseur(*c);
}

}  // namespace

int chiffre_de(touche_rejeu t) {
  const int n = static_cast<int>(t) - static_cast<int>(touche_rejeu::chiffre_0);
  return n >= 0 && n <= 9 ? n : -1;
}

touche_rejeu touche_terminal(char premier, const octet_suivant& suivant) {
  if (premier != '\x1b') return caractere(premier);
  const std::optional<char> deuxieme = suivant(attente_sequence);
  if (!deuxieme) return touche_rejeu::quitte;
  if (*deuxieme == '[') return sequence_csi(suivant);
  if (*deuxieme == 'O') return sequence_ss3(suivant);
  // Esc, then another key at once (Alt and a key sends the same): Esc leaves.
  return touche_rejeu::quitte;
}

touche_rejeu touche_fenetre(const adagraph::key_event& touche) {
  using kind = adagraph::key_event::kind;
  switch (touche.what) {
    case kind::character:
      return caractere(touche.character);
    case kind::escape:
      return touche_rejeu::quitte;
    case kind::enter:
      return touche_rejeu::entree;
    case kind::left:
      return touche_rejeu::recule;
    case kind::right:
      return touche_rejeu::avance;
    case kind::page_up:
      return touche_rejeu::recule_page;
    case kind::page_down:
      return touche_rejeu::avance_page;
    case kind::home:
      return touche_rejeu::debut;
    case kind::end:
      return touche_rejeu::fin;
    case kind::up:
    case kind::down:
      break;
  }
  return touche_rejeu::autre;
}

}  // namespace tolvek::rejeu
