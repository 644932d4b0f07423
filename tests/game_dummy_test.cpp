/*
 * Tests the training dummy: the random choice among six looks, the drop to the floor, turning
 * towards the player, and the way through hurt, fall, lying and getting up. The tests put it in a
 * state by writing its sprite, hurting flag and timers, then step and note the frame at which the
 * animation changes. Timer 3 ends a hurt and timer 4 ends lying, so a test that wants a state to
 * last sets its timer high enough. fight_with_look() replaces the randomly drawn look with a known
 * one wherever the speed or pose matters.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/assets/objects.hpp"
#include "game/opponents/dummy.hpp"
#include "support/game_fixture.hpp"

namespace {

using game::training_dummy;

struct dummy_test : test::game_fixture {
    training_dummy* dummy() const { return find_as<training_dummy>(obj::enemy_training); }
    // A training fight with fighter 1, the dummy on the floor and given look k.
    void fight_with_look(int k) {
        // Thirty frames give the dummy time to drop and land before a test changes it.
        run("set character_selected 1\ngoto rm_fight_training\nstep 30");
        ASSERT_NE(dummy(), nullptr);
        dummy()->apply_look(k);
        // The room start has already copied the speed of the randomly drawn look, so after another
        // look is applied the running speed must be set again by hand.
        dummy()->frame_speed = dummy()->img_speed;
    }
};

TEST_F(dummy_test, each_look_comes_up_evenly_and_turns_the_right_portrait) {
    std::map<int, int> looks;
    const int runs = 600;
    for (int seed = 1; seed <= runs; ++seed) {
        // Seeded before the room is entered, because the look is drawn when the dummy is created.
        // Fixed seeds also make the counts below the same on each run.
        w->rng().set_fixed_seed(seed);
        run("set character_selected 2\ngoto rm_fight_training");
        ASSERT_NE(dummy(), nullptr);
        const int look = static_cast<int>(dummy()->characterselect);
        // An entry appears only when its look first comes up, so the size check after the loop
        // notices a look that was never drawn.
        looks[look]++;
        EXPECT_EQ(find(obj::right_health)->frame, look) << "seed " << seed;
        EXPECT_EQ(global("characterobj"), obj::orlemko);
        // The first pain voice is 6 for look 0 and 31 for look 5, five apart from one look to the
        // next.
        EXPECT_EQ(dummy()->sfx_hurt1, 5 * (look + 1) + 1); // the look's own pain voices
    }
    ASSERT_EQ(looks.size(), 6u);
    // 600 runs over six looks give 100 each on average; 70 to 130 is accepted.
    for (auto [look, n] : looks) EXPECT_NEAR(n, runs / 6, 30) << "look " << look;
}

TEST_F(dummy_test, the_slow_looks_run_at_their_own_frame_speed) {
    struct row {
        int look;
        double speed;
    } rows[] = {{0, 0.4}, {1, 0.4}, {2, 0.3}, {3, 0.4}, {4, 0.4}, {5, 0.3}};
    for (const auto& r : rows) {
        run("goto rm_fight_training");
        dummy()->apply_look(r.look);
        EXPECT_EQ(dummy()->img_speed, r.speed) << r.look;
    }
    // the room start gives the speed of the look drawn at creation
    run("goto rm_fight_training");
    EXPECT_EQ(dummy()->frame_speed, dummy()->img_speed);
}

TEST_F(dummy_test, it_drops_onto_the_floor_and_stands) {
    run("set character_selected 1\ngoto rm_fight_training\nstep");
    EXPECT_TRUE(dummy()->in(dummy()->jump));
    // no jump frames of its own: set to 2 while it drops, then the frame's animation step
    EXPECT_NEAR(dummy()->frame, 2 + dummy()->frame_speed, 1e-9);
    step();
    // The frame is put back to 2 on each step of the drop, so the animation step does not add up:
    // the second frame reads the same as the first.
    EXPECT_NEAR(dummy()->frame, 2 + dummy()->frame_speed, 1e-9);
    step(40);
    EXPECT_TRUE(dummy()->in(dummy()->stay));
    EXPECT_EQ(dummy()->bbox().bottom, 700);
    EXPECT_EQ(dummy()->gravity, 0);
}

TEST_F(dummy_test, it_faces_the_player_unless_it_is_down_and_equal_x_faces_right) {
    fight_with_look(0);
    auto* d = dummy();
    auto* p = player();
    ASSERT_NE(p, nullptr);
    // To the left of the dummy, hence the facing of -1; y and the floor play no part in the turn.
    p->x = 200;
    step();
    EXPECT_EQ(d->facing, -1);
    p->x = d->x;
    step();
    EXPECT_EQ(d->facing, 1);
    p->x = 1200;
    d->show(d->lay);
    d->hurting = 1;
    d->facing = -1;
    // Long enough that the dummy is still lying when the next step is checked.
    d->timers[4] = 50;
    step();
    EXPECT_EQ(d->facing, -1); // lying: no turn
    d->show(d->hurt1);
    d->timers[3] = 15;
    step();
    EXPECT_EQ(d->facing, 1); // reeling: turns
    run("set pause 1");
    p->x = 10;
    step();
    EXPECT_EQ(d->facing, -1); // the pause does not stop it
}

TEST_F(dummy_test, a_hurt_lasts_until_its_recovery_and_a_knock_down_lies_then_gets_up) {
    fight_with_look(3);
    auto* d = dummy();
    d->show(d->hurt2);
    d->hurting = 1;
    d->timers[3] = 15;
    // A timer of 15 runs out on the fifteenth frame: after 14 steps the hurt still shows, and one
    // more ends it.
    step(14);
    EXPECT_TRUE(d->in(d->hurt2));
    step();
    EXPECT_TRUE(d->in(d->stay));
    EXPECT_EQ(d->hurting, 0);

    d->show_at(d->fall, 0);
    d->hurting = 1;
    d->timers[3] = 15;
    // Each variable keeps the first frame at which its animation was seen, with -1 for not yet.
    // Standing counts only after a get-up, and the loop stops there.
    int lay_at = -1, getup_at = -1, stay_at = -1;
    for (int f = 1; f <= 200 && stay_at < 0; ++f) {
        step();
        if (lay_at < 0 && d->in(d->lay)) lay_at = f;
        if (getup_at < 0 && d->in(d->getup)) getup_at = f;
        if (getup_at > 0 && d->in(d->stay)) stay_at = f;
        if (d->in(d->lay) || d->in(d->fall)) {
            EXPECT_EQ(d->hurting, 1) << "frame " << f;
        }
    }
    ASSERT_GT(lay_at, 0);
    // Lying lasts ten frames, counted from the first frame on which it shows.
    EXPECT_EQ(getup_at, lay_at + 10);
    EXPECT_GT(stay_at, getup_at);
    EXPECT_EQ(d->hurting, 0);
}

TEST_F(dummy_test, knocked_down_in_the_air_it_lands_and_stands_without_lying) {
    fight_with_look(1);
    auto* d = dummy();
    // y grows downwards, so this lifts the dummy 120 pixels off the floor.
    d->y -= 120;
    d->show_at(d->fall, 0);
    d->hurting = 1;
    step();
    int landed = -1;
    for (int f = 1; f <= 60 && landed < 0; ++f) {
        step();
        if (d->in(d->land)) landed = f;
        EXPECT_FALSE(d->in(d->lay)) << "frame " << f;
    }
    ASSERT_GT(landed, 0);
    EXPECT_EQ(d->hurting, 0);
    // The loop stopped on the landing frame, so one animation step from 0 is all that may have
    // been added.
    EXPECT_NEAR(d->frame, d->frame_speed, 1e-9); // land from position 0
    step(30);
    EXPECT_TRUE(d->in(d->stay));
}

TEST_F(dummy_test, a_fall_that_ends_in_the_air_gets_up_ten_frames_later_wherever_it_is) {
    fight_with_look(0);
    auto* d = dummy();
    d->y = 100; // far above the floor
    // Just short of the end: look 0 advances 0.4 a frame, more than the 0.2 left, so the very next
    // step ends the fall while the dummy is still high up.
    d->show_at(d->fall, d->frame_count() - 0.2);
    d->hurting = 1;
    step(); // the fall ends: lay, timer 4 at 10
    ASSERT_TRUE(d->in(d->lay));
    EXPECT_EQ(d->timers[4], 10);
    int getup_at = -1;
    for (int f = 1; f <= 12 && getup_at < 0; ++f) {
        step();
        if (d->in(d->getup)) getup_at = f;
    }
    // The get-up waits for timer 4 alone; the dummy has not reached the floor from y 100.
    EXPECT_EQ(getup_at, 10);
}

TEST_F(dummy_test, a_dummy_lying_when_it_lands_keeps_lying) {
    fight_with_look(0);
    auto* d = dummy();
    d->y -= 60;
    d->show(d->lay);
    d->hurting = 1;
    // Far beyond the 30 frames stepped, so no get-up can interfere. Landing turns a fall into land
    // and clears hurting, as tested above, but must leave a lying dummy as it is.
    d->timers[4] = 100;
    step(30);
    EXPECT_TRUE(d->in(d->lay));
    EXPECT_EQ(d->hurting, 1);
    EXPECT_EQ(d->gravity, 0); // it did land
}

} // namespace
