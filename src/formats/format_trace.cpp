/*
 * Describes the lines and blocks of a trace as templates over a visitor and runs the same
 * description both ways: with ecriture_ligne or ecriture_bloc it produces the text, with
 * lecture_ligne or lecture_bloc it checks the text and fills the record. Writers pass const
 * records, readers pass records to be filled, so changing a shape changes output and parsing
 * together. The cerveaux block stands apart, with one function to write it and another to read it.
 * lit_entete reads the header; lit_element then returns one element per call, choosing the block
 * by its first line and, where that is ambiguous, its second.
 */
#include "formats/format_trace.hpp"

#include <array>
#include <utility>

#include "formats/visiteurs_trace.hpp"

namespace tolvek::format_trace {

namespace {

using namespace visiteurs;

// A blank and 79 signs make 80 characters. The rules are also keys for reading: lit_element
// compares whole lines with them, so a change of length makes existing traces unreadable.
const std::string filet_egal = " " + std::string(79, '=');
const std::string filet_moins = " " + std::string(79, '-');
const std::string filet_diese = " " + std::string(79, '#');
const std::string titre_fin = std::string(29, ' ') + "FIN DE PARTIE";
constexpr std::string_view titre_options = " MODIFICATION DES OPTIONS DE PARTIE";
constexpr std::string_view titre_caracteristiques = " MODIFICATION DES CARACTERISTIQUES";
constexpr std::array<std::string_view, 4> noms_caracteristiques = {"ENERGIE", "FORCE", "VISION",
                                                                   "VITESSE"};
constexpr std::string_view titre_cerveaux = " CERVEAUX DES EQUIPES";
constexpr std::string_view prefixe_cerveau = " Equipe ";
constexpr std::string_view milieu_cerveau = " : script ";
constexpr std::string_view prefixe_tracage = " Fichier de tracage : ";
constexpr std::string_view prefixe_date = " Date               : ";
constexpr std::string_view prefixe_labyrinthe = " Fichier labyrinthe de la partie : ";
constexpr std::string_view prefixe_robots = " Fichier des robots de la partie : ";
constexpr std::string_view explication_1 =
    " Ce fichier de tracage contient les messages des robots ainsi que les statist-";
constexpr std::string_view explication_2 =
    " iques selon vos choix durant la partie. Ces choix seront notes dans le fichier.";
constexpr std::string_view en_vie = "En vie";
// The order follows the integer values of false and true: index 0 is NON, index 1 is OUI.
constexpr std::array<std::string_view, 2> oui_non = {"NON", "OUI"};

// Indexed by the integer value of t_message_robot, so the order must follow that enumeration;
// texte_message uses the same index.
constexpr std::array<std::string_view, nombre_genres_message> textes_messages = {
    " a avance",      " a tire devant lui",    " a tourne a droite", " a tourne a gauche",
    " a ete attaque", " a pris un generateur", " est mort"};

// ---- The shapes of the lines.

template <class V, class L>
void forme_robot(V& v, L& l) {
  // Gives for example "INCONNU " R3E1 en (12,7) a avance, with the quotes. There is no leading
  // blank here: the console shows the line as it is, while ligne_robot_trace and lit_robot each
  // add the blank themselves.
  v.fixe("\"");
  v.nom(l.nom);
  v.fixe("\" R");
  v.nombre(l.numero);
  v.fixe("E");
  v.nombre(l.equipe);
  v.fixe(" en (");
  v.nombre(l.position.x);
  v.fixe(",");
  v.nombre(l.position.y);
  v.fixe(")");
  v.choix(l.genre, textes_messages);
}

template <class V, class E>
void forme_equipe_bilan(V& v, E& e) {
  v.fixe("Equipe ");
  v.nombre(e.equipe);
  v.fixe(", possede ");
  v.nombre(e.robots);
  v.fixe(" robots et a detruit ");
  v.nombre(e.detruits);
  v.fixe(" robots");
}

template <class V, class N>
void forme_tours_bilan(V& v, N& tours) {
  v.fixe("Nombre de tours : ");
  v.nombre(tours);
}

template <class V, class R>
void forme_rang_robot(V& v, R& r) {
  v.fixe(" ");
  v.nombre(r.podium, 2);
  v.fixe("e place : \"");
  v.nom(r.nom);
  v.fixe("\" R");
  v.nombre(r.numero, 2);
  v.fixe("E");
  v.nombre(r.equipe, 2);
  v.fixe("  Nb Robots detruits : ");
  v.nombre(r.detruits, 2);
  v.fixe("  Duree de vie : ");
  // A robot still alive has no lifetime to show, so this field holds either a number or the text
  // of en_vie.
  v.nombre_ou(r.duree_de_vie, en_vie);
  // Ranks, robots and teams are numbered from 1; the count of destroyed robots may be 0 and is
  // left out of the check.
  v.verifie(r.podium >= 1 && r.numero >= 1 && r.equipe >= 1);
}

template <class V, class R>
void forme_rang_equipe(V& v, R& r) {
  v.fixe(" ");
  v.nombre(r.podium, 2);
  v.fixe("e place :  Equipe no");
  v.nombre(r.equipe, 2);
  v.fixe("  a detruit ");
  v.nombre(r.detruits, 2);
  v.fixe(" robots et possede ");
  v.nombre(r.vivants, 2);
  v.fixe(" robots vivants");
}

// A line that is one fixed text.
auto fixe(std::string_view texte) {
  // The view is captured by value but not its characters, so the text passed in must outlive the
  // returned lambda. The callers pass constants of this namespace.
  return [texte](auto& v) { v.fixe(texte); };
}
// Makes no call on the visitor, which describes a line with nothing on it.
constexpr auto vide = [](auto&) {};

// ---- The shapes of the blocks.

bool champ_vide(const std::string& champ) {
  // True for an empty string as well as for one made of blanks only, since both give npos. A tab
  // counts as content.
  return champ.find_first_not_of(' ') == std::string::npos;
}

template <class B, class E>
void bloc_entete(B& b, E& e) {
  b.ligne("ce fichier n'est pas un fichier de tracage (entete attendu)", fixe(filet_egal));
  b.ligne("ligne \"Fichier de tracage\" de l'entete attendue", [&](auto& l) {
    l.fixe(prefixe_tracage);
    l.champ(e.champ_tracage);
  });
  b.ligne("ligne \"Date\" de l'entete attendue", [&](auto& l) {
    l.fixe(prefixe_date);
    l.nombre(e.date.jour);
    l.fixe(".");
    l.nombre(e.date.mois);
    l.fixe(".");
    l.nombre(e.date.annee);
    // Day and month are each held to their own range; nothing relates one to the other, and the
    // year is not bounded.
    l.verifie(e.date.jour >= 1 && e.date.jour <= 31 && e.date.mois >= 1 && e.date.mois <= 12);
  });
  b.ligne("ligne vide de l'entete attendue", vide);
  const auto nom = [&](std::string_view prefixe, auto& champ) {
    // The prefix is copied because it is a parameter of the outer lambda, gone by the time the
    // inner one runs. The field is a member of the entete, which outlives both, and must stay a
    // reference for reading to fill it.
    return [&, prefixe](auto& l) {
      l.fixe(prefixe);
      l.champ(champ);
      l.verifie(!champ_vide(champ), "nom de fichier vide dans l'entete");
    };
  };
  b.ligne("ligne \"Fichier labyrinthe de la partie :\" de l'entete attendue",
          nom(prefixe_labyrinthe, e.champ_labyrinthe));
  b.ligne("ligne \"Fichier des robots de la partie :\" de l'entete attendue",
          nom(prefixe_robots, e.champ_robots));
  b.ligne("ligne vide de l'entete attendue", vide);
  b.ligne("texte de l'entete attendu", fixe(explication_1));
  b.ligne("texte de l'entete attendu", fixe(explication_2));
  b.ligne("fin de l'entete attendue", fixe(filet_egal));
  b.ligne("ligne vide de l'entete attendue", vide);
}

template <class B, class T>
void bloc_entete_tour(B& b, T& t) {
  constexpr std::string_view incomplet = "en-tete de tour incomplet";
  b.ligne(incomplet, fixe(filet_moins));
  b.ligne(incomplet, vide);
  b.ligne(incomplet, fixe(filet_moins));
  b.ligne("ligne \" NO TOUR :  n\" attendue", [&](auto& l) {
    l.fixe(" NO TOUR :  ");
    l.nombre(t.numero);
  });
  // Placed right after the NO TOUR line, so the position kept is that of this line and not of the
  // opening rule. lit_element sets no line number for this block, unlike the others.
  b.numero(t.ligne);
  b.ligne(incomplet, fixe(filet_moins));
}

template <class B, class O>
void bloc_options(B& b, O& o) {
  // The reason is empty because lit_element has compared this line before it calls the block. The
  // title below has a reason: it is where any unknown block opening with the same rule ends up.
  b.ligne("", fixe(filet_egal));
  b.ligne("bloc d'options ou FIN DE PARTIE attendu", fixe(titre_options));
  b.ligne("ligne vide du bloc d'options attendue", vide);
  b.ligne("ligne \" AFFICHAGE STATISTIQUES\" attendue", [&](auto& l) {
    l.fixe(" AFFICHAGE STATISTIQUES : ");
    l.choix(o.statistiques, oui_non);
  });
  b.ligne("ligne vide du bloc d'options attendue", vide);
  // The order of genres_message is the order of the lines in the file, for writing and for reading
  // alike.
  for (const t_message_robot genre : genres_message) {
    const std::string raison =
        "ligne \" AFFICHAGE MESSAGE " + std::string(image(genre)) + "\" attendue";
    b.ligne(raison, [&](auto& l) {
      l.fixe(" AFFICHAGE MESSAGE ");
      l.fixe(image(genre));
      l.fixe(" : ");
      l.choix(o.messages[genre], oui_non);
    });
  }
  b.ligne("fin du bloc d'options attendue", fixe(filet_egal));
}

template <class B, class M>
void bloc_modification(B& b, M& m) {
  // Both reasons are empty: lit_element comes here only after matching the rule and the title.
  b.ligne("", fixe(filet_egal));
  b.ligne("", fixe(titre_caracteristiques));
  b.ligne("ligne vide du bloc des caracteristiques attendue", vide);
  b.ligne("ligne \" ROBOT N CARACTERISTIQUE : VALEUR\" attendue", [&](auto& l) {
    l.fixe(" ROBOT ");
    l.nombre(m.numero);
    l.fixe(" ");
    l.choix(m.genre, noms_caracteristiques);
    l.fixe(" : ");
    l.nombre(m.valeur);
    // The menu takes positive values only, for a robot that exists.
    l.verifie(m.numero >= 1 && m.valeur >= 1,
              "numero de robot ou valeur nulle dans le bloc des caracteristiques");
  });
  b.ligne("fin du bloc des caracteristiques attendue", fixe(filet_egal));
}

template <class B, class X>
void bloc_bilan(B& b, X& x) {
  constexpr std::string_view raison = "ligne du bilan des equipes attendue";
  // When reading, lit_element has already passed over the blank lines that precede the block.
  b.separation(2);
  b.ligne("", fixe(filet_diese));
  // The number of teams is not written anywhere in the block. The series ends where the lines stop
  // having this shape, at the one that begins with " Nombre de tours".
  b.suite_ouverte(x.equipes, raison, [](auto& l, auto& e) {
    l.fixe(" ");
    forme_equipe_bilan(l, e);
  });
  b.ligne(raison, [&](auto& l) {
    l.fixe(" ");
    forme_tours_bilan(l, x.tours);
  });
  b.ligne("fin du bilan des equipes attendue", fixe(filet_diese));
}

template <class B, class C>
void bloc_classement(B& b, C& c) {
  constexpr std::string_view vide_attendue = "ligne vide du classement attendue";
  constexpr std::string_view equipes_attendu = "classement des equipes attendu";
  b.ligne("", fixe(filet_classement));
  // lit_element sends here whatever follows the rule of # signs without beginning with " Equipe ",
  // hence a reason that names both blocks.
  b.ligne("bilan des equipes ou classement attendu", fixe(titre_classement_robots));
  b.ligne(vide_attendue, vide);
  b.suite_jusqu_a(c.robots, "ligne du classement des robots attendue", "",
                  [](auto& l, auto& r) { forme_rang_robot(l, r); });
  // Must stay directly after the robots' series: when the file stops further on, lit_element looks
  // at this mark to decide whether the ranking can still be returned.
  b.marque(c.robots_complets);
  b.ligne(vide_attendue, vide);
  b.ligne(equipes_attendu, fixe(filet_classement));
  b.ligne(equipes_attendu, fixe(titre_classement_equipes));
  b.ligne(vide_attendue, vide);
  // Set before the team lines, because no closing line follows them and the file does not say how
  // many there are. It tells that the team heading was reached, not that every team is present.
  b.marque(c.complet);
  b.suite_ouverte(c.equipes, "ligne du classement des equipes attendue",
                  [](auto& l, auto& r) { forme_rang_equipe(l, r); });
}

template <class B>
void bloc_fin(B& b) {
  b.separation(2);
  b.ligne("", fixe(filet_egal));
  b.ligne("", fixe(titre_fin));
  b.ligne("bloc FIN DE PARTIE incomplet", fixe(filet_egal));
}

// The visitor is handed over as an lvalue and emptied with prend() once the shape has run, so each
// call starts from a fresh block.
template <class F>
std::vector<std::string> ecrit_bloc(F bloc) {
  ecriture_bloc b;
  bloc(b);
  return b.prend();
}

template <class F>
std::string ecrit_ligne(F forme) {
  ecriture_ligne l;
  forme(l);
  return l.prend();
}

// Expects a line that lit_element has seen begin with a blank and a quote. A failure on the
// closing text is reported as an unknown message, one anywhere earlier as a malformed line; zero
// numbers or coordinates are refused afterwards, since all of them start at 1.
ligne_robot lit_robot(const std::string& texte, std::size_t numero) {
  ligne_robot r{.ligne = numero};
  lecture_ligne l(texte);
  l.fixe(" ");
  forme_robot(l, r);
  if (!l.reussie())
    throw erreur_trace(numero,
                       l.au_choix() ? "message de robot inconnu" : "ligne de robot mal formee");
  if (r.numero < 1 || r.equipe < 1 || r.position.x < 1 || r.position.y < 1)
    throw erreur_trace(numero, "numero ou coordonnee nulle dans une ligne de robot");
  return r;
}

}  // namespace

// Copies filet_diese, which must therefore be defined above it: within one source file such
// strings are initialised in the order of their definitions.
const std::string filet_classement = filet_diese;
const std::string titre_classement_robots = " CLASSEMENT ROBOTS";
const std::string titre_classement_equipes = " CLASSEMENT EQUIPES";

std::vector<std::string> lignes_entete(const entete& e) {
  return ecrit_bloc([&](auto& b) { bloc_entete(b, e); });
}

std::string image_date(const date_entete& date) {
  return ecrit_ligne([&](auto& l) {
    l.nombre(date.jour);
    l.fixe(".");
    l.nombre(date.mois);
    l.fixe(".");
    l.nombre(date.annee);
  });
}

// Without any cerveau nothing is written, not even the rules, and lit_cerveaux then finds no
// block. The file name is appended untouched after the formatted part, and the final empty line is
// left for lit_element to skip.
std::vector<std::string> lignes_cerveaux(const std::vector<cerveau_equipe>& cerveaux) {
  if (cerveaux.empty()) return {};
  std::vector<std::string> lignes{filet_egal, std::string(titre_cerveaux), ""};
  for (const cerveau_equipe& c : cerveaux) {
    lignes.push_back(ecrit_ligne([&](auto& l) {
                       l.fixe(prefixe_cerveau);
                       l.nombre(c.equipe);
                       l.fixe(milieu_cerveau);
                     }) +
                     c.fichier);
  }
  lignes.push_back(filet_egal);
  lignes.emplace_back();
  return lignes;
}

// The block is optional, so a different first or second line gives nullopt rather than an error.
// The lines read up to then are not put back: a caller that goes on with the same source has to
// allow for it. Once the title has matched, any deviation raises erreur_trace.
std::optional<std::vector<cerveau_equipe>> lit_cerveaux(source_lignes& source) {
  std::string ligne;
  if (!source.lit(ligne) || ligne != filet_egal) return std::nullopt;
  if (!source.lit(ligne) || ligne != titre_cerveaux) return std::nullopt;
  const auto refuse = [&](std::string_view raison) {
    throw erreur_trace(source.numero(), std::string(raison));
  };
  if (!source.lit(ligne) || !ligne.empty()) refuse("ligne vide du bloc des cerveaux attendue");
  std::vector<cerveau_equipe> cerveaux;
  while (source.lit(ligne) && ligne != filet_egal) {
    cerveau_equipe c;
    // The first occurrence splits the line, so a file name may itself contain the separator. In "
    // Equipe 2 : script x.txt" it is found at 9; the number is read from the first 9 characters
    // and the name starts at 9 + 10 = 19.
    const std::size_t milieu = ligne.find(milieu_cerveau);
    if (milieu == std::string::npos || !ligne.starts_with(prefixe_cerveau))
      refuse("ligne \" Equipe N : script FICHIER\" attendue");
    lecture_ligne l(std::string_view(ligne).substr(0, milieu));
    l.fixe(prefixe_cerveau);
    l.nombre(c.equipe);
    c.fichier = ligne.substr(milieu + milieu_cerveau.size());
    if (!l.reussie() || c.equipe < 1 || c.fichier.empty())
      refuse("ligne \" Equipe N : script FICHIER\" attendue");
    // Strictly increasing order also excludes duplicates: 1 then 3 is accepted, 2 then 2 is not.
    if (!cerveaux.empty() && c.equipe <= cerveaux.back().equipe)
      refuse("equipes du bloc des cerveaux hors de l'ordre");
    cerveaux.push_back(std::move(c));
  }
  // The loop stops at the closing rule or when the source runs out, and only the first is a proper
  // end. A block without teams is refused too, as lignes_cerveaux does not write one.
  if (ligne != filet_egal || cerveaux.empty()) refuse("fin du bloc des cerveaux attendue");
  return cerveaux;
}

std::vector<std::string> lignes_entete_tour(naturel numero) {
  // The line number is not part of the text, so 0 merely fills the field.
  const en_tete_tour t{.ligne = 0, .numero = numero};
  return ecrit_bloc([&](auto& b) { bloc_entete_tour(b, t); });
}

std::string ligne_robot_console(const ligne_robot& l) {
  return ecrit_ligne([&](auto& v) { forme_robot(v, l); });
}

// The leading blank matters for reading back: lit_element recognises a robot line by its blank
// followed by a quote.
std::string ligne_robot_trace(const ligne_robot& l) {
  return ecrit_ligne([&](auto& v) {
    v.fixe(" ");
    forme_robot(v, l);
  });
}

std::string_view texte_message(t_message_robot genre) {
  // at() raises std::out_of_range for a value beyond the table. The view returned refers to
  // constant text and stays valid for the whole run.
  return textes_messages.at(static_cast<std::size_t>(genre));
}

std::vector<std::string> lignes_options(const options& o) {
  return ecrit_bloc([&](auto& b) { bloc_options(b, o); });
}

std::vector<std::string> lignes_modification(const modification_caracteristique& m) {
  return ecrit_bloc([&](auto& b) { bloc_modification(b, m); });
}

// Lacks the leading blank that bloc_bilan puts in front of the same shape in the trace.
std::string ligne_bilan_equipe(const equipe_bilan& e) {
  return ecrit_ligne([&](auto& v) { forme_equipe_bilan(v, e); });
}

std::string ligne_bilan_tours(naturel tours) {
  return ecrit_ligne([&](auto& v) { forme_tours_bilan(v, tours); });
}

std::vector<std::string> lignes_bilan_trace(const bilan& b) {
  return ecrit_bloc([&](auto& v) { bloc_bilan(v, b); });
}

std::string ligne_rang_robot(const rang_robot& r) {
  return ecrit_ligne([&](auto& v) { forme_rang_robot(v, r); });
}

std::string ligne_rang_equipe(const rang_equipe& r) {
  return ecrit_ligne([&](auto& v) { forme_rang_equipe(v, r); });
}

std::vector<std::string> lignes_classement_trace(const classement& c) {
  return ecrit_bloc([&](auto& b) { bloc_classement(b, c); });
}

std::vector<std::string> lignes_fin() {
  return ecrit_bloc([](auto& b) { bloc_fin(b); });
}

entete lit_entete(source_lignes& source) {
  entete e;
  lecture_bloc b(source, false, true);
  bloc_entete(b, e);
  return e;
}

// Returns nullopt at the end of the source and also when it stops inside a block, so a trace cut
// short simply ends at its last usable element. A line that opens no known block raises
// erreur_trace.
std::optional<element> lit_element(source_lignes& source) {
  std::string premiere;
  do {
    if (!source.lit(premiere)) return std::nullopt;
  } while (premiere.empty());
  // Taken after the blank lines are skipped, so it is the number of the element's first real line.
  const std::size_t debut = source.numero();
  if (premiere.starts_with(" \"")) return lit_robot(premiere, debut);
  try {
    // The blocks that begin alike are told apart by their second line.
    std::string seconde;
    // Reads one line ahead and puts it back, because the block's own shape goes through that
    // second line again.
    const auto regarde_seconde = [&] {
      if (!source.lit(seconde)) throw fin_de_fichier{};
      source.remet();
    };
    // The first line has already been taken from the source here, although each shape still begins
    // with it.
    lecture_bloc b(source, true);
    if (premiere == filet_moins) {
      en_tete_tour t;
      bloc_entete_tour(b, t);
      return t;
    }
    if (premiere == filet_egal) {
      regarde_seconde();
      if (seconde == titre_fin) {
        bloc_fin(b);
        return fin_partie{.ligne = debut};
      }
      if (seconde == titre_caracteristiques) {
        modification_caracteristique m{.ligne = debut};
        bloc_modification(b, m);
        return m;
      }
      // No title is tested for the options: whatever is neither the end nor a modification is
      // tried as options, and bloc_options reports a wrong title.
      options o{.ligne = debut, .statistiques = false, .messages = {}};
      bloc_options(b, o);
      return o;
    }
    if (premiere == filet_diese) {
      regarde_seconde();
      // The leading blank comes from bloc_bilan; the ranking's title, " CLASSEMENT ROBOTS", cannot
      // match.
      if (seconde.starts_with(" Equipe ")) {
        bilan x{.ligne = debut, .equipes = {}, .tours = 0};
        bloc_bilan(b, x);
        return x;
      }
      classement c;
      c.ligne = debut;
      try {
        bloc_classement(b, c);
      } catch (const fin_de_fichier&) {
        // A killed game still tells the robots' lifetimes once they are all written.
        if (c.robots_complets) return c;
        // Leaves the inner handler for the outer one, which returns nullopt: a ranking cut before
        // its robots are complete is dropped.
        throw;
      }
      return c;
    }
  } catch (const fin_de_fichier&) {
    return std::nullopt;
  }
  throw erreur_trace(debut, "ligne que le programme n'ecrit pas");
}

}  // namespace tolvek::format_trace
