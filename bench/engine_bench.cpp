// Frames per second of the engine loop with 100 animated, moving, colliding instances: drawn to
// the software renderer, not drawn at all, and the same sprites blitted straight with SDL.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl_backend.hpp"
#include "engine/world.hpp"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Objects, sprites and backgrounds are numbered separately, which is why 1 can stand for one of
// each.
constexpr int mover_obj = 1, floor_obj = 2;
constexpr int mover_spr = 1, floor_spr = 2, backdrop_bg = 1;
constexpr int movers = 100, frame_w = 96, frame_h = 96, frames = 6;

struct mover final : instance {
    real hspeed = 0;
    void on_create() override {
        // n runs from 0 to 6, giving speeds -5, -3, -1, 1, 3, 5 and 7. The result is odd and so
        // never 0: every mover moves, and the movers face both ways, which puts mirrored sprites
        // in the picture.
        const int n = id() % 7;
        hspeed = (n - 3) * 2 + 1;
        facing = hspeed < 0 ? -1 : 1;
        sprite = mover_spr;
        frame_speed = 0.4;
        gravity = 0.6;
        collides_with = {floor_obj, mover_obj};
    }
    void on_step() override {
        x += hspeed;
        // 48 is half of frame_w and 1232 is 1280 less 48, so a mover turns about when the edge of
        // its picture meets the side of the room. facing flips together with the speed to keep the
        // sprite looking the way it goes.
        if (x < 48 || x > 1232) {
            hspeed = -hspeed;
            facing = -facing;
        }
    }
    void on_collision(int object, instance& other) override {
        // The speed is set, not added to, so each landing gives the same bounce whatever the fall
        // was: at a gravity of 0.6, -14 lasts about 23 frames on the way up.
        if (object == floor_obj) vspeed = -14; // bounce off the floor
        else x += other.x < x ? 1 : -1;      // and shoulder each other apart
    }
};

struct ground final : instance {
    void on_create() override {
        sprite = floor_spr;
        solid = true;
    }
};

// f gives the ARGB value of each pixel, with param passed through as its third argument; that lets
// a plain function pointer serve for both pictures. plain() takes it as the base colour and
// figure() ignores it.
void write_png(const fs::path& p, int w, int h, std::uint32_t (*f)(int, int, int), int param) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // pitch is the length of a row in bytes and may include padding, so the step from row to row
    // is pitch / 4 pixels rather than w.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = f(x, y, param);
    IMG_SavePNG(s, p.c_str());
    SDL_FreeSurface(s);
}

// A figure-ish blob per frame, transparent around it, so blits do real blending.
std::uint32_t figure(int x, int y, int) {
    // x runs over the whole strip: x = 200 is column 8 of frame 2.
    const int fx = x % frame_w, f = x / frame_w;
    // The centre moves 3 pixels per frame, from column 39 in frame 0 to column 54 in frame 5, so
    // the frames differ in shape as well as colour.
    const int dx = fx - frame_w / 2 - (f - frames / 2) * 3, dy = y - frame_h / 2;
    // An ellipse 40 pixels to each side and about 28 up and down; outside it the pixel is fully
    // transparent.
    if (dx * dx + dy * dy * 2 > 40 * 40) return 0;
    // The largest values are 200, 190 and 190, so each channel stays within its byte and none
    // spills into the next.
    return 0xff000000u | static_cast<std::uint32_t>((f * 40) << 16 | (fx * 2) << 8 | (y * 2));
}
// The pattern only touches the low four bits of blue, which are zero in both base colours used.
// Alpha is always 255, which is what lets the tuned run draw these images unblended.
std::uint32_t plain(int x, int y, int c) {
    return 0xff000000u | static_cast<std::uint32_t>(c) | static_cast<std::uint32_t>((x ^ y) & 15);
}

// A room of 100 movers over a floor, with art written to a temporary folder.
struct scene {
    fs::path dir;
    world w;

