// The SDL side of the kit: the picture in an off-screen surface drawn by SDL's software renderer
// and SDL2_gfx, and optionally a window that shows it enlarged. The opaque drawings whose pixels
// are rectangles (axis-parallel lines, boxes) or circles are written straight into the surface,
// pixel for pixel as SDL2_gfx draws them: through the renderer each call cost far more than its
// few pixels, and a turn's redraw is thousands of them. Only the kit's own thread uses a
// canvas: SDL video belongs to one thread, and SDL2_gfx's glyph cache is global and tied to one
// renderer, so at most one canvas exists at a time.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adagraph/color_type.hpp"
#include "adagraph/command.hpp"
#include "adagraph/key_event.hpp"
#include "adagraph/window_state.hpp"

namespace tolvek::adagraph {

class canvas {
 public:
  static constexpr int font_width = 8;  // SDL2_gfx's built-in font
  static constexpr int font_height = 8;
  static constexpr int largest_factor = 4;
  // Off-screen there is no screen; this stands for one.
  static constexpr int off_screen_limit = 4096;

  // A black picture of width x height pixels, and a window showing it when `with_window`.
  // Raises kit_error when SDL video cannot start (no display) or the picture would not fit in a
  // maximised window. With `shrink`, a picture larger than the screen (or than the window, once
  // resized) is shown scaled down instead, each window pixel the mean of the picture's pixels it
  // covers, so that no line of one pixel vanishes; the picture itself keeps its size.
  canvas(int width, int height, bool with_window, bool shrink = false);
  ~canvas();
  canvas(const canvas&) = delete;
  canvas& operator=(const canvas&) = delete;

  // Raises kit_error on an error status of SDL. With `direct` false every drawing goes through
  // the renderer and SDL2_gfx, the way the direct writes are checked against.
  void execute(const command& c);
  void set_direct(bool direct) { direct_ = direct; }
  rgb pixel(int x, int y);
  std::vector<rgb> picture();  // line after line
  void picture(std::vector<rgb>& into);
  void picture_words(std::vector<std::uint32_t>& into);  // 0xAARRGGBB
  void save_bmp(const std::string& path);
  const std::string& title() const { return title_; }
  window_state state() const;

  bool has_window() const { return window_ != nullptr; }
  // Whether wait_events sleeps until a window event or wake() arrives (X11: on the X connection
  // and a descriptor of the kit's own; Wayland: in SDL's wait); with other drivers (dummy,
  // offscreen) the window's events are only pumped between batches.
  bool events_can_wake() const { return window_ != nullptr && driver_can_wake_; }
  // Waits at most timeout_ms (-1: no limit) for an event, then handles every pending event; does
  // not wait when the events already pending hold a key.
  void wait_events(int timeout_ms);
  void poll_events();
  // Any thread, while SDL video runs: ends a wait_events.
  static void wake();
  // The keys pressed in the window since the last call, oldest first.
  std::vector<key_event> take_keys();

  // Repainting: after drawing the window is repainted, at most once per paint_interval.
  void mark_dirty() { dirty_ = true; }
  int ms_until_paint() const;  // -1 when there is nothing to show
  void paint_if_due();
  void paint();

 private:
  void release();
  // Straight into the picture: the rectangle x1..x2 by y1..y2, both included, in one colour.
  void fill(int x1, int y1, int x2, int y2, Uint32 value);
  // The pixels SDL2_gfx sets for a circle of this radius, as spans relative to the centre.
  const std::vector<SDL_Rect>& circle_spans(int radius, bool filled);
  // Before any direct write: the renderer's queued drawings go first.
  void flush_renderer();
  rgb read(int x, int y) const;  // the renderer flushed
  void handle(const SDL_Event& event);
  void key_down(const SDL_KeyboardEvent& key);
  void push_key(key_event key);
  void close_window();
  void wait_on_x11_connection();
  int factor_for(int area_width, int area_height) const;

  static constexpr std::chrono::milliseconds paint_interval{16};
  static constexpr std::size_t key_limit = 256;

  const int width_;
  const int height_;
  const bool shrink_;
  SDL_Surface* reduced_ = nullptr;  // the picture scaled down, when it is shown so
  bool video_ = false;              // SDL video subsystem started by this canvas
  bool driver_can_wake_ = false;
  int x11_fd_ = -1;  // the X connection that wait_events waits on, when it can (X11 only)
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Window* window_ = nullptr;         // the window shown, until the window manager closes it
  SDL_Window* closed_window_ = nullptr;  // then kept hidden until the end (close_window)
  std::string title_;
  std::vector<key_event> keys_;
  bool dirty_ = false;
  bool direct_ = true;
  bool renderer_pending_ = false;
  std::map<std::pair<int, bool>, std::vector<SDL_Rect>> circle_spans_;
  // The last circle's spans: a turn's redraw draws the same few circles over and over.
  const std::vector<SDL_Rect>* last_spans_ = nullptr;
  std::pair<int, bool> last_spans_key_{-1, false};
  std::array<Uint32, color_count> pixel_values_{};  // each colour as a pixel of the surface
  std::chrono::steady_clock::time_point last_paint_{};
};

}  // namespace tolvek::adagraph
