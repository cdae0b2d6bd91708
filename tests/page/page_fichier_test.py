#!/usr/bin/env python3
"""How tolvek --rejouer TRACE --page F.html writes its file: whole or not at all. An existing file
is kept without --ecraser and replaced with it; a trace the replay refuses, a folder that cannot
take the file, and a file size limit (SIGXFSZ) leave neither the page nor its temporary file.

Usage: page_fichier_test.py TOLVEK SOURCES
"""
import gzip
import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

TOLVEK, SOURCES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
EXEMPLE = os.path.join(SOURCES, "examples", "partie_exemple.txt")


def rejoue(*args, limite=None):
    def prepare():
        if limite is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limite, limite))
    return subprocess.run([TOLVEK, "--rejouer", *args], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=120, preexec_fn=prepare)


class PageFichier(unittest.TestCase):
    def setUp(self):
        self.dossier = tempfile.mkdtemp(prefix="tolvek-page-fichier-")
        self.page = os.path.join(self.dossier, "rejeu.html")

    def tearDown(self):
        shutil.rmtree(self.dossier, ignore_errors=True)

    def contenu(self):
        return sorted(os.listdir(self.dossier))

    def test_un_fichier_existant_n_est_remplace_qu_avec_ecraser(self):
        with open(self.page, "w") as f:
            f.write("a garder")
        r = rejoue(EXEMPLE, "--page", self.page)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, " Erreur :  Le fichier de la page existe deja :\n"
                                   f"           {self.page} (--ecraser le remplace)\n")
        with open(self.page) as f:
            self.assertEqual(f.read(), "a garder")
        self.assertEqual(self.contenu(), ["rejeu.html"])
        r = rejoue(EXEMPLE, "--page", self.page, "--ecraser")
        self.assertEqual(r.returncode, 0, r.stderr)
        taille = os.path.getsize(self.page)
        self.assertIn(f" Page ecrite : {self.page} ({taille} octets)\n", r.stdout)
        with open(self.page) as f:
            self.assertTrue(f.read().startswith("<!DOCTYPE html>"))
        self.assertEqual(self.contenu(), ["rejeu.html"])

    def test_la_page_de_l_exemple_est_petite(self):
        # Its game data (description and turns) at most the trace's gzip size, the page at most
        # 100 KB.
        r = rejoue(EXEMPLE, "--page", self.page)
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.page) as f:
            texte = f.read()
        donnees = sum(len(re.search(f'id="{i}">(.*?)</script>', texte, re.S).group(1))
                      for i in ("meta", "donnees-tours"))
        with open(EXEMPLE, "rb") as f:
            gzip_trace = len(gzip.compress(f.read()))
        self.assertLessEqual(donnees, gzip_trace)
        self.assertLessEqual(os.path.getsize(self.page), 100 * 1024)

    def test_les_tours_sans_changement_ne_coutent_presque_rien(self):
        # A game traced without robot messages, where nobody dies: its turns change nothing, so
        # they add almost nothing to the page, far below a byte per robot and turn.
        shutil.copy(os.path.join(SOURCES, "examples", "lab.txt"), self.dossier)
        with open(os.path.join(SOURCES, "examples", "robots.txt")) as f:
            lignes = f.read().split("\n")
        # Shots of force 0: nobody dies, the game goes to its last turn.
        for i in range(10, len(lignes)):
            champs = lignes[i].split(" ")
            if len(champs) >= 7:
                champs[3] = "0"
                lignes[i] = " ".join(champs)
        with open(os.path.join(self.dossier, "robots.txt"), "w") as f:
            f.write("\n".join(lignes))
        r = subprocess.run([TOLVEK, "--partie", "lab.txt", "robots.txt", "--trace", "t.txt",
                            "--sans-fenetre", "--tours", "3000"], cwd=self.dossier,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        tailles = []
        for bornes in (["--jusqu-a", "1"], []):
            r = rejoue(os.path.join(self.dossier, "t.txt"), "--page", self.page, "--ecraser",
                       *bornes)
            self.assertEqual(r.returncode, 0, r.stderr)
            with open(self.page) as f:
                texte = f.read()
            meta = json.loads(re.search('id="meta">(.*?)</script>', texte, re.S).group(1))
            tailles.append(len(re.search('id="donnees-tours">(.*?)</script>', texte,
                                         re.S).group(1)))
        self.assertGreaterEqual(meta["tours"], 3000)
        self.assertLess(tailles[1] - tailles[0], meta["tours"] * len(meta["robots"]) // 200, tailles)

    def test_une_trace_refusee_n_ecrit_rien(self):
        with open(EXEMPLE, "rb") as f:
            texte = f.read()
        cas = {
            # a robot further than its speed from its cell before
            "contredite": texte.replace(b'"Echo    " R5E2 en (29,15) a avance',
                                        b'"Echo    " R5E2 en (20,15) a avance', 1),
            # a line the game never writes
            "incorrecte": texte.replace(b" NO TOUR :  3\r\n", b" NO TOUR : trois\r\n", 1),
        }
        for nom, contenu in cas.items():
            with self.subTest(trace=nom):
                trace = os.path.join(self.dossier, nom + ".txt")
                with open(trace, "wb") as f:
                    f.write(contenu)
                shutil.copy(os.path.join(SOURCES, "examples", "lab.txt"), self.dossier)
                shutil.copy(os.path.join(SOURCES, "examples", "robots.txt"), self.dossier)
                r = rejoue(trace, "--page", self.page)
                self.assertEqual(r.returncode, 1)
                self.assertIn(" Erreur :  ", r.stderr)
                self.assertFalse(os.path.exists(self.page))
                self.assertEqual([n for n in self.contenu() if "rejeu" in n], [])

    def test_un_dossier_absent_dit_pourquoi(self):
        page = os.path.join(self.dossier, "absent", "rejeu.html")
        r = rejoue(EXEMPLE, "--page", page)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, " Erreur :  La page ne peut pas etre ecrite :\n"
                                   f"           {page} : No such file or directory\n")

    def test_une_limite_de_taille_ne_laisse_aucun_fichier(self):
        r = rejoue(EXEMPLE, "--page", self.page, limite=8000)
        # The limit's signal ends the program once the temporary file is removed; where it is
        # ignored, the write fails and says so.
        if r.returncode == 1:
            self.assertIn(" Erreur :  La page ne peut pas etre ecrite :\n", r.stderr)
        else:
            self.assertEqual(r.returncode, -signal.SIGXFSZ, r.stderr)
        self.assertEqual(self.contenu(), [])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
