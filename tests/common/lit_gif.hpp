// Reading an animated GIF back with giflib (DGifSlurp) and composing its frames as a viewer
// does: each frame drawn over what the one before left, its transparent pixels letting that
// show, then disposed of as its graphic control says. Raises std::runtime_error with giflib's
// reason when the file is no GIF or is damaged, and for what a viewer could not show (a colour
// index past the colour map).
#pragma once

#include <gif_lib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/image.hpp"

namespace tolvek::essai {

struct trame_gif {
  image vue;      // the whole picture a viewer shows during this frame
  int delai = 0;  // hundredths of a second
  int gauche = 0, haut = 0, largeur = 0, hauteur = 0;  // the rectangle the frame holds
  int transparents = 0;  // pixels of the rectangle that let the frame before show
};

struct gif_lu {
  int largeur = 0;
  int hauteur = 0;
  std::vector<trame_gif> trames;
  std::optional<int> repetitions;  // of the NETSCAPE2.0 extension; 0 for ever
};

inline std::runtime_error erreur_gif(const std::string& quoi, int code) {
  const char* raison = GifErrorString(code);
  return std::runtime_error("GIF illisible : " + quoi + " (" + (raison ? raison : "?") + ")");
}

// The loop count of a NETSCAPE2.0 application extension among `blocs`, if there is one.
inline std::optional<int> repetitions(const ExtensionBlock* blocs, int nombre) {
  for (int i = 0; i + 1 < nombre; ++i) {
    const ExtensionBlock& b = blocs[i];
    const ExtensionBlock& suite = blocs[i + 1];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0 && suite.Function == CONTINUE_EXT_FUNC_CODE &&
        suite.ByteCount == 3 && suite.Bytes[0] == 1)
      return suite.Bytes[1] | (suite.Bytes[2] << 8);
  }
  return std::nullopt;
}

inline gif_lu lit_gif(const std::filesystem::path& chemin) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(chemin.c_str(), &code);
  if (gif == nullptr) throw erreur_gif(chemin.string(), code);
  struct fermeture {
    GifFileType* gif;
    ~fermeture() { DGifCloseFile(gif, nullptr); }
  } ferme{gif};
  if (DGifSlurp(gif) == GIF_ERROR) throw erreur_gif(chemin.string(), gif->Error);

  gif_lu lu;
  lu.largeur = gif->SWidth;
  lu.hauteur = gif->SHeight;
  const auto couleur = [&](const ColorMapObject* carte, int indice) {
    if (carte == nullptr || indice >= carte->ColorCount)
      throw std::runtime_error("GIF : indice de couleur hors de la carte");
    const GifColorType c = carte->Colors[indice];
    return adagraph::rgb{c.Red, c.Green, c.Blue};
  };
  const std::size_t taille = static_cast<std::size_t>(lu.largeur) * lu.hauteur;
  const adagraph::rgb fond = couleur(gif->SColorMap, gif->SBackGroundColor);
  std::vector<adagraph::rgb> ecran(taille, fond);
  for (int n = 0; n < gif->ImageCount; ++n) {
    const SavedImage& s = gif->SavedImages[n];
    if (n == 0) lu.repetitions = repetitions(s.ExtensionBlocks, s.ExtensionBlockCount);
    // No disposal, no delay, no transparency when the frame has no graphic control.
    GraphicsControlBlock controle{};
    controle.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, n, &controle);
    const GifImageDesc& d = s.ImageDesc;
    if (d.Interlace) throw std::runtime_error("GIF : image entrelacee");
    const ColorMapObject* carte = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    const std::vector<adagraph::rgb> avant = ecran;
    int transparents = 0;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int indice = s.RasterBits[static_cast<std::size_t>(y) * d.Width + x];
        const int ex = d.Left + x, ey = d.Top + y;
        if (indice == controle.TransparentColor) ++transparents;
        if (indice == controle.TransparentColor || ex >= lu.largeur || ey >= lu.hauteur) continue;
        ecran[static_cast<std::size_t>(ey) * lu.largeur + ex] = couleur(carte, indice);
      }
    lu.trames.push_back({{lu.largeur, lu.hauteur, ecran},
                         controle.DelayTime,
                         d.Left,
                         d.Top,
                         d.Width,
                         d.Height,
                         transparents});
    if (controle.DisposalMode == DISPOSE_PREVIOUS) ecran = avant;
    if (controle.DisposalMode == DISPOSE_BACKGROUND)
      for (int y = d.Top; y < d.Top + d.Height && y < lu.hauteur; ++y)
        for (int x = d.Left; x < d.Left + d.Width && x < lu.largeur; ++x)
          ecran[static_cast<std::size_t>(y) * lu.largeur + x] = fond;
  }
  return lu;
}

}  // namespace tolvek::essai
