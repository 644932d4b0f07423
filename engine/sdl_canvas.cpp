/*
 * Records the game's drawing calls as commands and replays them on an SDL renderer, into a room
 * image and, where the sizes differ, a separate GUI image. A frame goes begin_frame, begin_gui,
 * end_frame, with skipped steps filled in; submit() stores each call and flush() runs those not
 * yet drawn, at once or, when lazy, as late as something needs the picture. Recording also lets an
 * unchanged frame be shown again undrawn and the room pass be replayed into a surface. Images are
 * decoded to surfaces, optionally on a worker thread, and become textures on the calling side.
 * Code that switches the render target for a moment restores it from target_now_.
 */
#include "sdl_canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

namespace engine {

namespace {

// Out-of-range values are clamped, and 0.5 gives 127.5, which rounds to 128. An alpha below about
// 0.002 becomes 0, which the drawing code takes as nothing to draw.
int to_byte(real alpha) {
    return static_cast<int>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

int px(real v) { return static_cast<int>(std::lround(v)); }

// The pixel rectangle covering [x1, x2) x [y1, y2) in either order; false when it covers none.
bool pixel_rect(real x1, real y1, real x2, real y2, SDL_Rect& out) {
    // The edges are rounded, not the size, so neighbours that share an edge meet without gap or
    // overlap: [0, 1.4) and [1.4, 3) become pixels 0 to 1 and 1 to 3. A sliver such as [0.6, 0.9)
    // rounds to 1 on both sides and covers nothing.
    const int l = px(std::min(x1, x2)), rr = px(std::max(x1, x2));
    const int t = px(std::min(y1, y2)), b = px(std::max(y1, y2));
    out = {l, t, rr - l, b - t};
    return rr > l && b > t;
}

// Decodes UTF-8; bytes that do not form a character come out as themselves.
std::vector<int> code_points(std::string_view s, std::size_t from, std::size_t to) {
    std::vector<int> out;
    for (std::size_t i = from; i < to;) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The top bits of the first byte give the length; 0 marks a byte that cannot start a
        // character, such as a stray continuation byte.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > to) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The mask strips the length bits from the first byte, and each later byte adds six bits.
        // For C3 A9: C3 & 1F = 3, then 3 << 6 | 29 hex = 233.
        int cp = len == 1 ? b : b & (0x7f >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 2) ok = false;
            cp = cp << 6 | (c & 0x3f);
        }
        // One byte is given out and reading resumes at the next, so a valid character right after
        // a broken sequence is not swallowed. A lone E9 followed by plain letters comes out as
        // 233.
        if (!ok) {
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

const glyph* find_glyph(const font_info& f, int cp) {
    auto it = f.glyphs.find(cp);
    if (it == f.glyphs.end() && (cp == 0x2013 || cp == 0x2014)) it = f.glyphs.find('-');
    if (it == f.glyphs.end() && cp != ' ') it = f.glyphs.find('?');
    return it == f.glyphs.end() ? nullptr : &it->second;
}

int advance_of(const font_info& f, int cp) {
    if (const glyph* g = find_glyph(f, cp)) return g->advance;
    // A character without a glyph still takes up room, a third of the line height and at least one
    // pixel, so a font lacking a space keeps its words apart.
    return std::max(1, f.line_height / 3);
}

// One line of text as code points, with the sum of their advances in pixels, which run_text needs
// before it can centre or right-align the line.
struct text_line {
    std::vector<int> cps;
    real width = 0;
};

// Gives at least one line, even for empty text, and a trailing newline adds an empty last line:
// "a\n" makes two.
std::vector<text_line> lay_out(const font_info& f, std::string_view text) {
    std::vector<text_line> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        text_line l;
        l.cps = code_points(text, start, end);
        for (int cp : l.cps) l.width += advance_of(f, cp);
        lines.push_back(std::move(l));
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

} // namespace

// Decodes images on one worker thread, in the order asked; started on the first request.
class sdl_canvas::prefetcher {
public:
    // The flag is set under the lock so that the worker cannot miss it between its test and its
    // wait. A decode under way is finished, not cut off, so the results are freed after the join.
    ~prefetcher() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
        for (auto& [k, d] : done_)
            if (d.surface) SDL_FreeSurface(d.surface);
    }

    // A key already being decoded, decoded or queued is ignored, so asking again costs no second
    // decode.
    void want(image_key k, std::string path) {
        std::lock_guard lock(m_);
        if (busy_ == k || done_.count(k) ||
            std::any_of(queue_.begin(), queue_.end(), [&](const auto& j) { return j.first == k; }))
            return;
        queue_.emplace_back(k, std::move(path));
        // The new thread may start at once but waits for m_, which is held here, and then finds
        // the job in the queue.
        if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
        wake_.notify_all();
    }

    // The decode of k when it was asked for: waits while the worker is on it, and decodes it
    // here when the worker has not got to it yet.
    std::optional<decoded> take(image_key k) {
        std::unique_lock lock(m_);
        // An idle worker leaves busy_ empty, which differs from any key, so this waits just when k
        // itself is being decoded.
        finished_.wait(lock, [&] { return busy_ != k; });
        if (auto it = done_.find(k); it != done_.end()) {
            // The surface now belongs to the caller; erasing the entry keeps the destructor from
            // freeing it too.
            decoded d = it->second;
            done_.erase(it);
            return d;
        }
        auto q = std::find_if(queue_.begin(), queue_.end(), [&](const auto& j) { return j.first == k; });
        // A key that was not asked for gives nothing, and the caller decodes the file itself.
        if (q == queue_.end()) return std::nullopt;
        const std::string path = q->second;
        // Taken off the queue while locked, so the worker cannot start on it as well. The lock is
        // then released so that the worker can carry on during this decode.
        queue_.erase(q);
        lock.unlock();
        return decode(path);
    }

    // One finished decode, if any.
    std::optional<std::pair<image_key, decoded>> next_done() {
        std::lock_guard lock(m_);
        if (done_.empty()) return std::nullopt;
        // Results come in key order, not in the order they were finished. Ownership of the surface
        // passes to the caller.
        auto it = done_.begin();
        auto out = std::make_pair(it->first, it->second);
        done_.erase(it);
        return out;
    }

    // Forgets what is not in keep, queued or decoded.
    void drop_except(const std::set<image_key>& keep) {
        std::lock_guard lock(m_);
        // A decode already under way is not stopped; its result still turns up in done_
        // afterwards.
        std::erase_if(queue_, [&](const auto& j) { return !keep.count(j.first); });
        for (auto it = done_.begin(); it != done_.end();) {
            if (keep.count(it->first)) {
                ++it;
                continue;
            }
            if (it->second.surface) SDL_FreeSurface(it->second.surface);
            it = done_.erase(it);
        }
    }

private:
    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            auto [k, path] = std::move(queue_.front());
            queue_.pop_front();
            // Set under the same lock that took the job off the queue, so want() and take() see
            // the key as queued, busy or done with no gap between.
            busy_ = k;
            // Decoding is the slow part and runs unlocked, so the drawing thread can queue and
            // collect meanwhile.
            lock.unlock();
            decoded d = decode(path);
            lock.lock();
            // want() refuses keys found in queue_, busy_ or done_, so no waiting surface is
            // overwritten here.
            done_[k] = d;
            busy_.reset();
            finished_.notify_all();
        }
    }

