/*
 * Tests the touch controls of a fight room: the joystick that appears under a finger on the left
 * half of the screen, and the three on-screen keys on the right. The tests build driver lines such
 * as press, move, release and step, hand them to the fixture's run(), and then look at the
 * joystick instances, the four movement flags or the key state. A touch line is followed by a step
 * before its effect is checked. Cases that share one test lift the finger and step again, so that
 * the next one starts with nothing held.
 */
#include <cmath>
#include <string>

#include "game/assets/objects.hpp"
#include "game/shell/controls.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;

// A fight room with the joystick and the on-screen keys, and no fighter to get in the way.
class controls_test : public test::game_fixture {
  protected:
    void SetUp() override {
        game_fixture::SetUp();
        run("goto rm_fight_training");
    }

    // Looked up afresh on each call and null while there is no joystick. A release removes both
    // instances, so a pointer from here should not be kept across a step.
    engine::instance* ring() const { return find(obj::joystick); }
    game::joystick_knob* knob() const { return find_as<game::joystick_knob>(obj::joystick_knob); }

    // Flags as "LRUD" letters, '-' for 0.
    std::string flags() {
        // The order is fixed as left, right, up, down, so a knob held up and to the right reads
        // "-RU-".
        std::string s;
        s += global("leftMov") != 0 ? 'L' : '-';
        s += global("rightMov") != 0 ? 'R' : '-';
        s += global("upMov") != 0 ? 'U' : '-';
        s += global("downMov") != 0 ? 'D' : '-';
        return s;
    }

    // The line ends in a newline, so a caller can append "step" directly: at("press", 300, 400)
    // gives "press 300.000000 400.000000 0" and a line break. Finger 0 is used unless the test
    // needs a second one.
    static std::string at(const char* cmd, real x, real y, int finger = 0) {
        return std::string(cmd) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(finger) + "\n";
    }
};

// The middle of the 1280-pixel width, 640, already counts as the right half; 639 is the last whole
// pixel that spawns a joystick.
TEST_F(controls_test, joystick_spawns_only_left_of_the_middle) {
    struct {
        real x;
        bool spawns;
    } cases[] = {{640, false}, {639, true}, {0, true}, {1279, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("press at x " + std::to_string(c.x));
        run(at("press", c.x, 300) + "step");
        // Asserted, not just expected, because the checks below follow the pointer whenever a
        // spawn is due.
        ASSERT_EQ(ring() != nullptr, c.spawns);
        EXPECT_EQ(knob() != nullptr, c.spawns);
        if (c.spawns) {
            EXPECT_DOUBLE_EQ(ring()->x, c.x);
            EXPECT_DOUBLE_EQ(ring()->y, 300);
            EXPECT_DOUBLE_EQ(knob()->Xpos, c.x);
            EXPECT_DOUBLE_EQ(knob()->Ypos, 300);
        }
        run("release\nstep");
        EXPECT_EQ(ring(), nullptr);
        EXPECT_EQ(knob(), nullptr);
    }
}

// The move to 700 stays on the right half and spawns nothing. The joystick then appears where the
// finger is when it has crossed, (600, 340), and not where it first touched, (900, 300).
TEST_F(controls_test, finger_slid_from_the_right_half_spawns_where_it_crosses) {
    run(at("press", 900, 300) + "step\n" + at("move", 700, 320) + "step");
    EXPECT_EQ(ring(), nullptr);
    run(at("move", 600, 340) + "step");
    ASSERT_NE(ring(), nullptr);
    EXPECT_DOUBLE_EQ(ring()->x, 600);
    EXPECT_DOUBLE_EQ(ring()->y, 340);
}

TEST_F(controls_test, knob_offset_is_clamped_and_sets_flags_outside_the_dead_zone) {
    // Offsets are from the centre, with y growing downwards, so dy 21 means down. Each axis needs
    // more than 20 pixels to set its flag, and the knob stays within 54 of the centre. An offset
    // of (40, -40) is 56.569 long and is scaled by 54 / 56.569 to 38.1838 on each axis. (15, -300)
    // shrinks to (2.6966, -53.9326), where x is too small for a side flag, so only up is set.
    struct {
        real dx, dy;
        real knob_dx, knob_dy;
        const char* flags;
    } cases[] = {
        {20, 0, 20, 0, "----"},     {21, 0, 21, 0, "-R--"},
        {-20, 0, -20, 0, "----"},   {-21, 0, -21, 0, "L---"},
        {0, 20, 0, 20, "----"},     {0, 21, 0, 21, "---D"},
        {0, -21, 0, -21, "--U-"},   {200, 0, 54, 0, "-R--"},
        {0, 54, 0, 54, "---D"},     {40, -40, 38.1838, -38.1838, "-RU-"},
        {-30, 30, -30, 30, "L--D"}, {15, -300, 2.6966, -53.9326, "--U-"},
    };
    constexpr real cx = 300, cy = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE("finger at offset (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) +
                     ")");
        run(at("press", cx, cy) + "step");
        ASSERT_NE(knob(), nullptr);
        EXPECT_EQ(flags(), "----") << "the frame that creates the joystick moves nothing";
        run(at("move", cx + c.dx, cy + c.dy) + "step");
        ASSERT_NE(knob(), nullptr);
        // The tolerance is 1e-3 because the table gives its scaled offsets rounded to four
        // decimals.
        EXPECT_NEAR(knob()->x - cx, c.knob_dx, 1e-3);
        EXPECT_NEAR(knob()->y - cy, c.knob_dy, 1e-3);
        EXPECT_EQ(flags(), c.flags);
        run("release\nstep");
        EXPECT_EQ(flags(), "----");
    }
}

