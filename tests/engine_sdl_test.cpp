// Drawing, input mapping and mixing contracts of the SDL backend, through the software renderer.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sdl_audio.hpp"
#include "engine/sdl_backend.hpp"
#include "engine/sdl_canvas.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const rgb&) const = default;
};
// Lets a failed EXPECT_EQ print the colour as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const rgb& c) {
    return o << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// Written in r, g, b order, unlike the canvas's colour values, where 0x0000ff is red.
constexpr rgb black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

// Writes a PNG whose pixels come from f(x, y) as 0xAARRGGBB.
void write_png(const fs::path& p, int w, int h, const std::function<std::uint32_t(int, int)>& f) {
    // ARGB8888 is a packed format, so a pixel read as one 32-bit word is 0xAARRGGBB whatever the
    // byte order of the machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    // pitch is the length of a row in bytes and may include padding, so rows are stepped by pitch
    // / 4 words and not by w.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = f(x, y);
    ASSERT_EQ(IMG_SavePNG(s, p.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Runs an sdl_canvas on a software renderer that draws into a surface in memory, so no window or
// graphics card is needed. frame() draws one picture and copies it into pixels_; at() and row()
// look at that copy, so they show the last picture read and not anything drawn since.
class soft_canvas : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        out_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(out_, nullptr);
        r_ = SDL_CreateSoftwareRenderer(out_);
        ASSERT_NE(r_, nullptr);
        // The registry is still empty here. Tests add their assets to reg_ afterwards, and the
        // canvas finds them when it draws.
        c_ = std::make_unique<sdl_canvas>(r_, reg_);
    }
    // The order matters: the canvas's textures belong to the renderer, and the renderer draws into
    // the surface, so each goes before what it depends on. The null checks cover a SetUp that
    // stopped halfway.
    void TearDown() override {
        c_.reset();
        if (r_) SDL_DestroyRenderer(r_);
        if (out_) SDL_FreeSurface(out_);
    }

    // One whole frame: room pass (room_w x room_h), then GUI pass at 1280x720.
    void frame(const std::function<void()>& room, const std::function<void()>& gui = {},
               int room_w = 1280, int room_h = 720, colour clear = 0) {
        c_->begin_frame(room_w, room_h, clear);
        // An empty function leaves its pass without drawing, so frame({}, gui) shows the GUI over
        // a plain cleared room.
        if (room) room();
        c_->begin_gui(1280, 720);
        if (gui) gui();
        c_->end_frame();
        // ASSERT returns from this helper and not from the test, which carries on with the failure
        // recorded.
        ASSERT_TRUE(c_->read_frame(pixels_));
    }
    // vector::at throws when the index is past the picture, but an x of 1280 would quietly read
    // the start of the next row. The alpha byte is dropped.
    rgb at(int x, int y) const {
        const std::uint32_t p = pixels_.at(static_cast<std::size_t>(y) * 1280 + x);
        return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255),
                static_cast<int>(p & 255)};
    }
    // Columns [x0, x0 + n) of row y as letters: R, G, B, . for black, ? for anything else.
    std::string row(int x0, int n, int y) const {
        std::string s;
        for (int x = x0; x < x0 + n; ++x) {
            const rgb c = at(x, y);
            // Letters stand for exact colours, so an edge that was blended or filtered shows up as
            // ? and fails the comparison.
            s += c == red ? 'R' : c == green ? 'G' : c == blue ? 'B' : c == black ? '.' : '?';
        }
        return s;
    }
    fs::path file(const std::string& name) const { return dir_ / name; }

    test::temp_dir tmp_;
    fs::path dir_;
    SDL_Surface* out_ = nullptr;
    SDL_Renderer* r_ = nullptr;
    asset_registry reg_;
    std::unique_ptr<sdl_canvas> c_;
    std::vector<std::uint32_t> pixels_;
};

// A 2-frame strip of 4x2 frames: frame 0 is red then blue in halves, frame 1 green; origin (1, 0).
void add_strip(asset_registry& reg, const fs::path& p, int number) {
    write_png(p, 8, 2, [](int x, int) -> std::uint32_t {
        return x < 2 ? 0xffff0000 : x < 4 ? 0xff0000ff : 0xff00ff00;
    });
    sprite_info s;
    s.number = number;
    s.name = "spr_strip";
    s.file = p.string();
    s.frames = 2;
    // The size of one frame, not of the file: the image has to be at least frames * width = 8
    // pixels wide.
    s.width = 4, s.height = 2;
    s.xorigin = 1, s.yorigin = 0;
    reg.add_sprite(s);
}

} // namespace

