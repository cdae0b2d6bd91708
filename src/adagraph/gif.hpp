// Writing an animated GIF of the kit's pictures through giflib: frames of one size over one
// palette, each shown for its own delay, the whole repeated forever. The palette holds the
// pictures' colours exactly, so the animation is lossless, and a colour outside it is refused,
// never replaced by a near one.
//
// After the first frame, each frame holds only the rectangle that changed since the one before,
// drawn over it (disposal "do not dispose"), with the pixels left as they were inside that
// rectangle made transparent when the palette has room for a transparent colour: a turn that
// moves a few robots costs a few small rectangles' worth of bytes, yet every frame a viewer
// composes is the whole picture given.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "adagraph/color_table.hpp"
#include "adagraph/color_type.hpp"

struct GifFileType;

namespace tolvek::adagraph {

class gif_writer {
 public:
  // Shortest delay of a frame, in hundredths of a second: viewers slow shorter ones down.
  static constexpr int shortest_delay = 2;

  // Creates the file at `path` for frames of width x height pixels. Raises std::invalid_argument
  // for a size out of 1 .. 65535 or a palette that is empty, has more than 256 colours or one
  // colour twice, and kit_error, with the system's or giflib's reason, when the file cannot be
  // written.
  gif_writer(const std::string& path, int width, int height,
             std::span<const rgb> palette = all_colors());
  // Closes the file as close() does, but cannot tell a failure: call close() to know.
  ~gif_writer();
  gif_writer(const gif_writer&) = delete;
  gif_writer& operator=(const gif_writer&) = delete;

  // Adds `picture` (width x height pixels, line after line, as kit::picture() gives them), shown
  // for `delay` hundredths of a second. Raises std::invalid_argument for a picture of another
  // size or a delay out of shortest_delay .. 65535, and kit_error when a pixel's colour is not in
  // the palette: the frame is then left out and the file stays as it was. Raises kit_error with
  // giflib's reason when the file cannot be written; the file is then removed and the writer
  // closed. Raises std::logic_error once the writer is closed.
  void add_frame(const std::vector<rgb>& picture, int delay);
  // Ends the file. Raises kit_error with giflib's reason when it cannot be written, and then
  // removes it. Nothing happens when the writer is closed already.
  void close();
  bool is_open() const { return gif_ != nullptr; }
  int frames() const { return frames_; }

 private:
  static int on_write(GifFileType* gif, const std::uint8_t* bytes, int length);
  // Closes the file, removes it, and raises kit_error with giflib's reason for `error`.
  [[noreturn]] void fail(int error);
  void write_frame(int left, int top, int width, int height, int transparent, int delay);

  std::string path_;
  int width_;
  int height_;
  color_table table_;
  int transparent_ = -1;  // the palette's place kept for "as before", when it has room for one
  std::FILE* file_ = nullptr;
  bool regular_ = false;  // only a file of ours is removed after a failure, never a device
  int write_errno_ = 0;   // the system's reason for the last failed write
  GifFileType* gif_ = nullptr;
  int frames_ = 0;
  std::vector<std::uint8_t> shown_;  // the palette places a viewer shows after the last frame
  std::vector<std::uint8_t> next_;
  std::vector<std::uint8_t> band_;  // the places of the rectangle being written
};

}  // namespace tolvek::adagraph
