#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/fichier_texte.hpp"
#include "game/p_afficher.hpp"

namespace tolvek::p_afficher {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory, so that fixed names such as t.txt cannot collide
// between tests or parallel runs.
class fichier_texte_test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string modele = (fs::temp_directory_path() / "tolvek-trace-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so modele holds the real directory name only after this
    // call.
    ASSERT_NE(::mkdtemp(modele.data()), nullptr);
    dossier_ = modele;
  }
  void TearDown() override { fs::remove_all(dossier_); }

  std::string chemin(const char* nom) const { return (dossier_ / nom).string(); }
  // Binary mode keeps CR LF visible to the comparisons. A file that cannot be opened also gives
  // "", so an empty result does not prove that the file exists.
  static std::string contenu(const std::string& chemin) {
    std::ifstream in(chemin, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static t_nom_fichier nom_fichier(const std::string& chemin) {
    t_nom_fichier n;
    n.ecrit(chemin);
    return n;
  }

  fs::path dossier_;
};

TEST_F(fichier_texte_test, lignes_terminees_par_cr_lf) {
  fichier_texte f;
  create(f, chemin("t.txt"));
  EXPECT_TRUE(f.est_ouvert());
  {
    zone_reservee zone;
    put_dans_zone_reserv(f, "a");
    put_dans_zone_reserv(f, 'b');
    put_line_dans_zone_reserv(f, " c");
    // Four line ends are expected in all: one closes "ab c", two come from this call and one from
    // the empty line below.
    new_line_dans_zone_reserv(f, 2);
    put_line_dans_zone_reserv(f, "");
  }
  close(f);
  EXPECT_FALSE(f.est_ouvert());
  EXPECT_EQ(contenu(chemin("t.txt")), "ab c\r\n\r\n\r\n\r\n");
}

// A killed program must not lose a block whose console copy was already shown.
TEST_F(fichier_texte_test, un_bloc_est_sur_le_disque_des_que_la_reservation_est_liberee) {
  fichier_texte f;
  create(f, chemin("t.txt"));
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(f, " ligne du tour");
    EXPECT_EQ(contenu(chemin("t.txt")), "") << "written before the block is complete";
  }
  // Read before close, so only the release of the reservation can have written the block.
  EXPECT_EQ(contenu(chemin("t.txt")), " ligne du tour\r\n");
  close(f);
}

TEST_F(fichier_texte_test, open_append_garde_l_entete_et_ecrit_apres) {
  fichier_texte f;
  create(f, chemin("trace.txt"));
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(f, " entete 1");
    put_line_dans_zone_reserv(f, " entete 2");
  }
  close(f);
  // The name comes in its 80-character field; the blanks after it are not part of it.
  const t_nom_fichier nom = nom_fichier(chemin("trace.txt"));
  // Makes sure the name really is padded; a path filling the whole field would leave the trimming
  // of blanks untested.
  ASSERT_EQ(nom.champ().back(), ' ');
  open_append(f, nom);
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(f, " suite");
  }
  close(f);
  EXPECT_EQ(contenu(chemin("trace.txt")), " entete 1\r\n entete 2\r\n suite\r\n");
}

TEST_F(fichier_texte_test, create_remplace_un_fichier_existant) {
  // The temporary stream is destroyed at the end of this statement, so the old content is on disk
  // before create runs.
  std::ofstream(chemin("t.txt")) << "ancien contenu\n";
  fichier_texte f;
  create(f, chemin("t.txt"));
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(f, "neuf");
  }
  close(f);
  EXPECT_EQ(contenu(chemin("t.txt")), "neuf\r\n");
}

TEST_F(fichier_texte_test, flush_rend_le_texte_lisible_avant_la_fermeture) {
  fichier_texte f;
  create(f, chemin("t.txt"));
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(f, "tour 1");
    flush(f);
    // Still inside the zone: the text can only have come from flush, not from the release.
    EXPECT_EQ(contenu(chemin("t.txt")), "tour 1\r\n");
  }
  close(f);
}

TEST_F(fichier_texte_test, chaque_echec_leve_erreur_fichier) {
  fichier_texte ferme;
  EXPECT_THROW(open_append(ferme, nom_fichier(chemin("absent.txt"))), erreur_fichier);
  // Appending needs an existing file; the refused open must not have created one as a side effect.
  EXPECT_FALSE(fs::exists(chemin("absent.txt")));
  EXPECT_THROW(create(ferme, chemin("pas/de/dossier.txt")), erreur_fichier);
  EXPECT_FALSE(ferme.est_ouvert());
  {
    zone_reservee zone;
    EXPECT_THROW(put_line_dans_zone_reserv(ferme, "x"), erreur_fichier);
    EXPECT_THROW(flush(ferme), erreur_fichier);
  }
  EXPECT_THROW(close(ferme), erreur_fichier);

  fichier_texte ouvert;
  create(ouvert, chemin("t.txt"));
  // An object that is already open refuses a second open, even under another name, and keeps its
  // first file: the close at the end still succeeds.
  EXPECT_THROW(create(ouvert, chemin("u.txt")), erreur_fichier);
  EXPECT_THROW(open_append(ouvert, nom_fichier(chemin("t.txt"))), erreur_fichier);
  {
    zone_reservee zone;
    // A count of zero is a range error, not a file error, and does not mark the file as failed,
    // since close does not throw afterwards.
    EXPECT_THROW(new_line_dans_zone_reserv(ouvert, 0), erreur_intervalle);
  }
  close(ouvert);
}

