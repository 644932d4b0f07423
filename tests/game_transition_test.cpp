/*
 * Exercises room changes that run under a transition effect, from the request through each counted
 * frame to the effect's end. Requests go through fade_to or room_goto_transition, after which
 * stepping the world advances the effect, switches the room part way and finally removes the
 * transition instance. The first fixture swaps in a recording canvas, so opacity, layers and
 * surface positions are read from logged draw operations. The second renders two single-colour
 * rooms through the headless backend and samples pixels of a screenshot, which shows what a push
 * really puts on screen.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sdl_backend.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/shell/transition.hpp"
#include "support/game_fixture.hpp"
#include "support/recording_canvas.hpp"

namespace {

using game::transition;

// Counts the taps and keys that reach it.
struct tap_counter : engine::instance {
    engine::real seen = 0;
    void on_global_press() override { ++seen; }
    void on_key_press(int) override { ++seen; }
};
constexpr int obj_tap_counter = 900;

struct transition_test : test::game_fixture {
    test::recording_canvas canvas;
    void SetUp() override {
        game_fixture::SetUp();
        w->set_canvas(&canvas);
        w->add_object({obj_tap_counter, "tap_counter", [] { return std::make_unique<tap_counter>(); }});
    }
    // Null once the effect has ended, which is how the tests detect its end.
    transition* fade() const { return dynamic_cast<transition*>(w->find(obj::transition)); }
    // The overlay's opacity drawn in the last frame, or -1 when none.
    double overlay() const {
        // The effect's fade is recognised by its shape alone: a GUI rectangle reaching 1280 by
        // 720. The first match wins.
        for (const auto& o : canvas.ops)
            if (o.what == "rect" && o.gui && o.x2 == 1280 && o.y2 == 720) return o.alpha;
        return -1;
    }
};

TEST_F(transition_test, the_game_fade_changes_room_at_count_8_and_peaks_at_14_fifteenths) {
    run("goto rm_menu");
    game::fade_to(*w, rm::select_mode);
    ASSERT_NE(fade(), nullptr);
    // the request frame draws the overlay at 0 in the old room
    std::vector<double> opacity;
    std::vector<int> room;
    for (int k = 0; k <= 16; ++k) {
        step();
        opacity.push_back(overlay());
        room.push_back(w->room());
    }
    // Over 15 steps the numerator is twice the smaller of count and 15 - count: count 3 gives 6,
    // counts 7 and 8 both give 14, and count 15 gives 0.
    const double expected[] = {2, 4, 6, 8, 10, 12, 14, 14, 12, 10, 8, 6, 4, 2, 0};
    for (int k = 0; k < 15; ++k) EXPECT_NEAR(opacity[k], expected[k] / 15, 1e-9) << "count " << k + 1;
    EXPECT_EQ(opacity[15], -1); // count 16: ended in the begin step, nothing drawn
    for (int k = 0; k < 7; ++k) EXPECT_EQ(room[k], rm::menu) << "count " << k + 1;
    EXPECT_EQ(room[7], rm::select_mode); // changed at the end of the frame of count 8
    EXPECT_EQ(fade(), nullptr);
}

TEST_F(transition_test, input_is_cleared_for_the_sixteen_frames_after_the_request) {
    run("goto rm_menu");
    auto* counter = dynamic_cast<tap_counter*>(w->create(obj_tap_counter, 0, 0));
    // The room changes at count 8, so the counter has to be persistent to live through all sixteen
    // frames.
    counter->persistent = true;
    game::fade_to(*w, rm::select_mode);
    // Each pass makes a fresh press and key-down before its frame, so a single frame that let
    // input through would raise the count. The sixteenth is covered too, although the effect is
    // already gone by the time that frame draws.
    for (int k = 0; k < 16; ++k) run("press 10 10\nkey down K\nstep\nrelease\nkey up K\nstep 0");
    EXPECT_EQ(counter->seen, 0);
    run("press 10 10\nstep");
    EXPECT_EQ(counter->seen, 1);
}

TEST_F(transition_test, requests_take_length_colour_and_clearing_only_when_valid) {
    // A missing, zero or negative length becomes 30, and a missing or negative colour becomes 0. A
    // missing clear becomes 1, while a given one is kept as it is, so 0 stays 0 and 7 stays 7.
    struct row {
        std::optional<double> length, colour, clear;
        double steps, color, jam;
    } rows[] = {
        {std::nullopt, std::nullopt, std::nullopt, 30, 0, 1},
        {0, -5, 0, 30, 0, 0},
        {-3, 255, 1, 30, 255, 1},
        {15, 32768, 7, 15, 32768, 7},
    };
    for (const auto& r : rows) {
        run("goto rm_menu");
        game::room_goto_transition(*w, rm::about, 0, r.length, r.colour, r.clear);
        ASSERT_NE(fade(), nullptr);
        EXPECT_EQ(fade()->steps, r.steps);
        EXPECT_EQ(fade()->color, r.color);
        EXPECT_EQ(fade()->jam, r.jam);
        // Removed by hand so that the next row's fade() can't find this one.
        w->destroy(fade());
        step();
    }
}

TEST_F(transition_test, a_fade_to_the_current_room_never_restarts_it) {
    run("goto rm_about");
    auto* counter = w->create(obj_tap_counter, 0, 0);
    game::fade_to(*w, rm::about);
    step(20);
    EXPECT_EQ(w->room(), rm::about);
    EXPECT_EQ(w->find(obj_tap_counter), counter); // the room was never re-entered
    EXPECT_EQ(fade(), nullptr);
}

TEST_F(transition_test, lost_surfaces_change_room_at_once_and_end_the_effect) {
    run("goto rm_menu");
    game::fade_to(*w, rm::store);
    // Count 3 is well before the normal change at 8, so the room reached on the next step is due
    // to the lost surfaces.
    step(3);
    canvas.lose_surfaces();
    step();
    EXPECT_EQ(w->room(), rm::store);
    EXPECT_EQ(fade(), nullptr);
    // lost after the change: it only ends
    game::fade_to(*w, rm::about);
    // Count 10 lies between the change at 8 and the normal end at 16.
    step(10);
    ASSERT_EQ(w->room(), rm::about);
    canvas.lose_surfaces();
    step();
    EXPECT_EQ(fade(), nullptr);
    EXPECT_EQ(w->room(), rm::about);
}

TEST_F(transition_test, foreground_layers_are_hidden_under_the_effect_and_restored_after) {
    run("goto rm_menu");
    auto& l = w->layers()[3];
    l.image = 5;
    l.visible = true;
    l.foreground = true;
    game::room_goto_transition(*w, rm::menu, 1, 6);
    EXPECT_FALSE(l.visible);
    step();
    int drawn = 0;
    for (const auto& o : canvas.of("background")) drawn += o.id == 5;
    EXPECT_EQ(drawn, 2); // drawn twice by the transition itself, not by the room
    // Eleven frames in all, enough to outlast a length of 6.
    step(10);
    EXPECT_TRUE(w->layers()[3].visible);
}

TEST_F(transition_test, push_kinds_start_the_new_screen_just_outside_the_gui_layer) {
    struct row {
        int kind;
        double x, y;
    } rows[] = {{6, 1280, 0}, {7, -1280, 0}, {8, 0, 720}, {9, 0, -720}};
    for (const auto& r : rows) {
        run("goto rm_menu");
        game::room_goto_transition(*w, rm::about, r.kind, 10);
        const int new_screen = static_cast<int>(fade()->surface2);
        // Dropping earlier operations makes front() below the first surface drawn by this one
        // direct call.
        canvas.ops.clear();
        fade()->on_draw_gui(canvas); // count 0
        ASSERT_FALSE(canvas.of("surface").empty());
        const auto first = canvas.of("surface").front();
        EXPECT_EQ(first.id, new_screen) << r.kind;
        EXPECT_EQ(first.x1, r.x) << r.kind;
        EXPECT_EQ(first.y1, r.y) << r.kind;
        step(12);
        EXPECT_EQ(fade(), nullptr);
    }
}

// Two plain rooms, red and blue, under a GUI bar; what a push shows is read off the screenshot.
struct gui_bar : engine::instance {
    void on_draw_gui(engine::canvas& c) override { c.fill_rect(0, 0, 1280, 20, 0x00ff00, 1); }
};
constexpr int obj_gui_bar = 901, red_room = 40, blue_room = 41;

struct pushed_screens : test::game_fixture {
    std::unique_ptr<engine::headless_backend> backend;
    void SetUp() override {
        game_fixture::SetUp();
        backend = std::make_unique<engine::headless_backend>(*w);
        w->add_object({obj_gui_bar, "gui_bar", [] { return std::make_unique<gui_bar>(); }});
        for (auto [n, clear] : {std::pair{red_room, engine::make_colour(255, 0, 0)},
                                std::pair{blue_room, engine::make_colour(0, 0, 255)}}) {
            engine::room_type r;
            r.number = n, r.name = "rm_plain_" + std::to_string(n), r.clear = clear;
            r.contents.push_back({obj_gui_bar, 0, 0});
            w->add_room(r);
        }
    }
    // Releases the backend before the fixture, and the world it was built on, goes away.
    void TearDown() override { backend.reset(); }
    // 'R', 'B', 'G' or '?' at each point of a screenshot taken now.
    std::string colours_at(const std::vector<std::pair<int, int>>& points) {
        const std::string file = (tmp.path() / "shot.png").string();
        run("screenshot " + file);
        SDL_Surface* raw = IMG_Load(file.c_str());
        EXPECT_NE(raw, nullptr) << IMG_GetError();
        if (!raw) return {};
        // A fixed 32-bit format lets each pixel be read as one integer, whatever layout the PNG
        // loaded with.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        std::string out;
        for (auto [x, y] : points) {
            // The pitch is in bytes, hence the division by 4: with a pitch of 5120, point (100, 5)
            // is at index 5 * 1280 + 100 = 6500. The masks below drop alpha, and only exact
            // colours get a letter.
            const std::uint32_t p = static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
            out += (p & 0xffffff) == 0xff0000 ? 'R' : (p & 0xffffff) == 0x0000ff ? 'B'
                 : (p & 0xffffff) == 0x00ff00 ? 'G' : '?';
        }
        SDL_FreeSurface(s);
        return out;
    }
};

TEST_F(pushed_screens, push_kinds_show_the_new_room_and_the_old_one_without_their_gui) {
    // Points: the top edge (under the GUI bar) and the middle, in each quarter of the screen,
    // clear of the banner.
    const std::vector<std::pair<int, int>> points = {{100, 5},   {100, 300}, {1100, 5},
                                                     {1100, 300}, {100, 500}, {1100, 500}};
    // Each string follows the order of points. For kind 6 the new screen enters from the right and
    // at half covers x from 640, so the points at 100 read R and those at 1100 read B. For kind 8
    // it covers y from 360, so only the two points at 500 are blue. No G appears, since neither
    // moving picture includes the bar.
    struct row {
        int kind;
        const char* at_half; // halfway: old (red) where it is pushed, new (blue) coming in
    } rows[] = {{6, "RRBBRB"}, {7, "BBRRBR"}, {8, "RRRRBB"}, {9, "BBBBRR"}};
    for (const auto& r : rows) {
        run("goto " + std::to_string(red_room) + "\nstep 3");
        EXPECT_EQ(colours_at(points), "GRGRRR") << "the red room under its bar";
        game::room_goto_transition(*w, blue_room, r.kind, 10);
        step(5);
        EXPECT_EQ(colours_at(points), r.at_half) << "kind " << r.kind;
        // Eleven frames for a length of 10: the effect is gone and the blue room draws its own bar
        // again.
        step(6);
        EXPECT_EQ(w->find(obj::transition), nullptr);
        EXPECT_EQ(colours_at(points), "GBGBBB") << "kind " << r.kind;
    }
}

} // namespace
