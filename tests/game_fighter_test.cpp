// The player fighter on the arena: landing, running, jumping, blocking, charging, the combo
// chain and its cooldown, air attacks, and the way back up from a hurt or a knock-down.
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/fighters/fighter.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;
using game::fighter;
using game::roster;

// Common ground for the fighter tests: enter() gives a fighter at rest at x 205, the movement
// flags and key lines drive it, and until() counts frames. Because tap() and until() both step the
// world, the exact frame counts below have to include the frames those helpers use.
class fighter_test : public test::game_fixture {
protected:
    // Enters the training fight with fighter n and lets it come to rest on the floor.
    fighter& enter(int n) {
        run("set character_selected " + std::to_string(n) +
            "\nset background_selected 3\ngoto rm_fight_training");
        fighter* f = player();
        EXPECT_NE(f, nullptr) << "no player fighter for choice " << n;
        // ASSERT macros need a function returning void, so a helper that returns a reference
        // throws instead, which ends the test as failed.
        if (!f) throw std::runtime_error("no player fighter");
        until([&] { return f->settled() && f->in(f->stay); }, 60);
        // Called only to take away the sounds made on the way to the floor, so that a later call
        // gives those of the test itself.
        sounds();
        return *f;
    }
    // Steps until pred holds (checked after each frame); the number of frames taken, or -1.
    int until(const std::function<bool()>& pred, int max = 200) {
        // Steps first and checks afterwards, so the count starts at 1, and a condition that
        // already holds still costs one frame.
        for (int k = 1; k <= max; ++k) {
            step();
            if (pred()) return k;
        }
        return -1;
    }
    // A key pressed and released within one frame: one press.
    void tap(const char* key) {
        // Press and release both reach the same frame, so a tap takes exactly one frame and the
        // key is not held afterwards.
        run(std::string("key down ") + key + "\nkey up " + key + "\nstep 1");
    }
    // Sets a movement flag directly, without a joystick. It stays set over the following steps
    // until the test clears it.
    void set_flag(const char* name, int v) { global(name) = v; }
    // The fighter keeps its animations as sprite numbers in real fields, hence the cast.
    int frames_of(real anim) const { return w->assets().sprite(static_cast<int>(anim))->frames; }
    // Frames an animation lasts at the fighter's frame speed.
    int frames_long(const fighter& f, real anim) const {
        // Rounded up, since a part of a frame still takes a whole one: 7 pictures at 0.4 are 17.5
        // and last 18 frames. The small amount taken off keeps a quotient that should be whole
        // from being rounded up to one more.
        return static_cast<int>(std::ceil(frames_of(anim) / f.img_speed - 1e-9));
    }
    real floor_top() const { return find(obj::floor)->bbox().top; }
    int shown(const fighter& f) const {
        // The picture is the whole part of the frame position, so 2.4 shows picture 2. The
        // tolerance lets a position that rounding left just under a whole number count as that
        // number.
        return static_cast<int>(std::floor(f.frame + engine::frame_tolerance));
    }
};

TEST_F(fighter_test, EveryFighterLandsFromItsCreationPointAndStands) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(roster(n).name);
        run("set character_selected " + std::to_string(n) + "\ngoto rm_fight_training");
        fighter* f = player();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->object(), roster(n).object);
        // Remembered across frames, because land is already over by the time the fighter stands.
        bool landed = false;
        const int k = until(
            [&] {
                landed = landed || f->in(f->land);
                return f->settled() && f->in(f->stay);
            },
            60);
        ASSERT_GT(k, 0) << "never came to rest";
        // y grows downwards, so standing means that the bottom of the box meets the top of the
        // floor.
        EXPECT_DOUBLE_EQ(f->bbox().bottom, floor_top());
        EXPECT_DOUBLE_EQ(f->x, 205);
        EXPECT_EQ(f->facing, 1);
        EXPECT_DOUBLE_EQ(f->frame_speed, n == 3 ? 0.5 : 0.4);
        // Fighter 4 starts 50 pixels up and comes down through its landing.
        EXPECT_EQ(landed, roster(n).create_y < 700);
        EXPECT_EQ(f->hurting, 0);
        EXPECT_EQ(global("jumps"), 0);
    }
}

