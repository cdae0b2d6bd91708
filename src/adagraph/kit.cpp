/*
 * Gives the kit a thread of its own that creates, draws on and destroys the canvas, while callers
 * only put commands and requests in one queue. Drawings are checked on the caller's side and
 * return before they are executed, so a failure in execution is stored and raised by a later call
 * that passes check_open. Questions travel through the same queue as requests their caller waits
 * for, so an answer reflects the drawings queued before it. An open batch keeps its thread's
 * drawings aside and hands them over in bulk. The mutex m_ guards the state both sides share.
 */
#include "adagraph/kit.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <memory>

#include "adagraph/canvas.hpp"
#include "adagraph/png.hpp"

namespace tolvek::adagraph {

using sync::verrou;

namespace {

// SDL2_gfx keeps one glyph cache for the whole process, tied to one renderer.
std::atomic<bool> canvas_in_use{false};

// The fields change meaning with the kind: a circle carries its radius in x2 and 0 in y2, and a
// title leaves all four at 0.
command shape(command::kind what, int x1, int y1, int x2, int y2, color_type hue,
              fill_type filled) {
  command c;
  c.what = what;
  c.x1 = x1;
  c.y1 = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.hue = hue;
  c.filled = filled;
  return c;
}

// The batch the calling thread has open, on whichever kit.
thread_local kit::batch* open_batch = nullptr;

// Both limits are inclusive: with x_max 639, x = 639 passes and x = 640 raises.
void check_point_in(int x, int y, int x_max, int y_max) {
  if (x < 0 || x > x_max || y < 0 || y > y_max)
    throw kit_error("point (" + std::to_string(x) + ", " + std::to_string(y) +
                    ") hors de la fenetre 0.." + std::to_string(x_max) + " x 0.." +
                    std::to_string(y_max));
}

// A batch hands over its drawings every so many, so that a full redraw of a large maze never
// piles up in the caller.
constexpr std::size_t batch_hand_over = 4096;

}  // namespace

// The window's limits are copied so that later point checks need no lock. The batch joins the
// thread's chain last, so a failed check_open leaves the chain as it was.
kit::batch::batch(kit& k) : kit_(k), outer_(open_batch) {
  {
    verrou v(kit_.m_);
    kit_.check_open();
    x_max_ = kit_.x_max_;
    y_max_ = kit_.y_max_;
  }
  drawings_.reserve(batch_hand_over);
  open_batch = this;
}

kit::batch::~batch() {
  if (!active_) return;
  try {
    close();
  } catch (...) {
    // Reported by close when called; the next call of the kit meets the same state.
  }
}

// The batch is marked closed and unlinked before the hand-over: if that raises, the destructor
// does not try again and the thread no longer finds this batch.
void kit::batch::close() {
  if (!active_) return;
  active_ = false;
  open_batch = outer_;
  hand_over();
}

void kit::batch::check_point(int x, int y) const { check_point_in(x, y, x_max_, y_max_); }

void kit::batch::add(command c) {
  drawings_.emplace_back(std::move(c));
  if (drawings_.size() >= batch_hand_over) hand_over();
}

// The drawings move to a local vector first, so a failed hand-over drops them instead of sending
// them again later. The lock is taken once for the whole lot.
void kit::batch::hand_over() {
  if (drawings_.empty()) return;
  std::vector<item> drawings;
  drawings.swap(drawings_);
  drawings_.reserve(batch_hand_over);
  verrou v(kit_.m_);
  kit_.check_open();
  kit_.submit_all(v, drawings);
}

// Batches on different kits may be nested, so the chain is walked from the innermost outwards
// until one belongs to this kit.
kit::batch* kit::current_batch() {
  for (batch* b = open_batch; b != nullptr; b = b->outer_)
    if (&b->kit_ == this) return b;
  return nullptr;
}

void kit::create_sized_graph_window(int x_size, int y_size, int& x_max, int& y_max, int& x_char,
                                    int& y_char) {
  if (x_size < 2 || y_size < 2)
    throw kit_error("taille de fenetre invalide : " + std::to_string(x_size) + " x " +
                    std::to_string(y_size));
  {
    verrou v(m_);
    if (open_) throw kit_error("la fenetre graphique est deja ouverte");
  }
  // The exchange tests and claims in one step, so of two kits opening at once only one goes on.
  if (canvas_in_use.exchange(true))
    throw kit_error("une fenetre graphique est deja ouverte dans ce programme");
  {
    verrou v(m_);
    queue_.clear();
    stop_ = false;
    events_wake_ = false;
    wake_sent_ = false;
    deferred_error_ = nullptr;
    started_ = false;
    start_error_ = nullptr;
  }
  thread_ = std::thread([this, x_size, y_size] { run(x_size, y_size); });
  std::exception_ptr error;
  {
    verrou v(m_);
    // run() sets started_ on success and on failure alike, so this wait ends either way.
    v.attendre_que(done_, [&]() REQUIRES(m_) { return started_; });
    error = start_error_;
    x_max = x_max_;
    y_max = y_max_;
    x_char = x_char_;
    y_char = y_char_;
  }
  if (error) {
    thread_.join();
    canvas_in_use = false;
    std::rethrow_exception(error);
  }
}

void kit::destroy_graph_window() {
  if (batch* b = current_batch()) {
    try {
      b->hand_over();
    } catch (const kit_error&) {
      // No window any more: nothing to hand over to.
    }
  }
  {
    verrou v(m_);
    if (!open_) return;
    // Clearing open_ makes callers waiting for room give up, and stop_ ends serve() after one last
    // batch. The thread may be sleeping on events rather than on work_, hence the extra wake.
    open_ = false;
    stop_ = true;
    if (events_wake_ && !wake_sent_) {
      wake_sent_ = true;
      canvas::wake();
    }
  }
  work_.notify_all();
  room_.notify_all();
  // Joined without the lock, since serve() needs m_ to finish. The process-wide claim is released
  // only once run() has returned and its canvas is gone.
  thread_.join();
  canvas_in_use = false;
}

void kit::set_window_title(std::string_view title) {
  command c = shape(command::kind::title, 0, 0, 0, 0, color_type::black, fill_type::no_fill);
  // The text is copied because the caller's view may be gone when the kit's thread gets to it.
  c.text = std::make_unique<std::string>(title);
  enqueue(std::move(c));
}

void kit::draw_line(int x1, int y1, int x2, int y2, color_type hue) {
  if (batch* b = current_batch()) {
    b->check_point(x1, y1);
    b->check_point(x2, y2);
    b->add(shape(command::kind::line, x1, y1, x2, y2, hue, fill_type::no_fill));
    return;
  }
  verrou v(m_);
  check_open();
  check_point(x1, y1);
  check_point(x2, y2);
  submit(v, shape(command::kind::line, x1, y1, x2, y2, hue, fill_type::no_fill));
}

void kit::draw_box(int x1, int y1, int x2, int y2, color_type hue, fill_type filled) {
  if (batch* b = current_batch()) {
    b->check_point(x1, y1);
    b->check_point(x2, y2);
    b->add(shape(command::kind::box, x1, y1, x2, y2, hue, filled));
    return;
  }
  verrou v(m_);
  check_open();
  check_point(x1, y1);
  check_point(x2, y2);
  submit(v, shape(command::kind::box, x1, y1, x2, y2, hue, filled));
}

void kit::draw_circle(int x, int y, int radius, color_type hue, fill_type filled) {
  if (batch* b = current_batch()) {
    // Tested before the corners: a negative radius merely swaps them, so they could both pass. For
    // a valid radius two opposite corners suffice: centre (10, 10) passes with radius 10 but fails
    // with 11, at (-1, -1).
    if (radius < 0) throw kit_error("draw_circle : rayon negatif " + std::to_string(radius));
    b->check_point(x - radius, y - radius);
    b->check_point(x + radius, y + radius);
    b->add(shape(command::kind::circle, x, y, radius, 0, hue, filled));
    return;
  }
  verrou v(m_);
  check_open();
  if (radius < 0) throw kit_error("draw_circle : rayon negatif " + std::to_string(radius));
  check_point(x - radius, y - radius);
  check_point(x + radius, y + radius);
  submit(v, shape(command::kind::circle, x, y, radius, 0, hue, filled));
}

void kit::display_text(int x, int y, std::string_view text, color_type hue) {
  // Text goes straight to the queue, so the batch's earlier drawings must go first to stay beneath
  // it.
  if (batch* b = current_batch()) b->hand_over();
  verrou v(m_);
  check_open();
  check_point(x, y);
  if (text.empty()) return;
  // Last column covered: 10 characters of 8 pixels from x = 100 end at 179. The wide type keeps a
  // very long text from overflowing int.
  const long long right = x + static_cast<long long>(text.size()) * x_char_ - 1;
  if (right > x_max_) throw kit_error("display_text : texte hors de la fenetre");
  check_point(x, y + y_char_ - 1);
  command c = shape(command::kind::text, x, y, 0, 0, hue, fill_type::no_fill);
  c.text = std::make_unique<std::string>(text);
  submit(v, std::move(c));
}

bool kit::is_open() const {
  verrou v(m_);
  return open_;
}

int kit::width() const {
  verrou v(m_);
  if (!open_) throw kit_error("aucune fenetre graphique ouverte");
  return x_max_ + 1;
}

int kit::height() const {
  verrou v(m_);
  if (!open_) throw kit_error("aucune fenetre graphique ouverte");
  return y_max_ + 1;
}

rgb kit::pixel(int x, int y) {
  {
    verrou v(m_);
    if (!open_) throw kit_error("aucune fenetre graphique ouverte");
    check_point(x, y);
  }
  rgb p{};
  ask([&](canvas& c) { p = c.pixel(x, y); });
  return p;
}

void kit::picture_words(std::vector<std::uint32_t>& words) {
  ask([&](canvas& c) { c.picture_words(words); });
}

void kit::picture(std::vector<rgb>& pixels) {
  ask([&](canvas& c) { c.picture(pixels); });
}

std::vector<rgb> kit::picture() {
  std::vector<rgb> pixels;
  ask([&](canvas& c) { pixels = c.picture(); });
  return pixels;
}

std::string kit::window_title() {
  std::string title;
  ask([&](canvas& c) { title = c.title(); });
  return title;
}

void kit::save_bmp(const std::string& path) {
  ask([&](canvas& c) { c.save_bmp(path); });
}

void kit::save_png(const std::string& path) {
  std::vector<rgb> pixels = picture();
  write_png(path, width(), height(), pixels);
}

window_state kit::window() {
  window_state s;
  // Pending events are handled and the canvas painted first, so the state returned takes both into
  // account.
  ask([&](canvas& c) {
    c.poll_events();
    c.paint();
    s = c.state();
  });
  return s;
}

bool kit::window_shown() {
  bool shown = false;
  ask([&](canvas& c) { shown = c.has_window(); });
  return shown;
}

std::vector<key_event> kit::take_keys() {
  verrou v(m_);
  std::vector<key_event> keys(keys_.begin(), keys_.end());
  keys_.clear();
  return keys;
}

// Returns false when the limit passes without a key. The key stays queued for take_keys().
bool kit::wait_for_key(std::chrono::milliseconds limit) {
  verrou v(m_);
  return v.attendre_que_jusqu_a(key_, std::chrono::steady_clock::now() + limit,
                                [&]() REQUIRES(m_) { return !keys_.empty(); });
}

// Called with m_ held. When the list is full the oldest key gives way to the newest.
void kit::collect_keys(canvas& c) {
  const std::vector<key_event> keys = c.take_keys();
  if (keys.empty()) return;
  for (const key_event& k : keys) {
    if (keys_.size() >= key_limit) keys_.pop_front();
    keys_.push_back(k);
  }
  key_.notify_all();
}

// Called with m_ held. A stored drawing error is cleared before it is raised, so it is reported
// once, to whichever caller comes next.
void kit::check_open() {
  if (!open_) throw kit_error("aucune fenetre graphique ouverte");
  if (deferred_error_) {
    std::exception_ptr error = deferred_error_;
    deferred_error_ = nullptr;
    std::rethrow_exception(error);
  }
}

void kit::check_point(int x, int y) const { check_point_in(x, y, x_max_, y_max_); }

void kit::enqueue(command c) {
  if (batch* b = current_batch()) b->hand_over();
  verrou v(m_);
  check_open();
  submit(v, std::move(c));
}

// The wait also ends when the window closes, so open_ is tested again before queueing.
void kit::submit(verrou& v, item i) {
  v.attendre_que(room_, [&]() REQUIRES(m_) { return queue_.size() < queue_limit || !open_; });
  if (!open_) throw kit_error("aucune fenetre graphique ouverte");
  const bool is_request = std::holds_alternative<request*>(i);
  queue_.push_back(std::move(i));
  request_queued_ = request_queued_ || is_request;
  wake_kit(queue_.size() == 1 || queue_.size() == gather_size || is_request);
}

// Sends what fits and waits for room for the rest: with 3000 places free, 4096 drawings go as
// 3000, then 1096 or fewer at a time. An empty queue that can hold them all just swaps vectors.
void kit::submit_all(verrou& v, std::vector<item>& drawings) {
  for (std::size_t done = 0; done < drawings.size();) {
    v.attendre_que(room_, [&]() REQUIRES(m_) { return queue_.size() < queue_limit || !open_; });
    if (!open_) throw kit_error("aucune fenetre graphique ouverte");
    const std::size_t before = queue_.size();
    const std::size_t n = std::min(drawings.size() - done, queue_limit - before);
    if (before == 0 && n == drawings.size()) {
      queue_.swap(drawings);
    } else {
      const auto first = drawings.begin() + static_cast<std::ptrdiff_t>(done);
      queue_.insert(queue_.end(), std::make_move_iterator(first),
                    std::make_move_iterator(first + static_cast<std::ptrdiff_t>(n)));
    }
    done += n;
    // The queue can jump past gather_size in one step, so the crossing is tested rather than
    // equality.
    wake_kit(before == 0 || (before < gather_size && queue_.size() >= gather_size));
  }
}

void kit::wake_kit(bool notify) {
  if (events_wake_ && !wake_sent_) {
    // One wake is enough until serve() takes the queue and clears the flag.
    wake_sent_ = true;
    canvas::wake();
  }
  // The kit's thread waits on an empty queue, or gathers a batch: the first drawing of a batch
  // wakes it, a full batch or a request ends its gathering, the others join without a wake-up.
  if (notify) work_.notify_one();
}

// The queue holds the address of a local request, so this must not return before it is done.
// Closing cannot strand it: what was queued before open_ fell is in the last batch. The work must
// not call ask() itself, or the kit's thread would wait for itself.
void kit::ask(std::function<void(canvas&)> work) {
  if (batch* b = current_batch()) b->hand_over();
  request r{std::move(work), nullptr, false};
  {
    verrou v(m_);
    check_open();
    submit(v, &r);
    v.attendre_que(done_, [&]() REQUIRES(m_) { return r.done; });
  }
  if (r.error) std::rethrow_exception(r.error);
}

void kit::run(int x_size, int y_size) {
  std::unique_ptr<canvas> c;
  try {
    c = std::make_unique<canvas>(x_size, y_size, mode_ != mode::off_screen,
                                 mode_ == mode::fitted_window);
  } catch (...) {
    {
      verrou v(m_);
      start_error_ = std::current_exception();
      started_ = true;
    }
    done_.notify_all();
    return;
  }
  {
    verrou v(m_);
    // Set under the same lock as started_, so the creator wakes to complete sizes.
    open_ = true;
    x_max_ = x_size - 1;
    y_max_ = y_size - 1;
    x_char_ = canvas::font_width;
    y_char_ = canvas::font_height;
    events_wake_ = c->events_can_wake();
    started_ = true;
  }
  done_.notify_all();
  serve(*c);
}

void kit::serve(canvas& c) {
  for (bool stop = false; !stop;) {
    std::vector<item> batch;
    {
      verrou v(m_);
      const auto ready = [&]() REQUIRES(m_) { return !queue_.empty() || stop_; };
      while (!ready()) {
        const int timeout = c.ms_until_paint();
        if (c.events_can_wake()) {
          // The lock is released while waiting for events and painting, so callers can go on
          // queueing.
          v.relacher();
          c.wait_events(timeout);
          c.paint_if_due();
          v.reprendre();
          events_wake_ = c.events_can_wake();
          collect_keys(c);
        } else if (timeout < 0) {
          v.attendre_que(work_, ready);
        } else if (!v.attendre_que_jusqu_a(
                       work_, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout),
                       ready)) {
          v.relacher();
          c.paint_if_due();
          v.reprendre();
        }
      }
      // A short pause lets more drawings join the batch; a request, a full batch or a stop cuts it
      // short.
      if (!stop_ && !request_queued_ && queue_.size() < gather_size)
        v.attendre_que_jusqu_a(work_, std::chrono::steady_clock::now() + gather_delay,
                               [&]() REQUIRES(m_) {
                                 return stop_ || request_queued_ || queue_.size() >= gather_size;
                               });
      batch.swap(queue_);
      queue_.reserve(batch.size());
      request_queued_ = false;
      wake_sent_ = false;
      // Read under the same lock as the swap, so the batch taken with a stop holds everything
      // accepted.
      stop = stop_;
      // SDL is about to stop: nobody may push an event any more.
      if (stop) events_wake_ = false;
    }
    room_.notify_all();

    for (item& i : batch) {
      if (auto* drawing = std::get_if<command>(&i)) {
        try {
          c.execute(*drawing);
        } catch (...) {
          verrou v(m_);
          // Only the first error is kept until a caller collects it; the remaining drawings are
          // still executed.
          if (!deferred_error_) deferred_error_ = std::current_exception();
        }
      } else {
        request* r = std::get<request*>(i);
        try {
          r->work(c);
        } catch (...) {
          r->error = std::current_exception();
        }
        {
          verrou v(m_);
          // Once done is set and the lock released, the caller may return and destroy the request,
          // so r is not touched again.
          r->done = true;
        }
        done_.notify_all();
      }
    }
    c.poll_events();
    c.paint_if_due();
    verrou v(m_);
    if (!stop_) events_wake_ = c.events_can_wake();
    collect_keys(c);
  }
}

}  // namespace tolvek::adagraph