TEST_F(soft_canvas, sprite_frames_scale_and_mirror_about_the_origin) {
    add_strip(reg_, file("strip.png"), 7);
    struct draw_case {
        int frame;
        real xscale;
        const char* row; // columns 96..107 of the rows the sprite covers
    };
    // The origin pixel stays at x = 100. At scale 1 the frame starts at 99, the fourth column; at
    // scale 2 it starts at 100 - 2 = 98; mirrored it covers 97 to 100, with blue on the left. At
    // scale -2 it starts at 94, so the row shows just its last six columns. Frame numbers wrap
    // both ways: 2 is frame 0 and -1 is frame 1.
    const draw_case cases[] = {
        {0, 1, "...RRBB....."},  {0, -1, ".BBRR......."}, {1, 1, "...GGGG....."},
        {2, 1, "...RRBB....."},  {-1, 1, "...GGGG....."}, {0, 2, "..RRRRBBBB.."},
        {0, -2, "BBRRRR......"},
    };
    for (const draw_case& k : cases) {
        SCOPED_TRACE("frame " + std::to_string(k.frame) + " xscale " + std::to_string(k.xscale));
        frame([&] { c_->draw_sprite(7, k.frame, 100, 50, k.xscale, 1, 1); });
        EXPECT_EQ(row(96, 12, 50), k.row);
        EXPECT_EQ(row(96, 12, 51), k.row);
        EXPECT_EQ(row(96, 12, 52), "............");
    }
}

TEST_F(soft_canvas, a_sprite_without_an_image_draws_nothing) {
    sprite_info s;
    s.number = 3;
    s.frames = 1;
    s.width = s.height = 64;
    reg_.add_sprite(s); // made in code: no file
    frame([&] {
        c_->draw_sprite(3, 0, 100, 100, 1, 1, 1);
        c_->draw_sprite(99, 0, 100, 100, 1, 1, 1); // not registered at all
    }, {}, 1280, 720, make_colour(0, 0, 255));
    // The clear colour is blue so that a black or white box drawn in place of the image would
    // show. The mask leaves alpha out of the comparison.
    for (std::uint32_t p : pixels_) ASSERT_EQ(p & 0xffffff, 0x0000ffu);
}

TEST_F(soft_canvas, opacity_blends_sprites_fills_and_surfaces) {
    write_png(file("white.png"), 4, 4, [](int, int) { return 0xffffffffu; });
    sprite_info s;
    s.number = 1, s.file = file("white.png").string(), s.width = 4, s.height = 4;
    reg_.add_sprite(s);
    for (real a : {0.0, 0.25, 0.5, 1.0}) {
        SCOPED_TRACE("alpha " + std::to_string(a));
        frame([&] {
            c_->draw_sprite(1, 0, 10, 10, 1, 1, a);
            c_->fill_rect(100, 0, 200, 50, make_colour(0, 0, 255), 1);
            c_->fill_rect(100, 0, 200, 50, make_colour(255, 0, 0), a);
        });
        // White over black gives 255 * a, and red over opaque blue gives the same red with the
        // rest left as blue. At 0.25 that is 64 red and 191 blue. The margin of 2 allows for
        // rounding in 8-bit blending.
        const int v = static_cast<int>(255 * a + 0.5);
        EXPECT_NEAR(at(11, 11).r, v, 2);
        EXPECT_NEAR(at(11, 11).g, v, 2);
        EXPECT_NEAR(at(150, 20).r, v, 2);
        EXPECT_NEAR(at(150, 20).b, 255 - v, 2);
    }
}