    // Guards the queue, busy_, done_ and stop_, which the worker and the caller share.
    std::mutex m_;
    // wake_ tells the worker of new jobs or the stop; finished_ tells take() that a decode has
    // ended.
    std::condition_variable wake_, finished_;
    std::deque<std::pair<image_key, std::string>> queue_;
    std::optional<image_key> busy_;
    // Owns the surfaces in it until next_done() or take() hands them out or they are freed.
    std::map<image_key, decoded> done_;
    bool stop_ = false;
    std::thread worker_;
};

sdl_canvas::sdl_canvas(SDL_Renderer* renderer, const asset_registry& assets,
                       sdl_canvas_options o)
    : r_(renderer), assets_(assets), present_(o.present), lazy_(o.lazy),
      target_format_(SDL_PIXELFORMAT_ARGB8888) {
    IMG_Init(IMG_INIT_PNG); // here, so that a worker only reads its state
    if (o.prefetch) prefetch_ = std::make_unique<prefetcher>();
}

sdl_canvas::~sdl_canvas() {
    // Joins the worker first, so no decode is still running while the rest is taken down. The
    // textures below belong to the renderer, which must still exist.
    prefetch_.reset();
    for (auto& [k, img] : images_) free_image(img);
    for (auto& [id, s] : surfaces_) free_target(s);
    free_target(room_);
    free_target(gui_);
    free_target(scratch_);
}

void sdl_canvas::free_image(image& img) {
    if (img.tex) SDL_DestroyTexture(img.tex);
    // Resetting the whole image makes a second call harmless.
    img = {};
}

namespace {

std::uint32_t* row_of(SDL_Surface* s, int y) {
    // The pitch is in bytes and can be larger than four times the width, so the row is found on a
    // byte pointer before the cast.
    return reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
}

} // namespace

// Safe on any thread: surfaces only, no renderer.
sdl_canvas::decoded sdl_canvas::decode(const std::string& path) {
    decoded d;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        // Errors travel as text because an exception leaving the worker thread would end the
        // program; upload() throws them on the caller's side.
        d.error = "cannot load image " + path + ": " + IMG_GetError();
        return d;
    }
    d.surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!d.surface) {
        d.error = "cannot convert image " + path + ": " + SDL_GetError();
        return d;
    }
    // One pixel with alpha below 255 settles the answer. Opaque images are copied without blending
    // and can spare the clear of the target.
    d.opaque = true;
    for (int y = 0; y < d.surface->h && d.opaque; ++y) {
        const std::uint32_t* row = row_of(d.surface, y);
        for (int x = 0; x < d.surface->w; ++x)
            if ((row[x] >> 24) != 255) {
                d.opaque = false;
                break;
            }
    }
    return d;
}