TEST_F(fighter_test, RunsFifteenPixelsAFrameAndTurns) {
    fighter& f = enter(1);
    set_flag("rightMov", 1);
    step();
    // From 205 one step right gives 220; the two steps left afterwards give 220 - 30 = 190.
    EXPECT_DOUBLE_EQ(f.x, 220);
    EXPECT_EQ(f.facing, 1);
    EXPECT_TRUE(f.in(f.run));
    set_flag("rightMov", 0);
    set_flag("leftMov", 1);
    step(2);
    EXPECT_DOUBLE_EQ(f.x, 190);
    EXPECT_EQ(f.facing, -1);
    EXPECT_TRUE(f.in(f.run));
    set_flag("leftMov", 0);
    step();
    // The stand animation returns on the first frame without a flag, and the fighter does not
    // slide on.
    EXPECT_TRUE(f.in(f.stay));
    EXPECT_DOUBLE_EQ(f.x, 190);
}

TEST_F(fighter_test, AWallInTheRunStepRefusesTheWholeRun) {
    fighter& f = enter(2);
    // Facing right, with a wall 10 pixels beyond its box on the left: one run step would reach it.
    engine::instance* wall = w->create(obj::wall, 0, 0);
    ASSERT_NE(wall, nullptr);
    // The wall is moved by the difference between the two boxes, not set to a position, since a
    // box need not start at its instance's x and y. Its right edge ends 10 pixels from the
    // fighter, which a step of 15 would overrun by 5.
    wall->y += f.bbox().top - wall->bbox().top;
    wall->x += f.bbox().left - 10 - wall->bbox().right;
    // The wall must be clear of the fighter at the start, or the test would be about being stuck
    // and not about a refused step.
    ASSERT_FALSE(w->overlapping(f, *wall));
    const int sprite_before = f.sprite;
    set_flag("leftMov", 1);
    step(3);
    EXPECT_DOUBLE_EQ(f.x, 205);
    EXPECT_EQ(f.facing, 1) << "a refused run must not turn the fighter";
    // Not even the run animation starts when the step is refused.
    EXPECT_EQ(f.sprite, sprite_before);
    // The other way is free.
    set_flag("leftMov", 0);
    set_flag("rightMov", 1);
    step();
    EXPECT_DOUBLE_EQ(f.x, 220);
}

TEST_F(fighter_test, TheArenaWallsKeepTheRunningBodyOnScreen) {
    fighter& f = enter(5);
    set_flag("leftMov", 1);
    // 40 steps of 15 would cover 600 pixels, far more than the 205 to the left edge, so the
    // fighter is sure to meet the wall. As a step is taken whole or not at all, it may stop short
    // of the edge, but by less than one step.
    step(40);
    EXPECT_GE(f.bbox().left, 0);
    EXPECT_LT(f.bbox().left, f.xspeed);
    set_flag("leftMov", 0);
    set_flag("rightMov", 1);
    // The way back could cover 1800 pixels, more than the whole room.
    step(120);
    EXPECT_LE(f.bbox().right, w->room_width());
    EXPECT_GT(f.bbox().right, w->room_width() - f.xspeed);
}

TEST_F(fighter_test, RoomClampPutsAFighterOutsideBackOnTheEdge) {
    fighter& f = enter(1);
    struct row {
        real from, to;
    };
    // The clamp acts on x itself and not on the box: -100 becomes 0, 1500 becomes 1280, and 640 is
    // left alone. No movement flag is set, so running plays no part.
    for (row r : {row{-100, 0}, row{1500, 1280}, row{640, 640}}) {
        f.x = r.from;
        step();
        EXPECT_DOUBLE_EQ(f.x, r.to) << "from " << r.from;
    }
}