TEST_F(soft_canvas, targets_in_the_window_format_draw_the_same_pixels) {
    // A soft-edged blob strip, so blends, scaled blends and mirrored copies all see every alpha.
    write_png(file("blob.png"), 64, 32, [](int x, int y) -> std::uint32_t {
        // d is the squared distance from the middle of each 32-pixel frame. Alpha is 255 at the
        // centre, falls by d and is 0 from d = 255 on, so the edge fades out instead of ending
        // sharply.
        const int dx = x % 32 - 16, dy = y - 16, d = dx * dx + dy * dy;
        const std::uint32_t a = d >= 256 ? 0 : 255 - d;
        // x * 4 reaches 252 and y * 8 reaches 248, so neither colour runs over into the next byte.
        return a << 24 | static_cast<std::uint32_t>(x * 4) << 16 | static_cast<std::uint32_t>(y * 8) << 8 | 90;
    });
    write_png(file("back.png"), 16, 9, [](int x, int y) -> std::uint32_t {
        return 0xff000000u | static_cast<std::uint32_t>(x * 15) << 16 | static_cast<std::uint32_t>(y * 25);
    });
    sprite_info s;
    s.number = 4, s.file = file("blob.png").string(), s.frames = 2, s.width = 32, s.height = 32;
    s.xorigin = 10, s.yorigin = 30;
    reg_.add_sprite(s);
    background_info b;
    b.number = 2, b.file = file("back.png").string(), b.width = 16, b.height = 9;
    reg_.add_background(b);
    // Draws the same two frames on whichever canvas it is given. The first ends by copying its
    // room image to the surface; the second draws that surface twice, so the order of the passes
    // matters. Frame numbers up to 11 wrap onto the two frames of the strip.
    auto draw = [&](sdl_canvas& c) {
        const int surface = c.create_surface(1280, 720);
        for (int pass = 0; pass < 2; ++pass) {
            c.begin_frame(1280, 720, make_colour(20, 40, 60));
            if (pass == 1) c.draw_background(2, 0, 0, 80, 80, 1);
            for (int k = 0; k < 12; ++k)
                c.draw_sprite(4, k, 50 + k * 97, 200 + k * 31, k % 2 ? -1.3 : 0.7 + k * 0.2,
                              1 + k * 0.15, 0.3 + k * 0.06);
            c.fill_rect(10, 600, 700, 700, make_colour(200, 10, 90), 0.45);
            c.fill_circle(900, 600, 70, make_colour(0, 250, 30), 0.6);
            c.begin_gui(1280, 720);
            if (pass == 1) {
                c.draw_surface(surface, 600, 0, 640, 360, 0.55);
                c.draw_surface(surface, 100, 380, 300, 200, 1);
            }
            c.draw_rect_outline(5, 5, 300, 100, make_colour(255, 255, 0), 0.8);
            c.end_frame();
            if (pass == 0) c.copy_frame_to_surface(surface);
        }
    };
    draw(*c_);
    ASSERT_TRUE(c_->read_frame(pixels_));
    // Copied now, because the second canvas draws through the same renderer and pixels_ is about
    // to be overwritten.
    const std::vector<std::uint32_t> argb = pixels_;
    sdl_canvas windowed(r_, reg_);
    // RGB888 has no alpha channel. The format is set before the first frame and before any surface
    // is created, so all of this canvas's drawing uses it.
    windowed.set_target_format(SDL_PIXELFORMAT_RGB888);
    draw(windowed);
    ASSERT_TRUE(windowed.read_frame(pixels_));
    ASSERT_EQ(pixels_.size(), argb.size());
    std::size_t differ = 0;
    // Differences are counted, not asserted one by one, so a mismatch gives a single failure
    // instead of up to 921600. The top byte is masked because one of the formats has no alpha to
    // compare.
    for (std::size_t k = 0; k < argb.size(); ++k) differ += (argb[k] & 0xffffff) != (pixels_[k] & 0xffffff);
    EXPECT_EQ(differ, 0u);
}

TEST_F(soft_canvas, fill_rect_reads_colours_as_bbggrr_and_stops_before_the_far_edge) {
    struct colour_case {
        colour c;
        rgb want;
    };
    // The first three are raw values with red in the low byte. make_colour takes red, green, blue,
    // so the last row is 0xc8140a.
    const colour_case cases[] = {{0x0000ff, red},
                                 {0x00ff00, green},
                                 {0xff0000, blue},
                                 {make_colour(10, 20, 200), {10, 20, 200}}};
    for (const colour_case& k : cases) {
        // The rectangle covers x 10 to 19 and y 10 to 14. The checks take both inner corners and
        // the first pixel past each side.
        frame([&] { c_->fill_rect(10, 10, 20, 15, k.c, 1); });
        EXPECT_EQ(at(10, 10), k.want);
        EXPECT_EQ(at(19, 14), k.want);
        EXPECT_EQ(at(20, 10), black);
        EXPECT_EQ(at(10, 15), black);
        EXPECT_EQ(at(9, 9), black);
    }
}