TEST_F(fichier_texte_test, ecrire_sur_un_peripherique_plein_echoue) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "pas de /dev/full";
  fichier_texte f;
  open_append(f, nom_fichier("/dev/full"));
  // Declared after f, so it is destroyed first: the reservation is released while the file object
  // still exists.
  zone_reservee zone;
  put_line_dans_zone_reserv(f, std::string(100, 'x'));
  // The text waits in the buffer; the device refuses it when it is pushed out.
  EXPECT_THROW(flush(f), erreur_fichier);
}

// After one failed write the file has a gap: every later write, flush and close fails at once
// (close still releases the handle), and the failure stays visible to whoever ends the game.
TEST_F(fichier_texte_test, apres_un_echec_tout_echoue_et_l_echec_reste_visible) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "pas de /dev/full";
  struct cas_echec {
    const char* nom;
    bool par_la_liberation;  // the writer leaves the flush to liberer_affichage
  };
  // Only the first element names its type; the list's type is deduced from it, which lets the
  // second be bare braces.
  for (const cas_echec c : {cas_echec{"flush_du_redacteur", false}, {"liberation", true}}) {
    SCOPED_TRACE(c.nom);
    fichier_texte f;
    open_append(f, nom_fichier("/dev/full"));
    EXPECT_FALSE(f.a_echoue());
    if (c.par_la_liberation) {
      {
        // The refused write happens as this zone ends, and no exception comes out of it; a_echoue
        // is the only sign checked for this case.
        zone_reservee zone;
        put_line_dans_zone_reserv(f, "perdu");
      }
    } else {
      zone_reservee zone;
      put_line_dans_zone_reserv(f, "perdu");
      EXPECT_THROW(flush(f), erreur_fichier);
    }
    EXPECT_TRUE(f.a_echoue());
    {
      zone_reservee zone;
      // One character would fit in the buffer, but the earlier failure is enough to refuse it at
      // once.
      EXPECT_THROW(put_dans_zone_reserv(f, 'x'), erreur_fichier);
      EXPECT_THROW(put_line_dans_zone_reserv(f, "x"), erreur_fichier);
      EXPECT_THROW(flush(f), erreur_fichier);
    }
    EXPECT_THROW(close(f), erreur_fichier);
    EXPECT_FALSE(f.est_ouvert());
    EXPECT_TRUE(f.a_echoue());
  }
}

