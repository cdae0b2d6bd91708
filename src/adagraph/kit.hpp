// The drawing kit: one graphics window with pixel coordinates from its top-left corner, 16
// colours, lines, boxes, circles and text. The picture lives in an off-screen surface owned by the
// kit's own thread, which alone touches SDL; in window mode that thread also shows the picture
// in a window, enlarged by a whole factor, and repaints it by itself whenever needed.
//
// Drawing calls only check their arguments and queue the drawing for the kit's thread, so a
// turn's redraw costs the caller little; the checks are pure geometry, so every rule failure is
// still raised in the caller. An error status of SDL met while a drawing is carried out is raised
// by the next call. Every operation may be called from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "adagraph/color_type.hpp"
#include "adagraph/command.hpp"
#include "adagraph/key_event.hpp"
#include "adagraph/kit_error.hpp"
#include "adagraph/window_state.hpp"
#include "sync/mutex.hpp"

namespace tolvek::adagraph {

enum class mode {
  window,         // a window on the screen; opening fails when there is no display
  fitted_window,  // the same, but a picture larger than the screen is shown scaled down
  off_screen      // the picture only, for tests and benchmarks; needs no display
};

class canvas;

class kit {
  struct request;
  using item = std::variant<command, request*>;

 public:
  explicit kit(mode how = mode::window) : mode_(how) {}
  ~kit() { destroy_graph_window(); }
  kit(const kit&) = delete;
  kit& operator=(const kit&) = delete;

  // Opens the window with a black drawing area of x_size x y_size pixels. Fails when a size is
  // below 2 (a largest coordinate would be 0 or less), larger than a maximised window's drawing
  // area on the screen (in fitted_window mode: than the off-screen limit), when there is no
  // display, or when a window is already open in this
  // process (the glyph cache of SDL2_gfx allows one).
  void create_sized_graph_window(int x_size, int y_size, int& x_max, int& y_max, int& x_char,
                                 int& y_char);
  void set_window_title(std::string_view title);
  // Closes the window and ends the kit's thread; nothing happens when no window is open.
  void destroy_graph_window();

  // Both ends included.
  void draw_line(int x1, int y1, int x2, int y2, color_type hue);
  // Corners in any order, both included.
  void draw_box(int x1, int y1, int x2, int y2, color_type hue, fill_type filled);
  // Spans x - radius .. x + radius and y - radius .. y + radius, which must lie in the area.
  void draw_circle(int x, int y, int radius, color_type hue, fill_type filled);
  // Top-left corner of the first character at (x, y); the background is not painted. The point
  // and the text's box must lie in the area.
  void display_text(int x, int y, std::string_view text, color_type hue);

  // Drawings made by the opening thread while a batch is open are checked at once, as usual, and
  // handed to the kit's thread together when it closes (or every few thousand drawings): one lock
  // and one wake-up for a whole redraw instead of one per drawing. Any other call of that thread
  // hands them over first, so they still come before it. The checks use the area known when the
  // batch opened; an error status met by an earlier drawing is raised when it opens or hands
  // over. Another thread's calls are not batched.
  class batch {
   public:
    // Raises as a drawing call would when no window is open.
    explicit batch(kit& k);
    // Hands over what is left; raises nothing (close reports the failures).
    ~batch();
    batch(const batch&) = delete;
    batch& operator=(const batch&) = delete;
    // Hands the drawings over and ends the batch; raises as a drawing call would.
    void close();

   private:
    friend class kit;
    void add(command c);
    void hand_over();
    void check_point(int x, int y) const;

    kit& kit_;
    batch* outer_;  // this thread's batch before this one, if any
    bool active_ = true;
    int x_max_ = 0;
    int y_max_ = 0;
    std::vector<item> drawings_;
  };