TEST_F(fighter_test, AJumpRisesOnFrameOneFallsOnFrameTwoAndCounts) {
    fighter& f = enter(3);
    set_flag("upMov", 1);
    step();
    // Cleared after one frame, because a flag still up near the floor would start another jump.
    set_flag("upMov", 0);
    EXPECT_TRUE(f.in(f.jump));
    // Negative is upwards, as y grows downwards.
    EXPECT_DOUBLE_EQ(f.vspeed, -30);
    EXPECT_EQ(global("jumps"), 1);
    const auto s = sounds();
    EXPECT_NE(std::find(s.begin(), s.end(), "sfx_jump"), s.end());

    int rising = 0, falling = 0;
    // Moving in the air: the run rule steers without changing the animation.
    set_flag("rightMov", 1);
    const int k = until(
        [&] {
            // Leaving jump ends the count, so the landing frame is neither rising nor falling.
            if (!f.in(f.jump)) return true;
            if (f.vspeed < 0) {
                ++rising;
                EXPECT_EQ(shown(f), 1) << "rising at vspeed " << f.vspeed;
            } else {
                ++falling;
                EXPECT_EQ(shown(f), 2) << "falling at vspeed " << f.vspeed;
            }
            return false;
        },
        60);
    ASSERT_GT(k, 0);
    EXPECT_GT(rising, 15);
    EXPECT_GT(falling, 15);
    EXPECT_TRUE(f.in(f.land));
    EXPECT_DOUBLE_EQ(f.bbox().bottom, floor_top());
    // The landing frame is counted in k and also moves the fighter 15 pixels.
    EXPECT_DOUBLE_EQ(f.x, 205 + 15.0 * k) << "15 pixels a frame in the air";
    EXPECT_EQ(global("jumps"), 1);
}

TEST_F(fighter_test, UpHeldJumpsAgainAndEveryJumpCounts) {
    fighter& f = enter(4);
    set_flag("upMov", 1);
    int take_offs = 0;
    real before = f.vspeed;
    for (int k = 0; k < 130; ++k) {
        step();
        // A take-off shows as the vertical speed turning from zero or more to negative between two
        // frames. Comparing with the previous frame counts each jump once, however long it rises.
        if (before >= 0 && f.vspeed < 0) ++take_offs;
        before = f.vspeed;
        // Back within reach of the floor it goes up again before any landing.
        ASSERT_FALSE(f.in(f.land)) << "frame " << k;
    }
    EXPECT_GE(take_offs, 3);
    // The game's own counter must agree with the take-offs seen from outside.
    EXPECT_EQ(global("jumps"), take_offs);
}

TEST_F(fighter_test, InTheAirOnlyJActsAndNotOnTheTakeOffFrame) {
    fighter& f = enter(1);
    set_flag("upMov", 1);
    // J arrives on the very frame of the take-off: the jump wins and the press is lost, which the
    // five frames after it confirm.
    tap("J");
    set_flag("upMov", 0);
    EXPECT_TRUE(f.in(f.jump));
    EXPECT_EQ(f.attacking, 0);
    step(5);
    EXPECT_EQ(f.attacking, 0) << "a press is not remembered";
    tap("K");
    EXPECT_EQ(f.attacking, 0) << "no heavy attack in the air";
    tap("J");
    EXPECT_TRUE(f.in(f.airattk));
    EXPECT_EQ(f.attacking, 1);
    EXPECT_DOUBLE_EQ(f.x, 205) << "no lunge in the air";
    // Timer 2 is what ends attacking for an air attack, independently of the animation, as the
    // tests of air attacks further down rely on.
    EXPECT_EQ(f.timers[2], 14);
}