TEST_F(soft_canvas, a_stretched_background_covers_the_room_without_gaps) {
    // 3x2 pixels, so the scale (1280 / 3) is not whole.
    const std::uint32_t px[2][3] = {{0xffff0000, 0xff00ff00, 0xff0000ff},
                                    {0xff00ff00, 0xff0000ff, 0xffff0000}};
    write_png(file("bg.png"), 3, 2, [&](int x, int y) { return px[y][x]; });
    background_info b;
    b.number = 4, b.file = file("bg.png").string(), b.width = 3, b.height = 2;
    reg_.add_background(b);
    // The columns meet at 426.67 and 853.33, where careless rounding would leave a gap. White is
    // not among the image's colours, so a gap would show as the clear colour. (640, 200) lies in
    // the middle column of the top row, which is green.
    frame([&] { c_->draw_background(4, 0, 0, 1280.0 / 3, 720.0 / 2, 1); }, {}, 1280, 720,
          make_colour(255, 255, 255));
    for (std::uint32_t p : pixels_) ASSERT_NE(p & 0xffffff, 0xffffffu) << "clear colour shows";
    EXPECT_EQ(at(0, 0), red);
    EXPECT_EQ(at(1279, 0), blue);
    EXPECT_EQ(at(0, 719), green);
    EXPECT_EQ(at(1279, 719), red);
    EXPECT_EQ(at(640, 200), green);
}

TEST_F(soft_canvas, the_gui_pass_draws_over_the_room_image_scaled_to_the_gui) {
    // The room is 640x360 and is doubled to fill the picture, so its 320x180 rectangle ends at
    // (639, 359). The GUI rectangle is given in 1280x720 units and is not scaled.
    frame([&] { c_->fill_rect(0, 0, 320, 180, 0x0000ff, 1); },
          [&] { c_->fill_rect(1200, 700, 1280, 720, 0x00ff00, 1); }, 640, 360);
    EXPECT_EQ(at(0, 0), red);
    EXPECT_EQ(at(639, 359), red);
    EXPECT_EQ(at(641, 361), black);
    EXPECT_EQ(at(1279, 719), green);
}

TEST_F(soft_canvas, text_draws_tinted_glyphs_aligned_by_their_metrics) {
    // Atlas: 'A' a 3x5 block at (0, 0), 'B' a 2x5 block at (4, 0).
    write_png(file("font.png"), 8, 5, [](int x, int) {
        return x < 3 || (x >= 4 && x < 6) ? 0xffffffffu : 0x00000000u;
    });
    font_info f;
    f.number = 2, f.name = "ft_test", f.file = file("font.png").string(), f.line_height = 8;
    // The advance comes last and is wider than the glyph: 4 for A and 3 for B, which makes "AB" 7
    // wide. With several lines the widest one counts, so "AB\nA" is 7 as well.
    f.glyphs['A'] = {0, 0, 3, 5, 0, 1, 4};
    f.glyphs['B'] = {4, 0, 2, 5, 0, 1, 3};
    reg_.add_font(f);
    EXPECT_EQ(c_->text_width(2, "AB"), 7);
    EXPECT_EQ(c_->text_width(2, "AB\nA"), 7);
    real drawn = 0;
    frame([&] {
        // The last argument is the alignment: 0 starts at x, 1 centres on it and 2 ends at it.
        // "AB" ending at 300 starts at 293, and "AA", 8 wide, centred on 400 starts at 396.
        drawn = c_->draw_text(2, 200, 100, "AB", 0x0000ff, 1, 0);
        c_->draw_text(2, 300, 100, "AB", 0x00ff00, 1, 2);
        c_->draw_text(2, 400, 100, "AA", 0xff0000, 1, 1);
        c_->draw_text(-1, 500, 100, "A\nA", 0x0000ff, 1, 0); // the first font, two lines
    });
    EXPECT_EQ(drawn, 7);
    EXPECT_EQ(row(199, 9, 101), ".RRR.RR..");
    EXPECT_EQ(row(199, 9, 100), ".........") << "yoff moves glyphs down from the line top";
    EXPECT_EQ(row(199, 9, 105), ".RRR.RR..");
    EXPECT_EQ(row(199, 9, 106), ".........");
    EXPECT_EQ(row(292, 9, 103), ".GGG.GG..");
    EXPECT_EQ(row(395, 10, 103), ".BBB.BBB..");
    EXPECT_EQ(at(500, 101), red);
    // The second line starts one line height lower: 100 + 8, plus the glyph's own offset of 1.
    EXPECT_EQ(at(500, 109), red);
}

