// The draw cost of a real fight frame: its canvas calls are recorded once, then drawn through the
// engine's canvas (every pass it makes) and as the bare SDL blits those calls come down to (one
// target, no clear, no copies), on the same software renderer in the same run.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/driver.hpp"
#include "engine/sdl_canvas.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"

using namespace engine;

namespace {

// One flat record for all kinds of call; what the fields hold depends on the kind. a and b are a
// size, a sprite and its frame, or a font and its alignment. x2 and y2 are a scale for images, the
// opposite corner for rectangles and a size for surfaces, and x2 is the radius of a circle.
struct call {
    enum kind { begin_frame, begin_gui, end_frame, sprite, background, fill, outline, circle, text,
                surface } what;
    int a = 0, b = 0;
    real x = 0, y = 0, x2 = 0, y2 = 0, alpha = 1;
    colour c = 0;
    std::string s;
};

// Keeps the calls of one frame and draws nothing.
class call_recorder final : public canvas {
public:
    // Kept in drawing order, which replaying must preserve because later calls cover earlier ones.
    std::vector<call> calls;
    void begin_frame(int w, int h, colour c) override { calls.push_back({call::begin_frame, w, h, 0, 0, 0, 0, 1, c, {}}); }
    void begin_gui(int w, int h) override { calls.push_back({call::begin_gui, w, h, 0, 0, 0, 0, 1, 0, {}}); }
    void end_frame() override { calls.push_back({call::end_frame, 0, 0, 0, 0, 0, 0, 1, 0, {}}); }
    void draw_sprite(int s, int f, real x, real y, real xs, real ys, real a) override {
        calls.push_back({call::sprite, s, f, x, y, xs, ys, a, 0, {}});
    }
    void draw_background(int b, real x, real y, real xs, real ys, real a) override {
        calls.push_back({call::background, b, 0, x, y, xs, ys, a, 0, {}});
    }
    void fill_rect(real x1, real y1, real x2, real y2, colour c, real a) override {
        calls.push_back({call::fill, 0, 0, x1, y1, x2, y2, a, c, {}});
    }
    void draw_rect_outline(real x1, real y1, real x2, real y2, colour c, real a) override {
        calls.push_back({call::outline, 0, 0, x1, y1, x2, y2, a, c, {}});
    }
    void fill_circle(real x, real y, real r, colour c, real a) override {
        calls.push_back({call::circle, 0, 0, x, y, r, 0, a, c, {}});
    }
    // The alignment h goes into b and the text into s; x stays the anchor point as given, so
    // whoever replays the call has to do the aligning.
    real draw_text(int f, real x, real y, const std::string& t, colour c, real a, int h) override {
        calls.push_back({call::text, f, h, x, y, 0, 0, a, c, t});
        return 0;
    }
    real text_width(int, const std::string&) const override { return 0; }
    // Every surface gets the number 1 and is reported as existing, so code that tests for a
    // surface before drawing it goes on to draw_surface and the call is recorded.
    int create_surface(int, int) override { return 1; }
    bool surface_exists(int) const override { return true; }
    void free_surface(int) override {}
    void copy_frame_to_surface(int) override {}
    void draw_surface(int id, real x, real y, real w, real h, real a) override {
        calls.push_back({call::surface, id, 0, x, y, w, h, a, 0, {}});
    }
    void lose_surfaces() override {}
    bool save_screenshot(const std::string&, std::string& e) override {
        e = "records only";
        return false;
    }
};

// The inverse of call_recorder: each case must read the fields in the places where the recorder
// put them, so a new kind of call or a moved field needs a change on both sides.
void replay(const std::vector<call>& calls, canvas& c) {
    for (const call& k : calls) {
        switch (k.what) {
        case call::begin_frame: c.begin_frame(k.a, k.b, k.c); break;
        case call::begin_gui: c.begin_gui(k.a, k.b); break;
        case call::end_frame: c.end_frame(); break;
        case call::sprite: c.draw_sprite(k.a, k.b, k.x, k.y, k.x2, k.y2, k.alpha); break;
        case call::background: c.draw_background(k.a, k.x, k.y, k.x2, k.y2, k.alpha); break;
        case call::fill: c.fill_rect(k.x, k.y, k.x2, k.y2, k.c, k.alpha); break;
        case call::outline: c.draw_rect_outline(k.x, k.y, k.x2, k.y2, k.c, k.alpha); break;
        case call::circle: c.fill_circle(k.x, k.y, k.x2, k.c, k.alpha); break;
        case call::text: c.draw_text(k.a, k.x, k.y, k.s, k.c, k.alpha, k.b); break;
        case call::surface: c.draw_surface(k.a, k.x, k.y, k.x2, k.y2, k.alpha); break;
        }
    }
}

// The missions fight some 70 frames in, after a few moves, and the calls of its next frame.
struct fight {
    world w;
    std::vector<call> calls;
    fight() {
        game::install(w);
        w.assets().load_manifest(DOJO_ASSET_DIR);
        // With a fixed seed the same fight is played on every run, so results from different runs
        // measure the same list of calls.
        w.rng().set_fixed_seed(3);
        // Pointing away from the player's own save folder keeps progress stored there from
        // changing the recorded frame.
        w.set_save_dir("/nonexistent-dojo-bench");
        w.start();
        driver d(w);
        std::string error;
        // The steps add up to 40 + 5 + 3 + 20 = 68 frames. The world has to be started before the
        // driver can play them.
        for (const char* line :
             {"set character_selected 3", "set background_selected 4", "set mission_selected 2",
              "goto rm_fight_missions", "step 40", "key down J", "step 5", "key up J",
              "press 150 600", "step 3", "move 260 600", "step 20"})
            d.run_line(line, error);
        call_recorder rec;
        // Attached only now, so the frames stepped above leave nothing in the recording.
        w.set_canvas(&rec);
        w.run_frame();
        // rec dies at the end of this constructor, so the world must let go of it first or be left
        // with a dangling pointer.
        w.set_canvas(nullptr);
        calls = std::move(rec.calls);
    }
};

// Built on first use and then shared, so the fight is played once and both benchmarks draw the
// very same calls. They fetch it before their timed loops, which keeps the playing out of the
// results.
fight& the_fight() {
    static fight f;
    return f;
}

// The renderer draws into the surface, so the order of the members matters: out is created first
// and freed last.
struct soft_target {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    ~soft_target() {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(out);
    }
};

// Older checkouts, measured beside this one, take "present" as a third argument.
template <class C = sdl_canvas>
std::unique_ptr<C> make_canvas(SDL_Renderer* r, const engine::asset_registry& a) {
    // The branch not taken is dropped without being compiled for C only because C is a template
    // parameter; naming sdl_canvas here directly would make both calls have to compile.
    if constexpr (std::is_constructible_v<C, SDL_Renderer*, const engine::asset_registry&>)
        return std::make_unique<C>(r, a);
    else
        return std::make_unique<C>(r, a, false);
}

void BM_fight_frame_canvas(benchmark::State& state) {
    fight& f = the_fight();
    soft_target t;
    // Declared after the target, so the canvas is destroyed while its renderer still exists.
    const auto canvas = make_canvas(t.r, f.w.assets());
    sdl_canvas& c = *canvas;
    c.load_all();
    replay(f.calls, c); // the targets are made once
    for (auto _ : state) {
        replay(f.calls, c);
        // Without the flush, queued drawing could fall outside the iteration that asked for it.
        SDL_RenderFlush(t.r);
    }
    state.counters["calls"] = static_cast<double>(f.calls.size());
}
BENCHMARK(BM_fight_frame_canvas)->Unit(benchmark::kMicrosecond);

// What the calls need of SDL at the least: each image's pixels as a texture (and, since the
// software renderer mirrors through a temporary copy, a mirrored one), opaque ones unblended.
struct raw_image {
    SDL_Texture* tex = nullptr;
    SDL_Texture* mirrored = nullptr;
    int w = 0, h = 0;
    bool opaque = false;
};

raw_image load_raw(SDL_Renderer* r, const std::string& path) {
    raw_image img;
    SDL_Surface* raw = IMG_Load(path.c_str());
    // An unreadable file gives an image without a texture, which image_of reports as null and the
    // drawing code then skips.
    if (!raw) return img;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    img.w = s->w, img.h = s->h;
    img.opaque = true;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        // Alpha is the top byte in ARGB8888; a single pixel below 255 makes the whole image count
        // as not opaque.
        for (int x = 0; x < s->w; ++x) img.opaque = img.opaque && (row[x] >> 24) == 255;
    }
    // Creating a texture copies the pixels, so the same surface can be reversed afterwards for the
    // mirrored one.
    img.tex = SDL_CreateTextureFromSurface(r, s);
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        std::reverse(row, row + s->w);
    }
    img.mirrored = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    for (SDL_Texture* t : {img.tex, img.mirrored})
        SDL_SetTextureBlendMode(t, img.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return img;
}

