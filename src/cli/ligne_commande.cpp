/*
 * Turns the words of the command line into one ligne_commande that tells the program which action
 * to run and with what settings. lit walks the arguments with getopt_long, using a table built
 * from options_connues, and passes values to small readers that convert and bound them. Once the
 * whole line has been read, it checks which options may go together, then sets the action. A rule
 * that fails throws refus, which analyse_ligne_commande turns into a result carrying the error
 * text. getopt_long and lit share the globals optind, opterr, optarg and optopt, so two analyses
 * must not run at the same time.
 */
#include "cli/ligne_commande.hpp"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace tolvek {

namespace {

// What a long option is; codes start above every character, so a short option's code (-h) never
// collides with a long one's.
enum code : int {
  // The long --help and the short -h share this code, so getopt_long returns the same number for
  // both and one row of options_connues serves them.
  o_aide = 'h',
  o_version = 256,
  o_rejouer,
  o_images,
  o_animation,
  o_page,
  o_labyrinthe,
  o_robots,
  o_depuis,
  o_jusqu_a,
  o_pas,
  o_vitesse,
  o_ecraser,
  o_verifier,
  o_silencieux,
  o_partie,
  o_trace,
  o_messages,
  o_tours,
  o_statistiques,
  o_sans_fenetre,
  o_duree_tour,
  o_parties,
  o_parallele,
  o_resultats,
  o_premiere_partie,
  o_entete,
  o_sans_entete,
  o_cerveau,
  o_budget_cerveau,
  o_graine,
  o_ordre_fixe,
  // One past the last code, not an option: it sizes options_connues and the vues counters of lit.
  // A new code goes before it, together with a row in the table.
  o_fin
};

// jeu: every mode that plays a game, the interactive one and --partie.
enum class mode { tous, rejeu, partie, jeu };

// One row feeds three uses: the table given to getopt_long, the wording of the refusals, and the
// check that an option suits the mode asked for.
struct option_connue {
  const char* nom;
  int argument;  // no_argument or required_argument
  code quoi;
  // An option marked tous is accepted with any mode. The others are noted in premiere_du_mode,
  // where lit finds them for its checks after the loop.
  mode pour;
  // Null for the options that take no value, so it may only be put into a message when argument is
  // required_argument.
  const char* attendu;  // what a missing value should have been
};

// The codes from o_version up to o_fin, plus help, whose code lies apart: 287 - 256 + 1 = 32 rows.
// A missing row would be filled with a null name, which getopt_long takes for the end of its
// table.
constexpr std::array<option_connue, o_fin - o_version + 1> options_connues{{
    {"help", no_argument, o_aide, mode::tous, nullptr},
    {"version", no_argument, o_version, mode::tous, nullptr},
    {"rejouer", required_argument, o_rejouer, mode::rejeu, "un nom de fichier"},
    {"images", required_argument, o_images, mode::rejeu, "un nom de dossier"},
    {"animation", required_argument, o_animation, mode::rejeu, "un nom de fichier"},
    {"page", required_argument, o_page, mode::rejeu, "un nom de fichier"},
    {"labyrinthe", required_argument, o_labyrinthe, mode::rejeu, "un nom de fichier"},
    {"robots", required_argument, o_robots, mode::rejeu, "un nom de fichier"},
    {"depuis", required_argument, o_depuis, mode::rejeu, "un numero de tour"},
    {"jusqu-a", required_argument, o_jusqu_a, mode::rejeu, "un numero de tour"},
    {"pas", required_argument, o_pas, mode::rejeu, "un nombre de tours"},
    {"vitesse", required_argument, o_vitesse, mode::rejeu, "un niveau de vitesse"},
    {"ecraser", no_argument, o_ecraser, mode::rejeu, nullptr},
    {"verifier", required_argument, o_verifier, mode::rejeu, "un nom de fichier"},
    {"silencieux", no_argument, o_silencieux, mode::rejeu, nullptr},
    {"partie", no_argument, o_partie, mode::partie, nullptr},
    {"trace", required_argument, o_trace, mode::partie, "un nom de fichier"},
    {"messages", required_argument, o_messages, mode::partie, "une liste de genres de message"},
    {"tours", required_argument, o_tours, mode::partie, "un nombre de tours"},
    {"statistiques", no_argument, o_statistiques, mode::partie, nullptr},
    {"sans-fenetre", no_argument, o_sans_fenetre, mode::partie, nullptr},
    {"duree-tour", required_argument, o_duree_tour, mode::partie, "une duree en secondes"},
    {"parties", required_argument, o_parties, mode::partie, "un nombre de parties"},
    {"parallele", required_argument, o_parallele, mode::partie, "un nombre de parties"},
    {"resultats", required_argument, o_resultats, mode::partie, "un nom de fichier"},
    {"premiere-partie", required_argument, o_premiere_partie, mode::partie, "un numero de partie"},
    {"entete", no_argument, o_entete, mode::partie, nullptr},
    {"sans-entete", no_argument, o_sans_entete, mode::partie, nullptr},
    {"cerveau", required_argument, o_cerveau, mode::jeu, "EQUIPE=FICHIER.lua"},
    {"budget-cerveau", required_argument, o_budget_cerveau, mode::jeu, "un nombre d'instructions"},
    {"graine", required_argument, o_graine, mode::jeu, "un nombre entier (la graine)"},
    {"ordre-fixe", no_argument, o_ordre_fixe, mode::jeu, nullptr},
}};

// The search result is dereferenced without a test for the end, so quoi must be the code of a row.
// The reference is to a static table, which lets lit keep pointers to rows.
const option_connue& connue(int quoi) {
  return *std::find_if(options_connues.begin(), options_connues.end(),
                       [&](const option_connue& o) { return o.quoi == quoi; });
}

std::string nom_long(const option_connue& o) { return std::string("--") + o.nom; }

// Raised while reading the line: the whole line is refused with this text.
struct refus {
  // Without the " Erreur :  " heading, which analyse_ligne_commande puts in front.
  std::string texte;
};

// Unknown or ambiguous: a long option's name (before any "=") matches no option, or begins
// several.
refus option_inconnue(std::string_view argument) {
  if (argument.starts_with("--") && argument.size() > 2) {
    // Without "=", find gives npos and the count stays huge, so substr runs to the end. With
    // "--part=3", "=" is at 6 and the count of 4 gives "part".
    const std::string_view nom = argument.substr(2, argument.find('=') - 2);
    std::string candidates;
    int nombre = 0;
    for (const option_connue& o : options_connues)
      if (std::string_view(o.nom).starts_with(nom)) {
        // The separator depends on how many names came before: "--re" gives "--rejouer,
        // --resultats", in the order of the table.
        candidates += (nombre++ ? ", --" : "--") + std::string(o.nom);
      }
    if (nombre > 1) return {"L'option --" + std::string(nom) + " est ambigue (" + candidates + ")"};
  }
  return {"Option inconnue : " + std::string(argument)};
}

// Both bounds are included. The caller chooses them so that a later narrowing of the result loses
// nothing.
std::int64_t entier(const option_connue& o, std::string_view texte, std::int64_t minimum,
                    std::int64_t maximum) {
  std::int64_t valeur = 0;
  const char* fin = texte.data() + texte.size();
  const auto [p, erreur] = std::from_chars(texte.data(), fin, valeur);
  // from_chars stops at the first character it cannot use, so "12x" converts but leaves p before
  // fin and is refused. Empty text, a leading "+" or space, and a number beyond 64 bits are
  // refused too.
  if (erreur != std::errc() || p != fin || valeur < minimum || valeur > maximum) {
    // The largest 64-bit value as maximum means no upper limit, and the message then names only
    // the minimum. For 1 to 20 it reads "un nombre entier de 1 a 20".
    std::string borne =
        maximum == std::numeric_limits<std::int64_t>::max()
            ? "un nombre entier d'au moins " + std::to_string(minimum)
            : "un nombre entier de " + std::to_string(minimum) + " a " + std::to_string(maximum);
    throw refus{"L'option " + nom_long(o) + " attend " + borne + ", pas : " + std::string(texte)};
  }
  return valeur;
}

// Seeds use the whole unsigned 64-bit range, which entier cannot hold. For an unsigned type
// from_chars takes no minus sign, so "-1" is refused instead of wrapping to the largest seed.
std::uint64_t graine(const option_connue& o, std::string_view texte) {
  std::uint64_t valeur = 0;
  const char* fin = texte.data() + texte.size();
  const auto [p, erreur] = std::from_chars(texte.data(), fin, valeur);
  if (erreur != std::errc() || p != fin)
    throw refus{"L'option " + nom_long(o) + " attend un nombre entier de 0 a " +
                std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                ", pas : " + std::string(texte)};
  return valeur;
}

double duree(const option_connue& o, std::string_view texte) {
  double valeur = 0;
  const char* fin = texte.data() + texte.size();
  // from_chars also reads "inf" and "nan". A nan would pass both comparisons below, since each is
  // false for it, hence the isfinite test. The decimal sign is a point whatever the locale, and
  // "1e3" is read as 1000.
  const auto [p, erreur] = std::from_chars(texte.data(), fin, valeur);
  // An hour a turn is already far beyond any use; the bound keeps the sleep's arithmetic sound.
  if (erreur != std::errc() || p != fin || !std::isfinite(valeur) || valeur < 0 || valeur > 3600)
    throw refus{"L'option " + nom_long(o) +
                " attend une duree en secondes de 0 a 3600, pas : " + std::string(texte)};
  return valeur;
}

// Joined by commas without spaces, the form in which --messages takes its list.
std::string genres_connus() {
  std::string liste;
  for (t_message_robot g : genres_message)
    liste += (liste.empty() ? "" : ",") + std::string(image(g));
  return liste;
}

t_tab_activation_message genres(const option_connue& o, std::string_view texte) {
  t_tab_activation_message actifs;
  std::size_t debut = 0;
  // The test is <= so that the empty name after a last comma, or an empty text, is still looked up
  // rather than passed over. For "avance,tire_devant" the names start at 0 and 7; debut then
  // becomes 19, beyond the size of 18, and the loop ends.
  while (debut <= texte.size()) {
    // min turns the npos of the last name, which has no comma after it, into the end of the text.
    const std::size_t virgule = std::min(texte.find(',', debut), texte.size());
    std::string nom(texte.substr(debut, virgule - debut));
    // Names may be typed in either case. toupper needs a value in the range of unsigned char, so a
    // negative char must not reach it.
    std::transform(nom.begin(), nom.end(), nom.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto* const g = std::find_if(genres_message.begin(), genres_message.end(),
                                       [&](t_message_robot m) { return image(m) == nom; });
    if (g == genres_message.end())
      throw refus{"L'option " + nom_long(o) + " ne connait pas le genre \"" + nom +
                  "\" (genres : " + genres_connus() + ")"};
    // A genre named twice is simply turned on again, without an error.
    actifs[*g] = true;
    debut = virgule + 1;
  }
  return actifs;
}

// A word as the shell reads it back: as it is when it holds only characters the shell leaves
// alone, else between single quotes.
std::string pour_le_shell(const std::string& mot) {
  // An empty word counts as needing quotes, because unquoted it would vanish from the command.
  const bool sur = !mot.empty() && std::all_of(mot.begin(), mot.end(), [](unsigned char c) {
    return std::isalnum(c) ||
           std::string_view("-_./+,:=@%").find(static_cast<char>(c)) != std::string_view::npos;
  });
  if (sur) return mot;
  std::string cite = "'";
  // Nothing can be escaped between single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: l'an.txt becomes 'l'\''an.txt'.
  for (char c : mot) cite += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return cite + "'";
}

// The command that replays `fichier`; a name that would read as an option comes after "--".
std::string commande_rejeu(const std::string& fichier) {
  // For -x.txt this gives "tolvek --rejouer -- -x.txt", a form lit accepts through its handling of
  // "--" in the place of a value.
  return std::string("tolvek --rejouer ") + (fichier.starts_with('-') ? "-- " : "") +
         pour_le_shell(fichier);
}

// N=FICHIER: a team number and a file name; a team given twice is refused. Whether the team
// exists is for the mode to say, once the robots file is read.
demande_cerveaux::cerveau cerveau(const option_connue& o, std::string_view texte,
                                  const demande_cerveaux& deja) {
  // The first "=" separates the two parts, so a file name may hold others: "2=a=b.lua" is team 2
  // with the file a=b.lua. An empty team number is left for entier to refuse.
  const std::size_t egal = texte.find('=');
  if (egal == std::string_view::npos || egal + 1 == texte.size())
    throw refus{"L'option " + nom_long(o) + " attend " + o.attendu +
                ", pas : " + std::string(texte)};
  demande_cerveaux::cerveau c;
  c.equipe = entier(o, texte.substr(0, egal), 1, std::numeric_limits<std::int32_t>::max());
  c.fichier = std::string(texte.substr(egal + 1));
  // The name goes into the trace and onto the console, one line each: the replay must read it.
  const std::string equipe = " de l'equipe " + std::to_string(c.equipe);
  // The size is counted in bytes, so an accented letter in UTF-8 counts for more than one.
  if (c.fichier.size() > longueur_nom_cerveau_max)
    throw refus{"L'option " + nom_long(o) + equipe + " nomme un fichier de " +
                std::to_string(c.fichier.size()) + " caracteres, " +
                std::to_string(longueur_nom_cerveau_max) + " au plus"};
  if (std::any_of(c.fichier.begin(), c.fichier.end(),
                  [](unsigned char x) { return x < 0x20 || x == 0x7f; }))
    throw refus{"L'option " + nom_long(o) + equipe +
                " nomme un fichier dont le nom contient un caractere de controle"};
  for (const auto& d : deja.equipes)
    if (d.equipe == c.equipe)
      throw refus{"L'option " + nom_long(o) + " donne deux cerveaux a l'equipe " +
                  std::to_string(c.equipe)};
  return c;
}

// The line read into `l`; raises refus.
void lit(int argc, const char* const* argv, ligne_commande& l) {
  std::vector<::option> table;
  table.reserve(options_connues.size() + 1);
  for (const option_connue& o : options_connues)
    table.push_back({o.nom, o.argument, nullptr, o.quoi});
  // getopt_long has no count of the rows: it stops at this one, whose name is null.
  table.push_back({nullptr, 0, nullptr, 0});

  // getopt_long keeps its place in globals: start afresh, and keep it quiet, the messages are
  // ours. "-" hands the operands over in their place, ":" tells a missing value apart.
  optind = 0;
  opterr = 0;
  // getopt_long wants pointers to non-const char. With the leading "-" in the option string it
  // does not reorder the arguments, so the caller's array stays as it was.
  char* const* arguments = const_cast<char* const*>(argv);
  std::vector<std::string> operandes;
  // Indexed directly by option code, which is why it has o_fin entries although most of the low
  // ones stay unused.
  std::array<int, o_fin> vues{};
  bool aide = false, version = false;
  mode choisi = mode::tous;
  // Indexed by the value of mode, one entry for each of its four values; a new mode needs a longer
  // array.
  const option_connue* premiere_du_mode[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int c; (c = getopt_long(argc, arguments, "-:h", table.data(), nullptr)) != -1;) {
    // 1 is the code getopt_long gives an operand when the option string begins with "-".
    if (c == 1) {
      operandes.emplace_back(optarg);
      continue;
    }
    if (c == '?') {
      const std::string_view argument = argv[optind - 1];
      // A known long option given a value it does not take; an unknown short one; or a long
      // name that matches none or several.
      if (optopt != 0 && argument.starts_with("--"))
        throw refus{"L'option " + nom_long(connue(optopt)) + " ne prend pas de valeur"};
      if (optopt != 0) throw refus{"Option inconnue : -" + std::string(1, char(optopt))};
      // optopt is 0 here, as getopt_long leaves it for a long name it could not settle;
      // option_inconnue works out whether none or several match.
      throw option_inconnue(argument);
    }
    // For a missing value getopt_long returns ":" and puts the option's own code in optopt.
    const option_connue& o = connue(c == ':' ? optopt : c);
    if (c == ':') throw refus{"L'option " + nom_long(o) + " attend " + o.attendu};
    // "--" where a value should be ends the options there too: the value is the argument after
    // it, whatever it looks like, and the rest are operands.
    bool fin_des_options = false;
    // The pointers are compared, not the texts: a value given apart is the whole previous
    // argument, while one given after "=" points inside the option's argument. So "--robots=--" is
    // not caught here.
    if (o.argument == required_argument && optarg == argv[optind - 1] &&
        std::string_view(optarg) == "--") {
      if (optind >= argc) throw refus{"L'option " + nom_long(o) + " attend " + o.attendu};
      // In "--robots -- -r.txt" getopt_long took "--" as the value. Moving optind past -r.txt as
      // well keeps that name from being read again as an operand.
      optarg = arguments[optind++];
      fin_des_options = true;
    }
    if (o.argument == required_argument) {
      // A value given as the next argument that looks like an option is a forgotten value; one
      // given after "=" or after "--" is taken as it is.
      const bool a_part = !fin_des_options && optarg == argv[optind - 1];
      const std::string_view v = optarg;
      // A lone "-" is accepted. A negative number given apart, as in "--depuis -5", is refused
      // here as a missing value and never reaches entier.
      if (v.empty() || (a_part && v.size() > 1 && v.front() == '-'))
        throw refus{"L'option " + nom_long(o) + " attend " + o.attendu};
    }
    // The count goes up even when the option is allowed again. --cerveau may come once per team,
    // and cerveau itself refuses a team given twice.
    if (vues[o.quoi]++ && o.quoi != o_aide && o.quoi != o_cerveau)
      throw refus{"L'option " + nom_long(o) + " est donnee deux fois"};
    // Only the first option of each mode is kept, to be the one named if the mode turns out to be
    // wrong.
    if (o.pour != mode::tous && !premiere_du_mode[static_cast<int>(o.pour)])
      premiere_du_mode[static_cast<int>(o.pour)] = &o;
    const std::string v = optarg ? optarg : "";
    // Values go straight into l, so a refusal may leave it half filled; analyse_ligne_commande
    // then drops it.
    demande_rejeu& r = l.rejeu;
    demande_partie& p = l.partie;
    constexpr std::int64_t sans_borne = std::numeric_limits<std::int64_t>::max();
    switch (o.quoi) {
      case o_aide:
        aide = true;
        break;
      case o_version:
        version = true;
        break;
      case o_rejouer:
        r.fichier_trace = v;
        choisi = mode::rejeu;
        break;
      case o_images:
        r.dossier_images = v;
        break;
      case o_animation:
        r.animation = v;
        break;
      case o_page:
        r.page = v;
        break;
      case o_labyrinthe:
        r.labyrinthe = v;
        break;
      case o_robots:
        r.robots = v;
        break;
      case o_depuis:
        // Turn 0 is the start of the game, so the minimum is 0 here, where counts begin at 1.
        r.depuis = entier(o, v, 0, sans_borne);
        break;
      case o_jusqu_a:
        r.jusqu_a = entier(o, v, 0, sans_borne);
        break;
      case o_pas:
        r.pas = entier(o, v, 1, sans_borne);
        break;
      case o_vitesse:
        // entier has already kept the value within 1 to 20, so the cast loses nothing.
        r.vitesse = static_cast<std::int32_t>(entier(o, v, 1, 20));
        break;
      case o_ecraser:
        r.ecraser = true;
        break;
      case o_verifier:
        // The same field as --rejouer, one reason the two options are refused together below.
        r.fichier_trace = v;
        r.verifier = true;
        choisi = mode::rejeu;
        break;
      case o_silencieux:
        r.silencieux = true;
        break;
      case o_partie:
        choisi = choisi == mode::rejeu ? choisi : mode::partie;
        break;
      case o_trace:
        p.trace = v;
        break;
      case o_messages:
        p.messages = genres(o, v);
        break;
      case o_tours:
        p.tours = entier(o, v, 1, sans_borne);
        break;
      case o_statistiques:
        p.statistiques = true;
        break;
      case o_sans_fenetre:
        p.sans_fenetre = true;
        break;
      case o_duree_tour:
        p.duree_tour = duree(o, v);
        break;
      case o_parties:
        p.parties = entier(o, v, 1, sans_borne);
        break;
      case o_parallele:
        p.parallele = entier(o, v, 1, 4096);
        break;
      case o_resultats:
        p.resultats = v;
        break;
      case o_premiere_partie:
        p.premiere_partie = entier(o, v, 1, sans_borne);
        // Set even when the number given is 1, so the option's presence can be told from its
        // absence.
        p.morceau = true;
        break;
      case o_entete:
        // --entete and --sans-entete write the same field, which keeps its initial value when
        // neither is given.
        p.entete = true;
        break;
      case o_sans_entete:
        p.entete = false;
        break;
      case o_cerveau:
        // cerveau sees the teams accepted so far, before this one is added, so a new entry is not
        // compared with itself.
        l.cerveaux.equipes.push_back(cerveau(o, v, l.cerveaux));
        break;
      case o_budget_cerveau:
        l.cerveaux.budget = entier(o, v, 1, std::numeric_limits<std::int32_t>::max());
        break;
      case o_graine:
        l.reproduire.graine = graine(o, v);
        break;
      case o_ordre_fixe:
        l.reproduire.ordre_fixe = true;
        break;
      // No row of options_connues has this code; the case is there so that the switch names each
      // value of the enum.
      case o_fin:
        break;
    }
    if (vues[o_entete] && vues[o_sans_entete])
      throw refus{"Les options --entete et --sans-entete ne vont pas ensemble"};
    // The value's "--" has ended the options, so the loop must stop before getopt_long reads what
    // follows. optind already stands on the first operand.
    if (fin_des_options) break;
  }

  // What follows "--" is operands only.
  for (int i = optind; i < argc; ++i) operandes.emplace_back(argv[i]);

  // Help comes before the checks on combinations, and before --version. The values have been read
  // by then, so "--help --tours x" is still refused.
  if (aide) {
    l.quoi = ligne_commande::action::aide;
    return;
  }
  if (version) {
    l.quoi = ligne_commande::action::version;
    return;
  }
  const option_connue* rejeu = premiere_du_mode[static_cast<int>(mode::rejeu)];
  const option_connue* partie = premiere_du_mode[static_cast<int>(mode::partie)];
  if (vues[o_rejouer] && vues[o_partie])
    throw refus{"Les options --rejouer et --partie ne vont pas ensemble"};
  if (vues[o_verifier] && vues[o_partie])
    throw refus{"Les options --verifier et --partie ne vont pas ensemble"};
  if (vues[o_verifier] && vues[o_rejouer])
    throw refus{"Les options --verifier et --rejouer ne vont pas ensemble"};
  if (vues[o_verifier]) {
    // Only the game's files go with the check: it shows and writes nothing.
    for (const option_connue& o : options_connues)
      if (o.pour == mode::rejeu && vues[o.quoi] && o.quoi != o_verifier && o.quoi != o_labyrinthe &&
          o.quoi != o_robots)
        throw refus{"L'option " + nom_long(o) + " ne va pas avec --verifier"};
  }
  if (rejeu && !vues[o_rejouer] && !vues[o_verifier])
    throw refus{"L'option " + nom_long(*rejeu) + " ne va qu'avec --rejouer FICHIER"};
  if (partie && !vues[o_partie])
    throw refus{"L'option " + nom_long(*partie) + " ne va qu'avec --partie LABYRINTHE ROBOTS"};
  if (const option_connue* jeu = premiere_du_mode[static_cast<int>(mode::jeu)];
      jeu && vues[o_rejouer])
    throw refus{"L'option " + nom_long(*jeu) + " ne va pas avec --rejouer (elle sert aux parties)"};
  // Copied after the loop, so --cerveau or --graine may stand on either side of --partie. l keeps
  // its own copy as well.
  l.partie.cerveaux = l.cerveaux;
  l.partie.reproduire = l.reproduire;
  if (vues[o_partie]) {
    if (operandes.size() != 2)
      throw refus{"L'option --partie attend deux noms de fichier : LABYRINTHE ROBOTS"};
    l.partie.fichier_labyrinthe = operandes[0];
    l.partie.fichier_robots = operandes[1];
    // The last game's number, I + K - 1, must be a number too.
    const demande_partie& p = l.partie;
    // Written as I - 1 > max - K because I + K - 1 itself could overflow. With I = 5 and K the
    // largest number, 4 > 0 is refused; with I = 1 the left side is 0 and any K passes.
    if (p.premiere_partie - 1 > std::numeric_limits<std::int64_t>::max() - p.parties)
      throw refus{"Les options --premiere-partie " + std::to_string(p.premiere_partie) +
                  " et --parties " + std::to_string(p.parties) +
                  " numeroteraient des parties au-dela de " +
                  std::to_string(std::numeric_limits<std::int64_t>::max())};
    l.quoi = ligne_commande::action::partie;
    return;
  }
  // Past this point no action takes operands. The test stands before the --verifier and --rejouer
  // branches so that it covers both.
  if (!operandes.empty()) {
    // A lone file name is most likely a trace to replay: say how, in a command that works as
    // it is typed.
    throw refus{"Argument inattendu : " + operandes.front() +
                " (pour rejouer une trace : " + commande_rejeu(operandes.front()) + ")"};
  }
  if (vues[o_verifier]) {
    // A check runs under the replay's action; r.verifier tells the two apart.
    l.quoi = ligne_commande::action::rejouer;
    return;
  }
  // When --partie, --verifier and --rejouer are all absent, l.quoi keeps its initial value.
  if (vues[o_rejouer]) {
    const demande_rejeu& r = l.rejeu;
    // Compared only when both are given; equal turns are accepted and ask for a single turn.
    if (r.depuis && r.jusqu_a && *r.depuis > *r.jusqu_a)
      throw refus{"L'option --depuis donne un tour apres celui de --jusqu-a"};
    if (r.dossier_images && r.animation)
      throw refus{"Les options --images et --animation ne vont pas ensemble"};
    if (r.page && (r.dossier_images || r.animation))
      throw refus{std::string("Les options ") + (r.dossier_images ? "--images" : "--animation") +
                  " et --page ne vont pas ensemble"};
    if (r.ecraser && !r.dossier_images && !r.page)
      throw refus{"L'option --ecraser ne va qu'avec --images DOSSIER ou --page FICHIER"};
    // The value is tested, not whether the option was given, so "--pas 1" passes without images or
    // animation.
    if (r.pas != 1 && !r.dossier_images && !r.animation)
      throw refus{"L'option --pas ne va qu'avec --images DOSSIER ou --animation FICHIER"};
    l.quoi = ligne_commande::action::rejouer;
  }
}

}  // namespace

// A view of one literal joined from all these lines, valid for the whole run. Limits and genre
// names are written out by hand, so a change to a bound in lit or to the genres must be repeated
// here.
std::string_view usage() {
  return " Usage :  tolvek\n"
         "             joue une partie (dialogue dans la console)\n"
         "          tolvek --rejouer FICHIER\n"
         "             rejoue dans la fenetre la partie du fichier de tracage FICHIER\n"
         "          tolvek --rejouer FICHIER --images DOSSIER\n"
         "             ecrit dans DOSSIER l'image du depart (tour_00000.png) et celle\n"
         "             de chaque tour (tour_00001.png ...), sans fenetre\n"
         "          tolvek --rejouer FICHIER --animation FICHIER.gif\n"
         "             ecrit le rejeu en une animation GIF, sans fenetre\n"
         "          tolvek --verifier FICHIER\n"
         "             verifie la trace FICHIER, sans fenetre ni image\n"
         "          tolvek --rejouer FICHIER --page FICHIER.html\n"
         "             ecrit le rejeu en une page web autonome, sans fenetre\n"
         "          tolvek --partie LABYRINTHE ROBOTS\n"
         "             joue une partie sans question ni touche\n"
         "          tolvek --help      affiche cette aide (aussi -h)\n"
         "          tolvek --version   affiche la version\n"
         "\n"
         " Options du rejeu :\n"
         "   --depuis N            commence au tour N\n"
         "   --jusqu-a M           s'arrete au tour M\n"
         "   --pas K               une image tous les K tours (--images, --animation)\n"
         "   --vitesse V           niveau de vitesse de 1 a 20 (10 par defaut)\n"
         "   --ecraser             remplace les images tour_*.png du dossier, ou la page\n"
         "   --silencieux          n'affiche pas les lignes des robots\n"
         "   --labyrinthe F        le fichier du labyrinthe de la partie\n"
         "   --robots F            le fichier des robots de la partie\n"
         "\n"
         " Options de --partie :\n"
         "   --trace F             ecrit la trace dans F (serie : t.txt donne t-N.txt)\n"
         "   --messages G1,G2...   genres de message affiches et traces\n"
         "                         (AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,\n"
         "                          FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT)\n"
         "   --tours N             arrete la partie apres N tours\n"
         "   --statistiques        affiche les bilans pendant la partie\n"
         "   --sans-fenetre        joue sans fenetre\n"
         "   --duree-tour S        duree d'un tour en secondes (0 par defaut)\n"
         "   --parties K           joue K parties a la suite, sans fenetre si K > 1\n"
         "   --parallele J         jusqu'a J parties a la fois\n"
         "   --resultats F.csv     une ligne par partie et par equipe\n"
         "   --premiere-partie I   numero de la premiere partie (series en morceaux)\n"
         "   --entete, --sans-entete\n"
         "                         ligne d'entete du CSV (par defaut : a la partie 1)\n"
         "\n"
         " Options de toute partie (tolvek, tolvek --partie) :\n"
         "   --cerveau N=F.lua     l'equipe N decide par le script F.lua (fonction decide)\n"
         "   --budget-cerveau I    instructions Lua par decision (100000 par defaut)\n"
         "   --graine S            graine des tirages (serie : celle de la partie N\n"
         "                         vient de S et de N)\n"
         "   --ordre-fixe          les robots d'un tour jouent l'un apres l'autre,\n"
         "                         par numero : meme graine, meme partie\n"
         "\n"
         " Touches du rejeu (sans ENTER, dans la console ou dans la fenetre) :\n"
         "   P        ->  change l'etat de la pause\n"
         "   +        ->  Augmente la vitesse du rejeu\n"
         "   -        ->  Diminue la vitesse du rejeu\n"
         "   <espace> ->  Avance d'un tour (en pause)\n"
         "   <- ou B  ->  Recule d'un tour (en pause)\n"
         "   ->       ->  Avance d'un tour (en pause)\n"
         "   PgPrec   ->  Recule de 50 tours\n"
         "   PgSuiv   ->  Avance de 50 tours\n"
         "   Debut    ->  Revient au depart\n"
         "   Fin      ->  Va au dernier tour\n"
         "   N ENTER  ->  Va au tour N\n"
         "   Q        ->  Quitte le rejeu\n"
         "   Echap    ->  Quitte le rejeu\n";
}

ligne_commande analyse_ligne_commande(int argc, const char* const* argv) {
  ligne_commande l;
  try {
    lit(argc, argv, l);
  } catch (const refus& r) {
    // A fresh object, so nothing read before the refusal reaches the caller. Only refus is caught:
    // another exception, such as a failed allocation, goes on to the caller.
    ligne_commande erreur;
    erreur.quoi = ligne_commande::action::erreur;
    erreur.erreur = " Erreur :  " + r.texte;
    return erreur;
  }
  return l;
}

}  // namespace tolvek