TEST_F(soft_canvas, surfaces_report_their_loss) {
    const int a = c_->create_surface(64, 64), b = c_->create_surface(32, 32);
    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(c_->surface_exists(a) && c_->surface_exists(b));
    // Freeing one surface leaves the others alone, while losing them drops all that exist. A
    // holder of an old id has to find it gone, so it can create the surface and draw its content
    // again.
    c_->free_surface(a);
    EXPECT_FALSE(c_->surface_exists(a));
    EXPECT_TRUE(c_->surface_exists(b));
    c_->lose_surfaces();
    EXPECT_FALSE(c_->surface_exists(b));
    const int d = c_->create_surface(16, 16);
    EXPECT_NE(d, b) << "a lost surface's id is not handed out again";
    c_->targets_reset(false); // SDL_RENDER_TARGETS_RESET
    // Both kinds of reset make surfaces count as lost. The flag tells a reset of the render
    // targets from a reset of the whole device.
    EXPECT_FALSE(c_->surface_exists(d));
    const int e = c_->create_surface(16, 16);
    c_->targets_reset(true); // SDL_RENDER_DEVICE_RESET
    EXPECT_FALSE(c_->surface_exists(e));
    EXPECT_FALSE(c_->surface_exists(12345));
}

TEST_F(soft_canvas, a_surface_keeps_a_copy_of_the_room_pass_without_the_gui) {
    // Both settings of lazy have to give the same pixels, so the whole sequence runs once for each
    // on a new canvas.
    for (const bool lazy : {false, true}) {
        c_ = std::make_unique<sdl_canvas>(r_, reg_, sdl_canvas_options{.lazy = lazy});
        const int s = c_->create_surface(1280, 720);
        frame([&] { c_->fill_rect(0, 0, 1280, 720, 0x00ff00, 1); },
              [&] { c_->fill_rect(0, 0, 1280, 20, 0x0000ff, 1); });
        c_->copy_frame_to_surface(s); // between frames: the last one's room pass
        frame({}, [&] {
            c_->draw_surface(s, 0, 0, 640, 360, 1);
            // Half opacity over the black clear gives a green of about 128. (645, 10) lies outside
            // both copies and stays black.
            c_->draw_surface(s, 640, 360, 640, 360, 0.5);
        });
        EXPECT_EQ(at(10, 10), green) << "lazy " << lazy << ": the GUI's red bar is not copied";
        EXPECT_EQ(at(639, 359), green);
        EXPECT_EQ(at(645, 10), black);
        EXPECT_NEAR(at(700, 400).g, 128, 2);
        EXPECT_EQ(at(700, 400).r, 0);
        // Copied at the end of the GUI pass, it holds this frame's room, and what the GUI drew
        // from it before the copy still shows the old content.
        frame([&] { c_->fill_rect(0, 0, 1280, 720, 0xff0000, 1); },
              [&] {
                  c_->draw_surface(s, 0, 0, 640, 360, 1);
                  c_->copy_frame_to_surface(s);
                  c_->fill_rect(0, 700, 1280, 720, 0x00ff00, 1);
              });
        EXPECT_EQ(at(10, 10), green) << "lazy " << lazy;
        EXPECT_EQ(at(1000, 100), blue);
        // The green bar was drawn after the copy and belongs to the GUI pass, so (10, 710) has to
        // be blue like the rest of the room.
        frame({}, [&] { c_->draw_surface(s, 0, 0, 1280, 720, 1); });
        EXPECT_EQ(at(10, 10), blue) << "lazy " << lazy;
        EXPECT_EQ(at(10, 710), blue) << "lazy " << lazy;
        // The same calls again over a surface that holds something else now: drawn, not reused.
        c_->copy_frame_to_surface(s); // that frame's room pass: the black clear
        frame({}, [&] { c_->draw_surface(s, 0, 0, 1280, 720, 1); });
        EXPECT_EQ(at(10, 10), black) << "lazy " << lazy;
    }
}