// Takes the surface out of d and frees it on each path, so the caller has nothing left to release.
// Throws asset_error for a failed decode, an image that is too small or a failed texture.
sdl_canvas::image sdl_canvas::upload(image_key key, const std::string& path, decoded& d) {
    if (!d.surface) throw asset_error(d.error);
    SDL_Surface* surface = d.surface;
    d.surface = nullptr;
    image img;
    img.w = surface->w, img.h = surface->h;
    img.opaque = d.opaque;
    try {
        check_size(key, path, surface);
    } catch (...) {
        SDL_FreeSurface(surface);
        throw;
    }
    img.tex = SDL_CreateTextureFromSurface(r_, surface);
    SDL_FreeSurface(surface);
    if (!img.tex) throw asset_error("cannot make a texture of " + path + ": " + SDL_GetError());
    SDL_SetTextureBlendMode(img.tex, SDL_BLENDMODE_BLEND);
    return img;
}

// Unlike loading on first use, this lets the first bad file's exception through to the caller.
// Images already loaded and entries without a file are passed over.
void sdl_canvas::load_all() {
    auto load = [&](kind k, int n, const std::string& file) {
        const image_key key{static_cast<int>(k), n};
        if (file.empty() || images_.count(key)) return;
        const std::string path = assets_.path_of(file);
        decoded d = decode(path);
        images_[key] = upload(key, path, d);
        failed_.erase(key);
    };
    for (const auto& [n, s] : assets_.sprites()) load(kind::sprite, n, s.file);
    for (const auto& [n, b] : assets_.backgrounds()) load(kind::background, n, b.file);
    for (const auto& [n, f] : assets_.fonts()) load(kind::font, n, f.file);
}

// An image smaller than the manifest says would draw frames that are not there: the file or
// the manifest is damaged.
void sdl_canvas::check_size(image_key key, const std::string& path, const SDL_Surface* s) const {
    // Unknown entries and fonts leave the needed size at 0, so they pass. Sprite frames lie side
    // by side: 4 frames of 32x48 need at least 128x48. A larger image is accepted.
    long long need_w = 0, need_h = 0;
    if (key.first == static_cast<int>(kind::sprite)) {
        if (const sprite_info* i = assets_.sprite(key.second))
            need_w = 1LL * i->frames * i->width, need_h = i->height;
    } else if (key.first == static_cast<int>(kind::background)) {
        if (const background_info* b = assets_.background(key.second))
            need_w = b->width, need_h = b->height;
    }
    if (s->w < need_w || s->h < need_h)
        throw asset_error("image " + path + " is " + std::to_string(s->w) + "x" +
                          std::to_string(s->h) + ", smaller than the manifest's " +
                          std::to_string(need_w) + "x" + std::to_string(need_h));
}

const std::string* sdl_canvas::file_of(image_key key) const {
    const std::string* file = nullptr;
    if (key.first == static_cast<int>(kind::sprite)) {
        if (const sprite_info* s = assets_.sprite(key.second)) file = &s->file;
    } else if (key.first == static_cast<int>(kind::background)) {
        if (const background_info* b = assets_.background(key.second)) file = &b->file;
    } else if (const font_info* f = assets_.font(key.second)) {
        file = &f->file;
    }
    return file && !file->empty() ? file : nullptr; // made in code or unknown: nothing to draw
}

// Null means there is nothing to draw. The pointer is into images_, where entered() and a device
// reset erase entries, so do not keep it across those calls.
sdl_canvas::image* sdl_canvas::find_image(kind k, int number) {
    const image_key key{static_cast<int>(k), number};
    if (auto it = images_.find(key); it != images_.end()) return &it->second;
    // A file that failed once is not tried again on each draw, which also keeps its warning from
    // repeating.
    if (failed_.count(key)) return nullptr;
    const std::string* file = file_of(key);
    if (!file) return nullptr;
    const std::string path = assets_.path_of(*file);
    // An image that was queued or is being decoded is taken over from the prefetcher; otherwise
    // the file is decoded here, and the frame waits for it.
    std::optional<decoded> d = prefetch_ ? prefetch_->take(key) : std::nullopt;
    if (!d) d = decode(path);
    return add_image(key, path, *d);
}

sdl_canvas::image* sdl_canvas::add_image(image_key key, const std::string& path, decoded& d) {
    try {
        // The right side is evaluated first, so an upload that throws leaves no empty entry in
        // images_.
        return &(images_[key] = upload(key, path, d));
    } catch (const asset_error& e) {
        failed_.insert(key);
        std::cerr << "dojoclash: warning: " << e.what() << "\n";
        return nullptr;
    }
}

// The kind is part of the key, so sprite 3, background 3 and font 3 stay apart in one set.
void sdl_canvas::add_keys(std::set<image_key>& out, const image_set& s) const {
    for (int n : s.sprites) out.emplace(static_cast<int>(kind::sprite), n);
    for (int n : s.backgrounds) out.emplace(static_cast<int>(kind::background), n);
    for (int n : s.fonts) out.emplace(static_cast<int>(kind::font), n);
}

// Queues decodes and returns without waiting. Images already loaded or known to be broken are left
// out; without a prefetcher images simply load on first use.
void sdl_canvas::prepare(const image_set& next) {
    if (!prefetch_) return;
    std::set<image_key> keys;
    add_keys(keys, next);
    for (const image_key& k : keys)
        if (!images_.count(k) && !failed_.count(k))
            if (const std::string* file = file_of(k)) prefetch_->want(k, assets_.path_of(*file));
}

