#include "adagraph/canvas.hpp"

#include <SDL2_gfxPrimitives.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "adagraph/display.hpp"
#include "adagraph/kit_error.hpp"
#include "adagraph/reduction.hpp"

namespace tolvek::adagraph {

namespace {

// Room left on the screen for the window's frame and title bar, so that a picture that passes
// the size check fits a maximised window.
constexpr int frame_width = 10;
constexpr int frame_height = 40;

std::atomic<Uint32> wake_event{0};
// While a window waits on its X connection: the descriptor that wake() writes to.
std::atomic<int> wake_fd{-1};

bool non_empty(const char* text) { return text != nullptr && *text != '\0'; }

[[noreturn]] void fail(const std::string& what) { throw kit_error(what + " : " + SDL_GetError()); }

void check(int status, const char* what) {
  if (status < 0) fail(what);
}

}  // namespace

canvas::canvas(int width, int height, bool with_window, bool shrink)
    : width_(width), height_(height), shrink_(shrink) {
  try {
    int max_width = off_screen_limit;
    int max_height = off_screen_limit;
    if (with_window) {
      // The program's console handles SIGINT and SIGTERM itself, and closing the window must not
      // look like a request to quit.
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
      // The picture is small and already drawn in software: the window's own framebuffer shows it
      // without loading an OpenGL stack.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      // Without a display SDL would fall back to a driver that shows nothing (or take over the
      // console's screen); a game without a window must say so.
      const bool choisi = non_empty(SDL_getenv("SDL_VIDEODRIVER"));
      if (!display_named())
        throw kit_error("pas d'ecran graphique : ni DISPLAY ni WAYLAND_DISPLAY");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("pas d'ecran graphique");
      video_ = true;
      const char* driver = SDL_GetCurrentVideoDriver();
      if (!choisi && driver != nullptr && std::strcmp(driver, "offscreen") == 0)
        throw kit_error("pas d'ecran graphique joignable");
      driver_can_wake_ = driver != nullptr &&
                         (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
      wake_event = SDL_RegisterEvents(1);
      SDL_Rect usable;
      if (SDL_GetDisplayUsableBounds(0, &usable) != 0) fail("taille de l'ecran inconnue");
      max_width = usable.w - frame_width;
      max_height = usable.h - frame_height;
    }
    if (shrink && (width > off_screen_limit || height > off_screen_limit))
      throw kit_error("fenetre de " + std::to_string(width) + " x " + std::to_string(height) +
                      " plus grande que l'image la plus grande (" +
                      std::to_string(off_screen_limit) + " x " + std::to_string(off_screen_limit) +
                      ")");
    if (!shrink && (width > max_width || height > max_height))
      throw kit_error("fenetre de " + std::to_string(width) + " x " + std::to_string(height) +
                      " plus grande que l'ecran (" + std::to_string(max_width) + " x " +
                      std::to_string(max_height) + ")");

    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) fail("creation de l'image");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) fail("creation du rendu");
    check(SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0)), "fond noir");
    for (int i = 0; i < color_count; ++i) {
      const rgb v = rgb_of(static_cast<color_type>(i));
      pixel_values_[static_cast<std::size_t>(i)] =
          SDL_MapRGBA(surface_->format, v.r, v.g, v.b, 255);
    }

    if (with_window) {
      const int factor = factor_for(max_width, max_height);
      int window_width = width * factor;
      int window_height = height * factor;
      if (width > max_width || height > max_height) {
        const reduced_size r = reduced_size_for(width, height, max_width, max_height);
        window_width = r.width;
        window_height = r.height;
      }
      window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, window_width,
                                 window_height, SDL_WINDOW_RESIZABLE);
      if (window_ == nullptr) fail("ouverture de la fenetre");
      if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) wait_on_x11_connection();
      // Characters come as text, so that a key gives what the keyboard's layout prints on it.
      SDL_StartTextInput();
      paint();
    }
  } catch (...) {
    release();
    throw;
  }
}

canvas::~canvas() { release(); }

void canvas::release() {
  // The glyph cache holds textures of this renderer; the next renderer must not find them.
  gfxPrimitivesSetFont(nullptr, font_width, font_height);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (reduced_ != nullptr) SDL_FreeSurface(reduced_);
  reduced_ = nullptr;
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (closed_window_ != nullptr) SDL_DestroyWindow(closed_window_);
  closed_window_ = nullptr;
  // The kit is the program's only SDL user: a full quit also frees the hints, the D-Bus
  // connection and this thread's error text, which SDL keeps beyond its subsystems (off-screen
  // too, where SDL_SaveBMP sets an error text).
  SDL_Quit();
  video_ = false;
  // Nobody wakes the kit's thread any more: its descriptor can go.
  if (wake_fd.load() >= 0) ::close(wake_fd.exchange(-1));
  x11_fd_ = -1;
}

