#include "replay/lecteur_trace.hpp"

#include <array>
#include <streambuf>
#include <string_view>

namespace tolvek::rejeu {

namespace {

const std::string delimiteur_egal = " " + std::string(79, '=');
const std::string delimiteur_moins = " " + std::string(79, '-');
const std::string delimiteur_diese = " " + std::string(79, '#');
const std::string titre_fin = std::string(29, ' ') + "FIN DE PARTIE";
constexpr std::string_view prefixe_tracage = " Fichier de tracage : ";
constexpr std::string_view prefixe_date = " Date               : ";
constexpr std::string_view prefixe_labyrinthe = " Fichier labyrinthe de la partie : ";
constexpr std::string_view prefixe_robots = " Fichier des robots de la partie : ";
constexpr std::string_view explication_1 =
    " Ce fichier de tracage contient les messages des robots ainsi que les statist-";
constexpr std::string_view explication_2 =
    " iques selon vos choix durant la partie. Ces choix seront notes dans le fichier.";

constexpr std::array<std::string_view, nombre_genres_message> textes_messages = {
    " a avance",      " a tire devant lui",    " a tourne a droite", " a tourne a gauche",
    " a ete attaque", " a pris un generateur", " est mort"};

// The end of the file, met where the game may have been killed: the trace ends there.
struct fin_de_fichier {};

// The file's lines, each without its CR LF, numbered from 1; one line can be put back.
class lignes {
 public:
  explicit lignes(std::istream& fichier) : tampon_(fichier.rdbuf()) {}

  // False at the end of the file, right after a line end.
  bool lit(std::string& ligne) {
    if (remise_) {
      remise_ = false;
      ++numero_;
      ligne = std::move(ligne_remise_);
      return true;
    }
    ligne.clear();
    if (tampon_ == nullptr) return false;
    for (;;) {
      const int c = tampon_->sbumpc();
      if (c == std::streambuf::traits_type::eof()) {
        if (ligne.empty()) return false;
        throw erreur_trace(numero_ + 1, "ligne coupee : le fichier s'arrete au milieu de la ligne");
      }
      if (c == '\n') {
        ++numero_;
        if (ligne.empty() || ligne.back() != '\r')
          throw erreur_trace(numero_, "fin de ligne sans retour chariot (CR LF attendu)");
        ligne.pop_back();
        if (ligne.find('\r') != std::string::npos)
          throw erreur_trace(numero_, "retour chariot au milieu de la ligne");
        return true;
      }
      if (ligne.size() >= longueur_ligne_max)
        throw erreur_trace(numero_ + 1, "ligne trop longue pour une trace");
      ligne.push_back(static_cast<char>(c));
    }
  }
  void remet(std::string ligne) {
    remise_ = true;
    ligne_remise_ = std::move(ligne);
    --numero_;
  }
  std::size_t numero() const { return numero_; }

 private:
  std::streambuf* tampon_;
  std::size_t numero_ = 0;
  bool remise_ = false;
  std::string ligne_remise_;
};

// Reading the pieces of one line from left to right; false as soon as a piece does not match.
class curseur {
 public:
  explicit curseur(std::string_view texte) : reste_(texte) {}

  bool litteral(std::string_view attendu) {
    if (!reste_.starts_with(attendu)) return false;
    reste_.remove_prefix(attendu.size());
    return true;
  }
  // Decimal digits, without leading zeros, at most naturel_max.
  bool nombre(std::int64_t& valeur) {
    std::size_t n = 0;
    valeur = 0;
    while (n < reste_.size() && reste_[n] >= '0' && reste_[n] <= '9') {
      valeur = valeur * 10 + (reste_[n] - '0');
      if (valeur > naturel_max) return false;
      ++n;
    }
    if (n == 0 || (n > 1 && reste_[0] == '0')) return false;
    reste_.remove_prefix(n);
    return true;
  }
  // A number right-aligned in a field: blanks first.
  bool nombre_aligne(std::int64_t& valeur) {
    while (reste_.starts_with(' ')) reste_.remove_prefix(1);
    return nombre(valeur);
  }
  bool caracteres(std::size_t n, std::string_view& lus) {
    if (reste_.size() < n) return false;
    lus = reste_.substr(0, n);
    reste_.remove_prefix(n);
    return true;
  }
  std::string_view reste() const { return reste_; }
  bool fini() const { return reste_.empty(); }

