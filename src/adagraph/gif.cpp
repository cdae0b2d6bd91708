/*
 * Turns pictures into places in one shared palette and writes them to a stdio file through giflib,
 * which hands its bytes back by way of on_write. The constructor writes the header and the repeat
 * extension, add_frame compares each picture with shown_, and write_frame sends the places in
 * band_ that result. A write failure removes a regular file and ends the writer, through fail or
 * in close itself; a null gif_ marks it closed from then on.
 */
#include "adagraph/gif.hpp"

#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "adagraph/kit_error.hpp"

namespace tolvek::adagraph {

namespace {

constexpr int largest_field = 65535;  // sizes, places and delays are 16-bit fields

std::string cannot_write(const std::string& path, const std::string& reason) {
  return "ecriture de l'image impossible : " + path + " (" + reason + ")";
}

// giflib's reason, and the system's when giflib could not write.
std::string reason_of(int error, int write_errno) {
  const char* said = GifErrorString(error);
  std::string reason = said != nullptr ? said : "erreur " + std::to_string(error);
  const bool writing = error == E_GIF_ERR_WRITE_FAILED || error == E_GIF_ERR_DISK_IS_FULL ||
                       error == E_GIF_ERR_CLOSE_FAILED;
  if (writing && write_errno != 0) reason += std::string(" : ") + std::strerror(write_errno);
  return reason;
}

// A colour map holds a power of two of colours, 2 at least.
int map_size(int colors) {
  // Doubles from 2 until `colors` fit: 5 colours give a map of 8, 256 give 256.
  int size = 2;
  while (size < colors) size *= 2;
  return size;
}

}  // namespace

gif_writer::gif_writer(const std::string& path, int width, int height, std::span<const rgb> palette)
    : path_(path), width_(width), height_(height) {
  if (width < 1 || height < 1 || width > largest_field || height > largest_field)
    throw std::invalid_argument("gif_writer : taille d'image hors des limites");
  if (palette.empty() || palette.size() > color_table::most)
    throw std::invalid_argument("gif_writer : palette vide ou de plus de 256 couleurs");
  for (const rgb& c : palette)
    if (table_.find(c) >= 0 || table_.add(c) < 0)
      throw std::invalid_argument("gif_writer : couleur en double dans la palette");
  const int colors = static_cast<int>(palette.size());
  // The place just past the palette serves as transparent: 5 colours take places 0 to 4, leave 5
  // for it, and the map is sized for 6, so 8. With 256 colours no byte value is left and
  // transparent_ stays -1.
  if (colors < color_table::most) transparent_ = colors;

  std::vector<GifColorType> entries(
      static_cast<std::size_t>(map_size(transparent_ >= 0 ? colors + 1 : colors)));
  // add_frame writes the places table_ gives as indexes into this map, so both must follow the
  // palette's order.
  for (std::size_t i = 0; i < palette.size(); ++i)
    entries[i] = {palette[i].r, palette[i].g, palette[i].b};

  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw kit_error(cannot_write(path, std::strerror(errno)));
  struct stat status;
  regular_ = ::fstat(::fileno(file_), &status) == 0 && S_ISREG(status.st_mode);
  int error = 0;
  gif_ = EGifOpen(this, on_write, &error);
  // From here on failures go through fail, since a constructor that throws runs no destructor and
  // would leave file_ open.
  if (gif_ == nullptr) fail(error);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
  if (map == nullptr) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  // The extensions used here need GIF89a, so the version is set before the screen descriptor
  // writes the header.
  EGifSetGifVersion(gif_, true);
  const int put = EGifPutScreenDesc(gif_, width, height, 8, 0, map);
  GifFreeMapObject(map);  // the screen holds its own copy
  if (put == GIF_ERROR) fail(gif_->Error);

  // The application extension that makes viewers repeat the frames: sub-block 1, 0 times (for
  // ever), in little-endian order.
  const std::uint8_t forever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof forever, forever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR)
    fail(gif_->Error);
}

gif_writer::~gif_writer() {
  try {
    close();
  } catch (const kit_error&) {
    // close() has removed the file; a destructor has no one to tell.
  }
}

// Returning the short count is what tells giflib that the write failed; errno is kept at once,
// before a later call can change it.
int gif_writer::on_write(GifFileType* gif, const std::uint8_t* bytes, int length) {
  auto* self = static_cast<gif_writer*>(gif->UserData);
  const std::size_t written = std::fwrite(bytes, 1, static_cast<std::size_t>(length), self->file_);
  if (written != static_cast<std::size_t>(length)) self->write_errno_ = errno;
  return static_cast<int>(written);
}

