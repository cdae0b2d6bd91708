"""Headless Chromium driven through its DevTools protocol on a pipe (--remote-debugging-pipe):
the browser reads NUL-separated JSON messages on its fd 3 and writes its own on fd 4. Standard
library only.
"""
import json
import os
import shutil
import subprocess
import tempfile
import threading


class ChromiumAbsent(Exception):
    """Chromium is not installed or cannot start here: the browser tests are skipped."""


def executable():
    """Chromium from $TOLVEK_CHROMIUM, else from PATH."""
    nom = os.environ.get("TOLVEK_CHROMIUM")
    if nom:
        return nom
    for n in ("chromium", "chromium-browser", "google-chrome"):
        chemin = shutil.which(n)
        if chemin:
            return chemin
    raise ChromiumAbsent("chromium introuvable (ni TOLVEK_CHROMIUM ni dans le PATH)")


class Chromium:
    def __init__(self, largeur=1280, hauteur=900):
        exe = executable()
        self.profil = tempfile.mkdtemp(prefix="tolvek-chromium-")
        lit_chrome, ecrit_test = os.pipe()
        lit_test, ecrit_chrome = os.pipe()
        args = [exe, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--user-data-dir=" + self.profil, "--remote-debugging-pipe",
                "--hide-scrollbars", "--force-device-scale-factor=1",
                f"--window-size={largeur},{hauteur}", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")

        def fds():
            os.dup2(lit_chrome, 3)
            os.dup2(ecrit_chrome, 4)

        try:
            self.processus = subprocess.Popen(args, preexec_fn=fds, pass_fds=(3, 4),
                                              stdin=subprocess.DEVNULL,
                                              stdout=subprocess.DEVNULL,
                                              stderr=subprocess.PIPE)
        except OSError as e:
            shutil.rmtree(self.profil, ignore_errors=True)
            raise ChromiumAbsent(f"{exe} ne demarre pas : {e}") from e
        finally:
            os.close(lit_chrome)
            os.close(ecrit_chrome)
        self.sortie = os.fdopen(ecrit_test, "wb", buffering=0)
        self.entree = os.fdopen(lit_test, "rb", buffering=0)
        self.suivant = 0
        self.reponses = {}
        self.evenements = []
        self.cond = threading.Condition()
        self.fini = False
        self.lecteur = threading.Thread(target=self._lit, daemon=True)
        self.lecteur.start()
        self.erreurs = b""
        threading.Thread(target=self._erreurs, daemon=True).start()
        try:
            self.appelle("Browser.getVersion", timeout=30)
        except Exception as e:
            self.ferme()
            raise ChromiumAbsent(f"{exe} ne repond pas : {e} {self.erreurs[-400:]!r}") from e

    def _erreurs(self):
        for ligne in self.processus.stderr:
            self.erreurs = (self.erreurs + ligne)[-4000:]

    def _lit(self):
        tampon = b""
        while True:
            bloc = self.entree.read(1 << 16)
            if not bloc:
                break
            tampon += bloc
            while b"\0" in tampon:
                message, tampon = tampon.split(b"\0", 1)
                m = json.loads(message)
                with self.cond:
                    if "id" in m:
                        self.reponses[m["id"]] = m
                    else:
                        self.evenements.append(m)
                    self.cond.notify_all()
        with self.cond:
            self.fini = True
            self.cond.notify_all()

    def appelle(self, methode, params=None, session=None, timeout=60):
        with self.cond:
            self.suivant += 1
            ident = self.suivant
        m = {"id": ident, "method": methode, "params": params or {}}
        if session:
            m["sessionId"] = session
        self.sortie.write(json.dumps(m).encode() + b"\0")
        with self.cond:
            if not self.cond.wait_for(lambda: ident in self.reponses or self.fini, timeout):
                raise TimeoutError(methode)
            if ident not in self.reponses:
                raise ConnectionError(f"chromium s'est arrete pendant {methode}")
            r = self.reponses.pop(ident)
        if "error" in r:
            raise RuntimeError(f"{methode} : {r['error']}")
        return r.get("result", {})

    def attend_evenement(self, methode, session=None, timeout=60, depuis=0):
        """The first event `methode` from index `depuis` of the events; returns (index, event)."""
        def trouve():
            for i in range(depuis, len(self.evenements)):
                e = self.evenements[i]
                if e["method"] == methode and (session is None or e.get("sessionId") == session):
                    return i
            return None
        with self.cond:
            if not self.cond.wait_for(lambda: trouve() is not None or self.fini, timeout):
                raise TimeoutError(methode)
            i = trouve()
            if i is None:
                raise ConnectionError(f"chromium s'est arrete avant {methode}")
            return i, self.evenements[i]

    def nouvel_onglet(self):
        cible = self.appelle("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.appelle("Target.attachToTarget",
                               {"targetId": cible, "flatten": True})["sessionId"]
        return Onglet(self, cible, session)

    def ferme(self):
        try:
            if self.processus.poll() is None:
                try:
                    self.sortie.write(json.dumps({"id": 0, "method": "Browser.close"}).encode()
                                      + b"\0")
                except OSError:
                    pass
                try:
                    self.processus.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    self.processus.kill()
                    self.processus.wait()
        finally:
            for f in (self.sortie,):
                try:
                    f.close()
                except OSError:
                    pass
            shutil.rmtree(self.profil, ignore_errors=True)


class Onglet:
    def __init__(self, navigateur, cible, session):
        self.nav = navigateur
        self.cible = cible
        self.session = session

    def appelle(self, methode, params=None, timeout=60):
        return self.nav.appelle(methode, params, self.session, timeout)

    def evalue(self, expression, attend=False, timeout=120):
        r = self.appelle("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                              "awaitPromise": attend}, timeout=timeout)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression} : {r['exceptionDetails']}")
        return r["result"].get("value")

    def ouvre(self, url, timeout=120):
        """Opens `url` and waits until its load event."""
        depuis = len(self.nav.evenements)
        self.appelle("Page.enable")
        self.appelle("Page.navigate", {"url": url})
        self.nav.attend_evenement("Page.loadEventFired", self.session, timeout, depuis)

    def touche(self, cle, code, vk, texte=None):
        base = {"key": cle, "code": code, "windowsVirtualKeyCode": vk,
                "nativeVirtualKeyCode": vk}
        bas = dict(base, type="keyDown" if texte else "rawKeyDown")
        if texte:
            bas["text"] = texte
        self.appelle("Input.dispatchKeyEvent", bas)
        self.appelle("Input.dispatchKeyEvent", dict(base, type="keyUp"))

    def souris(self, genre, x, y, bouton="none", boutons=0):
        self.appelle("Input.dispatchMouseEvent", {"type": genre, "x": x, "y": y,
                                                  "button": bouton, "buttons": boutons,
                                                  "clickCount": 1 if bouton != "none" else 0})

    def ferme(self):
        self.nav.appelle("Target.closeTarget", {"targetId": self.cible})