TEST_F(fighter_test, HoldingLBlocksAndCountsEveryFrame) {
    fighter& f = enter(6);
    run("key down L");
    for (int k = 1; k <= 12; ++k) {
        step();
        ASSERT_EQ(f.blocking, 1) << "frame " << k;
        ASSERT_TRUE(f.in(f.block)) << "frame " << k;
        ASSERT_EQ(shown(f), 0) << "the pose is held on its first frame";
        // The counter rises once for each blocked frame, not once for each press.
        ASSERT_EQ(global("blocks"), k);
    }
    // Blocking holds the fighter in place.
    set_flag("rightMov", 1);
    set_flag("upMov", 1);
    // The thirteenth blocked frame: both movement flags are up, yet the fighter neither runs nor
    // jumps.
    step();
    EXPECT_DOUBLE_EQ(f.x, 205);
    EXPECT_EQ(global("jumps"), 0);
    set_flag("rightMov", 0);
    set_flag("upMov", 0);
    run("key up L\nstep 1");
    EXPECT_EQ(f.blocking, 0);
    EXPECT_TRUE(f.in(f.block)) << "the release frame still shows the block";
    step();
    EXPECT_TRUE(f.in(f.stay));
    // Twelve frames in the loop and one with the flags up; the release frame adds none.
    EXPECT_EQ(global("blocks"), 13);
}

TEST_F(fighter_test, LWithDownAloneBlocksOneFrameThenCharges) {
    fighter& f = enter(2);
    set_flag("downMov", 1);
    // Both things happen in this single frame: the block is counted, and the charge already takes
    // over the animation with its first point.
    run("key down L\nstep 1");
    EXPECT_EQ(f.blocking, 1);
    EXPECT_EQ(global("blocks"), 1);
    EXPECT_TRUE(f.in(f.chakra));
    EXPECT_EQ(f.chackraup, 1);
    EXPECT_EQ(f.chackra, 1);
    // L is still held, but the charge has the upper hand: blocks stays at 1 while the charge gains
    // one point a frame, from 1 to 4.
    step(3);
    EXPECT_EQ(f.blocking, 0);
    EXPECT_EQ(global("blocks"), 1);
    EXPECT_TRUE(f.in(f.chakra));
    EXPECT_EQ(f.chackra, 4);
}

TEST_F(fighter_test, ChargingStopsAtOneHundredAndEndsWithDown) {
    fighter& f = enter(5);
    set_flag("downMov", 1);
    // One point a frame would give 130, so the value shows the upper limit of 100.
    step(130);
    EXPECT_EQ(f.chackra, 100);
    EXPECT_TRUE(f.in(f.chakra));
    EXPECT_DOUBLE_EQ(f.x, 205);
    // Down with a side is no charge: the fighter runs.
    set_flag("rightMov", 1);
    // The charge is dropped on this frame, and the run animation is checked one frame later.
    step();
    EXPECT_EQ(f.chackraup, 0);
    step();
    EXPECT_TRUE(f.in(f.run));
    EXPECT_EQ(f.chackra, 100);
}