// A file size limit (SIGXFSZ ignored, as a full disk behaves) reached inside a block: what got in
// of a line is cut off again, and the file ends with the last whole line that fitted. The writes
// happen in a child process, the only one under the limit.
TEST_F(fichier_texte_test, un_ecrit_qui_echoue_laisse_le_fichier_a_la_fin_d_une_ligne) {
  const std::string entete = " entete\r\n";
  const std::string bloc = " ligne 1\r\n ligne 2\r\n ligne 3\r\n";
  struct cas {
    const char* nom;
    std::size_t limite;   // the file's size limit
    std::string attendu;  // what the file holds afterwards
  };
  for (const cas& c : {
           cas{"rien_du_bloc_n_entre", entete.size(), entete},
           cas{"dans_la_premiere_ligne", entete.size() + 4, entete},
           cas{"dans_la_deuxieme_ligne", entete.size() + 14, entete + " ligne 1\r\n"},
           cas{"au_bout_de_la_deuxieme", entete.size() + 20, entete + " ligne 1\r\n ligne 2\r\n"},
           cas{"entre_cr_et_lf", entete.size() + 9, entete},
       }) {
    SCOPED_TRACE(c.nom);
    const std::string nom = chemin("t.txt");
    {
      // This scope ends before the fork, so the child inherits no open file object with pending
      // text, and the header is written without any limit.
      fichier_texte f;
      create(f, nom);
      zone_reservee zone;
      put_dans_zone_reserv(f, entete);
      flush(f);
    }
    const pid_t enfant = ::fork();
    ASSERT_GE(enfant, 0);
    // The child leaves through _exit on each path: returning would run TearDown and delete the
    // directory the parent is about to read.
    if (enfant == 0) {
      const rlimit r{c.limite, c.limite};
      // Status 3 keeps a limit that could not be set apart from the results 0 to 2.
      if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
      ::signal(SIGXFSZ, SIG_IGN);
      fichier_texte f;
      open_append(f, nom_fichier(nom));
      int code = 1;  // the write went through
      try {
        zone_reservee zone;
        put_dans_zone_reserv(f, bloc);
        flush(f);
      } catch (const erreur_fichier&) {
        code = f.a_echoue() ? 0 : 2;
      }
      ::_exit(code);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    // A child killed by a signal, as SIGXFSZ would do if it were not ignored, fails here instead
    // of passing for an exit code.
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "0 : ecrit refuse, 1 : ecrit passe, 2 : echec non note";
    EXPECT_EQ(contenu(nom), c.attendu);
  }
}

// The block a writer left to liberer_affichage is cut the same way when it does not fit.
TEST_F(fichier_texte_test, la_liberation_coupe_aussi_a_la_derniere_ligne_entiere) {
  const std::string nom = chemin("t.txt");
  {
    fichier_texte f;
    create(f, nom);
  }
  const pid_t enfant = ::fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    // " un" and " deux" with their line ends take 5 + 7 = 12 bytes, so the limit falls exactly
    // before " trois".
    const rlimit r{12, 12};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) ::_exit(3);
    ::signal(SIGXFSZ, SIG_IGN);
    fichier_texte f;
    open_append(f, nom_fichier(nom));
    {
      // No flush inside: the three lines go out together when the zone ends, and a_echoue is read
      // only after that.
      zone_reservee zone;
      put_line_dans_zone_reserv(f, " un");
      put_line_dans_zone_reserv(f, " deux");
      put_line_dans_zone_reserv(f, " trois");
    }
    ::_exit(f.a_echoue() ? 0 : 1);
  }
  int statut = 0;
  ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
  ASSERT_TRUE(WIFEXITED(statut));
  EXPECT_EQ(WEXITSTATUS(statut), 0);
  EXPECT_EQ(contenu(nom), " un\r\n deux\r\n");
}

TEST_F(fichier_texte_test, un_fichier_rouvert_ou_recree_repart_sans_echec) {
  fichier_texte f;
  EXPECT_THROW(open_append(f, nom_fichier(chemin("absent.txt"))), erreur_fichier);
  // A failed open counts as a failure even though no file was ever open; the next successful
  // create clears it.
  EXPECT_TRUE(f.a_echoue());
  create(f, chemin("t.txt"));
  EXPECT_FALSE(f.a_echoue());
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(f, "ligne");
  }
  close(f);
  EXPECT_FALSE(f.a_echoue());
  EXPECT_EQ(contenu(chemin("t.txt")), "ligne\r\n");
}

TEST_F(fichier_texte_test, sorties_typees_dans_le_fichier) {
  fichier_texte f;
  create(f, chemin("t.txt"));
  zone_reservee zone;
  // Without a width the number is right-aligned in 11 characters; width 0 writes just its digits,
  // and width 4 puts two blanks before -1. The names below are padded on the right instead: AVANCE
  // to 17 characters, SUD to 6.
  es_entier::put_dans_zone_reserv(f, 42);
  es_entier::put_dans_zone_reserv(f, 42, 0);
  es_entier::put_dans_zone_reserv(f, -1, 4);
  put_dans_zone_reserv(f, '|');
  es_t_message_robot::put_dans_zone_reserv(f, t_message_robot::est_detruit);
  put_dans_zone_reserv(f, '|');
  es_t_message_robot::put_dans_zone_reserv(f, t_message_robot::avance, 17);
  put_dans_zone_reserv(f, '|');
  es_t_direction::put_dans_zone_reserv(f, t_direction::nord);
  put_dans_zone_reserv(f, '|');
  es_t_direction::put_dans_zone_reserv(f, t_direction::sud, 6);
  new_line_dans_zone_reserv(f);
  // The zone lasts until the end of the test, so the text must be pushed out before it is read.
  flush(f);
  EXPECT_EQ(contenu(chemin("t.txt")),
            "         4242  -1|EST_DETRUIT|AVANCE           |NORD|SUD   \r\n");
}