TEST_F(soft_canvas, a_screenshot_is_a_1280x720_png_of_the_last_frame) {
    std::string error;
    // No frame has been drawn yet, so there is nothing to save; the call has to fail and give a
    // reason.
    EXPECT_FALSE(c_->save_screenshot(file("none.png").string(), error));
    EXPECT_FALSE(error.empty());
    frame([&] { c_->fill_rect(0, 0, 10, 10, make_colour(10, 20, 200), 1); }, {}, 1280, 720,
          make_colour(0, 128, 0));
    ASSERT_TRUE(c_->save_screenshot(file("shot.png").string(), error)) << error;
    SDL_Surface* raw = IMG_Load(file("shot.png").c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    // The loaded image may be in another pixel format. Converting it lets each pixel be compared
    // as one 0xAARRGGBB word.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    auto pixel = [&](int x, int y) {
        return static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
    };
    // 0a, 14 and c8 are 10, 20 and 200, with full alpha added.
    EXPECT_EQ(pixel(5, 5), 0xff0a14c8u);
    EXPECT_EQ(pixel(640, 360), 0xff008000u);
    SDL_FreeSurface(s);
    // Missing folders are not created, so saving into one fails.
    EXPECT_FALSE(c_->save_screenshot((dir_ / "no" / "such" / "dir.png").string(), error));
}

// Images come and go with the rooms without changing a pixel: decoded ahead on the worker,
// taken while still queued, let go on entering a room that does not show them, loaded again.
TEST_F(soft_canvas, images_loaded_ahead_or_again_draw_the_same) {
    for (int n = 1; n <= 3; ++n) {
        // Each image mixes half-transparent white with its own solid colour: blue for 1, green for
        // 2, red for 3. A swapped image or a changed alpha would alter the result.
        write_png(file("img" + std::to_string(n) + ".png"), 8, 8, [n](int x, int y) {
            return (x + y) % 2 ? 0xff000000u | (0xffu << (8 * (n - 1))) : 0x80ffffffu;
        });
        sprite_info s;
        s.number = n, s.name = "spr" + std::to_string(n);
        s.file = file("img" + std::to_string(n) + ".png").string();
        s.width = s.height = 8;
        reg_.add_sprite(s);
    }
    auto draw_all = [&](sdl_canvas& c) {
        c.begin_frame(1280, 720, 0);
        // At scale 2 each sprite is 16 wide but they start 10 apart, so neighbours overlap and the
        // blending order shows in the pixels too.
        for (int n = 1; n <= 3; ++n) c.draw_sprite(n, 0, 10.0 * n, 10, 2, 2, 0.75);
        c.begin_gui(1280, 720);
        c.end_frame();
        std::vector<std::uint32_t> px;
        EXPECT_TRUE(c.read_frame(px));
        return px;
    };
    const std::vector<std::uint32_t> lazy = draw_all(*c_);
    EXPECT_EQ(c_->images_loaded(), 3);
    // The first list names the sprites of the room. Sprite 2 is in it and stays loaded; 1 and 3
    // are let go.
    c_->entered({{2}, {}, {}}); // without prefetching it still lets go
    EXPECT_EQ(c_->images_loaded(), 1);

    sdl_canvas ahead(r_, reg_, sdl_canvas_options{.prefetch = true});
    ahead.prepare({{1, 2}, {}, {}});
    // The worker finishes in its own time, so upload_ready() is called repeatedly. The limit of
    // 400 rounds of 5 ms ends the wait after about two seconds instead of hanging the test.
    for (int i = 0; i < 400 && ahead.images_loaded() < 2; ++i) {
        ahead.upload_ready();
        SDL_Delay(5);
    }
    EXPECT_EQ(ahead.images_loaded(), 2);
    EXPECT_EQ(draw_all(ahead), lazy); // 3 loads on its first draw
    ahead.entered({{3}, {}, {}});
    EXPECT_EQ(ahead.images_loaded(), 1);
    ahead.prepare({{1, 2}, {}, {}});
    // Drawn straight after prepare(), with no wait, so images 1 and 2 may still be in the queue.
    EXPECT_EQ(draw_all(ahead), lazy); // taken from the worker, waited for or decoded here
    EXPECT_EQ(ahead.images_loaded(), 3);
}