TEST_F(controls_test, release_anywhere_ends_the_joystick_and_clears_the_flags) {
    // Held up-right, then dragged over to the right half (the knob stays on the rim) and
    // lifted there.
    run(at("press", 300, 400) + "step\n" + at("move", 360, 340) + "step");
    ASSERT_EQ(flags(), "-RU-");
    // The finger is now at offset (400, -400), the same diagonal as the earlier (60, -60). The
    // flags therefore stay as they were, and the knob is 54 from the centre, although the finger
    // is far beyond the left half.
    run(at("move", 700, 0) + "step");
    ASSERT_NE(knob(), nullptr);
    EXPECT_NEAR(std::hypot(knob()->x - 300, knob()->y - 400), 54, 1e-9);
    EXPECT_EQ(flags(), "-RU-");
    run("release\nstep");
    EXPECT_EQ(flags(), "----");
    EXPECT_EQ(w->count(obj::joystick), 0);
    EXPECT_EQ(w->count(obj::joystick_knob), 0);
    // The flags stay clear while nothing holds the joystick, and a new touch starts afresh.
    run("step 3");
    EXPECT_EQ(flags(), "----");
    run(at("press", 100, 500) + "step");
    ASSERT_NE(ring(), nullptr);
    EXPECT_DOUBLE_EQ(ring()->x, 100);
    EXPECT_DOUBLE_EQ(ring()->y, 500);
}

TEST_F(controls_test, entering_a_fight_room_clears_stale_flags) {
    // The flags are set by hand with no joystick present, so it is the room change that has to
    // clear them, not a release.
    run("set leftMov 1\nset downMov 1\ngoto rm_fight_missions");
    EXPECT_EQ(flags(), "----");
}

TEST_F(controls_test, pause_stops_new_joysticks_but_not_one_already_held) {
    // Three frames rather than one, so a joystick that merely came late would be noticed too.
    run("set pause 1\n" + at("press", 300, 400) + "step 3");
    EXPECT_EQ(ring(), nullptr);
    // The finger is lifted while the pause is still on, so the press after it is a new touch and
    // not the one already refused.
    run("release\nstep\nset pause 0\n" + at("press", 300, 400) + "step");
    ASSERT_NE(ring(), nullptr);
    run("set pause 1\n" + at("move", 500, 400) + "step");
    ASSERT_NE(knob(), nullptr);
    // The finger is 200 pixels to the right of the centre at 300, and the knob stops at the rim:
    // 300 + 54 = 354.
    EXPECT_NEAR(knob()->x, 354, 1e-9);
    EXPECT_EQ(flags(), "-R--");
    run(at("move", 300, 300) + "step");
    EXPECT_EQ(flags(), "--U-");
    run("release\nstep");
    EXPECT_EQ(flags(), "----");
    EXPECT_EQ(ring(), nullptr);
}

TEST_F(controls_test, second_finger_taps_a_key_while_the_first_steers) {
    run(at("press", 300, 400) + "step\n" + at("move", 400, 400) + "step");
    ASSERT_EQ(flags(), "-R--");
    // Another finger on the left half makes no second joystick; one on J presses J.
    run(at("press", 100, 200, 1) + "step");
    EXPECT_EQ(w->count(obj::joystick), 1);
    EXPECT_DOUBLE_EQ(ring()->x, 300);
    // Finger 1 is lifted from the left half first, then put down at (1040, 650), inside the J
    // rectangle. Finger 0 has held the joystick all along.
    run("release 1\nstep\n" + at("press", 1040, 650, 1) + "step");
    EXPECT_TRUE(w->input().key_pressed(game::key_attack));
    EXPECT_EQ(flags(), "-R--");
    EXPECT_NEAR(knob()->x, 354, 1e-9);
    run("release 1\nstep");
    EXPECT_TRUE(w->input().key_released(game::key_attack));
    EXPECT_EQ(flags(), "-R--") << "lifting the other finger leaves the joystick alone";
    EXPECT_NE(ring(), nullptr);
}