void gif_writer::fail(int error) {
  // Closing the GIF may still write through on_write, so file_ has to stay open until that is
  // done.
  if (gif_ != nullptr) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
    gif_ = nullptr;
  }
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
    if (regular_) std::remove(path_.c_str());
  }
  throw kit_error(cannot_write(path_, reason_of(error, write_errno_)));
}

void gif_writer::add_frame(const std::vector<rgb>& picture, int delay) {
  if (gif_ == nullptr) throw std::logic_error("gif_writer : fichier deja ferme");
  if (picture.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_))
    throw std::invalid_argument("gif_writer : image d'une autre taille");
  if (delay < shortest_delay || delay > largest_field)
    throw std::invalid_argument("gif_writer : delai hors des limites");

  next_.resize(picture.size());
  // Every pixel gets its place before anything is written, so a missing colour leaves the file and
  // shown_ as they were. The message turns i back into a point: with a width of 5, i = 7 is (2,
  // 1).
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const int place = table_.find(picture[i]);
    if (place < 0) {
      const rgb c = picture[i];
      throw kit_error("couleur absente de la palette : (" + std::to_string(c.r) + ", " +
                      std::to_string(c.g) + ", " + std::to_string(c.b) + ") en (" +
                      std::to_string(i % static_cast<std::size_t>(width_)) + ", " +
                      std::to_string(i / static_cast<std::size_t>(width_)) + ")");
    }
    next_[i] = static_cast<std::uint8_t>(place);
  }

  // An empty shown_ means no frame yet: with nothing to compare, the whole picture goes out and no
  // pixel is transparent.
  if (shown_.empty()) {
    band_ = next_;
    write_frame(0, 0, width_, height_, -1, delay);
    shown_.swap(next_);
    return;
  }
  // The smallest rectangle that holds every changed pixel; a frame that changes nothing still
  // carries its delay, as one pixel.
  int left = width_, right = -1, top = height_, bottom = -1;
  for (int y = 0; y < height_; ++y) {
    const std::size_t line = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    int x = 0;
    while (x < width_ && next_[line + x] == shown_[line + x]) ++x;
    if (x == width_) continue;
    // The line is known to differ at x, so this scan from the right stops there at the latest and
    // needs no bound.
    int last = width_ - 1;
    while (next_[line + last] == shown_[line + last]) --last;
    left = std::min(left, x);
    right = std::max(right, last);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) left = right = top = bottom = 0;
  // The edges are inclusive: changes at (2, 1) and (5, 3) give left 2, right 5, top 1 and bottom
  // 3, thus 4 x 3 places.
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  band_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const std::size_t from =
        static_cast<std::size_t>(top + y) * static_cast<std::size_t>(width_) + left;
    for (int x = 0; x < w; ++x) {
      const std::uint8_t now = next_[from + x];
      band_[static_cast<std::size_t>(y) * w + x] = transparent_ >= 0 && now == shown_[from + x]
                                                       ? static_cast<std::uint8_t>(transparent_)
                                                       : now;
    }
  }
  write_frame(left, top, w, h, transparent_, delay);
  // Swapped only once the frame is written; next_ gets the old buffer, which the next call
  // overwrites in full.
  shown_.swap(next_);
}

void gif_writer::write_frame(int left, int top, int width, int height, int transparent, int delay) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  // The graphics control has to come before the image it applies to. The null colour map makes the
  // image use the screen's.
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif_, left, top, width, height, false, nullptr) == GIF_ERROR)
    fail(gif_->Error);
  for (int y = 0; y < height; ++y)
    if (EGifPutLine(gif_, band_.data() + static_cast<std::size_t>(y) * width, width) == GIF_ERROR)
      fail(gif_->Error);
  ++frames_;
}

void gif_writer::close() {
  if (gif_ == nullptr) return;
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  // Cleared before fail is called, so that fail does not close the GIF a second time.
  gif_ = nullptr;
  if (closed == GIF_ERROR) fail(error);
  // stdio may hold the last bytes until now, so a full disk can first show here. The stream is
  // gone even when fclose fails, and fail would skip the removal on a null file_, so the file is
  // removed below.
  const bool flushed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed) {
    write_errno_ = errno;
    if (regular_) std::remove(path_.c_str());
    throw kit_error(cannot_write(path_, reason_of(E_GIF_ERR_CLOSE_FAILED, write_errno_)));
  }
}

}  // namespace tolvek::adagraph