 private:
  std::string_view reste_;
};

bool oui_non(std::string_view texte, bool& valeur) {
  if (texte == "OUI") return valeur = true, true;
  if (texte == "NON") return valeur = false, true;
  return false;
}

std::string sans_blancs_finaux(std::string_view texte) {
  const std::size_t fin = texte.find_last_not_of(' ');
  return fin == std::string_view::npos ? std::string() : std::string(texte.substr(0, fin + 1));
}

class analyseur {
 public:
  explicit analyseur(std::istream& fichier) : lignes_(fichier) {}

  trace_partie lit() {
    entete();
    try {
      corps();
    } catch (const fin_de_fichier&) {
      // A game killed while it wrote a block: what was written before it is replayed.
    }
    trace_.nombre_lignes = lignes_.numero();
    return std::move(trace_);
  }

 private:
  [[noreturn]] void refuse(const std::string& raison) {
    throw erreur_trace(lignes_.numero(), raison);
  }
  const std::string& suivante() {
    if (!lignes_.lit(ligne_)) throw fin_de_fichier{};
    return ligne_;
  }
  void attend(std::string_view attendue, const std::string& raison) {
    if (suivante() != attendue) refuse(raison);
  }
  std::vector<evenement>& evenements() {
    return trace_.tours.empty() ? trace_.avant_premier_tour : trace_.tours.back().evenements;
  }

  void entete() {
    const auto ligne_entete = [this](std::size_t numero) -> const std::string& {
      if (!lignes_.lit(ligne_)) {
        if (numero == 1)
          throw erreur_trace(1, "le fichier est vide, ce n'est pas un fichier de tracage");
        throw erreur_trace(numero, "l'entete du fichier de tracage est incomplet");
      }
      return ligne_;
    };
    if (ligne_entete(1) != delimiteur_egal)
      refuse("ce fichier n'est pas un fichier de tracage (entete attendu)");
    const std::string_view nom_tracage = ligne_entete(2);
    if (!nom_tracage.starts_with(prefixe_tracage) ||
        nom_tracage.size() != prefixe_tracage.size() + t_nom_fichier::longueur)
      refuse("ligne \"Fichier de tracage\" de l'entete attendue");
    date(ligne_entete(3));
    if (!ligne_entete(4).empty()) refuse("ligne vide de l'entete attendue");
    trace_.nom_fichier_labyrinthe = nom_fichier(ligne_entete(5), prefixe_labyrinthe);
    trace_.nom_fichier_robots = nom_fichier(ligne_entete(6), prefixe_robots);
    if (!ligne_entete(7).empty()) refuse("ligne vide de l'entete attendue");
    if (ligne_entete(8) != explication_1 || ligne_entete(9) != explication_2)
      refuse("texte de l'entete attendu");
    if (ligne_entete(10) != delimiteur_egal) refuse("fin de l'entete attendue");
    if (!ligne_entete(11).empty()) refuse("ligne vide de l'entete attendue");
  }

  void date(std::string_view ligne) {
    curseur c(ligne);
    std::int64_t jour = 0, mois = 0, annee = 0;
    if (!c.litteral(prefixe_date) || !c.nombre(jour) || !c.litteral(".") || !c.nombre(mois) ||
        !c.litteral(".") || !c.nombre(annee) || !c.fini() || jour < 1 || jour > 31 || mois < 1 ||
        mois > 12)
      refuse("ligne \"Date\" de l'entete attendue");
  }

  std::string nom_fichier(std::string_view ligne, std::string_view prefixe) {
    if (!ligne.starts_with(prefixe) || ligne.size() != prefixe.size() + t_nom_fichier::longueur)
      refuse("ligne \"" + sans_blancs_finaux(prefixe.substr(1)) + "\" de l'entete attendue");
    std::string nom = sans_blancs_finaux(ligne.substr(prefixe.size()));
    if (nom.empty()) refuse("nom de fichier vide dans l'entete");
    return nom;
  }