// J to start, J twice during attack1 and once during attack2.
TEST_F(fighter_test, TheComboChainPlaysItsLinksWithLungesThenCoolsDown) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(roster(n).name);
        fighter& f = enter(n);
        const real x0 = f.x;
        // The attack sprites in the order they showed. A sprite is added only when it differs from
        // the last one, so a link that lasts many frames appears once.
        std::vector<int> links;
        auto note = [&] {
            if ((f.in(f.attack1) || f.in(f.attack2) || f.in(f.attack3)) &&
                (links.empty() || links.back() != f.sprite))
                links.push_back(f.sprite);
        };
        tap("J");
        note();
        tap("J");
        note();
        // A further press during attack1 must not queue a further link: the expected list has
        // attack2 just once.
        tap("J");
        note();
        ASSERT_GT(until([&] { note(); return f.in(f.attack2); }, 40), 0);
        // Queues attack3 for the fighters that have one; for the others the chain must end after
        // attack2 in spite of the press.
        tap("J");
        note();
        ASSERT_GT(until([&] { note(); return f.in(f.stay); }, 80), 0);

        std::vector<int> expected{static_cast<int>(f.attack1), static_cast<int>(f.attack2)};
        if (roster(n).has_attack3) expected.push_back(static_cast<int>(f.attack3));
        EXPECT_EQ(links, expected);
        // Each link lunges 30 pixels, so three links end at 205 + 90 = 295 and two at 265.
        EXPECT_DOUBLE_EQ(f.x, x0 + 30.0 * expected.size());
        EXPECT_EQ(f.attacking, 0);
        EXPECT_EQ(f.next, 0);
        const auto s = sounds();
        EXPECT_EQ(std::count(s.begin(), s.end(), "sfx_" + std::string(roster(n).name) + "_attack"),
                  static_cast<long>(expected.size()));

        // Eight frames of cooldown: J is refused, running works.
        EXPECT_EQ(f.can_attack, 0);
        // The refused tap takes one frame and the run below another. They are the two added to k,
        // which must therefore be 6 to make eight.
        tap("J");
        EXPECT_FALSE(f.in(f.attack1));
        set_flag("rightMov", 1);
        step();
        set_flag("rightMov", 0);
        EXPECT_TRUE(f.in(f.run));
        // Two frames have passed since the last link ended.
        const int k = until([&] { return f.can_attack == 1; }, 20);
        EXPECT_EQ(k + 2, 8);
        tap("J");
        EXPECT_TRUE(f.in(f.attack1));
    }
}

// A link with nothing queued, and the heavy attack whatever is pressed, end in the cooldown.
TEST_F(fighter_test, ALinkWithNothingQueuedAndTheHeavyAttackEndInTheCooldown) {
    struct row {
        const char* start;
        const char* during; // pressed on the attack's second frame, or nullptr
        // A pointer to a member, so one row can name an animation whose sprite number differs from
        // fighter to fighter; f.*r.anim reads it.
        real fighter::*anim;
    };
    for (row r : {row{"J", nullptr, &fighter::attack1}, row{"K", "J", &fighter::hard},
                  row{"K", "K", &fighter::hard}}) {
        SCOPED_TRACE(std::string(r.start) + (r.during ? r.during : ""));
        fighter& f = enter(4);
        tap(r.start);
        EXPECT_TRUE(f.in(f.*r.anim));
        // One lunge of 30 pixels from 205. The same value after the attack shows that the press
        // during it started no second one.
        EXPECT_DOUBLE_EQ(f.x, 235);
        EXPECT_EQ(f.attacking, 1);
        // One frame passes either way, so the count below holds for all three rows.
        if (r.during) tap(r.during);
        else step();
        const int k = until([&] { return !f.in(f.*r.anim); }, 60);
        // The frame of the first tap and the one just above are not in k, hence the 2.
        EXPECT_EQ(k + 2, frames_long(f, f.*r.anim)) << "the link lasts its animation";
        EXPECT_TRUE(f.in(f.stay));
        EXPECT_DOUBLE_EQ(f.x, 235);
        EXPECT_EQ(f.attacking, 0);
        EXPECT_EQ(f.can_attack, 0);
        // The cooldown timer has been set to its full 8 on the frame the attack ends.
        EXPECT_EQ(f.timers[1], 8);
    }
}