void canvas::wait_on_x11_connection() {
  // SDL's own wait is woken from another thread by a message sent to the window over a second
  // connection; the server may take that message after the window is destroyed, as an X error
  // (fatal with Xlib's default handler). Waiting on the X connection and on a descriptor of our
  // own sends nothing to the server.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  const int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (fd < 0) return;  // SDL's wait then
  x11_fd_ = ConnectionNumber(info.info.x11.display);
  wake_fd = fd;
}

void canvas::flush_renderer() {
  if (!renderer_pending_) return;
  check(SDL_RenderFlush(renderer_), "dessin");
  renderer_pending_ = false;
}

void canvas::fill(int x1, int y1, int x2, int y2, Uint32 value) {
  // The kit has checked the points; clipped all the same, as SDL would.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, width_ - 1);
  y2 = std::min(y2, height_ - 1);
  // The surface is plain 32-bit memory (never RLE-encoded, so it needs no locking).
  for (int y = y1; y <= y2; ++y) {
    auto* line =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch);
    std::fill(line + x1, line + x2 + 1, value);
  }
}

const std::vector<SDL_Rect>& canvas::circle_spans(int radius, bool filled) {
  const auto key = std::make_pair(radius, filled);
  if (last_spans_ != nullptr && last_spans_key_ == key) return *last_spans_;
  const auto known = circle_spans_.find(key);
  if (known != circle_spans_.end()) {
    last_spans_ = &known->second;
    last_spans_key_ = key;
    return known->second;
  }
  // Drawn once by SDL2_gfx on a scratch picture just large enough, and read back.
  const int side = 2 * radius + 3;
  SDL_Surface* scratch =
      SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  if (scratch == nullptr) fail("draw_circle");
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(scratch);
  if (r == nullptr) {
    SDL_FreeSurface(scratch);
    fail("draw_circle");
  }
  SDL_FillRect(scratch, nullptr, 0);
  const auto centre = static_cast<Sint16>(radius + 1);
  const int status =
      filled ? filledCircleRGBA(r, centre, centre, static_cast<Sint16>(radius), 255, 255, 255, 255)
             : circleRGBA(r, centre, centre, static_cast<Sint16>(radius), 255, 255, 255, 255);
  if (status < 0 || SDL_RenderFlush(r) < 0) {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(scratch);
    fail("draw_circle");
  }
  std::vector<SDL_Rect> spans;
  for (int y = 0; y < side; ++y) {
    const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(scratch->pixels) +
                                                       y * scratch->pitch);
    for (int x = 0; x < side;) {
      if (line[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < side && line[x] != 0) ++x;
      spans.push_back({start - (radius + 1), y - (radius + 1), x - start, 1});
    }
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(scratch);
  last_spans_ = &circle_spans_.emplace(key, std::move(spans)).first->second;
  last_spans_key_ = key;
  return *last_spans_;
}

void canvas::execute(const command& c) {
  const auto x1 = static_cast<Sint16>(std::min(c.x1, c.x2));
  const auto x2 = static_cast<Sint16>(std::max(c.x1, c.x2));
  const auto y1 = static_cast<Sint16>(std::min(c.y1, c.y2));
  const auto y2 = static_cast<Sint16>(std::max(c.y1, c.y2));
  if (direct_) {
    const bool axis_line = c.what == command::kind::line && (c.x1 == c.x2 || c.y1 == c.y2);
    if (axis_line || c.what == command::kind::box || c.what == command::kind::circle) {
      flush_renderer();
      const Uint32 value = pixel_values_.at(static_cast<std::size_t>(c.hue));
      if (c.what == command::kind::circle) {
        for (const SDL_Rect& span : circle_spans(c.x2, c.filled == fill_type::fill))
          fill(c.x1 + span.x, c.y1 + span.y, c.x1 + span.x + span.w - 1, c.y1 + span.y, value);
      } else if (axis_line || c.filled == fill_type::fill) {
        fill(x1, y1, x2, y2, value);
      } else {
        fill(x1, y1, x2, y1, value);
        fill(x1, y2, x2, y2, value);
        fill(x1, y1, x1, y2, value);
        fill(x2, y1, x2, y2, value);
      }
      dirty_ = true;
      return;
    }
    if (c.what != command::kind::title) renderer_pending_ = true;
  }
  const rgb v = rgb_of(c.hue);
  switch (c.what) {
    case command::kind::line:
      check(lineRGBA(renderer_, static_cast<Sint16>(c.x1), static_cast<Sint16>(c.y1),
                     static_cast<Sint16>(c.x2), static_cast<Sint16>(c.y2), v.r, v.g, v.b, 255),
            "draw_line");
      break;
    case command::kind::box:
      if (c.filled == fill_type::fill) {
        check(boxRGBA(renderer_, x1, y1, x2, y2, v.r, v.g, v.b, 255), "draw_box");
      } else {
        // rectangleRGBA leaves out the right column and the bottom line; both corners are part
        // of the box.
        check(hlineRGBA(renderer_, x1, x2, y1, v.r, v.g, v.b, 255), "draw_box");
        check(hlineRGBA(renderer_, x1, x2, y2, v.r, v.g, v.b, 255), "draw_box");
        check(vlineRGBA(renderer_, x1, y1, y2, v.r, v.g, v.b, 255), "draw_box");
        check(vlineRGBA(renderer_, x2, y1, y2, v.r, v.g, v.b, 255), "draw_box");
      }
      break;
    case command::kind::circle: {
      const auto x = static_cast<Sint16>(c.x1);
      const auto y = static_cast<Sint16>(c.y1);
      const auto radius = static_cast<Sint16>(c.x2);
      if (c.filled == fill_type::fill)
        check(filledCircleRGBA(renderer_, x, y, radius, v.r, v.g, v.b, 255), "draw_circle");
      else
        check(circleRGBA(renderer_, x, y, radius, v.r, v.g, v.b, 255), "draw_circle");
      break;
    }
    case command::kind::text:
      check(stringRGBA(renderer_, static_cast<Sint16>(c.x1), static_cast<Sint16>(c.y1),
                       c.text->c_str(), v.r, v.g, v.b, 255),
            "display_text");
      break;
    case command::kind::title:
      title_ = *c.text;
      if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
      return;
  }
  dirty_ = true;
}

rgb canvas::pixel(int x, int y) {
  check(SDL_RenderFlush(renderer_), "lecture de l'image");
  return read(x, y);
}

rgb canvas::read(int x, int y) const {
  Uint32 value;
  std::memcpy(&value, static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4,
              sizeof value);
  rgb p;
  SDL_GetRGB(value, surface_->format, &p.r, &p.g, &p.b);
  return p;
}

std::vector<rgb> canvas::picture() {
  std::vector<rgb> pixels;
  picture(pixels);
  return pixels;
}

void canvas::picture(std::vector<rgb>& pixels) {
  std::vector<std::uint32_t> words;
  picture_words(words);
  to_rgb(words, pixels);
}

void canvas::picture_words(std::vector<std::uint32_t>& words) {
  check(SDL_RenderFlush(renderer_), "lecture de l'image");
  // The surface is ARGB8888 (made so above): its lines are the words asked for.
  words.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y)
    std::memcpy(words.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
                static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch,
                static_cast<std::size_t>(width_) * sizeof(std::uint32_t));
}