  // Reading the picture back. Each waits until every drawing queued before it is done.
  bool is_open() const EXCLUDES(m_);
  rgb pixel(int x, int y);
  std::vector<rgb> picture();  // x_size x y_size pixels, line after line
  // The same into `pixels`, whose memory is used again: a program that reads picture after
  // picture saves the allocation, and the page faults, of each.
  void picture(std::vector<rgb>& pixels);
  // The picture as words 0xAARRGGBB, line after line: a plain copy of the kit's surface, the
  // least the kit's thread can spend on it; to_rgb turns them into pixels on another thread.
  void picture_words(std::vector<std::uint32_t>& words);
  int width() const EXCLUDES(m_);
  int height() const EXCLUDES(m_);
  std::string window_title();
  void save_bmp(const std::string& path);
  void save_png(const std::string& path);
  // Handles the window's pending events, shows every drawing queued so far, and tells what the
  // window shows.
  window_state window();
  // Whether the window is still on the screen (false off-screen, and once it has been closed),
  // without repainting it: cheap enough to ask at every key poll.
  bool window_shown();

  // The keys pressed in the window since the last call, oldest first (none off-screen). The
  // kit's thread takes them as it handles the window's events; the last few hundred are kept
  // for a program that takes none.
  std::vector<key_event> take_keys() EXCLUDES(m_);
  // Waits until a key is waiting, at most `limit`; true when one is.
  bool wait_for_key(std::chrono::milliseconds limit) EXCLUDES(m_);

 private:
  struct request {
    std::function<void(canvas&)> work;
    std::exception_ptr error;
    bool done = false;
  };
  // The open batch of the calling thread on this kit, if any.
  batch* current_batch();
  // Also raises the error a queued drawing met.
  void check_open() REQUIRES(m_);
  void check_point(int x, int y) const REQUIRES(m_);
  void enqueue(command c) EXCLUDES(m_);
  // Queues i, waiting for room, and wakes the kit's thread.
  void submit(sync::verrou& v, item i) REQUIRES(m_);
  // Queues the drawings in their order, waiting for room as often as needed.
  void submit_all(sync::verrou& v, std::vector<item>& drawings) REQUIRES(m_);
  void wake_kit(bool notify) REQUIRES(m_);
  // Runs work on the kit's thread after every drawing queued before it; waits for it.
  void ask(std::function<void(canvas&)> work) EXCLUDES(m_);
  void run(int x_size, int y_size);
  void serve(canvas& c) EXCLUDES(m_);
  // The keys the canvas met, handed to take_keys' callers.
  void collect_keys(canvas& c) REQUIRES(m_);

  static constexpr std::size_t queue_limit = 1 << 16;
  // Once woken for a few drawings, the kit's thread waits this long for more, unless this many
  // are queued or a request is: a turn's redraw (thousands of drawings) then costs it a few
  // wake-ups, not one per drawing, and its caller does not hand the lock to it after each one.
  static constexpr std::size_t gather_size = 1024;
  static constexpr std::chrono::microseconds gather_delay{1000};
  static constexpr std::size_t key_limit = 256;

  const mode mode_;
  mutable sync::mutex m_;
  std::condition_variable work_;  // the kit's thread waits here for drawings and requests
  std::condition_variable room_;  // callers wait here for room in the queue
  std::condition_variable done_;  // callers of a request, and of opening, wait here
  std::condition_variable key_;   // callers of wait_for_key wait here
  // Between the kit's thread and its callers.
  bool open_ GUARDED_BY(m_) = false;
  int x_max_ GUARDED_BY(m_) = 0;
  int y_max_ GUARDED_BY(m_) = 0;
  int x_char_ GUARDED_BY(m_) = 0;
  int y_char_ GUARDED_BY(m_) = 0;
  std::vector<item> queue_ GUARDED_BY(m_);
  bool request_queued_ GUARDED_BY(m_) = false;
  bool stop_ GUARDED_BY(m_) = false;
  // The kit's thread may be asleep in the video driver, where only an SDL event wakes it.
  bool events_wake_ GUARDED_BY(m_) = false;
  bool wake_sent_ GUARDED_BY(m_) = false;
  std::exception_ptr deferred_error_ GUARDED_BY(m_);
  std::deque<key_event> keys_ GUARDED_BY(m_);
  // Opening: set by the kit's thread once the canvas exists or has failed.
  bool started_ GUARDED_BY(m_) = false;
  std::exception_ptr start_error_ GUARDED_BY(m_);
  std::thread thread_;  // touched only by the caller of create and destroy
};

}  // namespace tolvek::adagraph