TEST_F(fighter_test, AttackKeysFromABlock) {
    struct row {
        const char* key;
        real fighter::*anim;
        // The heavy attack ends the block at once, while J starts its attack and leaves blocking
        // at 1.
        real blocking_after;
    };
    for (row r : {row{"K", &fighter::hard, 0}, row{"J", &fighter::attack1, 1}}) {
        SCOPED_TRACE(r.key);
        fighter& f = enter(1);
        run("key down L\nstep 3");
        ASSERT_EQ(f.blocking, 1);
        tap(r.key);
        EXPECT_TRUE(f.in(f.*r.anim));
        EXPECT_EQ(f.blocking, r.blocking_after);
        EXPECT_EQ(f.attacking, 1);
        EXPECT_DOUBLE_EQ(f.x, 235);
        // Let go before the next row: enter() waits for the fighter to stand, which a held L would
        // keep from happening.
        run("key up L");
    }
}

TEST_F(fighter_test, AnAirAttackEndedByTheLandingShowsLandWithNoCooldown) {
    fighter& f = enter(2);
    set_flag("upMov", 1);
    step();
    set_flag("upMov", 0);
    // Late in the fall, so the floor comes before the attack's end.
    ASSERT_GT(until([&] { return f.vspeed >= 24; }, 60), 0);
    tap("J");
    ASSERT_TRUE(f.in(f.airattk));
    // The floor ends the attack animation here. An attack that ran to its end in the air would
    // show jump instead, as the next test has it.
    ASSERT_GT(until([&] { return !f.in(f.airattk); }, 20), 0);
    EXPECT_TRUE(f.in(f.land));
    EXPECT_EQ(f.attacking, 1) << "held until timer 2 or the end of land";
    ASSERT_GT(until([&] { return f.attacking == 0; }, 20), 0);
    step();
    EXPECT_TRUE(f.in(f.stay));
    EXPECT_EQ(f.can_attack, 1);
    // -1 is a timer that is not running: no cooldown was started, so J is free again at once.
    EXPECT_EQ(f.timers[1], -1);
}

TEST_F(fighter_test, AnAirAttackRunsToItsEndAndShowsJump) {
    fighter& f = enter(3);
    set_flag("upMov", 1);
    step();
    set_flag("upMov", 0);
    // Early in the rise, so there is time for the whole attack before the floor comes.
    step(2);
    tap("J");
    ASSERT_TRUE(f.in(f.airattk));
    ASSERT_GT(until([&] { return !f.in(f.airattk); }, 40), 0);
    EXPECT_TRUE(f.in(f.jump));
    // Gravity is 0 on the floor, so a positive value proves the fighter is still in the air.
    EXPECT_GT(f.gravity, 0);
    // Once timer 2 ends it, the next air attack may start in the same jump.
    ASSERT_GT(until([&] { return f.attacking == 0; }, 20), 0);
    tap("J");
    EXPECT_TRUE(f.in(f.airattk));
}

TEST_F(fighter_test, AHurtHoldsTheFighterUntilItsRecovery) {
    fighter& f = enter(1);
    // The hurt is made by hand, without an opponent: fighter 1 answers to the name tavirel in
    // driver lines. Timer 3 is the one that ends it.
    run("set tavirel.hurting 1\nset tavirel.sprite spr_tavirel_hurt1\nset tavirel.timer3 30");
    set_flag("rightMov", 1);
    // Of the 30 frames on timer 3, this takes 28 and the tap the 29th. On the 30th the timer runs
    // out before movement is worked out, so the held right flag moves the fighter in that same
    // frame, from 205 to 220.
    step(28);
    EXPECT_DOUBLE_EQ(f.x, 205);
    EXPECT_TRUE(f.in(f.hurt1));
    tap("J");
    EXPECT_EQ(f.attacking, 0) << "no attack while hurting";
    EXPECT_DOUBLE_EQ(f.x, 205);
    step(); // timer 3 runs out before the step
    EXPECT_EQ(f.hurting, 0);
    EXPECT_DOUBLE_EQ(f.x, 220);
}

