/*
 * Drives the game through scripted commands and checks what the fight screen's HUD draws: health
 * and chakra bars, portraits, pause button, on-screen keys and joystick. A canvas that records
 * instead of painting is attached to the world before a test runs and detached afterwards. Script
 * text passed to run() enters a room, sets variables, moves the pointer and advances steps. The
 * tests then look up the recorded rectangles and sprites by corner, colour or sprite number.
 * Starting a frame clears the record, so a check sees just the latest frame and has to follow the
 * step that drew it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/canvas.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/shell/controls.hpp"
#include "game/shell/hud.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;

// Keeps the rectangles and sprites of the last frame drawn, in drawing order.
class recording_canvas final : public engine::canvas {
  public:
    // Corners are kept as they were passed in, without sorting, so y1 may be greater than y2.
    struct rect {
        real x1, y1, x2, y2;
        engine::colour c;
        real alpha;
        bool gui;
    };
    struct sprite {
        int number, frame;
        real x, y, xscale, yscale, alpha;
        bool gui;
    };
    std::vector<rect> rects;
    std::vector<sprite> sprites;

    // Clearing here rather than in end_frame leaves the finished frame readable once the step is
    // over. The pass flag also returns to the room pass, or the next frame's room drawing would be
    // marked as gui.
    void begin_frame(int, int, engine::colour) override {
        rects.clear();
        sprites.clear();
        gui_ = false;
    }
    // From this call until the next begin_frame, what is recorded carries gui = true.
    void begin_gui(int, int) override { gui_ = true; }
    void fill_rect(real x1, real y1, real x2, real y2, engine::colour c, real a) override {
        rects.push_back({x1, y1, x2, y2, c, a, gui_});
    }
    void draw_sprite(int s, int f, real x, real y, real xs, real ys, real a) override {
        sprites.push_back({s, f, x, y, xs, ys, a, gui_});
    }

    void end_frame() override {}
    void draw_background(int, real, real, real, real, real) override {}
    void draw_rect_outline(real x1, real y1, real x2, real y2, engine::colour c, real a) override {
        rects.push_back({x1, y1, x2, y2, c, a, gui_}); // counts as drawn over the area too
    }
    void fill_circle(real, real, real, engine::colour, real) override {}
    real draw_text(int, real, real, const std::string&, engine::colour, real, int) override {
        return 0;
    }
    real text_width(int, const std::string&) const override { return 0; }
    // Ids count up from 1, and surface_exists accepts any id handed out so far. Freeing or losing
    // surfaces changes nothing, so a surface once created keeps existing for the caller.
    int create_surface(int, int) override { return ++surfaces_; }
    bool surface_exists(int id) const override { return id > 0 && id <= surfaces_; }
    void free_surface(int) override {}
    void copy_frame_to_surface(int) override {}
    void draw_surface(int, real, real, real, real, real) override {}
    void lose_surfaces() override {}
    bool save_screenshot(const std::string&, std::string& error) override {
        error = "recording only";
        return false;
    }

    // Rectangles of one colour whose top-left corner is (x, y).
    std::vector<rect> rects_at(real x, real y, engine::colour c) const {
        std::vector<rect> out;
        // The comparison is exact, so the corner has to be the very value used for drawing; a bar
        // shifted by a fraction is not found.
        for (const rect& r : rects)
            if (r.x1 == x && r.y1 == y && r.c == c) out.push_back(r);
        return out;
    }
    std::vector<sprite> of(int number) const {
        std::vector<sprite> out;
        for (const sprite& s : sprites)
            if (s.number == number) out.push_back(s);
        return out;
    }
    // Position of the first drawing of a sprite in this frame, -1 when absent.
    long order_of(int number) const {
        // Sprites are appended as they are drawn, so a smaller index was painted earlier and lies
        // beneath a larger one.
        for (std::size_t k = 0; k < sprites.size(); ++k)
            if (sprites[k].number == number) return static_cast<long>(k);
        return -1;
    }

  private:
    bool gui_ = false;
    int surfaces_ = 0;
};

class hud_test : public test::game_fixture {
  protected:
    // The base set-up runs first because the canvas is attached through w.
    void SetUp() override {
        game_fixture::SetUp();
        w->set_canvas(&gfx);
    }
    // gfx is a member of this class and is destroyed before the base fixture's members, so the
    // world must let go of the pointer while it is still valid.
    void TearDown() override { w->set_canvas(nullptr); }

    // The one bar of a colour at a corner; fails the test when there is not exactly one.
    recording_canvas::rect bar(const game::bar_area& b, engine::colour c) {
        // The check is non-fatal: with no match the caller gets an all-zero rectangle and its own
        // comparisons still run.
        const auto found = gfx.rects_at(b.left, b.top, c);
        EXPECT_EQ(found.size(), 1u) << "bars at (" << b.left << ", " << b.top << ")";
        return found.empty() ? recording_canvas::rect{} : found.front();
    }

    // Needs a room that holds a pause button, since the lookup result is used without a null
    // check.
    engine::box pause_box() const { return find(obj::pause)->bbox(); }
    // Returns the centre as "x y", the form that the press and move commands take.
    std::string pause_centre() const {
        const engine::box b = pause_box();
        return std::to_string((b.left + b.right) / 2) + " " +
               std::to_string((b.top + b.bottom) / 2);
    }

    recording_canvas gfx;
};

// A full bar is 389 wide, from 123 to 512 for the player and from 768 to 1157 for the enemy.
// Health 50 gives 123 + 389 * 0.5 = 317.5 and 768 + 194.5 = 962.5. Values below 0 or above 100 are
// drawn as 0 and 100.
TEST_F(hud_test, bars_fill_from_their_left_end_by_the_health_left) {
    struct {
        real hh;
        real player_right, enemy_right;
    } cases[] = {
        {100, 512, 1157}, {50, 317.5, 962.5}, {1, 126.89, 771.89}, // a sliver: not yet beaten
        {0, 123, 768},    {-2, 123, 768}, // the hit that ends the fight draws an empty bar
        {130, 512, 1157},
    };
    run("goto rm_fight_missions");
    // The bars, not the judge: a beaten side would end the fight at the frame's end.
    w->destroy_all(obj::missions_control);
    for (const auto& c : cases) {
        SCOPED_TRACE("hh " + std::to_string(c.hh));
        const std::string v = std::to_string(c.hh);
        // Both sides get the same health, so one step checks the two bars. The step has to come
        // last, as it draws the frame that is examined.
        run("set health_player.hh " + v + "\nset health_mission_enemy.hh " + v + "\nstep");
        const auto p = bar(game::player_health_bar, game::bar_green);
        EXPECT_NEAR(p.x2, c.player_right, 1e-9);
        EXPECT_EQ(p.y2, 141);
        EXPECT_FALSE(p.gui) << "bars belong to the room's drawing pass";
        const auto e = bar(game::enemy_health_bar, game::bar_green);
        // This bar also grows rightwards from its left end and is not mirrored: at health 1 it
        // ends at 768 + 3.89 = 771.89.
        EXPECT_NEAR(e.x2, c.enemy_right, 1e-9);
        EXPECT_EQ(e.y2, 141);
        // Chakra bars are full whatever happens to health.
        EXPECT_EQ(bar(game::player_chakra_bar, game::bar_aqua).x2, 372);
        EXPECT_EQ(bar(game::enemy_chakra_bar, game::bar_aqua).x2, 1177);
        // Drawing limits the bar, never the health itself.
        EXPECT_EQ(*find(obj::health_player)->find_var("hh"), c.hh);
        // No backing or border: the bars are the only rectangles in the HUD's band.
        const auto in_band = std::count_if(gfx.rects.begin(), gfx.rects.end(), [](const auto& r) {
            return std::min(r.y1, r.y2) < 175 && std::max(r.y1, r.y2) > 110;
        });
        EXPECT_EQ(in_band, 4);
    }
}

// Low health is set in one fight, then the same room is entered again. The second entry has to
// restore both sides to full, so nothing may carry over from the first.
TEST_F(hud_test, every_fight_starts_at_full_health_and_the_chakra_bar_ignores_the_fighter) {
    run("goto rm_fight_missions\nset health_player.hh 10\nset health_mission_enemy.hh 4\nstep");
    run("goto rm_fight_missions\nstep");
    EXPECT_EQ(bar(game::player_health_bar, game::bar_green).x2, 512);
    EXPECT_EQ(bar(game::enemy_health_bar, game::bar_green).x2, 1157);
    // The fighter's own chakra level is another value; the bar shows the record's.
    if (game::fighter* f = player()) f->chackra = 0;
    // Twenty steps give a change in the fighter's own value time to reach the bar if the two were
    // linked.
    run("step 20");
    EXPECT_EQ(bar(game::player_chakra_bar, game::bar_aqua).x2, 372);
    EXPECT_EQ(*find(obj::health_player)->find_var("chackra"), 100);
}

TEST_F(hud_test, training_dummy_bars_are_always_full) {
    run("goto rm_fight_training");
    // The dummy's health object is created only if the room has not already placed one, which
    // avoids a second bar at the same corner.
    if (!find(obj::health_training_enemy)) w->create(obj::health_training_enemy, 0, 0);
    run("set health_player.hh 40\nstep 3");
    EXPECT_EQ(bar(game::enemy_health_bar, game::bar_green).x2, 1157);
    EXPECT_EQ(bar(game::enemy_chakra_bar, game::bar_aqua).x2, 1177);
    // Only the player's bar follows the value set: 123 + 389 * 0.4 = 278.6.
    EXPECT_NEAR(bar(game::player_health_bar, game::bar_green).x2, 123 + 389 * 0.4, 1e-9);
}

TEST_F(hud_test, portraits_hold_the_frame_they_are_given_and_the_right_one_is_mirrored) {
    run("goto rm_fight_training\nstep 10");
    engine::instance* left = find(obj::left_health);
    engine::instance* right = find(obj::right_health);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->frame_speed, 0);
    EXPECT_EQ(right->frame_speed, 0);
    // The frames are set after the room has run, and twelve more steps follow. With a frame speed
    // of 0 they must still be 3 and 5 at the end.
    run("set left_health.frame 3\nset right_health.frame 5\nstep 12");
    const auto drawn = gfx.of(assets::spr_portraits);
    ASSERT_EQ(drawn.size(), 2u);
    // Both portraits use the same sprite number, so they are told apart by x and not by drawing
    // order.
    const auto& l = drawn[0].x < drawn[1].x ? drawn[0] : drawn[1];
    const auto& r = drawn[0].x < drawn[1].x ? drawn[1] : drawn[0];
    EXPECT_EQ(l.frame, 3);
    EXPECT_GT(l.xscale, 0);
    EXPECT_EQ(r.frame, 5);
    // A negative horizontal scale is what mirrors the image.
    EXPECT_LT(r.xscale, 0);
    EXPECT_EQ(l.x, find(obj::left_health)->x); // drawn where the room stands them
    EXPECT_EQ(r.x, find(obj::right_health)->x);
}

// A tap turns 0 into 1 and any other value into 0. Three taps from 0 therefore give 1, 0, 1, while
// one tap from 7 gives 0.
TEST_F(hud_test, pause_button_toggles_on_a_tap_that_stays_on_it) {
    struct {
        const char* what;
        int taps_on;        // press and release on the button
        bool leave_between; // the last press slides off (and back) before its release
        real start, end;
    } cases[] = {
        {"one tap pauses", 1, false, 0, 1},
        {"two taps restore play", 2, false, 0, 0},
        {"three taps", 3, false, 0, 1},
        {"a press that leaves first changes nothing", 1, true, 0, 0},
        {"any value but 0 becomes 0", 1, false, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Entering the room afresh for each case resets the pause flag and keeps one case's
        // presses from affecting the next.
        run("goto rm_fight_training\nstep");
        ASSERT_EQ(global("pause"), 0) << "every fight starts unpaused";
        global("pause") = c.start;
        const engine::box b = pause_box();
        const std::string off = std::to_string(b.right + 40) + " " + std::to_string(b.bottom + 40);
        for (int k = 0; k < c.taps_on; ++k) {
            // A step follows each pointer command so that the game handles press, move and release
            // in separate steps.
            run("press " + pause_centre() + "\nstep");
            // Only the last press leaves the button. The pointer is back on it at the release, so
            // leaving alone must be enough to cancel the tap.
            if (c.leave_between && k == c.taps_on - 1)
                run("move " + off + "\nstep\nmove " + pause_centre() + "\nstep");
            run("release\nstep");
        }
        EXPECT_EQ(global("pause"), c.end);
    }
}

TEST_F(hud_test, pause_button_stays_armed_after_a_tap_and_needs_a_press_on_it) {
    run("goto rm_fight_training\nstep");
    const engine::box b = pause_box();
    // Pressed beside the button, slid onto it and lifted there: not a tap.
    run("press " + std::to_string(b.right + 30) + " " + std::to_string((b.top + b.bottom) / 2) +
        "\nstep\nmove " + pause_centre() + "\nstep\nrelease\nstep");
    EXPECT_EQ(global("pause"), 0);
    run("press " + pause_centre() + "\nstep\nrelease\nstep");
    EXPECT_EQ(global("pause"), 1);
    // The flag set by the press stays 1 after the release has toggled the pause.
    EXPECT_EQ(*find(obj::pause)->find_var("mouseblock"), 1);
}

TEST_F(hud_test, on_screen_keys_fill_their_rectangles) {
    run("goto rm_fight_training\nstep");
    for (const game::on_screen_key& k : game::on_screen_keys) {
        SCOPED_TRACE("key " + std::to_string(k.code));
        // One drawing per image is expected, so two keys sharing an image would fail here.
        const auto drawn = gfx.of(k.image);
        ASSERT_EQ(drawn.size(), 1u);
        const engine::sprite_info* s = w->assets().sprite(k.image);
        ASSERT_NE(s, nullptr);
        const auto& d = drawn.front();
        EXPECT_EQ(d.frame, 0);
        EXPECT_FALSE(d.gui) << "drawn in the room, where the rectangles coincide at 1280x720";
        // Where the image's corners land, given its origin and the scale it was drawn at.
        const real left = d.x - s->xorigin * d.xscale, top = d.y - s->yorigin * d.yscale;
        // The origin is the image point placed at the drawing position. For example, an image 100
        // wide with origin 50, drawn at x 300 with scale 2, covers 200 to 400.
        EXPECT_NEAR(left, k.area.left, 1e-9);
        EXPECT_NEAR(top, k.area.top, 1e-9);
        EXPECT_NEAR(left + s->width * d.xscale, k.area.right, 1e-9);
        EXPECT_NEAR(top + s->height * d.yscale, k.area.bottom, 1e-9);
    }
}

// Draw order stands for depth here: portraits first, then the ring, then the knob on top.
TEST_F(hud_test, held_joystick_draws_its_knob_over_its_ring_and_over_the_hud) {
    run("goto rm_fight_training\nstep");
    EXPECT_TRUE(gfx.of(assets::spr_joystick).empty());
    run("press 200 150\nstep\nmove 230 150\nstep");
    const long ring = gfx.order_of(assets::spr_joystick);
    const long knob = gfx.order_of(assets::spr_joystick_knob);
    // These stop the test when a sprite is absent, because -1 would be used as an index into the
    // sprite list below.
    ASSERT_GE(ring, 0);
    ASSERT_GE(knob, 0);
    EXPECT_LT(ring, knob);
    EXPECT_LT(gfx.order_of(assets::spr_portraits), ring);
    EXPECT_EQ(gfx.sprites[ring].alpha, 0.8);
    EXPECT_EQ(gfx.sprites[knob].alpha, 0.8);
    // The knob follows the pointer from 200 to 230.
    EXPECT_EQ(gfx.sprites[knob].x, 230);
    run("release\nstep");
    EXPECT_TRUE(gfx.of(assets::spr_joystick).empty());
    EXPECT_TRUE(gfx.of(assets::spr_joystick_knob).empty());
}

} // namespace