TEST_F(soft_canvas, missing_or_corrupt_images_name_the_file) {
    std::ofstream(file("corrupt.png")) << "\x89PNG but not really";
    // a real 4x4 image that the manifest would have hold five frames
    write_png(file("short.png"), 4, 4, [](int, int) { return 0xffffffffu; });
    for (const char* name : {"absent.png", "corrupt.png", "short.png"}) {
        // A new registry for each name, so one bad image cannot cause the error expected of the
        // next.
        asset_registry reg;
        sprite_info s;
        s.number = 1, s.file = file(name).string(), s.width = s.height = 4;
        // Five frames of width 4 need 20 pixels, and the image has 4.
        if (std::string(name) == "short.png") s.frames = 5;
        reg.add_sprite(s);
        sdl_canvas c(r_, reg);
        try {
            c.load_all();
            ADD_FAILURE() << name << " loaded";
        } catch (const asset_error& e) {
            EXPECT_NE(std::string(e.what()).find(file(name).string()), std::string::npos)
                << e.what();
        }
    }
}

// The GUI takes the largest scale that fits both ways and is centred. For 800x800 that is 800 /
// 1280 = 0.625, giving 800x450 with bars of (800 - 450) / 2 = 175 above and below.
TEST(letterbox, fits_the_gui_in_the_window_and_maps_points_back) {
    struct fit_case {
        int ww, wh;
        letterbox want;
    };
    const fit_case cases[] = {
        {1280, 720, {0, 0, 1280, 720}},  {2560, 1440, {0, 0, 2560, 1440}},
        {1920, 720, {320, 0, 1280, 720}}, {1280, 1024, {0, 152, 1280, 720}},
        {800, 800, {0, 175, 800, 450}},   {640, 360, {0, 0, 640, 360}},
    };
    for (const fit_case& k : cases) {
        SCOPED_TRACE(std::to_string(k.ww) + "x" + std::to_string(k.wh));
        const letterbox v = fit_letterbox(k.ww, k.wh, 1280, 720);
        EXPECT_EQ(v.x, k.want.x);
        EXPECT_EQ(v.y, k.want.y);
        EXPECT_EQ(v.w, k.want.w);
        EXPECT_EQ(v.h, k.want.h);
        const point tl = window_to_gui(v.x, v.y, v, 1280, 720);
        const point br = window_to_gui(v.x + v.w, v.y + v.h, v, 1280, 720);
        const point mid = window_to_gui(k.ww / 2.0, k.wh / 2.0, v, 1280, 720);
        EXPECT_NEAR(tl.x, 0, 1e-9);
        EXPECT_NEAR(tl.y, 0, 1e-9);
        EXPECT_NEAR(br.x, 1280, 1e-9);
        EXPECT_NEAR(br.y, 720, 1e-9);
        EXPECT_NEAR(mid.x, 640, 2);
        EXPECT_NEAR(mid.y, 360, 2);
    }
    const letterbox bars = fit_letterbox(1920, 720, 1280, 720);
    // Points in the bars are not clamped: with a left bar of 320, window x 100 maps to -220, so a
    // touch there cannot hit something at the edge of the layer.
    EXPECT_LT(window_to_gui(100, 10, bars, 1280, 720).x, 0) << "the left bar is off the layer";
}

TEST(sdl_keys, map_to_engine_key_codes) {
    // SDL names letter keys by their lower-case character, while the engine uses the upper-case
    // code. Backspace and the Android back key share code 8, and a key without a mapping gives 0.
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 'A'},         {SDLK_j, 'J'},        {SDLK_z, 'Z'},      {SDLK_0, '0'},
        {SDLK_9, '9'},         {SDLK_BACKSPACE, 8},  {SDLK_AC_BACK, 8},  {SDLK_ESCAPE, 27},
        {SDLK_RETURN, 13},     {SDLK_SPACE, 32},     {SDLK_LEFT, 37},    {SDLK_UP, 38},
        {SDLK_RIGHT, 39},      {SDLK_DOWN, 40},      {SDLK_F1, 112},     {SDLK_UNKNOWN, 0},
    };
    for (const auto& [sdl, code] : cases) EXPECT_EQ(key_code_for(sdl), code) << SDL_GetKeyName(sdl);
}

namespace {
// SDL reports touch positions as fractions of the window from 0 to 1, not in pixels. Unset fields
// are zero.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}
// The position is in window pixels, and which names the mouse or marks the event as one SDL made
// from a touch.
SDL_Event mouse_button(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x, e.button.y = y;
    return e;
}
} // namespace