// A file to protect is never emptied, whatever name or link leads to it; any other file is
// created or replaced as by create, and a device is written to without being cut.
// A link planted at the name, to any file: create and open_append refuse it and leave the file it
// leads to as it is; a dangling link makes nothing. A link to a device is followed.
TEST_F(fichier_texte_test, un_lien_vers_un_fichier_n_est_jamais_suivi) {
  std::ofstream(chemin("victime.txt")) << "a garder\n";
  fs::create_symlink(chemin("victime.txt"), chemin("lien.txt"));
  fs::create_symlink(chemin("absent.txt"), chemin("pendant.txt"));
  fs::create_symlink(dossier_, chemin("vers_dossier.txt"));
  fs::create_hard_link(chemin("victime.txt"), chemin("dur.txt"));
  for (const char* nom : {"lien.txt", "pendant.txt", "vers_dossier.txt", "dur.txt"}) {
    EXPECT_EQ(lien_refuse(chemin(nom)), "c'est un lien vers un autre fichier") << nom;
    fichier_texte f;
    try {
      create(f, chemin(nom));
      ADD_FAILURE() << nom;
    } catch (const erreur_fichier& e) {
      EXPECT_EQ(std::string(e.what()),
                "create \"" + chemin(nom) + "\" : c'est un lien vers un autre fichier");
    }
    EXPECT_FALSE(f.est_ouvert()) << nom;
    fichier_texte g;
    EXPECT_THROW(open_append(g, nom_fichier(chemin(nom))), erreur_fichier) << nom;
    EXPECT_FALSE(g.est_ouvert()) << nom;
  }
  EXPECT_EQ(contenu(chemin("victime.txt")), "a garder\n");
  EXPECT_FALSE(fs::exists(chemin("absent.txt")));

  fs::create_symlink("/dev/null", chemin("nul.txt"));
  EXPECT_EQ(lien_refuse(chemin("nul.txt")), std::nullopt);
  EXPECT_EQ(lien_refuse(chemin("victime2.txt")), std::nullopt);
  for (void (*ouvre)(fichier_texte&, const std::string&) :
       {+[](fichier_texte&f, const std::string&n) { create(f, n); },
        +[](fichier_texte&f, const std::string&n) { open_append(f, nom_fichier(n)); }}) {
    fichier_texte f;
    ouvre(f, chemin("nul.txt"));
    {
      zone_reservee zone;
      put_line_dans_zone_reserv(f, "perdu");
    }
    close(f);
  }
  EXPECT_TRUE(fs::is_symlink(chemin("nul.txt")));
  // The system's names lead where the program's own descriptors do, a file included.
  const int copie = ::open(chemin("par_fd.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(copie, 0);
  const std::string par_fd = "/proc/self/fd/" + std::to_string(copie);
  EXPECT_EQ(lien_refuse(par_fd), std::nullopt);
  fichier_texte f;
  create(f, par_fd);
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(f, "par le systeme");
  }
  close(f);
  ::close(copie);
  EXPECT_EQ(contenu(chemin("par_fd.txt")), "par le systeme\r\n");
}

// A file to protect is never emptied, whatever name or link leads to it; any other file is
// created or replaced as by create, and a device is written to without being cut.
TEST_F(fichier_texte_test, create_ne_vide_jamais_un_fichier_protege) {
  std::ofstream(chemin("entree.txt")) << "labyrinthe\n";
  std::ofstream(chemin("autre.txt")) << "ancien contenu\n";
  fs::create_symlink(chemin("entree.txt"), chemin("lien.txt"));
  fs::create_hard_link(chemin("entree.txt"), chemin("dur.txt"));
  // Protection goes by the file's identity, not its path, which is why the symbolic and the hard
  // link are refused as well.
  const auto protege = identite(chemin("entree.txt"));
  ASSERT_TRUE(protege.has_value());
  EXPECT_FALSE(identite(chemin("absent.txt")).has_value());
  // The last name adds a "." component and trailing blanks. If the blanks were kept, it would name
  // a new file and create would succeed.
  for (const std::string& nom : {chemin("entree.txt"), chemin("lien.txt"), chemin("dur.txt"),
                                 (dossier_ / "." / "entree.txt").string() + "   "}) {
    fichier_texte f;
    EXPECT_THROW(create(f, nom, {*protege}), erreur_fichier) << nom;
    EXPECT_FALSE(f.est_ouvert()) << nom;
  }
  EXPECT_EQ(contenu(chemin("entree.txt")), "labyrinthe\n");
  // The refusal must also leave the link itself in place, not replace it with a regular file.
  EXPECT_TRUE(fs::is_symlink(chemin("lien.txt")));

  // One name exists already and the other does not: protecting entree.txt must hinder neither
  // replacement nor creation.
  for (const char* nom : {"autre.txt", "neuf.txt"}) {
    fichier_texte f;
    create(f, chemin(nom), {*protege});
    {
      zone_reservee zone;
      put_line_dans_zone_reserv(f, "trace");
    }
    close(f);
    EXPECT_EQ(contenu(chemin(nom)), "trace\r\n") << nom;
  }
  fichier_texte peripherique;
  create(peripherique, "/dev/null", {*protege});
  {
    zone_reservee zone;
    put_line_dans_zone_reserv(peripherique, "rien");
  }
  close(peripherique);
}

}  // namespace
}  // namespace tolvek::p_afficher