void canvas::save_bmp(const std::string& path) {
  check(SDL_RenderFlush(renderer_), "lecture de l'image");
  check(SDL_SaveBMP(surface_, path.c_str()), "ecriture de l'image");
}

int canvas::factor_for(int area_width, int area_height) const {
  int factor = largest_factor;
  while (factor > 1 && (width_ * factor > area_width || height_ * factor > area_height)) --factor;
  return factor;
}

window_state canvas::state() const {
  window_state s;
  if (window_ == nullptr) return s;
  s.shown = true;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  s.factor = factor_for(s.width, s.height);
  s.shown_width = width_ * s.factor;
  s.shown_height = height_ * s.factor;
  if (shrink_ && (width_ > s.width || height_ > s.height)) {
    reduced_size r = reduced_size_for(width_, height_, s.width, s.height);
    // A window made to the picture's proportions is filled: the side that follows was rounded
    // down when it was made, and may come out a pixel short again.
    if (s.width - r.width <= 1 && s.height - r.height <= 1) r = {s.width, s.height};
    s.factor = 0;
    s.shown_width = r.width;
    s.shown_height = r.height;
  }
  s.x_offset = std::max(0, (s.width - s.shown_width) / 2);
  s.y_offset = std::max(0, (s.height - s.shown_height) / 2);
  return s;
}

void canvas::wait_events(int timeout_ms) {
  if (x11_fd_ < 0) {
    SDL_Event event;
    const int got =
        timeout_ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout_ms);
    if (got == 1) handle(event);
    poll_events();
    return;
  }
  poll_events();
  // Keys just met are for the kit's callers now, not after the next event.
  if (!keys_.empty()) return;
  // Handling may have made Xlib read events off the connection; the pump takes them all (and
  // sends what is buffered), so that the descriptor tells of anything that comes after.
  SDL_PumpEvents();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE) {
    pollfd attente[] = {{x11_fd_, POLLIN, 0}, {wake_fd.load(), POLLIN, 0}};
    if (::poll(attente, 2, timeout_ms) > 0 && (attente[1].revents & POLLIN) != 0) {
      std::uint64_t reveils;
      if (::read(attente[1].fd, &reveils, sizeof reveils) < 0) {
        // EAGAIN only: the count was taken already.
      }
    }
  }
  poll_events();
}

