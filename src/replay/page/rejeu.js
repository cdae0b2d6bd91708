"use strict";
// The replay's page: the game's data sit in the page (see donnees_page.hpp for their layout);
// the maze is drawn on a canvas of the replay picture's size, one pixel per pixel, and shown
// scaled by CSS, so the canvas always holds the picture of the turn shown.
(() => {
  const meta = JSON.parse(document.getElementById("meta").textContent);
  const W = meta.largeur, H = meta.hauteur, R = meta.robots.length;
  const PREMIER = meta.depuis, DERNIER = meta.tours;
  const CASE = meta.case, OX = meta.origine[0], OY = meta.origine[1];
  const PW = meta.image[0], PH = meta.image[1];
  const ECART = 32;     // turns between two kept states
  const F = 7;          // facts of a robot: facing, energy, destroyed, hits, generators, turn of death, cell
  const DIRECTIONS = ["nord", "est", "sud", "ouest"];

  const toile = document.getElementById("labyrinthe");
  const ctx = toile.getContext("2d", { willReadFrequently: true });
  const vue = document.getElementById("vue");
  const frise = document.getElementById("frise");
  const bulle = document.getElementById("infobulle");
  const el = (id) => document.getElementById(id);

  function octets(id) {
    const texte = atob(el(id).textContent.trim());
    const u = new Uint8Array(texte.length);
    for (let i = 0; i < texte.length; ++i) u[i] = texte.charCodeAt(i);
    return u;
  }
  async function decompresse(u) {
    const flux = new Blob([u]).stream().pipeThrough(new DecompressionStream("deflate"));
    return new Uint8Array(await new Response(flux).arrayBuffer());
  }

  // ---- The game's model: the code of every cell and the facts of every robot.
  let flux = null, pos = 0;
  function lit() {
    let n = 0, m = 1, o;
    do {
      o = flux[pos++];
      n += (o & 127) * m;
      m *= 128;
    } while (o & 128);
    return n;
  }

  const codes = new Int32Array(W * H);
  const faits = new Float64Array(R * F);
  let tourModele = 0;
  const debuts = new Uint32Array(DERNIER + 2);  // where each turn's changes begin
  const gardes = [];                            // the model every ECART turns
  const destructions = [];                      // [turn, team] of every robot destroyed

  function joueTour(t) {
    pos = debuts[t];
    let n = lit(), i = 0;
    for (; n > 0; --n) {
      i += lit();
      const c = lit();
      codes[i] = c;
      ++i;
    }
    n = lit();
    let r = 0;
    for (; n > 0; --n) {
      r += lit() + 1;
      const b = (r - 1) * F, masque = lit();
      if (masque & 1) faits[b] = lit();
      if (masque & 2) faits[b + 1] = lit();
      if (masque & 4) faits[b + 2] = lit();
      if (masque & 8) faits[b + 3] = lit();
      if (masque & 16) faits[b + 4] = lit();
      if (masque & 32) faits[b + 5] = t;
      if (masque & 64) {
        const d = lit();
        faits[b + 6] += d % 2 === 0 ? d / 2 : -(d + 1) / 2;
      }
    }
    tourModele = t;
  }

  function prepare(donnees) {
    flux = donnees;
    pos = 0;
    for (let i = 0; i < W * H; ++i) {
      codes[i] = lit();
      if (codes[i] >= 4) faits[(codes[i] - 4) * F + 6] = i;
    }
    for (let n = 0; n < R; ++n) faits[n * F + 1] = meta.robots[n][4];
    gardes.push({ codes: codes.slice(), faits: faits.slice() });
    for (let t = 1; t <= DERNIER; ++t) {
      debuts[t] = pos;
      const morts = [];
      for (let n = 0; n < R; ++n) morts.push(faits[n * F + 5]);
      joueTour(t);
      debuts[t + 1] = pos;
      for (let n = 0; n < R; ++n)
        if (faits[n * F + 5] === t && morts[n] === 0) destructions.push([t, meta.robots[n][1]]);
      if (t % ECART === 0) gardes.push({ codes: codes.slice(), faits: faits.slice() });
    }
  }

  // The model at turn n, from the nearest kept state when going back or far.
  function modeleAu(n) {
    if (n < tourModele || Math.floor(n / ECART) > Math.floor(tourModele / ECART)) {
      const g = gardes[Math.floor(n / ECART)];
      codes.set(g.codes);
      faits.set(g.faits);
      tourModele = Math.floor(n / ECART) * ECART;
    }
    while (tourModele < n) joueTour(tourModele + 1);
  }

  // ---- Drawing: the kit's own pixels, a cell's drawing put over its square.
  let sprites = [];
  const affiches = new Int32Array(W * H);
  function image(indices, debut, l, h) {
    const img = new ImageData(l, h);
    for (let i = 0; i < l * h; ++i) {
      const c = meta.palette[indices[debut + i]];
      img.data[4 * i] = c[0];
      img.data[4 * i + 1] = c[1];
      img.data[4 * i + 2] = c[2];
      img.data[4 * i + 3] = 255;
    }
    return img;
  }
  const equipeDe = (n) => meta.robots[n - 1][1];
  const spriteDe = (c) => (c < 4 ? c : meta.equipes[equipeDe(c - 3) - 1]);
  function dessine() {
    for (let i = 0; i < W * H; ++i) {
      if (codes[i] === affiches[i]) continue;
      affiches[i] = codes[i];
      ctx.putImageData(sprites[spriteDe(codes[i])], OX + (i % W) * CASE, OY + Math.floor(i / W) * CASE);
    }
  }

  // ---- Playing.
  let tour = PREMIER, lecture = true, vitesse = meta.vitesse, minuterie = null;

  function vaAuTour(n) {
    n = Math.max(PREMIER, Math.min(DERNIER, n));
    modeleAu(n);
    tour = n;
    dessine();
    montre();
  }
  function planifie() {
    clearTimeout(minuterie);
    minuterie = null;
    if (!lecture) return;
    if (tour >= DERNIER) {
      lecture = false;
      montre();
      return;
    }
    minuterie = setTimeout(() => {
      vaAuTour(tour + 1);
      planifie();
    }, meta.durees[vitesse - 1]);
  }
  function pause(oui) {
    lecture = !oui;
    if (lecture && tour >= DERNIER) vaAuTour(PREMIER);
    planifie();
    montre();
  }
  function pas(n) {
    if (lecture) pause(true);
    vaAuTour(tour + n);
  }
  function va(n) {
    vaAuTour(n);
    planifie();
  }
  function changeVitesse(d) {
    vitesse = Math.max(1, Math.min(20, vitesse + d));
    montre();
    planifie();
  }

  // ---- What is shown around the maze.
  const couleurEquipe = [];
  function montre() {
    el("tour").textContent = tour;
    el("dernier").textContent = DERNIER;
    const etat = tour >= DERNIER ? "fin" : lecture ? "" : "pause";
    el("etat").textContent = etat;
    el("b-lecture").textContent = lecture ? "Pause" : "Lecture";
    el("vitesse").textContent = "vitesse " + vitesse + "/20";
    document.title = "tolveK - tour " + tour + "/" + DERNIER + (etat ? " " + etat : "");
    const vivants = new Array(couleurEquipe.length).fill(0);
    for (let n = 0; n < R; ++n) if (faits[n * F + 5] === 0) ++vivants[meta.robots[n][1] - 1];
    const boites = el("equipes").children;
    for (let e = 0; e < vivants.length; ++e) {
      boites[e].lastChild.textContent = "equipe " + (e + 1) + " : " + vivants[e] +
        (vivants[e] === 1 ? " robot" : " robots");
      boites[e].classList.toggle("vide", vivants[e] === 0);
      boites[e].dataset.vivants = vivants[e];
    }
    el("conclusion").textContent = tour >= DERNIER ? meta.conclusion : "";
    dessineFrise();
    if (survol) infobulle(survol.x, survol.y);
  }
  function prepareEquipes() {
    const boite = el("equipes");
    for (let e = 0; e < meta.equipes.length; ++e) {
      const s = sprites[meta.equipes[e]].data, i = 4 * (5 * CASE + 5);
      couleurEquipe.push("rgb(" + s[i] + "," + s[i + 1] + "," + s[i + 2] + ")");
      const d = document.createElement("span");
      d.className = "equipe";
      const p = document.createElement("span");
      p.className = "pastille";
      p.style.background = couleurEquipe[e];
      d.append(p, document.createElement("span"));
      boite.append(d);
    }
  }

  // ---- The timeline: a mark at every destruction, in its team's colour.
  const xDuTour = (t, l) => (DERNIER === PREMIER ? 0 : ((t - PREMIER) / (DERNIER - PREMIER)) * (l - 1));
  function dessineFrise() {
    const l = frise.clientWidth;
    if (frise.width !== l) frise.width = l;
    const c = frise.getContext("2d"), h = frise.height;
    c.fillStyle = "#bbb";
    c.fillRect(0, 0, l, h);
    c.fillStyle = "#6c8";
    c.fillRect(0, 7, xDuTour(tour, l), h - 14);
    for (const [t, e] of destructions) {
      if (t < PREMIER || t > DERNIER) continue;
      const x = Math.round(xDuTour(t, l));
      c.fillStyle = "#000";
      c.fillRect(x - 2, 0, 5, h);
      c.fillStyle = couleurEquipe[e - 1];
      c.fillRect(x - 1, 1, 3, h - 2);
    }
    c.fillStyle = "#fff";
    c.fillRect(Math.round(xDuTour(tour, l)) - 2, 0, 4, h);
  }
  function tourDuPoint(ev) {
    const r = frise.getBoundingClientRect();
    const f = Math.max(0, Math.min(1, (ev.clientX - r.left) / Math.max(1, r.width - 1)));
    return PREMIER + Math.round(f * (DERNIER - PREMIER));
  }
  frise.addEventListener("pointerdown", (ev) => {
    frise.setPointerCapture(ev.pointerId);
    vaAuTour(tourDuPoint(ev));
  });
  frise.addEventListener("pointermove", (ev) => {
    if (frise.hasPointerCapture(ev.pointerId)) vaAuTour(tourDuPoint(ev));
  });
  frise.addEventListener("pointerup", () => planifie());

  // ---- Zoom and pan: the canvas keeps its pixels, CSS scales it.
  let zoom = 1, dx = 0, dy = 0;
  function place() {
    toile.style.transform = "translate(" + dx + "px," + dy + "px) scale(" + zoom + ")";
  }
  function ajuste() {
    const l = vue.clientWidth, h = vue.clientHeight;
    let z = Math.min(l / PW, h / PH);
    if (z >= 1) z = Math.floor(z);
    zoom = z;
    dx = Math.round((l - PW * zoom) / 2);
    dy = Math.round((h - PH * zoom) / 2);
    place();
  }
  function zoomAutour(z, x, y) {
    z = Math.max(0.05, Math.min(40, z));
    dx = x - ((x - dx) * z) / zoom;
    dy = y - ((y - dy) * z) / zoom;
    zoom = z;
    place();
  }
  vue.addEventListener("wheel", (ev) => {
    ev.preventDefault();
    const r = vue.getBoundingClientRect();
    zoomAutour(zoom * (ev.deltaY < 0 ? 1.25 : 0.8), ev.clientX - r.left, ev.clientY - r.top);
  }, { passive: false });
  let glisse = null, survol = null;
  vue.addEventListener("pointerdown", (ev) => {
    if (ev.button !== 0) return;
    glisse = { x: ev.clientX, y: ev.clientY, dx, dy };
    vue.setPointerCapture(ev.pointerId);
    vue.classList.add("glisse");
  });
  vue.addEventListener("pointermove", (ev) => {
    if (glisse) {
      dx = glisse.dx + ev.clientX - glisse.x;
      dy = glisse.dy + ev.clientY - glisse.y;
      place();
    }
    survol = { x: ev.clientX, y: ev.clientY };
    infobulle(ev.clientX, ev.clientY);
  });
  const finGlisse = () => {
    glisse = null;
    vue.classList.remove("glisse");
  };
  vue.addEventListener("pointerup", finGlisse);
  vue.addEventListener("pointercancel", finGlisse);
  vue.addEventListener("pointerleave", () => {
    survol = null;
    bulle.hidden = true;
  });
  window.addEventListener("resize", () => dessineFrise());

  // ---- The robot under the pointer.
  function robotEn(i) {
    if (codes[i] >= 4) return codes[i] - 3;
    if (codes[i] !== 2) return 0;
    let dernier = 0;  // a wreck: the robot destroyed last on that cell
    for (let n = 0; n < R; ++n)
      if (faits[n * F + 5] > 0 && faits[n * F + 6] === i &&
          (dernier === 0 || faits[n * F + 5] >= faits[(dernier - 1) * F + 5]))
        dernier = n + 1;
    return dernier;
  }
  function infobulle(cx, cy) {
    const r = toile.getBoundingClientRect();
    const px = ((cx - r.left) / r.width) * PW, py = ((cy - r.top) / r.height) * PH;
    const x = Math.floor((px - OX) / CASE), y = Math.floor((py - OY) / CASE);
    const n = x >= 0 && x < W && y >= 0 && y < H ? robotEn(y * W + x) : 0;
    if (n === 0) {
      bulle.hidden = true;
      delete bulle.dataset.robot;
      return;
    }
    const [nom, equipe, , , energie, force, vision, vit] = meta.robots[n - 1];
    const b = (n - 1) * F, mort = faits[b + 5];
    const f = {
      robot: n, tour, direction: DIRECTIONS[faits[b]], energie: faits[b + 1],
      detruits: faits[b + 2], attaques: faits[b + 3], generateurs: faits[b + 4], mort,
    };
    const pluriel = (k, mot) => k + " " + mot + (k > 1 ? "s" : "");
    bulle.textContent =
      nom + " : robot " + n + ", equipe " + equipe + "\n" +
      "fichier : energie " + energie + ", force " + force + ", vision " + vision +
      ", vitesse " + vit + "\n" +
      "tour " + tour + " : " + (mort ? "detruit au tour " + mort : "face au " + f.direction) +
      ", energie " + f.energie + "\n" +
      pluriel(f.attaques, "attaque") + " subie" + (f.attaques > 1 ? "s" : "") + ", " +
      pluriel(f.generateurs, "generateur") + " pris, " +
      pluriel(f.detruits, "robot") + " detruit" + (f.detruits > 1 ? "s" : "");
    Object.assign(bulle.dataset, f);
    bulle.hidden = false;
    const bx = Math.min(cx + 14, window.innerWidth - bulle.offsetWidth - 4);
    const by = Math.min(cy + 14, window.innerHeight - bulle.offsetHeight - 4);
    bulle.style.left = Math.max(0, bx) + "px";
    bulle.style.top = Math.max(0, by) + "px";
  }

  // ---- The replay's keys.
  document.addEventListener("keydown", (ev) => {
    if (ev.ctrlKey || ev.altKey || ev.metaKey) return;
    const actions = {
      p: () => pause(lecture), P: () => pause(lecture),
      "+": () => changeVitesse(1), "-": () => changeVitesse(-1),
      " ": () => pas(1), ArrowRight: () => pas(1),
      ArrowLeft: () => pas(-1), b: () => pas(-1), B: () => pas(-1),
      PageDown: () => va(tour + 50), PageUp: () => va(tour - 50),
      Home: () => va(PREMIER), End: () => va(DERNIER),
    };
    const a = actions[ev.key];
    if (!a) return;
    ev.preventDefault();
    a();
  });
  const clic = (id, f) => el(id).addEventListener("click", (ev) => {
    f();
    ev.currentTarget.blur();
  });
  clic("b-debut", () => va(PREMIER));
  clic("b-recule-page", () => va(tour - 50));
  clic("b-recule", () => pas(-1));
  clic("b-lecture", () => pause(lecture));
  clic("b-avance", () => pas(1));
  clic("b-avance-page", () => va(tour + 50));
  clic("b-fin", () => va(DERNIER));
  clic("b-moins", () => changeVitesse(-1));
  clic("b-plus", () => changeVitesse(1));
  clic("b-ajuste", ajuste);
  clic("b-zoom1", () => zoomAutour(1, vue.clientWidth / 2, vue.clientHeight / 2));

  // ---- Start: the start picture, then the turns read once through.
  async function demarre() {
    const fond = await decompresse(octets("fond"));
    toile.width = PW;
    toile.height = PH;
    ctx.putImageData(image(fond, 0, PW, PH), 0, 0);
    for (let s = 0; s < meta.sprites; ++s) sprites.push(image(fond, PW * PH + s * 100, CASE, CASE));
    prepareEquipes();
    prepare(await decompresse(octets("donnees-tours")));
    modeleAu(0);
    affiches.set(codes);
    ajuste();
    vaAuTour(PREMIER);
    planifie();
  }
  // For programs that drive the page: when it is ready, and the canvas's pixels.
  window.tolvekRejeu = {
    pret: demarre().then(() => true),
    tour: () => tour,
    enLecture: () => lecture,
    vaAuTour: (n) => { pause(true); vaAuTour(n); return tour; },
    pixels: () => {
      const d = ctx.getImageData(0, 0, PW, PH).data;
      let s = "";
      for (let i = 0; i < d.length; i += 4)
        s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
      return btoa(s);
    },
    zoom: () => zoom,
    destructions: () => destructions.slice(),
    faits: (n) => Array.from(faits.slice((n - 1) * F, n * F)),
    code: (x, y) => codes[(y - 1) * W + (x - 1)],
  };
})();