// A hit leaves attacking and next alone, and the chain rule asks attacking, not the animation.
TEST_F(fighter_test, AHurtDuringAnAttackStillChains) {
    fighter& f = enter(1);
    tap("J");
    tap("J"); // attack2 queued
    run("set tavirel.hurting 1\nset tavirel.sprite spr_tavirel_hurt1\nset tavirel.frame 0\n"
        "set tavirel.timer3 30");
    ASSERT_GT(until([&] { return !f.in(f.hurt1); }, 20), 0);
    EXPECT_TRUE(f.in(f.attack2)) << "the queued link starts at the hurt's end";
    // One lunge from each link: 205 + 30 + 30.
    EXPECT_DOUBLE_EQ(f.x, 265);
    // Timer 3 is still running, so the queued attack plays while the fighter counts as hurt.
    EXPECT_EQ(f.hurting, 1);
    EXPECT_EQ(f.next, 0);
}

TEST_F(fighter_test, TheRecoveryRunningOutInALinkCutsItToStayAndTheCooldownFollows) {
    fighter& f = enter(1);
    tap("J");
    // Timer 3 runs out on the second step, in the middle of attack1. It changes the animation to
    // stay and clears hurting, but does not touch attacking.
    run("set tavirel.hurting 1\nset tavirel.timer3 2\nstep 2");
    EXPECT_TRUE(f.in(f.stay));
    EXPECT_EQ(f.attacking, 1);
    EXPECT_EQ(f.hurting, 0);
    EXPECT_EQ(f.can_attack, 1);
    // With attacking still 1, the end of the stay animation is handled as the end of a link:
    // attacking is cleared and the cooldown begins, although no attack was showing.
    ASSERT_GT(until([&] { return f.can_attack == 0; }, 40), 0) << "the end of that stay";
    EXPECT_EQ(f.attacking, 0);
    EXPECT_TRUE(f.in(f.stay));
}

// Timer 4 runs before timer 3: lying with both running out, the get-up starts and the hurt
// recovery cuts it to stay at once.
TEST_F(fighter_test, GetUpAndRecoveryInTheSameFrame) {
    fighter& f = enter(1);
    run("set tavirel.hurting 1\nset tavirel.sprite spr_tavirel_lay\nset tavirel.timer3 4\n"
        "set tavirel.timer4 4\nstep 4");
    EXPECT_TRUE(f.in(f.stay));
    EXPECT_EQ(f.hurting, 0);
}

TEST_F(fighter_test, AKnockDownOnTheFloorLiesGetsUpAndStands) {
    fighter& f = enter(1);
    run("set tavirel.hurting 1\nset tavirel.sprite spr_tavirel_fall\nset tavirel.frame 0\n"
        "set tavirel.timer3 30");
    // Starts with the fall just set, so the list holds the whole way from there, one entry for
    // each change of animation.
    std::vector<int> seen{f.sprite};
    const int k = until(
        [&] {
            if (seen.back() != f.sprite) seen.push_back(f.sprite);
            if (f.in(f.fall) || f.in(f.lay)) {
                EXPECT_EQ(f.hurting, 1);
            }
            return f.in(f.stay);
        },
        200);
    ASSERT_GT(k, 0);
    const std::vector<int> expected{static_cast<int>(f.fall), static_cast<int>(f.lay),
                                    static_cast<int>(f.getup), static_cast<int>(f.stay)};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(f.hurting, 0);
    EXPECT_DOUBLE_EQ(f.bbox().bottom, floor_top());
}