void canvas::poll_events() {
  if (!video_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) handle(event);
}

void canvas::wake() {
  const int fd = wake_fd.load();
  if (fd >= 0) {
    const std::uint64_t un = 1;
    if (::write(fd, &un, sizeof un) < 0) {
      // EAGAIN only, with the counter full: the kit's thread is woken already.
    }
    return;
  }
  SDL_Event event{};
  event.type = wake_event.load();
  SDL_PushEvent(&event);
}

std::vector<key_event> canvas::take_keys() {
  std::vector<key_event> keys;
  keys.swap(keys_);
  return keys;
}

void canvas::key_down(const SDL_KeyboardEvent& key) {
  using kind = key_event::kind;
  kind what;
  switch (key.keysym.sym) {
    case SDLK_ESCAPE:
      what = kind::escape;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      what = kind::enter;
      break;
    case SDLK_LEFT:
      what = kind::left;
      break;
    case SDLK_RIGHT:
      what = kind::right;
      break;
    case SDLK_UP:
      what = kind::up;
      break;
    case SDLK_DOWN:
      what = kind::down;
      break;
    case SDLK_PAGEUP:
      what = kind::page_up;
      break;
    case SDLK_PAGEDOWN:
      what = kind::page_down;
      break;
    case SDLK_HOME:
      what = kind::home;
      break;
    case SDLK_END:
      what = kind::end;
      break;
    default:
      return;  // a character key: its text follows
  }
  push_key({what, 0});
}

void canvas::push_key(key_event key) {
  // Nobody may be taking them (the game's window): the oldest are dropped.
  if (keys_.size() >= key_limit) keys_.erase(keys_.begin());
  keys_.push_back(key);
}

void canvas::handle(const SDL_Event& event) {
  if (window_ == nullptr) return;
  if (event.type == SDL_KEYDOWN) {
    key_down(event.key);
    return;
  }
  if (event.type == SDL_TEXTINPUT) {
    // ASCII only: every key of the program is one.
    for (const char* c = event.text.text; *c != '\0'; ++c)
      if (static_cast<unsigned char>(*c) < 0x80) push_key({key_event::kind::character, *c});
    return;
  }
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // The window goes away; the picture lives on off-screen and drawing goes on.
      close_window();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      paint();
      break;
    default:
      break;
  }
}

void canvas::close_window() {
  // Hidden only: where the kit's thread waits in SDL's own wait on X11 (see
  // wait_on_x11_connection), another thread may be sending SDL's wake-up message to this window
  // right now. It is destroyed with the canvas, when nothing wakes through it.
  SDL_HideWindow(window_);
  closed_window_ = window_;
  window_ = nullptr;
  dirty_ = false;
}

int canvas::ms_until_paint() const {
  if (window_ == nullptr || !dirty_) return -1;
  const auto left = last_paint_ + paint_interval - std::chrono::steady_clock::now();
  return std::max(0, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

void canvas::paint_if_due() {
  if (ms_until_paint() == 0) paint();
}

void canvas::paint() {
  dirty_ = false;
  last_paint_ = std::chrono::steady_clock::now();
  if (window_ == nullptr) return;
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (shown == nullptr) return;  // a window being resized; its size event repaints it
  SDL_RenderFlush(renderer_);
  const window_state s = state();
  SDL_Rect target{s.x_offset, s.y_offset, s.shown_width, s.shown_height};
  SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
  if (s.factor == 0) {
    if (reduced_ == nullptr || reduced_->w != s.shown_width || reduced_->h != s.shown_height) {
      if (reduced_ != nullptr) SDL_FreeSurface(reduced_);
      reduced_ = SDL_CreateRGBSurfaceWithFormat(0, s.shown_width, s.shown_height, 32,
                                                SDL_PIXELFORMAT_ARGB8888);
      if (reduced_ == nullptr) return;  // shown at the next paint, if memory comes back
    }
    reduce(static_cast<const std::uint32_t*>(surface_->pixels), width_, height_,
           surface_->pitch / 4, static_cast<std::uint32_t*>(reduced_->pixels), reduced_->w,
           reduced_->h, reduced_->pitch / 4);
    SDL_BlitSurface(reduced_, nullptr, shown, &target);
  } else {
    // Whole factors only, so nearest-neighbour scaling keeps every pixel a square.
    SDL_BlitScaled(surface_, nullptr, shown, &target);
  }
  SDL_UpdateWindowSurface(window_);
}

}  // namespace tolvek::adagraph