TEST(sdl_events, touch_fingers_take_the_lowest_free_slot) {
    event_translator t;
    t.set_window_size(1920, 720); // bars of 320 on each side
    using k = input_event::kind;
    auto down = t.translate(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, k::pointer_down);
    EXPECT_EQ(down->finger, 0);
    // 0.5 of 1920 is 960, less the bar of 320 gives 640. Likewise 320 / 1920 is exactly the left
    // edge of the GUI, x = 0.
    EXPECT_NEAR(down->x, 640, 0.01);
    EXPECT_NEAR(down->y, 360, 0.01);
    EXPECT_EQ(t.translate(finger(SDL_FINGERDOWN, 5, 320.0f / 1920, 0))->finger, 1);
    EXPECT_NEAR(t.translate(finger(SDL_FINGERMOTION, 5, 320.0f / 1920, 0))->x, 0, 0.01);
    auto up = t.translate(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, k::pointer_up);
    EXPECT_EQ(up->finger, 0);
    EXPECT_EQ(t.translate(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f))->finger, 0)
        << "a new finger takes the freed primary slot";
    // The finger with id 5 keeps slot 1 for as long as it is down, although slot 0 was freed and
    // taken again meanwhile.
    EXPECT_EQ(t.translate(finger(SDL_FINGERMOTION, 5, 0.5f, 0.5f))->finger, 1);
    EXPECT_FALSE(t.translate(finger(SDL_FINGERMOTION, 1234, 0.5f, 0.5f))) << "unknown finger";
    // Twenty more fingers arrive while two are down. Once the slots are full the rest are dropped,
    // so the count stops at max_fingers.
    for (SDL_FingerID id = 100; id < 120; ++id) t.translate(finger(SDL_FINGERDOWN, id, 0, 0));
    EXPECT_EQ(t.fingers_down(), max_fingers);
}

TEST(sdl_events, touches_already_in_the_logical_picture_are_only_scaled) {
    event_translator t;
    t.set_window_size(1920, 720);
    t.set_touch_logical(true);
    auto d = t.translate(finger(SDL_FINGERDOWN, 1, 0.125f, 0.5f));
    ASSERT_TRUE(d);
    // 0.125 * 1280 = 160. Going through the window instead would give 240 - 320 = -80, outside the
    // layer.
    EXPECT_NEAR(d->x, 160, 0.01);
    EXPECT_NEAR(d->y, 360, 0.01);
}

TEST(sdl_events, the_mouse_is_finger_0_and_touch_copies_are_ignored) {
    event_translator t;
    using k = input_event::kind;
    // No window size has been set, and the position comes through unchanged.
    auto d = t.translate(mouse_button(SDL_MOUSEBUTTONDOWN, 0, 100, 200));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type, k::pointer_down);
    EXPECT_EQ(d->finger, 0);
    EXPECT_EQ(d->x, 100);
    EXPECT_EQ(d->y, 200);
    EXPECT_EQ(t.translate(mouse_button(SDL_MOUSEBUTTONUP, 0, 1, 2))->type, k::pointer_up);
    // SDL can also report a touch as a mouse event. Taking both would count one tap as two
    // pointers.
    EXPECT_FALSE(t.translate(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 1, 2)));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_AC_BACK;
    auto kd = t.translate(key);
    ASSERT_TRUE(kd);
    EXPECT_EQ(kd->type, k::key_down);
    EXPECT_EQ(kd->code, key_back);
    key.key.repeat = 1;
    EXPECT_FALSE(t.translate(key)) << "auto-repeat is not a new press";
}

TEST(sdl_mixing, a_higher_priority_sound_takes_the_lowest_priority_channel) {
    struct pick_case {
        std::vector<channel_slot> channels;
        int priority;
        int want;
    };
    // A slot is read as in use, priority, then start order, where a smaller number is older. In
    // the third row, channels 0 and 1 tie at priority 2 and channel 1 wins with order 2 against 4.
    // -1 means that no channel can be taken, which is also the answer for an empty list.
    const pick_case cases[] = {
        {{{true, 5, 1}, {false, 0, 0}, {true, 1, 2}}, 0, 1},  // a free channel first
        {{{true, 5, 1}, {true, 2, 2}, {true, 3, 3}}, 4, 1},   // the lowest below it
        {{{true, 2, 4}, {true, 2, 2}, {true, 3, 3}}, 4, 1},   // the oldest of the lowest
        {{{true, 5, 1}, {true, 4, 2}}, 4, -1},                // equal priority does not cut in
        {{{true, 5, 1}, {true, 4, 2}}, 1, -1},
        {{}, 9, -1},
    };
    for (const pick_case& k : cases) EXPECT_EQ(pick_channel(k.channels, k.priority), k.want);
}
