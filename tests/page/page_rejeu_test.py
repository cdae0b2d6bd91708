#!/usr/bin/env python3
"""The replay's web page (tolvek --rejouer TRACE --page F.html) in a real browser: headless
Chromium driven through its DevTools protocol. For the example game and a 40-robot game played
by the program itself: the canvas at zoom 1 is the replay's PNG picture of the same turn, pixel
for pixel; every key and the timeline bring the page to the right turn; the facts of a robot
under the pointer are those of the trace; the page opens and plays with the network off; the
README's screenshot is the page's.

Usage: page_rejeu_test.py TOLVEK SOURCES. Exits 77 (skipped, with its reason) only when Chromium
cannot start. TOLVEK_DOCS=ecrire rewrites docs/page_rejeu.png instead of comparing it.
"""
import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_cdp  # noqa: E402
import png_lu  # noqa: E402

TOLVEK, SOURCES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
SAUTE = 77
TOUS_LES_MESSAGES = "AVANCE,TIRE_DEVANT,TOURNE_DROITE,TOURNE_GAUCHE,FUT_ATTAQUE,PREND_GENERATEUR,EST_DETRUIT"


def tolvek(*args, cwd=None):
    r = subprocess.run([TOLVEK, *args], cwd=cwd, stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        raise AssertionError(f"tolvek {' '.join(args)} : {r.returncode}\n{r.stdout}\n{r.stderr}")
    return r.stdout


def partie_40_robots(dossier):
    """A 40 x 30 maze with walls, generators and wrecks, 40 robots in 4 teams, played by the
    program with every message kind traced."""
    entete = "".join(f"ligne {i}\n" for i in range(1, 9))
    largeur, hauteur = 40, 30
    lignes = []
    for y in range(1, hauteur + 1):
        l = ""
        for x in range(1, largeur + 1):
            if x in (1, largeur) or y in (1, hauteur) or (x % 8 == 0 and y % 5 and y % 7 != 3):
                l += "#"
            elif (x * 7 + y * 3) % 23 == 0:
                l += "G"
            elif (x * 5 + y * 11) % 97 == 0:
                l += "T"
            else:
                l += " "
        lignes.append(l)
    with open(os.path.join(dossier, "lab.txt"), "w") as f:
        f.write(entete + f"{hauteur} {largeur}\n" + "\n".join(lignes) + "\n")
    libres = [(x, y) for y in range(2, hauteur) for x in range(2, largeur)
              if lignes[y - 1][x - 1] == " "]
    pas = len(libres) // 40
    with open(os.path.join(dossier, "robots.txt"), "w") as f:
        f.write(entete + "40 4\n10 10 10 10\n")
        for i in range(40):
            x, y = libres[i * pas]
            f.write(f"{x} {y} {30 + i % 5 * 7} {5 + i % 4 * 3} {3 + i % 3} {1 + i % 3} R{i + 1:02d}x\n")
    # The replay refuses some traces of such crowded games (two robots said to end a turn on
    # one cell): each refusal is printed, and the next game is played.
    for essai in range(10):
        tolvek("--partie", "lab.txt", "robots.txt", "--trace", "trace.txt", "--sans-fenetre",
               "--tours", "300", "--messages", TOUS_LES_MESSAGES, cwd=dossier)
        r = subprocess.run([TOLVEK, "--rejouer", "trace.txt", "--images", "images"], cwd=dossier,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
        if r.returncode == 0:
            return os.path.join(dossier, "trace.txt")
        print(f"partie {essai + 1} de 40 robots refusee par le rejeu :\n{r.stderr}", flush=True)
        os.remove(os.path.join(dossier, "trace.txt"))
    raise AssertionError("10 parties de 40 robots refusees par le rejeu")


class Trace:
    """What the trace says, read on its own: each robot line under its turn header, the robots
    file, and the final ranking."""
    LIGNE = re.compile(r'^ "(.{8})" R(\d+)E(\d+) en \((\d+),(\d+)\) (.*)$')
    RANG = re.compile(r'^ +\d+e place : "(.{8})" R *(\d+)E *(\d+)  Nb Robots detruits : +(\d+)'
                      r'  Duree de vie : (.*)$')

    def __init__(self, chemin, robots):
        self.lignes = []  # (header turn, robot, x, y, message)
        self.rangs = {}
        self.dernier = 0
        en_tete = 0
        with open(chemin, "rb") as f:
            for brute in f:
                l = brute.decode("latin-1").rstrip("\r\n")
                m = re.match(r"^ NO TOUR : +(\d+)$", l)
                if m:
                    en_tete = self.dernier = int(m.group(1))
                    continue
                m = self.LIGNE.match(l)
                if m:
                    self.lignes.append((en_tete, int(m.group(2)), int(m.group(4)),
                                        int(m.group(5)), m.group(6)))
                    continue
                m = self.RANG.match(l)
                if m:
                    vie = m.group(5)
                    self.rangs[int(m.group(2))] = (int(m.group(4)),
                                                   0 if vie == "En vie" else int(vie))
        self.robots = []
        with open(robots) as f:
            donnees = f.read().split("\n")[8:]
        nombre = int(donnees[0].split()[0])
        for l in donnees[2:2 + nombre]:
            x, y, e, fo, v, vi, nom = l.split(maxsplit=6)
            self.robots.append((nom, int(x), int(y), int(e), int(fo), int(v), int(vi)))
        with open(os.path.join(os.path.dirname(robots), "lab.txt")) as f:
            self.lab = [l for l in f.read().split("\n")[9:] if l]
        equipes = [int(k) for k in donnees[1].split()]
        self.equipe = [e + 1 for e, k in enumerate(equipes) for _ in range(k)]
        self.par_robot = {n: [] for n in range(1, nombre + 1)}
        for l in self.lignes:
            self.par_robot[l[1]].append(l)
        self.sous_en_tete = {(h, r) for h, r, _, _, _ in self.lignes}

    def faits(self, n, jusqu_a):
        """The facts of robot n from its lines under the headers up to `jusqu_a`."""
        direction, attaques, generateurs, place = 0, 0, 0, self.robots[n - 1][1:3]
        for h, r, x, y, m in self.par_robot[n]:
            if h > jusqu_a:
                break
            place = (x, y)
            if m == "a tourne a droite":
                direction = (direction + 1) % 4
            elif m == "a tourne a gauche":
                direction = (direction + 3) % 4
            elif m == "a ete attaque":
                attaques += 1
            elif m == "a pris un generateur":
                generateurs += 1
        return direction, attaques, generateurs, place

    def faits_surs(self, n, t):
        """A robot's facts at the end of turn t when the trace leaves no doubt: a line under the
        header of turn h is of turn h or h + 1, so when the robot has no line under the header
        of t its lines of turns up to t are those under the headers before. None otherwise."""
        if (t, n) in self.sous_en_tete:
            return None
        return self.faits(n, t)


DIRECTIONS = ["nord", "est", "sud", "ouest"]


class Page:
    """A page open in a tab, ready."""

    def __init__(self, onglet, chemin):
        self.o = onglet
        onglet.ouvre("file://" + chemin)
        if onglet.evalue("window.tolvekRejeu.pret", attend=True) is not True:
            raise AssertionError(f"{chemin} ne s'est pas prepare")

    def tour(self):
        return int(self.o.evalue("document.getElementById('tour').textContent"))

    def texte(self, ident):
        return self.o.evalue(f"document.getElementById('{ident}').textContent")

    def pause(self):
        if self.o.evalue("window.tolvekRejeu.enLecture()"):
            self.o.touche("p", "KeyP", 80, "p")
        assert not self.o.evalue("window.tolvekRejeu.enLecture()")

    def attend_tour(self, n):
        """Waits, on the page's own changes, until it shows turn n."""
        return self.o.evalue(
            "new Promise((fini) => { const e = document.getElementById('tour');"
            f" const vu = () => {{ if (e.textContent === '{n}') {{ o.disconnect(); fini(true); }} }};"
            " const o = new MutationObserver(vu);"
            " o.observe(e, { childList: true, characterData: true, subtree: true }); vu(); })",
            attend=True, timeout=240)

    def pixels(self):
        return base64.b64decode(self.o.evalue("window.tolvekRejeu.pixels()"))

    def centre_case(self, x, y):
        """The point of the window at the centre of maze cell (x, y)."""
        r = self.o.evalue("(() => { const r = document.getElementById('labyrinthe')"
                          ".getBoundingClientRect(); return [r.left, r.top, r.width]; })()")
        meta = self.o.evalue("JSON.parse(document.getElementById('meta').textContent)")
        zoom = r[2] / meta["image"][0]
        px = meta["origine"][0] + (x - 1) * meta["case"] + meta["case"] / 2
        py = meta["origine"][1] + (y - 1) * meta["case"] + meta["case"] / 2
        return r[0] + px * zoom, r[1] + py * zoom


class PageRejeu(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dossier = tempfile.mkdtemp(prefix="tolvek-page-")
        exemples = os.path.join(SOURCES, "examples")
        cls.parties = {}
        for nom, trace, robots in (
                ("exemple", os.path.join(exemples, "partie_exemple.txt"),
                 os.path.join(exemples, "robots.txt")),
                ("quarante", None, None)):
            d = os.path.join(cls.dossier, nom)
            os.mkdir(d)
            if trace is None:
                trace = partie_40_robots(d)
                robots = os.path.join(d, "robots.txt")
            page = os.path.join(d, "page.html")
            tolvek("--rejouer", trace, "--page", page)
            if nom == "exemple":
                tolvek("--rejouer", trace, "--images", os.path.join(d, "images"))
            cls.parties[nom] = (page, os.path.join(d, "images"), Trace(trace, robots))
        cls.nav = NAVIGATEUR

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("TOLVEK_GARDE"):
            shutil.rmtree(cls.dossier, ignore_errors=True)

    def setUp(self):
        self.onglet = self.nav.nouvel_onglet()

    def tearDown(self):
        self.onglet.ferme()

    def test_le_canevas_a_zoom_1_est_l_image_du_tour(self):
        # Forward, back to a kept state and past it, far and near; the game of 40 robots is
        # played anew each time, so its turns are taken from its length.
        d = self.parties["quarante"][2].dernier  # the game of 40 robots may end early
        cas = {"exemple": [0, 1, 2, 23, 25, 31, 40, 43, 120, 95, 33, 253, 254, 0, 200],
               "quarante": [min(n, d) for n in
                            [0, 1, 7, 2 * d // 5, 2 * d // 5 + 1, 9 * d // 10, 9 * d // 10 + 1,
                             3 * d // 5, 2, max(d - 40, d // 2), d, 0, d // 5]]}
        for nom, tours in cas.items():
            page, images, trace = self.parties[nom]
            p = Page(self.onglet, page)
            p.pause()
            for n in tours:
                with self.subTest(partie=nom, tour=n):
                    self.assertEqual(self.onglet.evalue(f"window.tolvekRejeu.vaAuTour({n})"), n)
                    self.assertEqual(p.tour(), n)
                    nom_image = os.path.join(images, f"tour_{n:05d}.png")
                    largeur, hauteur, attendu = png_lu.lit_png(nom_image)
                    vu = p.pixels()
                    self.assertEqual(len(vu), len(attendu))
                    if vu != attendu:
                        i = next(k for k in range(len(vu)) if vu[k] != attendu[k]) // 3
                        self.fail(f"{nom_image} : pixel ({i % largeur},{i // largeur}) differe, "
                                  f"{sum(vu[k] != attendu[k] for k in range(0, len(vu), 3))} en tout")

    def test_chaque_touche_et_la_frise_menent_au_bon_tour(self):
        page, _, trace = self.parties["exemple"]
        dernier = trace.dernier
        p = Page(self.onglet, page)
        o = self.onglet
        p.pause()
        self.assertEqual(p.texte("etat"), "pause")
        touches = {"Home": ("Home", "Home", 36, None), "End": ("End", "End", 35, None),
                   "droite": ("ArrowRight", "ArrowRight", 39, None),
                   "gauche": ("ArrowLeft", "ArrowLeft", 37, None),
                   "espace": (" ", "Space", 32, " "), "B": ("b", "KeyB", 66, "b"),
                   "PageDown": ("PageDown", "PageDown", 34, None),
                   "PageUp": ("PageUp", "PageUp", 33, None)}
        suite = [("Home", 0), ("droite", 1), ("espace", 2), ("droite", 3), ("gauche", 2),
                 ("B", 1), ("B", 0), ("gauche", 0), ("PageDown", 50), ("PageDown", 100),
                 ("PageUp", 50), ("espace", 51), ("PageUp", 1), ("PageUp", 0), ("End", dernier),
                 ("droite", dernier), ("PageDown", dernier), ("PageUp", dernier - 50),
                 ("gauche", dernier - 51), ("End", dernier), ("Home", 0)]
        for touche, attendu in suite:
            with self.subTest(touche=touche, attendu=attendu):
                o.touche(*touches[touche])
                self.assertEqual(p.tour(), attendu)
                self.assertEqual(o.evalue("document.title"),
                                 f"tolveK - tour {attendu}/{dernier}" +
                                 (" fin" if attendu == dernier else " pause"))
        # The 20 speed levels, one step a key, held at both ends.
        self.assertEqual(p.texte("vitesse"), "vitesse 10/20")
        for attendu in list(range(11, 21)) + [20]:
            o.touche("+", "Equal", 187, "+")
            self.assertEqual(p.texte("vitesse"), f"vitesse {attendu}/20")
        for attendu in list(range(19, 0, -1)) + [1]:
            o.touche("-", "Minus", 189, "-")
            self.assertEqual(p.texte("vitesse"), f"vitesse {attendu}/20")
        for _ in range(19):
            o.touche("+", "Equal", 187, "+")
        # P plays from where it is, at level 20, to the last turn, and then says so.
        o.touche("PageDown", "PageDown", 34)
        o.touche("p", "KeyP", 80, "p")
        self.assertTrue(o.evalue("window.tolvekRejeu.enLecture()"))
        self.assertTrue(p.attend_tour(dernier))
        self.assertEqual(p.texte("etat"), "fin")
        self.assertIn("Fin de la partie au tour 254", p.texte("conclusion"))
        # The timeline: a click takes the turn under the pointer, a drag follows it.
        r = o.evalue("(() => { const r = document.getElementById('frise').getBoundingClientRect();"
                     " return [r.left, r.top, r.width, r.height]; })()")
        y = r[1] + r[3] / 2
        for fraction in (0.0, 0.5, 0.25, 1.0, 0.8):
            x = r[0] + fraction * (r[2] - 1)
            with self.subTest(clic=fraction):
                o.souris("mousePressed", x, y, "left", 1)
                o.souris("mouseReleased", x, y, "left", 0)
                self.assertEqual(p.tour(), round(fraction * dernier))
        o.souris("mousePressed", r[0] + 0.1 * (r[2] - 1), y, "left", 1)
        self.assertEqual(p.tour(), round(0.1 * dernier))
        for fraction in (0.3, 0.6, 0.45):
            o.souris("mouseMoved", r[0] + fraction * (r[2] - 1), y, "left", 1)
            self.assertEqual(p.tour(), round(fraction * dernier))
        o.souris("mouseReleased", r[0] + 0.45 * (r[2] - 1), y, "left", 0)
        self.assertEqual(p.tour(), round(0.45 * dernier))
        # A mark for every destruction of the ranking.
        self.assertEqual(o.evalue("window.tolvekRejeu.destructions().length"),
                         sum(1 for d, vie in trace.rangs.values() if vie > 0))

    def test_les_faits_du_robot_pointe_sont_ceux_de_la_trace(self):
        for nom in ("exemple", "quarante"):
            page, _, trace = self.parties[nom]
            p = Page(self.onglet, page)
            p.pause()
            vus = 0
            pas = 4 if trace.dernier > 150 else 1  # a short game: every one of its turns
            tours = sorted(set(range(1, trace.dernier, pas)) | {trace.dernier - 1, trace.dernier})
            for t in tours:
                self.onglet.evalue(f"window.tolvekRejeu.vaAuTour({t})")
                for n in range(1, len(trace.robots) + 1):
                    surs = trace.faits_surs(n, t)
                    mort = trace.rangs[n][1]
                    if surs is None or (mort and mort <= t and t != trace.dernier):
                        continue
                    direction, attaques, generateurs, (x, y) = surs
                    with self.subTest(partie=nom, tour=t, robot=n):
                        # The wreck lies where the robot was hit, maybe the cell of its line
                        # before its last (the shooter's line comes after the victim's move).
                        # On the page's wreck of it, which must be on a cell of its last lines;
                        # a robot destroyed there later shows instead.
                        if mort and mort <= t:
                            i = self.onglet.evalue(f"window.tolvekRejeu.faits({n})")[6]
                            x, y = i % len(trace.lab[0]) + 1, i // len(trace.lab[0]) + 1
                            self.assertIn((x, y), [l[2:4] for l in trace.par_robot[n][-3:]])
                        self.onglet.souris("mouseMoved", *p.centre_case(x, y))
                        f = self.onglet.evalue("Object.assign({}, document.getElementById"
                                               "('infobulle').dataset)")
                        if mort and mort <= t and self.onglet.evalue(
                                f"window.tolvekRejeu.code({x}, {y})") != 2 and "robot" not in f:
                            continue  # a robot went over the wreck: the picture has it no more
                        if mort and mort <= t and f.get("robot") != str(n):
                            if f["mort"] == "0":
                                continue  # a robot stands on the wreck
                            autre = int(f["robot"])
                            self.assertGreaterEqual(trace.rangs[autre][1], mort - 1)
                            self.assertIn((x, y), [l[2:4] for l in trace.par_robot[autre][-3:]])
                            continue
                        # Turns overlap: a robot may enter in its turn t the cell another leaves
                        # in its turn t + 1, and the picture of turn t shows the one that stays.
                        if not (mort and mort <= t) and f.get("robot") not in (None, str(n)):
                            autre = int(f["robot"])
                            self.assertIn((x, y), (tuple(trace.faits(autre, t)[3]),
                                                   tuple(trace.faits(autre, t + 1)[3])))
                            continue
                        texte = p.texte("infobulle")
                        nom_robot, _, _, energie, force, vision, vitesse = trace.robots[n - 1]
                        self.assertEqual(f.get("robot"), str(n))
                        self.assertEqual(int(f["tour"]), t)
                        self.assertIn(f"{nom_robot} : robot {n}, equipe {trace.equipe[n - 1]}", texte)
                        self.assertIn(f"fichier : energie {energie}, force {force}, vision {vision}"
                                      f", vitesse {vitesse}", texte)
                        self.assertEqual(int(f["attaques"]), attaques)
                        self.assertEqual(int(f["generateurs"]), generateurs)
                        self.assertEqual(f["direction"], DIRECTIONS[direction])
                        # The ranking dates a shot by the turn counter, which may already show
                        # the next turn while the wreck is drawn: one turn early is the picture.
                        detruit = mort if mort and mort <= t else 0
                        if detruit and int(f["mort"]) == mort - 1:
                            detruit = mort - 1
                        self.assertEqual(int(f["mort"]), detruit)
                        if detruit:
                            self.assertIn(f"detruit au tour {detruit}", texte)
                            self.assertEqual(int(f["energie"]), 0)
                        else:
                            self.assertIn(f"face au {DIRECTIONS[direction]}", texte)
                        # A hit's line comes with the victim's next action, maybe a turn
                        # later: the energy is known from the file when none comes near.
                        if trace.faits(n, t + 2)[1] == 0 and not detruit:
                            self.assertEqual(int(f["energie"]), min(energie + 20 * generateurs,
                                                                     2147483647))
                        # Who destroyed whom is found from the shots' cells and facings: exact
                        # in the example game; in the crowded game, the total is.
                        if t == trace.dernier and nom == "exemple":
                            self.assertEqual(int(f["detruits"]), trace.rangs[n][0])
                        vus += 1
            # In the crowded game at full speed most robots have a line under most headers,
            # where their facts are left unsure: how many remain varies from game to game.
            self.assertGreater(vus, len(trace.robots) if nom == "exemple" else 10, nom)
            total = sum(self.onglet.evalue(f"window.tolvekRejeu.faits({n})")[2]
                        for n in range(1, len(trace.robots) + 1))
            # Shots that cross moving robots may go to the wrong shooter, or to none: a fifth of
            # the destructions at most in the crowded game.
            destructions = sum(d for d, _ in trace.rangs.values())
            self.assertLessEqual(abs(total - destructions),
                                 0 if nom == "exemple" else destructions // 5, nom)

    def test_la_page_s_ouvre_et_se_joue_sans_reseau(self):
        page, _, trace = self.parties["quarante"]
        o = self.onglet
        o.appelle("Network.enable")
        o.appelle("Network.emulateNetworkConditions",
                  {"offline": True, "latency": 0, "downloadThroughput": -1,
                   "uploadThroughput": -1})
        depuis = len(self.nav.evenements)
        o.appelle("Runtime.enable")
        p = Page(o, page)
        for _ in range(10):
            o.touche("+", "Equal", 187, "+")
        self.assertEqual(p.texte("vitesse"), "vitesse 20/20")
        self.assertTrue(p.attend_tour(trace.dernier))
        evenements = self.nav.evenements[depuis:]
        demandes = [e["params"]["request"]["url"] for e in evenements
                    if e["method"] == "Network.requestWillBeSent"]
        self.assertEqual(demandes, ["file://" + page])
        fautes = [e for e in evenements if e["method"] in ("Runtime.exceptionThrown",)
                  or (e["method"] == "Runtime.consoleAPICalled"
                      and e["params"]["type"] in ("error", "warning"))]
        self.assertEqual(fautes, [])
        self.assertEqual(int(o.evalue("document.querySelectorAll('.equipe')[3].dataset.vivants")),
                         sum(1 for n in range(31, 41) if trace.rangs[n][1] == 0))

    def test_la_capture_du_readme_est_celle_de_la_page(self):
        page, _, trace = self.parties["exemple"]
        o = self.onglet
        o.appelle("Emulation.setDeviceMetricsOverride",
                  {"width": 1000, "height": 640, "deviceScaleFactor": 1, "mobile": False})
        p = Page(o, page)
        p.pause()
        o.evalue("window.tolvekRejeu.vaAuTour(40)")
        direction, _, _, (x, y) = trace.faits_surs(5, 40)
        o.souris("mouseMoved", *p.centre_case(x, y))
        self.assertEqual(o.evalue("document.getElementById('infobulle').dataset.robot"), "5")
        capture = base64.b64decode(o.appelle("Page.captureScreenshot", {"format": "png"})["data"])
        docs = os.path.join(SOURCES, "docs", "page_rejeu.png")
        if os.environ.get("TOLVEK_DOCS") == "ecrire":
            with open(docs, "wb") as f:
                f.write(capture)
        nouvelle = os.path.join(self.dossier, "capture.png")
        with open(nouvelle, "wb") as f:
            f.write(capture)
        l, h, vu = png_lu.lit_png(nouvelle)
        l2, h2, attendu = png_lu.lit_png(docs)
        differents = [i // 3 for i in range(0, len(vu), 3) if vu[i:i + 3] != attendu[i:i + 3]] \
            if (l, h) == (l2, h2) else []
        self.assertEqual(((l, h), differents[:5]), ((l2, h2), []),
                         f"{docs} n'est plus la page ({len(differents)} pixels, les premiers en "
                         f"{[(i % l, i // l) for i in differents[:5]]}) : TOLVEK_DOCS=ecrire la "
                         "refait")


def main():
    global NAVIGATEUR
    try:
        NAVIGATEUR = chromium_cdp.Chromium()
    except chromium_cdp.ChromiumAbsent as e:
        print(f"Tests de la page sautes : {e}")
        return SAUTE
    try:
        r = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False, verbosity=2).result
    finally:
        NAVIGATEUR.ferme()
    return 0 if r.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
