"""PNG pictures read with the standard library: 8-bit grey, RGB, RGBA and palettes of 1 to 8
bits, not interlaced (what the kit and Chromium write). Gives (width, height, RGB bytes)."""
import struct
import zlib


def lit_png(chemin):
    with open(chemin, "rb") as f:
        donnees = f.read()
    if donnees[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{chemin} : pas un PNG")
    i, idat, palette = 8, b"", None
    while i < len(donnees):
        (longueur,) = struct.unpack(">I", donnees[i:i + 4])
        genre = donnees[i + 4:i + 8]
        corps = donnees[i + 8:i + 8 + longueur]
        i += 12 + longueur
        if genre == b"IHDR":
            largeur, hauteur, bits, couleur, _, _, entrelace = struct.unpack(">IIBBBBB", corps)
            if entrelace:
                raise ValueError(f"{chemin} : PNG entrelace")
        elif genre == b"PLTE":
            palette = corps
        elif genre == b"IDAT":
            idat += corps
        elif genre == b"IEND":
            break
    canaux = {0: 1, 2: 3, 3: 1, 6: 4}[couleur]
    bits_pixel = bits * canaux
    ligne = (largeur * bits_pixel + 7) // 8
    pas = max(1, bits_pixel // 8)
    brut = zlib.decompress(idat)
    lignes, avant = [], bytearray(ligne)
    for y in range(hauteur):
        filtre = brut[y * (ligne + 1)]
        l = bytearray(brut[y * (ligne + 1) + 1:(y + 1) * (ligne + 1)])
        for x in range(ligne):
            a = l[x - pas] if x >= pas else 0
            b = avant[x]
            c = avant[x - pas] if x >= pas else 0
            if filtre == 1:
                l[x] = (l[x] + a) & 255
            elif filtre == 2:
                l[x] = (l[x] + b) & 255
            elif filtre == 3:
                l[x] = (l[x] + (a + b) // 2) & 255
            elif filtre == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                l[x] = (l[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        lignes.append(l)
        avant = l
    rgb = bytearray()
    for l in lignes:
        if couleur == 3:
            par_octet = 8 // bits
            for x in range(largeur):
                o = l[x // par_octet]
                k = (o >> (8 - bits * (x % par_octet + 1))) & ((1 << bits) - 1)
                rgb += palette[3 * k:3 * k + 3]
        elif couleur == 2:
            rgb += l
        elif couleur == 6:
            for x in range(largeur):
                rgb += l[4 * x:4 * x + 3]
        else:
            for x in range(largeur):
                rgb += bytes((l[x],)) * 3
    return largeur, hauteur, bytes(rgb)