  void corps() {
    while (lignes_.lit(ligne_)) {
      if (trace_.fin_de_partie) refuse("ligne apres le bloc FIN DE PARTIE");
      if (ligne_.empty()) continue;
      if (ligne_ == delimiteur_moins)
        en_tete_tour();
      else if (ligne_ == delimiteur_egal)
        bloc_egal();
      else if (ligne_ == delimiteur_diese)
        bloc_diese();
      else if (ligne_.starts_with(" \""))
        evenements().push_back(robot(ligne_));
      else
        refuse("ligne que le programme n'ecrit pas");
    }
  }

  void en_tete_tour() {
    const std::string raison = "en-tete de tour incomplet";
    attend("", raison);
    attend(delimiteur_moins, raison);
    curseur c(suivante());
    std::int64_t numero = 0;
    if (!c.litteral(" NO TOUR :  ") || !c.nombre(numero) || !c.fini())
      refuse("ligne \" NO TOUR :  n\" attendue");
    const std::int64_t attendu = trace_.tours.empty() ? 1 : trace_.tours.back().numero + 1;
    if (numero != attendu) refuse("tour " + std::to_string(attendu) + " attendu");
    const std::size_t ligne = lignes_.numero();
    attend(delimiteur_moins, raison);
    trace_.tours.push_back({.numero = numero, .ligne = ligne, .evenements = {}});
  }

  void bloc_egal() {
    const std::size_t debut = lignes_.numero();
    const std::string& titre = suivante();
    if (titre == titre_fin) {
      attend(delimiteur_egal, "bloc FIN DE PARTIE incomplet");
      trace_.fin_de_partie = true;
      return;
    }
    if (titre != " MODIFICATION DES OPTIONS DE PARTIE")
      refuse("bloc d'options ou FIN DE PARTIE attendu");
    bloc_options bloc{.ligne = debut, .statistiques = false, .messages = {}};
    attend("", "ligne vide du bloc d'options attendue");
    curseur stat(suivante());
    if (!stat.litteral(" AFFICHAGE STATISTIQUES : ") || !oui_non(stat.reste(), bloc.statistiques))
      refuse("ligne \" AFFICHAGE STATISTIQUES\" attendue");
    attend("", "ligne vide du bloc d'options attendue");
    for (const t_message_robot genre : genres_message) {
      curseur c(suivante());
      if (!c.litteral(" AFFICHAGE MESSAGE ") || !c.litteral(image(genre)) || !c.litteral(" : ") ||
          !oui_non(c.reste(), bloc.messages[genre]))
        refuse("ligne \" AFFICHAGE MESSAGE " + std::string(image(genre)) + "\" attendue");
    }
    attend(delimiteur_egal, "fin du bloc d'options attendue");
    evenements().push_back(bloc);
  }

  void bloc_diese() {
    const std::size_t debut = lignes_.numero();
    const std::string& titre = suivante();
    if (titre == " CLASSEMENT ROBOTS") {
      classement(debut);
    } else if (titre.starts_with(" Equipe ")) {
      bilan(debut);
    } else {
      refuse("bilan des equipes ou classement attendu");
    }
  }

  void bilan(std::size_t debut) {
    bilan_equipes b{.ligne = debut, .lignes = {}};
    for (;;) {
      curseur c(ligne_);
      std::int64_t n = 0;
      if (c.litteral(" Equipe ") && c.nombre(n) && c.litteral(", possede ") && c.nombre(n) &&
          c.litteral(" robots et a detruit ") && c.nombre(n) && c.litteral(" robots") && c.fini()) {
        b.lignes.push_back(ligne_.substr(1));
      } else if (c.litteral(" Nombre de tours : ") && c.nombre(n) && c.fini() &&
                 !b.lignes.empty()) {
        b.lignes.push_back(ligne_.substr(1));
        attend(delimiteur_diese, "fin du bilan des equipes attendue");
        evenements().push_back(std::move(b));
        return;
      } else {
        refuse("ligne du bilan des equipes attendue");
      }
      suivante();
    }
  }