TEST_F(controls_test, on_screen_keys_act_as_j_k_and_l_inside_their_rectangles) {
    // The rows probe the edges of three squares of 100 by 100 pixels whose left and top edges
    // belong to them and whose right and bottom edges do not. J starts at (990, 600), so (1089,
    // 699) still hits it while x 1090 falls in the gap before K at 1140. L starts at (1065, 500).
    struct {
        real x, y;
        int code; // -1: no key
    } cases[] = {
        {990, 600, game::key_attack},
        {1089, 699, game::key_attack},
        {1090, 650, -1},
        {1140, 600, game::key_heavy},
        {1239, 699, game::key_heavy},
        {1240, 650, -1},
        {1065, 500, game::key_block},
        {1164, 599, game::key_block},
        {1115, 499, -1},
        {989, 650, -1},
    };
    const int codes[] = {game::key_attack, game::key_heavy, game::key_block};
    for (const auto& c : cases) {
        SCOPED_TRACE("touch at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        run(at("press", c.x, c.y) + "step");
        // All three keys are checked for each touch, so one that also set a neighbour would fail.
        // A code of -1 equals none of them, which makes every expectation false for a miss.
        for (int k : codes) {
            EXPECT_EQ(w->input().key_pressed(k), k == c.code) << "key " << k;
            EXPECT_EQ(w->input().key_down(k), k == c.code) << "key " << k;
        }
        // One frame later, with the finger still down, the key counts as held but no longer as
        // newly pressed.
        run("step");
        for (int k : codes) {
            EXPECT_FALSE(w->input().key_pressed(k)) << "one touch, one press of key " << k;
            EXPECT_EQ(w->input().key_down(k), k == c.code) << "key " << k;
        }
        run("release\nstep");
        for (int k : codes) {
            EXPECT_EQ(w->input().key_released(k), k == c.code) << "key " << k;
            EXPECT_FALSE(w->input().key_down(k)) << "key " << k;
        }
    }
}

TEST_F(controls_test, later_fights_reuse_the_keys) {
    // SetUp has already entered a fight room and this enters two more, so keys added anew each
    // time would number nine instead of three.
    run("goto rm_menu\ngoto rm_fight_missions\ngoto rm_fight_training");
    EXPECT_EQ(w->input().virtual_keys().size(), 3u);
    EXPECT_EQ(w->gui_width(), 1280);
    EXPECT_EQ(w->gui_height(), 720);
    run(at("press", 1100, 550) + "step");
    EXPECT_TRUE(w->input().key_pressed(game::key_block));
}

// The on-screen buttons drive the fighter just as the keyboard's J, K and L.
TEST_F(controls_test, touching_a_button_starts_its_move) {
    struct {
        const char* what;
        real x, y;
        const char* key;
    } cases[] = {
        {"J attacks", 1040, 650, "J"},
        {"K heavy-attacks", 1190, 650, "K"},
        {"L blocks", 1115, 550, "L"},
    };
    for (const auto& c : cases) {
        // The same move is started by touch and by keyboard and judged by the same checks, so the
        // two ways in cannot drift apart.
        for (bool touch : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (touch ? " (touch)" : " (keyboard)"));
            // The room is entered again for each run, so no attack or cooldown from the run before
            // is left over.
            run("set character_selected 1\ngoto rm_fight_training\nstep 5");
            game::fighter* f = player();
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(f->in(f->stay));
            // at() brings its own line break, while the keyboard line needs one added before
            // "step".
            run((touch ? at("press", c.x, c.y) : "key down " + std::string(c.key) + "\n") + "step");
            const real expected = c.key[0] == 'J'   ? f->attack1
                                  : c.key[0] == 'K' ? f->hard
                                                    : f->block;
            EXPECT_TRUE(f->in(expected)) << "shows sprite " << f->sprite;
            if (c.key[0] == 'L')
                EXPECT_EQ(f->blocking, 1);
            else
                EXPECT_EQ(f->attacking, 1);
            // The key or finger is let go before the next case; a held L would otherwise go on
            // blocking.
            run(touch ? "release\nstep" : "key up " + std::string(c.key) + "\nstep");
        }
    }
}

} // namespace