// Frees the images the new room does not list, drops their pending decodes, and then queues what
// the room still lacks. A freed image that is drawn after all is loaded again by find_image.
void sdl_canvas::entered(const image_set& now) {
    std::set<image_key> keep;
    add_keys(keep, now);
    for (auto it = images_.begin(); it != images_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        free_image(it->second);
        it = images_.erase(it);
    }
    if (prefetch_) prefetch_->drop_except(keep);
    prepare(now);
}

void sdl_canvas::upload_ready(double budget_ms) {
    if (!prefetch_) return;
    using clock = std::chrono::steady_clock;
    const auto until = clock::now() + std::chrono::duration<double, std::milli>(budget_ms);
    // The time is checked before each upload, not during it, so the last one may run over. A
    // budget of zero or less uploads nothing.
    while (clock::now() < until) {
        auto next = prefetch_->next_done();
        if (!next) return;
        auto& [key, d] = *next;
        // The image came in by another way, such as load_all(), while this decode waited. The
        // surface is ours now, so it has to be freed here.
        if (images_.count(key)) {
            if (d.surface) SDL_FreeSurface(d.surface);
            continue;
        }
        const std::string* file = file_of(key);
        // The path serves just for error messages at this point, so an empty one does no harm.
        add_image(key, file ? assets_.path_of(*file) : std::string(), d);
    }
}

const font_info* sdl_canvas::resolve_font(int font) const {
    // Font -1 stands for the registry's first font, or none when there are no fonts.
    if (font == -1) return assets_.fonts().empty() ? nullptr : &assets_.fonts().begin()->second;
    return assets_.font(font);
}

void sdl_canvas::free_target(target& t) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    t = {};
}