// The landing turns the lying fighter into land and clears hurting; the get-up comes when
// timer 4 next runs out on the floor, whatever the fighter does then.
TEST_F(fighter_test, AFallEndingInTheAirLiesOnAndGetsUpOnTheFloor) {
    for (bool attack_after_landing : {false, true}) {
        SCOPED_TRACE(attack_after_landing ? "attacking on the floor" : "idle on the floor");
        fighter& f = enter(1);
        set_flag("upMov", 1);
        step();
        set_flag("upMov", 0);
        // The fall is set one frame after the take-off, which leaves nearly the whole jump for it
        // to end in the air.
        run("set tavirel.hurting 1\nset tavirel.sprite spr_tavirel_fall\nset tavirel.frame 0\n"
            "set tavirel.timer3 30");
        ASSERT_LT(frames_long(f, f.fall), 35) << "the fall must end before the jump comes down";
        std::vector<int> seen{f.sprite};
        bool lay_in_air = false;
        ASSERT_GT(until(
                      [&] {
                          if (seen.back() != f.sprite) seen.push_back(f.sprite);
                          // Latched during the flight, because by the end of the loop the landing
                          // has already replaced lay.
                          lay_in_air = lay_in_air || (f.in(f.lay) && f.gravity != 0);
                          // Gravity returning to 0 marks the landing.
                          return f.gravity == 0;
                      },
                      80),
                  0);
        const std::vector<int> expected{static_cast<int>(f.fall), static_cast<int>(f.lay),
                                        static_cast<int>(f.land)};
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(lay_in_air);
        EXPECT_EQ(f.hurting, 0);
        // The landing cleared hurting and the animation but did not stop timer 4, so it still runs
        // out later, on the floor.
        EXPECT_NE(f.timers[4], -1) << "the get-up is still to come";
        if (attack_after_landing) {
            tap("J");
            ASSERT_TRUE(f.in(f.attack1));
            // The get-up replaces the attack animation but leaves attacking at 1; it is cleared by
            // the time the get-up has ended.
            ASSERT_GT(until([&] { return f.in(f.getup); }, 11), 0) << "timer 4 cuts the attack";
            EXPECT_EQ(f.attacking, 1);
            ASSERT_GT(until([&] { return !f.in(f.getup); }, 40), 0);
            EXPECT_TRUE(f.in(f.stay));
            EXPECT_EQ(f.attacking, 0);
            EXPECT_EQ(f.can_attack, 1) << "the get-up's end is no link's end";
        } else {
            // Standing idle, the stand rule shows stay again in the get-up's own frame.
            ASSERT_GT(until([&] { return f.timers[4] == -1; }, 11), 0);
            EXPECT_TRUE(f.in(f.stay));
        }
    }
}

TEST_F(fighter_test, AKnockDownThatLandsInItsFallShowsLandAndCanMoveAtOnce) {
    fighter& f = enter(6);
    set_flag("upMov", 1);
    step();
    set_flag("upMov", 0);
    // Late in the descent, so the floor is reached before the fall animation ends and the fighter
    // never gets to lie.
    ASSERT_GT(until([&] { return f.vspeed >= 24; }, 60), 0);
    // Fighter 6 goes by the name ruvo in driver lines.
    run("set ruvo.hurting 1\nset ruvo.sprite spr_ruvo_fall\nset ruvo.frame 0\nset ruvo.timer3 30");
    ASSERT_GT(until([&] { return f.gravity == 0; }, 20), 0);
    EXPECT_TRUE(f.in(f.land));
    EXPECT_EQ(f.hurting, 0);
    set_flag("rightMov", 1);
    // Timer 3 was set to 30 and has not had time to run out, so it is the landing that cleared
    // hurting and lets the fighter run.
    step();
    EXPECT_DOUBLE_EQ(f.x, 220);
}

TEST_F(fighter_test, PauseStopsAttacksAndBlocksButNotRunning) {
    fighter& f = enter(1);
    global("pause") = 1;
    tap("J");
    EXPECT_EQ(f.attacking, 0);
    // L is held for two frames, so a block that began only on the second one would be caught as
    // well.
    run("key down L\nstep 2\nkey up L");
    EXPECT_EQ(f.blocking, 0);
    EXPECT_EQ(global("blocks"), 0);
    // The movement flags are still obeyed during the pause: one step takes the fighter from 205 to
    // 220.
    set_flag("rightMov", 1);
    step();
    EXPECT_DOUBLE_EQ(f.x, 220);
}

} // namespace