    scene() {
        // The process id keeps the folders of benchmarks running at the same time apart.
        dir = fs::temp_directory_path() / ("dojo_bench_" + std::to_string(getpid()));
        fs::create_directories(dir);
        write_png(dir / "mover.png", frame_w * frames, frame_h, figure, 0);
        write_png(dir / "floor.png", 1280, 40, plain, 0x806040);
        write_png(dir / "backdrop.png", 320, 180, plain, 0x304060);

        sprite_info m;
        m.number = mover_spr, m.name = "spr_mover", m.file = (dir / "mover.png").string();
        m.frames = frames, m.width = frame_w, m.height = frame_h;
        // The origin is the middle of the bottom row, so an instance's x and y mark its feet.
        m.xorigin = frame_w / 2, m.yorigin = frame_h - 1;
        // Left, top, right and bottom, with the last column and row included: 40 by 80 pixels
        // here, as the floor's 1279 and 39 cover 1280 by 40.
        m.bbox = {28, 16, 67, 95};
        w.assets().add_sprite(m);
        sprite_info f;
        f.number = floor_spr, f.name = "spr_floor", f.file = (dir / "floor.png").string();
        f.width = 1280, f.height = 40, f.bbox = {0, 0, 1279, 39};
        w.assets().add_sprite(f);
        background_info b;
        b.number = backdrop_bg, b.name = "bg_backdrop", b.file = (dir / "backdrop.png").string();
        b.width = 320, b.height = 180;
        w.assets().add_background(b);

        w.add_object({mover_obj, "mover", [] { return std::make_unique<mover>(); }});
        w.add_object({floor_obj, "ground", [] { return std::make_unique<ground>(); }});
        room_type r;
        r.number = 0, r.name = "rm_bench";
        r.layers[0].image = backdrop_bg;
        r.layers[0].visible = true;
        r.layers[0].stretch = true;
        r.contents.push_back({floor_obj, 0, 680});
        // Ten columns 120 apart and ten rows 50 apart; mover 37 starts at x 900, y 270. The lowest
        // row is at 570, above the floor's top at 680.
        for (int i = 0; i < movers; ++i)
            r.contents.push_back({mover_obj, 60.0 + (i % 10) * 120, 120.0 + (i / 10) * 50});
        w.add_room(r);
    }
    ~scene() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// One iteration is one frame, so the iteration count as a rate is frames per second. Call it after
// the timed loop, when the count is complete.
void fps(benchmark::State& state) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_engine_frame_no_drawing(benchmark::State& state) {
    scene s;
    s.w.start();
    for (auto _ : state) s.w.run_frame();
    fps(state);
}
BENCHMARK(BM_engine_frame_no_drawing)->Unit(benchmark::kMicrosecond);

void BM_engine_frame_software_drawing(benchmark::State& state) {
    scene s;
    // Declared after the scene, so it is destroyed first, while the world it refers to still
    // exists.
    headless_backend backend(s.w, true);
    backend.load_assets();
    s.w.start();
    for (auto _ : state) s.w.run_frame();
    fps(state);
}
BENCHMARK(BM_engine_frame_software_drawing)->Unit(benchmark::kMicrosecond);

// The same picture with no engine: the backdrop stretched over one target, the same sprites at
// the positions the game loop gives them.
// Argument 0 is the plain way (everything blended, RenderCopyEx mirrors); 1 what a bare program
// can add on the software renderer (opaque images unblended, a mirrored copy of the strip).
void BM_raw_sdl_blits(benchmark::State& state) {
    const bool tuned = state.range(0) != 0;
    scene s;
    s.w.start();
    for (int i = 0; i < 60; ++i) s.w.run_frame(); // spread the movers out as the loop does
    struct placed {
        SDL_Rect src, dst;
        bool flip;
    };
    std::vector<placed> sprites;
    for (const auto& i : s.w.instances()) {
        if (i->object() != mover_obj) continue;
        const int f = static_cast<int>(i->frame) % frames;
        // The origin is measured from the other side when mirrored. With a frame 96 wide both
        // cases give 48, so x = 300 starts at 252; the two would differ for an odd width.
        const int left = static_cast<int>(i->x) - (i->facing < 0 ? frame_w - frame_w / 2 : frame_w / 2);
        sprites.push_back({{f * frame_w, 0, frame_w, frame_h},
                           {left, static_cast<int>(i->y) - (frame_h - 1), frame_w, frame_h},
                           i->facing < 0});
    }
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    auto load = [&](const char* name, bool opaque, bool mirror) {
        SDL_Surface* img = IMG_Load((s.dir / name).c_str());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(img);
        if (mirror)
            for (int y = 0; y < argb->h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(argb->pixels) +
                                                             y * argb->pitch);
                // Reversing a whole row mirrors each frame but also reverses the order of the
                // frames in the strip, which the source rectangle has to undo when drawing.
                std::reverse(row, row + argb->w);
            }
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, argb);
        SDL_FreeSurface(argb);
        SDL_SetTextureBlendMode(t, tuned && opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        return t;
    };
    SDL_Texture* fig = load("mover.png", false, false);
    SDL_Texture* fig_mirrored = load("mover.png", false, true);
    SDL_Texture* floor = load("floor.png", true, false);
    SDL_Texture* back = load("backdrop.png", true, false);
    const int strip_w = frame_w * frames;
    auto target = [&] {
        return SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1280, 720);
    };
    SDL_Texture* room = target();
    const SDL_Rect floor_dst{0, 680, 1280, 40};
    for (auto _ : state) {
        SDL_SetRenderTarget(r, room);
        // The opaque backdrop is stretched over the whole target, so nothing of the previous frame
        // remains and no clear is needed.
        SDL_RenderCopy(r, back, nullptr, nullptr);
        SDL_RenderCopy(r, floor, nullptr, &floor_dst);
        for (const placed& p : sprites) {
            if (!tuned || !p.flip) {
                SDL_RenderCopyEx(r, fig, &p.src, &p.dst, 0, nullptr,
                                 p.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
                continue;
            }
            SDL_Rect src = p.src;
            // Finds the frame in the reversed strip: frame 1, at 96 of 576, is now at 576 - 96 -
            // 96 = 384.
            src.x = strip_w - src.x - src.w;
            SDL_RenderCopy(r, fig_mirrored, &src, &p.dst);
        }
        SDL_SetRenderTarget(r, nullptr);
        // SDL may queue draw calls; flushing makes the renderer do the work inside the measured
        // iteration.
        SDL_RenderFlush(r);
    }
    fps(state);
    // Textures go before their renderer, and the renderer before the surface it draws into.
    for (SDL_Texture* t : {fig, fig_mirrored, floor, back, room}) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
}
BENCHMARK(BM_raw_sdl_blits)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