void sdl_canvas::ensure_target(target& t, int w, int h, bool smooth, bool keeps_alpha) {
    w = std::max(1, w), h = std::max(1, h);
    // A matching size keeps the texture and what is in it; otherwise the new one starts with
    // undefined contents. Filter and format are not compared, so a given target should be
    // requested with the same flags each time.
    if (t.tex && t.w == w && t.h == h) return;
    free_target(t);
    t.tex = SDL_CreateTexture(r_, keeps_alpha ? Uint32{SDL_PIXELFORMAT_ARGB8888} : target_format_,
                              SDL_TEXTUREACCESS_TARGET, w, h);
    // On failure the target stays empty, and callers test tex before drawing to it.
    if (!t.tex) return;
    t.w = w, t.h = h;
    SDL_SetTextureScaleMode(t.tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void sdl_canvas::set_target(SDL_Texture* t, int w, int h) {
    // Remembered so that code which borrows the renderer can put the target back, and so that
    // settle_clear knows its size.
    target_now_ = t;
    target_w_ = w, target_h_ = h;
    SDL_SetRenderTarget(r_, t);
}

void sdl_canvas::settle_clear(const SDL_Rect* cover) {
    // The clear is put off until the first drawing of a pass, which may make it needless. This
    // changes the renderer's colour and blend mode, so callers set their own afterwards.
    if (!clear_due_) return;
    clear_due_ = false;
    // Callers pass cover just for opaque drawing. On an 800x600 target a background at {0, 0, 800,
    // 600} replaces the clear altogether.
    if (cover && cover->x <= 0 && cover->y <= 0 && cover->x + cover->w >= target_w_ &&
        cover->y + cover->h >= target_h_)
        return; // every pixel is about to be overwritten, opaque
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, static_cast<Uint8>(colour_red(clear_colour_)),
                           static_cast<Uint8>(colour_green(clear_colour_)),
                           static_cast<Uint8>(colour_blue(clear_colour_)), 255);
    SDL_RenderClear(r_);
}

void sdl_canvas::targets_reset(bool device) {
    // Pending calls run while the surfaces they name are still there.
    flush();
    lose_surfaces();
    finished_ = nullptr;
    // The finished picture is lost, so the next frame has to be drawn even if its calls are the
    // same as before.
    repeat_ok_ = false;
    if (device) {
        // Every texture is gone; images reload on first use.
        for (auto& [k, img] : images_) free_image(img);
        images_.clear();
        free_target(room_);
        free_target(gui_);
        free_target(scratch_);
        target_now_ = nullptr;
        pass_ = asked_ = pass::none;
    }
}

// --- frame structure ---

void sdl_canvas::command_list::add(command c, std::string_view t) {
    if (!t.empty()) {
        // Text is kept as offset and length, since the shared string may move as it grows. Two
        // frames can then be compared by their commands and this one string.
        c.text_at = static_cast<std::uint32_t>(text.size());
        c.text_len = static_cast<std::uint32_t>(t.size());
        text.append(t);
    }
    cmds.push_back(c);
}

void sdl_canvas::command_list::reset() {
    cmds.clear();
    text.clear();
}

void sdl_canvas::submit(const command& c, std::string_view text) {
    using op = command::op;
    // room_end_ follows as one past the last command of the room pass: begin_frame and two sprites
    // give 3. A begin_gui arrives while asked_ still says room, hence the test for it.
    frame_.add(c, text);
    if (asked_ == pass::room && c.what != op::begin_gui && c.what != op::end_frame)
        room_end_ = frame_.cmds.size();
    if (!lazy_) flush();
}

const sdl_canvas::command* sdl_canvas::frame_start() const {
    if (frame_.cmds.empty() || frame_.cmds.front().what != command::op::begin_frame) return nullptr;
    return &frame_.cmds.front();
}

// Carries out one recorded command. Missing images, and shapes with no pixels or no alpha, draw
// nothing and leave a pending clear pending.
void sdl_canvas::run(const command& c, std::string_view text) {
    using op = command::op;
    switch (c.what) {
    case op::begin_frame: run_begin_frame(c.a, c.b, c.c); break;
    case op::begin_gui: run_begin_gui(c.a, c.b); break;
    case op::end_frame: run_end_frame(); break;
    case op::sprite: {
        const sprite_info* s = assets_.sprite(c.a);
        image* img = s ? find_image(kind::sprite, c.a) : nullptr;
        if (!img) break;
        const int n = std::max(1, s->frames);
        // Wraps in both directions: with 4 frames, 5 gives 1 and -1 gives ((-1 % 4) + 4) % 4 = 3.
        // The lower limit of 1 on n prevents a division by zero.
        const int frame = ((c.b % n) + n) % n;
        blit(*img, frame * s->width, 0, s->width, s->height, c.x, c.y, s->xorigin, s->yorigin,
             c.x2, c.y2, c.alpha);
        break;
    }
    case op::background: {
        const background_info* b = assets_.background(c.a);
        image* img = b ? find_image(kind::background, c.a) : nullptr;
        if (!img) break;
        // Without a size in the manifest the whole image is used.
        const int w = b->width > 0 ? b->width : img->w, h = b->height > 0 ? b->height : img->h;
        blit(*img, 0, 0, w, h, c.x, c.y, 0, 0, c.x2, c.y2, c.alpha);
        break;
    }
    case op::fill:
    case op::outline: {
        SDL_Rect rect;
        if (!pixel_rect(c.x, c.y, c.x2, c.y2, rect) || to_byte(c.alpha) == 0) break;
        // A fully opaque fill may stand in for the clear; an outline leaves its inside untouched
        // and cannot.
        settle_clear(c.what == op::fill && to_byte(c.alpha) == 255 ? &rect : nullptr);
        set_colour(c.c, c.alpha);
        if (c.what == op::fill) SDL_RenderFillRect(r_, &rect);
        else SDL_RenderDrawRect(r_, &rect);
        break;
    }
    case op::circle: {
        const real cx = c.x, cy = c.y, r = c.x2;
        if (r <= 0 || to_byte(c.alpha) == 0) break;
        std::vector<SDL_Rect> rows;
        // One span per pixel row, measured at the row's centre, so spans never overlap (which
        // would double the blend where the circle is translucent).
        for (int row = px(cy - r); row < px(cy + r); ++row) {
            const real dy = row + 0.5 - cy;
            if (std::fabs(dy) > r) continue;
            // Half the chord at this height. For radius 2 at (5, 5), row 3 has dy = -1.5 and half
            // = 1.32, giving pixels 4 to 6; row 4 has half = 1.94, giving 3 to 7.
            const real half = std::sqrt(r * r - dy * dy);
            const int l = px(cx - half), rr = px(cx + half);
            if (rr > l) rows.push_back({l, row, rr - l, 1});
        }
        if (rows.empty()) break;
        settle_clear(nullptr);
        set_colour(c.c, c.alpha);
        SDL_RenderFillRects(r_, rows.data(), static_cast<int>(rows.size()));
        break;
    }
    case op::text: run_text(c.a, c.x, c.y, text.substr(c.text_at, c.text_len), c.c, c.alpha, c.b); break;
    case op::surface: run_surface(c.a, c.x, c.y, c.x2, c.y2, c.alpha); break;
    }
}

void sdl_canvas::flush() {
    using op = command::op;
    // drawn_upto_ counts the commands already run, so repeated calls draw nothing twice and a
    // frame can be caught up in several steps.
    const std::size_t n = frame_.cmds.size();
    if (drawn_upto_ == n) return;
    // True when the frame runs from begin_frame to end_frame and nothing of it has been drawn yet.
    // Without lazy drawing each call is flushed by itself, so this does not happen there.
    const bool whole = drawn_upto_ == 0 && frame_start() && frame_.cmds.back().what == op::end_frame;
    if (whole && repeat_ok_ && finished_ && frame_.cmds == drawn_.cmds &&
        frame_.text == drawn_.text) {
        // The same calls over the same images make the same picture: an idle screen costs
        // no drawing.
        if (present_) show(*finished_);
        drawn_upto_ = n;
        return;
    }
    for (; drawn_upto_ < n; ++drawn_upto_) run(frame_.cmds[drawn_upto_], frame_.text);
    // A surface may hold something else next time; a frame drawn in pieces is not kept whole.
    repeat_ok_ = whole && std::none_of(frame_.cmds.begin(), frame_.cmds.end(),
                                       [](const command& c) { return c.what == op::surface; });
    // Kept as the picture to compare with next time. After a frame drawn in pieces the old copy
    // stays, but repeat_ok_ is false, so it is not used.
    if (whole) drawn_ = frame_;
}

void sdl_canvas::begin_frame(int room_w, int room_h, colour clear) {
    // Nobody can look at the frame before this one any more: what it has not drawn goes.
    frame_.reset();
    drawn_upto_ = room_end_ = 0;
    submit(call(command::op::begin_frame, room_w, room_h, 0, 0, 0, 0, clear, 1));
    asked_ = pass::room;
}

void sdl_canvas::begin_gui(int gui_w, int gui_h) {
    // A GUI pass without a room pass gets a room of its own size, cleared to colour 0.
    if (asked_ != pass::room) begin_frame(gui_w, gui_h, 0);
    submit(call(command::op::begin_gui, gui_w, gui_h, 0, 0, 0, 0, 0, 1));
    asked_ = pass::gui;
}

void sdl_canvas::end_frame() {
    if (asked_ == pass::none) return;
    // Adds the missing GUI pass at the room's size, so it draws over the room image. asked_ is
    // room just after a begin_frame, so frame_start() is not null here.
    if (asked_ == pass::room) begin_gui(frame_start()->a, frame_start()->b);
    submit(call(command::op::end_frame, 0, 0, 0, 0, 0, 0, 0, 1));
    asked_ = pass::none;
    if (present_) flush(); // the window shows every frame
}

void sdl_canvas::run_begin_frame(int room_w, int room_h, colour clear) {
    ensure_target(room_, room_w, room_h, false);
    set_target(room_.tex, room_.w, room_.h);
    // Noted here, done by settle_clear at the first drawing.
    clear_due_ = true;
    clear_colour_ = clear;
    pass_ = pass::room;
}

void sdl_canvas::run_begin_gui(int gui_w, int gui_h) {
    if (pass_ != pass::room) run_begin_frame(gui_w, gui_h, 0);
    // A room pass that drew nothing still has to turn into its clear colour before it is copied or
    // drawn over.
    settle_clear(nullptr);
    gui_w = std::max(1, gui_w), gui_h = std::max(1, gui_h);
    if (room_.tex && room_.w == gui_w && room_.h == gui_h) {
        pass_ = pass::gui; // the GUI draws straight over the room image
        return;
    }
    ensure_target(gui_, gui_w, gui_h, true);
    set_target(gui_.tex, gui_.w, gui_.h);
    // The room image is stretched over the whole GUI target, so that target needs no clear. A
    // 320x240 room in a 640x480 GUI is doubled, unsmoothed because room_ was made with nearest
    // scaling.
    if (room_.tex) copy_over(room_.tex);
    pass_ = pass::gui;
}

void sdl_canvas::run_end_frame() {
    if (pass_ == pass::none) return;
    if (pass_ == pass::room) run_begin_gui(room_.w, room_.h);
    // gui_ may hold a texture from an earlier frame even when this one drew over the room, so the
    // current target decides, not its mere existence. The null check matters when neither texture
    // could be made.
    const target* done = target_now_ == gui_.tex && gui_.tex ? &gui_ : &room_;
    set_target(nullptr, 0, 0);
    if (present_ && done->tex) show(*done);
    // Points at room_ or gui_ itself, with no copy made.
    if (done->tex) finished_ = done;
    pass_ = pass::none;
}

void sdl_canvas::copy_over(SDL_Texture* tex) {
    // Replaces the target's pixels, alpha included. The alpha mod is set back because a texture
    // drawn by blit() may still carry another value.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderCopy(r_, tex, nullptr, nullptr);
}

void sdl_canvas::show(const target& frame) {
    SDL_SetRenderTarget(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    // Paints the window black, so the bars beside the picture hold nothing from earlier frames.
    SDL_RenderClear(r_);
    copy_over(frame.tex);
    SDL_RenderPresent(r_);
    SDL_SetRenderTarget(r_, target_now_);
}

// --- drawing ---

void sdl_canvas::set_colour(colour c, real alpha) {
    const int a = to_byte(alpha);
    // Full alpha needs no blending, so the cheaper plain write is used.
    SDL_SetRenderDrawBlendMode(r_, a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, static_cast<Uint8>(colour_red(c)),
                           static_cast<Uint8>(colour_green(c)), static_cast<Uint8>(colour_blue(c)),
                           static_cast<Uint8>(a));
}

// Draws the sw x sh part of an image at (sx, sy) so that its point (ox, oy) lands on (x, y). A
// zero scale or alpha returns before the pending clear is touched.
void sdl_canvas::blit(image& img, int sx, int sy, int sw, int sh, real x, real y, real ox,
                      real oy, real xscale, real yscale, real alpha) {
    const int a = to_byte(alpha);
    if (a == 0 || xscale == 0 || yscale == 0 || sw <= 0 || sh <= 0) return;
    // Image pixel u lands on x + (u - ox) * xscale; a negative scale puts u = 0 on the right.
    const real xa = x - ox * xscale, xb = x + (sw - ox) * xscale;
    // Across, with x = 100, ox = 16, sw = 32 and xscale = -2 the edges are 132 and 68, so the
    // image covers 68 to 132.
    const real ya = y - oy * yscale, yb = y + (sh - oy) * yscale;
    SDL_Rect dst;
    if (!pixel_rect(xa, ya, xb, yb, dst)) return;
    const bool opaque = img.opaque && a == 255;
    settle_clear(opaque ? &dst : nullptr);
    const SDL_Rect src{sx, sy, sw, sh};
    SDL_SetTextureAlphaMod(img.tex, static_cast<Uint8>(a));
    SDL_SetTextureBlendMode(img.tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // pixel_rect puts the edges in order, which loses the sign of the scale, so mirroring has to
    // be passed on as a flag.
    const int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
    if (flip == SDL_FLIP_NONE) SDL_RenderCopy(r_, img.tex, &src, &dst);
    else SDL_RenderCopyEx(r_, img.tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// The same fields serve different commands: x2 and y2 are scales for sprites and backgrounds, the
// far corner for rectangles, the size for surfaces, and x2 is the radius for a circle.
sdl_canvas::command sdl_canvas::call(command::op what, int a, int b, real x, real y, real x2,
                                     real y2, colour c, real alpha) {
    command k;
    k.what = what;
    k.a = a, k.b = b, k.x = x, k.y = y, k.x2 = x2, k.y2 = y2, k.c = c, k.alpha = alpha;
    return k;
}

// This and the calls below just record; an unknown number is found out when run() looks it up, and
// then nothing is drawn.
void sdl_canvas::draw_sprite(int sprite, int frame, real x, real y, real xscale, real yscale,
                             real alpha) {
    submit(call(command::op::sprite, sprite, frame, x, y, xscale, yscale, 0, alpha));
}

void sdl_canvas::draw_background(int background, real x, real y, real xscale, real yscale,
                                 real alpha) {
    submit(call(command::op::background, background, 0, x, y, xscale, yscale, 0, alpha));
}

void sdl_canvas::fill_rect(real x1, real y1, real x2, real y2, colour c, real alpha) {
    submit(call(command::op::fill, 0, 0, x1, y1, x2, y2, c, alpha));
}

void sdl_canvas::draw_rect_outline(real x1, real y1, real x2, real y2, colour c, real alpha) {
    submit(call(command::op::outline, 0, 0, x1, y1, x2, y2, c, alpha));
}

void sdl_canvas::fill_circle(real cx, real cy, real r, colour c, real alpha) {
    submit(call(command::op::circle, 0, 0, cx, cy, r, 0, c, alpha));
}

real sdl_canvas::draw_text(int font, real x, real y, const std::string& text, colour c,
                           real alpha, int halign) {
    submit(call(command::op::text, font, halign, x, y, 0, 0, c, alpha), text);
    // The width comes from the font's metrics, so it is known at once even if the drawing itself
    // waits.
    return text_width(font, text);
}

void sdl_canvas::run_text(int font, real x, real y, std::string_view sv, colour c, real alpha,
                          int halign) {
    const font_info* f = resolve_font(font);
    if (!f || to_byte(alpha) == 0) return;
    image* img = find_image(kind::font, f->number);
    if (!img) return;
    // The same layout that text_width measures, so the drawn text and the returned width agree.
    const std::vector<text_line> lines = lay_out(*f, sv);
    settle_clear(nullptr);
    // Glyphs are white, so the colour mod is the text colour.
    SDL_SetTextureColorMod(img->tex, static_cast<Uint8>(colour_red(c)),
                           static_cast<Uint8>(colour_green(c)), static_cast<Uint8>(colour_blue(c)));
    real top = y;
    for (const text_line& l : lines) {
        // Each line is aligned by itself: 40 pixels wide at x = 100, it starts at 80 when centred,
        // at 60 when right-aligned and at 100 otherwise.
        real pen = halign == 1 ? x - l.width / 2 : halign == 2 ? x - l.width : x;
        for (int cp : l.cps) {
            const glyph* g = find_glyph(*f, cp);
            // A glyph with an empty box draws nothing and just moves the pen. The pen is rounded
            // before the offset is added, so centring on a half pixel does not upset the spacing.
            if (g && g->w > 0 && g->h > 0)
                blit(*img, g->x, g->y, g->w, g->h, std::round(pen) + g->xoff, top + g->yoff, 0, 0,
                     1, 1, alpha);
            pen += g ? g->advance : advance_of(*f, cp);
        }
        top += f->line_height;
    }
}

// The widest line counts, not the sum of the lines; an unknown font gives 0.
real sdl_canvas::text_width(int font, const std::string& text) const {
    const font_info* f = resolve_font(font);
    if (!f) return 0;
    real widest = 0;
    for (const text_line& l : lay_out(*f, text)) widest = std::max(widest, l.width);
    return widest;
}

// --- surfaces ---

int sdl_canvas::create_surface(int w, int h) {
    // Numbers are not reused, so an old id does not come to mean a newer surface.
    const int id = next_surface_++;
    target t;
    // Surfaces are drawn translucent, which blends otherwise without an alpha channel.
    ensure_target(t, w, h, true, true);
    if (!t.tex) return id; // never exists; the game treats it as lost
    // The target is switched without set_target, so target_now_ still names the one to return to.
    // A new texture's contents are undefined, hence the clear to full transparency.
    SDL_SetRenderTarget(r_, t.tex);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
    SDL_RenderClear(r_);
    SDL_SetRenderTarget(r_, target_now_);
    surfaces_[id] = t;
    return id;
}

bool sdl_canvas::surface_exists(int id) const { return surfaces_.count(id) != 0; }

void sdl_canvas::free_surface(int id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    flush(); // calls waiting to draw it
    free_target(it->second);
    surfaces_.erase(it);
}

void sdl_canvas::lose_surfaces() {
    // Pending commands may still draw these surfaces, so they run before the textures go.
    flush();
    for (auto& [id, s] : surfaces_) free_target(s);
    surfaces_.clear();
}

// The room pass is drawn again from its calls rather than kept aside: every frame that nobody
// copies is spared a full-frame copy, and the GUI draws straight over the room image.
void sdl_canvas::copy_frame_to_surface(int id) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end() || !frame_start() || frame_start()->a <= 0) return;
    flush(); // what was asked before the copy sees the surface as it was
    draw_room_pass_into(it->second);
}

// Replays the recorded room commands into s and then restores the drawing state, so the frame in
// progress goes on as if nothing had happened. Needs a recorded begin_frame.
void sdl_canvas::draw_room_pass_into(target& s) {
    const command& start = *frame_start();
    const int room_w = start.a, room_h = start.b;
    const pass was = pass_;
    SDL_Texture* const back = target_now_;
    const int back_w = target_w_, back_h = target_h_;
    const bool clear_was = clear_due_;
    const colour clear_colour_was = clear_colour_;
    target* into = &s;
    // The commands use room coordinates, so a surface of another size gets its picture by way of a
    // room-sized scratch image that is then stretched.
    if (s.w != room_w || s.h != room_h) {
        ensure_target(scratch_, room_w, room_h, false, true);
        // Nothing has been changed yet at this point, so there is no state to restore.
        if (!scratch_.tex) return;
        into = &scratch_;
    }
    set_target(into->tex, into->w, into->h);
    clear_due_ = true;
    clear_colour_ = start.c;
    pass_ = pass::room;
    // Starts at 1 because command 0 is begin_frame, which would switch back to the room target.
    // room_end_ leaves out the GUI pass.
    for (std::size_t k = 1; k < room_end_; ++k) run(frame_.cmds[k], frame_.text);
    // Makes up the clear if no command above caused it.
    settle_clear(nullptr);
    if (into != &s) {
        SDL_SetRenderTarget(r_, s.tex);
        copy_over(scratch_.tex);
    }
    pass_ = was;
    clear_due_ = clear_was;
    clear_colour_ = clear_colour_was;
    set_target(back, back_w, back_h);
}

void sdl_canvas::draw_surface(int id, real x, real y, real w, real h, real alpha) {
    submit(call(command::op::surface, id, 0, x, y, w, h, 0, alpha));
}

void sdl_canvas::run_surface(int id, real x, real y, real w, real h, real alpha) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return;
    const target& s = it->second;
    image view; // surfaces hold what the frame held, which may be translucent
    // The texture is borrowed from the surface, so view must not go through free_image.
    view.tex = s.tex;
    // The size asked for becomes a scale: 320 wide from a 160 wide surface gives 2. ensure_target
    // keeps sizes at 1 or more, so the division holds.
    blit(view, 0, 0, s.w, s.h, x, y, 0, 0, w / s.w, h / s.h, alpha);
}

// --- reading the frame back ---

bool sdl_canvas::read_frame(std::vector<std::uint32_t>& argb, int w, int h) {
    flush();
    if (!finished_ || !finished_->tex || w <= 0 || h <= 0) return false;
    const target& f = *finished_;
    target scaled;
    SDL_Texture* src = f.tex;
    if (f.w != w || f.h != h) {
        ensure_target(scaled, w, h, true);
        if (!scaled.tex) return false;
        SDL_SetRenderTarget(r_, scaled.tex);
        copy_over(f.tex);
        src = scaled.tex;
    }
    argb.assign(static_cast<std::size_t>(w) * h, 0);
    // SDL reads pixels from the current render target, so the source has to be made the target
    // first.
    SDL_SetRenderTarget(r_, src);
    const bool ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                         w * 4) == 0;
    SDL_SetRenderTarget(r_, target_now_);
    free_target(scaled);
    return ok;
}

bool sdl_canvas::save_screenshot(const std::string& path, std::string& error) {
    std::vector<std::uint32_t> pixels;
    if (!read_frame(pixels)) {
        error = !finished_ ? "no frame has been drawn yet" : std::string("cannot read the frame: ") +
                                                                SDL_GetError();
        return false;
    }
    // The surface uses the memory of pixels without copying it, so the vector must live until the
    // conversion is done. The sizes here have to match what read_frame filled in.
    SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels.data(), screen_width, screen_height, 32, screen_width * 4, SDL_PIXELFORMAT_ARGB8888);
    // The window shows the frame opaque, so the file carries no alpha.
    SDL_Surface* rgb = argb ? SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB24, 0) : nullptr;
    // Freed before the test so that both outcomes release it; SDL accepts a null surface here.
    SDL_FreeSurface(argb);
    if (!rgb) {
        error = std::string("cannot convert the frame: ") + SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(rgb, path.c_str()) == 0;
    SDL_FreeSurface(rgb);
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    return ok;
}

} // namespace engine