  void classement(std::size_t debut) {
    if (trace_.classement) refuse("second classement des robots");
    classement_final cl{.ligne = debut, .robots = {}, .lignes = {delimiteur_diese, ligne_}};
    const auto garde = [&cl](const std::string& l) { cl.lignes.push_back(l); };
    attend("", "ligne vide du classement attendue");
    garde(ligne_);
    while (!suivante().empty()) {
      cl.robots.push_back(rang(ligne_));
      garde(ligne_);
    }
    if (cl.robots.empty()) refuse("ligne du classement des robots attendue");
    garde(ligne_);
    // Kept before the rest is read: a trace that stops inside the team ranking still has the
    // robots' lifetimes.
    trace_.classement = cl;
    attend("", "ligne vide du classement attendue");
    garde(ligne_);
    attend(delimiteur_diese, "classement des equipes attendu");
    garde(ligne_);
    attend(" CLASSEMENT EQUIPES", "classement des equipes attendu");
    garde(ligne_);
    attend("", "ligne vide du classement attendue");
    garde(ligne_);
    cl.complet = true;
    trace_.classement = cl;
    bool une_equipe = false;
    while (lignes_.lit(ligne_)) {
      if (!rang_equipe(ligne_)) {
        if (!une_equipe) refuse("ligne du classement des equipes attendue");
        lignes_.remet(std::move(ligne_));
        break;
      }
      une_equipe = true;
      trace_.classement->lignes.push_back(ligne_);
    }
  }

  rang_robot rang(std::string_view ligne) {
    curseur c(ligne);
    rang_robot r{.ligne = lignes_.numero()};
    std::int64_t podium = 0, numero = 0, equipe = 0, tues = 0, duree = 0;
    std::string_view nom;
    const bool debut = c.litteral(" ") && c.nombre_aligne(podium) && c.litteral("e place : \"") &&
                       c.caracteres(8, nom) && c.litteral("\" R") && c.nombre_aligne(numero) &&
                       c.litteral("E") && c.nombre_aligne(equipe) &&
                       c.litteral("  Nb Robots detruits : ") && c.nombre_aligne(tues) &&
                       c.litteral("  Duree de vie : ");
    const bool fin = c.litteral("En vie") || (c.nombre(duree) && duree > 0);
    if (!debut || !fin || !c.fini() || podium < 1 || numero < 1 || equipe < 1)
      refuse("ligne du classement des robots attendue");
    r.numero = static_cast<std::int32_t>(numero);
    r.equipe = static_cast<std::int32_t>(equipe);
    r.nom = nom_robot(nom);
    r.duree_de_vie = duree;
    return r;
  }

  static bool rang_equipe(std::string_view ligne) {
    curseur c(ligne);
    std::int64_t n = 0;
    return c.litteral(" ") && c.nombre_aligne(n) && c.litteral("e place :  Equipe no") &&
           c.nombre_aligne(n) && c.litteral("  a detruit ") && c.nombre_aligne(n) &&
           c.litteral(" robots et possede ") && c.nombre_aligne(n) &&
           c.litteral(" robots vivants") && c.fini();
  }

  ligne_robot robot(std::string_view ligne) {
    curseur c(ligne);
    ligne_robot r{.ligne = lignes_.numero(), .texte = std::string(ligne.substr(1))};
    std::int64_t numero = 0, equipe = 0, x = 0, y = 0;
    std::string_view nom;
    if (!c.litteral(" \"") || !c.caracteres(8, nom) || !c.litteral("\" R") || !c.nombre(numero) ||
        !c.litteral("E") || !c.nombre(equipe) || !c.litteral(" en (") || !c.nombre(x) ||
        !c.litteral(",") || !c.nombre(y) || !c.litteral(")"))
      refuse("ligne de robot mal formee");
    if (numero < 1 || equipe < 1 || x < 1 || y < 1)
      refuse("numero ou coordonnee nulle dans une ligne de robot");
    bool connu = false;
    for (const t_message_robot genre : genres_message)
      if (c.reste() == textes_messages[static_cast<std::size_t>(genre)]) {
        r.genre = genre;
        connu = true;
      }
    if (!connu) refuse("message de robot inconnu");
    r.nom = nom_robot(nom);
    r.numero = static_cast<std::int32_t>(numero);
    r.equipe = static_cast<std::int32_t>(equipe);
    r.position = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    return r;
  }

  lignes lignes_;
  std::string ligne_;
  trace_partie trace_;
};

}  // namespace

trace_partie lit_trace(std::istream& fichier) { return analyseur(fichier).lit(); }

}  // namespace tolvek::rejeu