// Rounds to the nearest pixel, with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int px(real v) { return static_cast<int>(std::lround(v)); }

void BM_fight_frame_raw_sdl(benchmark::State& state) {
    fight& f = the_fight();
    const asset_registry& a = f.w.assets();
    soft_target t;
    std::map<std::pair<int, int>, raw_image> images; // (0 sprite, 1 background, 2 font; number)
    auto image_of = [&](int k, int n, const std::string& file) -> raw_image* {
        // The entry is made before loading and stays even if that fails, so a bad file is tried
        // once and not again in every frame. Map elements do not move on insertion, so the pointer
        // returned stays valid as more images come in.
        auto [it, fresh] = images.try_emplace({k, n});
        if (fresh && !file.empty()) it->second = load_raw(t.r, a.path_of(file));
        return it->second.tex ? &it->second : nullptr;
    };
    SDL_Texture* target =
        SDL_CreateTexture(t.r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1280, 720);
    auto blit = [&](raw_image& img, SDL_Rect src, real x, real y, real ox, real oy, real xs,
                    real ys, real alpha) {
        // Works out both edges from the origin and the scale. With x = 300, an origin of 30, a
        // width of 96 and a scale of -1, xa is 330 and xb is 234; a negative scale swaps the
        // sides, which min and max put right again.
        const real xa = x - ox * xs, xb = x + (src.w - ox) * xs;
        const real ya = y - oy * ys, yb = y + (src.h - oy) * ys;
        const int l = px(std::min(xa, xb)), rr = px(std::max(xa, xb));
        const int tp = px(std::min(ya, yb)), b = px(std::max(ya, yb));
        // Something scaled down to less than a pixel can round to no size at all and is left out.
        if (rr <= l || b <= tp) return;
        const SDL_Rect dst{l, tp, rr - l, b - tp};
        SDL_Texture* tex = img.tex;
        if (xs < 0) {
            tex = img.mirrored;
            // The mirrored texture has the whole image reversed, so the part wanted is counted
            // from the other end: a frame at 96, 96 wide, in a strip of 576 is found at 384.
            src.x = img.w - src.x - src.w;
        }
        const int alpha_byte = px(alpha * 255);
        // Alpha and blend mode stay with the texture, which many calls share, so both are set
        // before every copy. An opaque image drawn at alpha 0.5 gets 128 and has to be blended,
        // although it was loaded as unblended.
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(alpha_byte));
        SDL_SetTextureBlendMode(tex, img.opaque && alpha_byte == 255 ? SDL_BLENDMODE_NONE
                                                                    : SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(t.r, tex, &src, &dst);
    };
    auto draw = [&] {
        SDL_SetRenderTarget(t.r, target);
        for (const call& k : f.calls) {
            switch (k.what) {
            case call::sprite:
                // A number the registry does not know draws nothing, and the same goes for
                // backgrounds and fonts.
                if (const sprite_info* s = a.sprite(k.a))
                    if (raw_image* img = image_of(0, k.a, s->file)) {
                        // Wraps the frame into 0 to n - 1 for negative numbers too: -1 of 6 frames
                        // becomes 5. The lower bound of 1 avoids a division by zero.
                        const int n = std::max(1, s->frames), fr = ((k.b % n) + n) % n;
                        blit(*img, {fr * s->width, 0, s->width, s->height}, k.x, k.y, s->xorigin,
                             s->yorigin, k.x2, k.y2, k.alpha);
                    }
                break;
            case call::background:
                if (const background_info* b = a.background(k.a))
                    if (raw_image* img = image_of(1, k.a, b->file))
                        blit(*img, {0, 0, b->width, b->height}, k.x, k.y, 0, 0, k.x2, k.y2,
                             k.alpha);
                break;
            case call::fill:
            case call::outline: {
                // The corners may come in either order, so they are sorted before the width and
                // height are taken.
                const int l = px(std::min(k.x, k.x2)), rr = px(std::max(k.x, k.x2));
                const int tp = px(std::min(k.y, k.y2)), b = px(std::max(k.y, k.y2));
                const SDL_Rect rect{l, tp, rr - l, b - tp};
                const int ab = px(k.alpha * 255);
                SDL_SetRenderDrawBlendMode(t.r, ab < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(t.r, static_cast<Uint8>(colour_red(k.c)),
                                       static_cast<Uint8>(colour_green(k.c)),
                                       static_cast<Uint8>(colour_blue(k.c)), static_cast<Uint8>(ab));
                if (k.what == call::fill) SDL_RenderFillRect(t.r, &rect);
                else SDL_RenderDrawRect(t.r, &rect);
                break;
            }
            case call::text: {
                // Font -1 means the first one in the registry.
                const font_info* fi = k.a == -1 ? &a.fonts().begin()->second : a.font(k.a);
                raw_image* img = fi ? image_of(2, fi->number, fi->file) : nullptr;
                if (!img) break;
                // The tint stays on the texture, but font images have cache entries of their own,
                // so sprites and backgrounds are not coloured by it.
                SDL_SetTextureColorMod(img->tex, static_cast<Uint8>(colour_red(k.c)),
                                       static_cast<Uint8>(colour_green(k.c)),
                                       static_cast<Uint8>(colour_blue(k.c)));
                real width = 0;
                // The width has to be known before the first glyph can be placed. Characters
                // without a glyph are skipped here and in the loop below, so the two agree. For a
                // text 50 wide at x = 200, alignment 1 starts at 175 and alignment 2 at 150.
                for (unsigned char ch : k.s)
                    if (auto g = fi->glyphs.find(ch); g != fi->glyphs.end()) width += g->second.advance;
                real pen = k.b == 1 ? k.x - width / 2 : k.b == 2 ? k.x - width : k.x;
                for (unsigned char ch : k.s) {
                    auto g = fi->glyphs.find(ch);
                    if (g == fi->glyphs.end()) continue;
                    const glyph& gl = g->second;
                    // A glyph without pixels, such as a space may be, draws nothing but still
                    // moves the pen. Only the drawn position is rounded; the pen keeps its
                    // fraction, so rounding errors do not add up along the line.
                    if (gl.w > 0 && gl.h > 0)
                        blit(*img, {gl.x, gl.y, gl.w, gl.h}, std::round(pen) + gl.xoff,
                             k.y + gl.yoff, 0, 0, 1, 1, k.alpha);
                    pen += gl.advance;
                }
                break;
            }
            default: break; // frame structure: one target, nothing to clear or copy
            }
        }
        SDL_SetRenderTarget(t.r, nullptr);
        SDL_RenderFlush(t.r);
    };
    draw(); // load the images
    for (auto _ : state) draw();
    state.counters["calls"] = static_cast<double>(f.calls.size());
    // These textures belong to t's renderer and must go before t is destroyed at the end of the
    // function.
    for (auto& [k, img] : images) {
        if (img.tex) SDL_DestroyTexture(img.tex);
        if (img.mirrored) SDL_DestroyTexture(img.mirrored);
    }
    SDL_DestroyTexture(target);
}
BENCHMARK(BM_fight_frame_raw_sdl)->Unit(benchmark::kMicrosecond);

} // namespace
