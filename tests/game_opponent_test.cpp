#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/assets/objects.hpp"
#include "game/opponents/opponent.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;

// The missions fight room with tavirel (at 205) against its random opponent (at 800).
class opponent_test : public test::game_fixture {
  protected:
    void enter(unsigned seed) {
        run("set character_selected 1\nset background_selected 2");
        w->rng().set_fixed_seed(seed);
        run("goto rm_fight_missions");
        ASSERT_NE(en(), nullptr);
        ASSERT_NE(player(), nullptr);
        sounds();
    }
    // The same room, against opponent n whatever the seed chose.
    void enter_against(unsigned seed, int n) {
        enter(seed);
        if (en()->object() == obj::opponent(n)) return;
        w->destroy(en());
        w->create(obj::opponent(n), 800, 650);
        global("enemyobj") = obj::opponent(n);
        run(std::string("set ") + name() + ".frame_speed 0.4"); // its room start has passed
    }
    game::opponent* en() const { return dynamic_cast<game::opponent*>(opponent()); }
    std::string name() const { return en()->object_name(); }
    std::string sound_name(real n) const { return w->assets().sound(static_cast<int>(n))->name; }
    int count(const std::vector<std::string>& v, const std::string& s) const {
        int k = 0;
        for (const auto& e : v)
            k += e == s;
        return k;
    }
    bool attacking() const {
        const game::opponent& e = *en();
        return e.in(e.attack1) || e.in(e.attack2) || e.in(e.attack3) || e.in(e.hard);
    }
    // Steps until the opponent starts an attack from the ground; false if none within n frames.
    bool until_ground_choice(int n = 120) {
        for (int k = 0; k < n; ++k) {
            before_x = en()->x;
            step();
            if (attacking()) return true;
        }
        return false;
    }
    // A hit spark that stays: hits on the player fighter then neither push it nor end the
    // contact.
    void no_pushes() { w->create(obj::hit_effect, 0, 0)->frame_speed = 0; }

    real before_x = 0;
};

TEST_F(opponent_test, drops_lands_and_waits_one_second_facing_the_player) {
    enter(3);
    game::opponent& e = *en();
    EXPECT_EQ(e.x, 800);
    EXPECT_EQ(e.y, 650);
    int landed = -1;
    for (int k = 1; k < 30; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        if (k == 15) run("set tavirel.x 1000");
        if (k == 20) run("set tavirel.x 205");
        step();
        if (landed < 0 && e.in(e.land)) landed = k;
        EXPECT_EQ(e.x, 800);
        EXPECT_EQ(e.enemyruncontrol, 0);
        EXPECT_EQ(e.facing, k >= 15 && k < 20 ? 1 : -1);
    }
    EXPECT_GT(landed, 0);
    EXPECT_EQ(e.gravity, 0);
    EXPECT_EQ(e.vspeed, 0);
    EXPECT_EQ(e.aircontrol, 1);
    EXPECT_FALSE(e.in(e.jump));
    // One second of frames at 30 a second: the thirtieth frame takes the first decision.
    step();
    EXPECT_EQ(e.enemyruncontrol, 1);
    EXPECT_TRUE(e.in(e.run));
    EXPECT_EQ(e.x, 786);
}

TEST_F(opponent_test, chases_at_fourteen_pixels_a_frame_until_contact) {
    enter(3);
    step(30);
    game::opponent& e = *en();
    int frames = 0;
    while (w->gap(e, *player()) > 1 && frames < 80) {
        const real x0 = e.x;
        step();
        ++frames;
        if (w->gap(e, *player()) > 1 || e.in(e.run)) {
            EXPECT_EQ(e.x, x0 - 14) << "frame " << frames;
            EXPECT_EQ(e.facing, -1);
        }
    }
    EXPECT_LT(frames, 80);
    EXPECT_GT(frames, 20);
}

// The player fighter jumps once: the opponent takes off with it, and not again while it flies,
// though the player fighter still shows its jump.
TEST_F(opponent_test, takes_off_only_while_standing) {
    enter(3);
    run("set " + name() + ".x 1250\nstep 30");
    game::opponent& e = *en();
    sounds();
    run("set upMov 1");
    int take_offs = 0, in_air_while_player_jumps = 0;
    for (int k = 0; k < 40; ++k) {
        const real g0 = e.gravity;
        step();
        if (k == 0) run("set upMov 0");
        if (e.vspeed == -e.jump_speed) { // only just after a take-off
            ++take_offs;
            EXPECT_EQ(g0, 0) << "frame " << k;
        }
        if (e.gravity != 0 && player()->in(player()->jump)) {
            ++in_air_while_player_jumps;
            EXPECT_TRUE(e.in(e.jump));
        }
    }
    EXPECT_EQ(take_offs, 1);
    EXPECT_EQ(count(sounds(), "sfx_jump"), 2); // the player fighter's jump and the opponent's
    EXPECT_GT(in_air_while_player_jumps, 20);
}

TEST_F(opponent_test, in_contact_chooses_attack1_or_hard_with_a_lunge_and_its_voice) {
    std::set<std::string> seen;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        enter(seed);
        step(30);
        sounds();
        ASSERT_TRUE(until_ground_choice());
        const game::opponent& e = *en();
        EXPECT_TRUE(e.in(e.attack1) || e.in(e.hard));
        seen.insert(e.in(e.attack1) ? "attack1" : "hard");
        EXPECT_EQ(e.x, before_x - 30);
        EXPECT_EQ(count(sounds(), sound_name(e.attack_sound)), 1);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"attack1", "hard"}));
}

// Ground choice plus one lunge and voice per link: three attacks, or two for pelvane and ruvo.
TEST_F(opponent_test, runs_its_whole_chain) {
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("opponent " + std::to_string(n));
        bool found = false;
        for (unsigned seed = 1; seed <= 30 && !found; ++seed) {
            enter_against(seed, n);
            step(30);
            no_pushes();
            ASSERT_TRUE(until_ground_choice());
            found = en()->in(en()->attack1);
        }
        ASSERT_TRUE(found);
        const game::opponent& e = *en();
        const std::string voice = sound_name(e.attack_sound);
        real lunges = std::fabs(e.x - before_x);
        int voices = count(sounds(), voice);
        std::vector<int> shown{static_cast<int>(e.sprite)};
        for (int k = 0; k < 200 && attacking(); ++k) {
            const real x0 = e.x;
            step();
            if (const int v = count(sounds(), voice)) {
                voices += v;
                lunges += std::fabs(e.x - x0);
            }
            if (attacking() && e.sprite != shown.back()) shown.push_back(e.sprite);
        }
        const bool three = n != 3 && n != 6;
        EXPECT_EQ(lunges, three ? 90 : 60);
        EXPECT_EQ(voices, three ? 3 : 2);
        std::vector<int> chain{static_cast<int>(e.attack1), static_cast<int>(e.attack2)};
        if (three) chain.push_back(static_cast<int>(e.attack3));
        EXPECT_EQ(shown, chain);
    }
}

// While the player fighter is down the opponent runs for the other half of the room, past the
// player fighter if need be, and is held at the edge.
TEST_F(opponent_test, retreats_from_a_player_that_is_down) {
    struct row {
        real player_x;
        int facing;
        real held_at; // where each step leaves it: the clamped edge plus one step
    } rows[] = {{205, 1, 1280 - 5 + 14}, {700, -1, 5 - 14}};
    for (const row& r : rows) {
        SCOPED_TRACE("player at " + std::to_string(r.player_x));
        enter(3);
        step(30);
        run("set tavirel.x " + std::to_string(r.player_x) +
            "\nset tavirel.hurting 1\nset tavirel.sprite spr_tavirel_lay");
        step(100);
        const game::opponent& e = *en();
        EXPECT_TRUE(player()->in(player()->lay));
        EXPECT_TRUE(e.in(e.run));
        EXPECT_EQ(e.facing, r.facing);
        EXPECT_EQ(e.x, r.held_at);
        step();
        EXPECT_EQ(e.x, r.held_at);
    }
}

// Dropped on the player fighter from above: one air choice in that flight, and the landing
// allows the next.
TEST_F(opponent_test, makes_one_air_choice_per_jump) {
    std::set<bool> air_attacks;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        enter(seed);
        run("set tavirel.x 600\nstep 30");
        for (int flight = 0; flight < 2; ++flight) {
            run("set tavirel.x 600\nset tavirel.hurting 0\nset tavirel.sprite spr_tavirel_stay\n"
                "set " +
                name() + ".x 640\nset " + name() + ".y 600");
            sounds();
            const game::opponent& e = *en();
            int choices = 0;
            bool air_attack = false;
            for (int k = 0; k < 30 && (k == 0 || e.gravity != 0); ++k) {
                const real before = e.aircontrol;
                step();
                if (before == 1 && e.aircontrol == 0) ++choices;
                air_attack = air_attack || e.in(e.airattk);
                if (e.gravity != 0) {
                    EXPECT_EQ(e.aircontrol, 0) << "flight " << flight << " frame " << k << " "
                                               << w->assets().sprite(e.sprite)->name << " "
                                               << w->assets().sprite(player()->sprite)->name;
                }
            }
            EXPECT_EQ(choices, 1);
            EXPECT_EQ(e.gravity, 0);
            EXPECT_EQ(e.aircontrol, 1);
            EXPECT_EQ(count(sounds(), sound_name(e.attack_sound)), air_attack ? 1 : 0);
            air_attacks.insert(air_attack);
            step(40);
        }
    }
    EXPECT_EQ(air_attacks, (std::set<bool>{false, true}));
}

TEST_F(opponent_test, takes_no_decision_while_paused_but_finishes_its_chain) {
    bool found = false;
    for (unsigned seed = 1; seed <= 30 && !found; ++seed) {
        enter_against(seed, 1);
        step(30);
        no_pushes();
        ASSERT_TRUE(until_ground_choice());
        found = en()->in(en()->attack1);
    }
    ASSERT_TRUE(found);
    run("set pause 1");
    const game::opponent& e = *en();
    std::vector<int> shown{static_cast<int>(e.sprite)};
    for (int k = 0; k < 200 && attacking(); ++k) {
        step();
        if (attacking() && e.sprite != shown.back()) shown.push_back(e.sprite);
    }
    EXPECT_EQ(shown, (std::vector<int>{static_cast<int>(e.attack1), static_cast<int>(e.attack2),
                                       static_cast<int>(e.attack3)}));
    ASSERT_TRUE(e.in(e.stay));
    const real x = e.x;
    sounds();
    run("set tavirel.x 205\nstep 60"); // far away, or down: either way a decision would move it
    EXPECT_TRUE(e.in(e.stay));
    EXPECT_EQ(e.x, x);
    EXPECT_EQ(count(sounds(), sound_name(e.attack_sound)), 0);
    run("set pause 0\nstep");
    EXPECT_NE(e.x, x);
}

// An attack keeps the position its stay or run stood at. Stood late in those 8 frames, attack1
// (6 frames) starts past its own end: its window "above 0" holds only at positions the
// animation reaches, so it strikes nothing before it wraps into attack2.
TEST_F(opponent_test, an_attack1_begun_past_its_end_strikes_nothing_before_it_wraps) {
    const struct {
        real game::fighter::*from;
        real position;
        bool strikes;
    } rows[] = {
        {&game::fighter::stay, 5.8, true},  {&game::fighter::stay, 6.2, false},
        {&game::fighter::stay, 6.4, false}, {&game::fighter::run, 5.8, true},
        {&game::fighter::run, 6.2, false},  {&game::fighter::run, 7.6, false},
    };
    for (int n : {1, 2, 4, 6}) { // the opponents whose attack1 holds above 0
        for (const auto& r : rows) {
            SCOPED_TRACE("opponent " + std::to_string(n) + " from " +
                         (r.from == &game::fighter::stay ? "stay" : "run") + " at " +
                         std::to_string(r.position));
            bool found = false;
            for (unsigned seed = 1; seed <= 30 && !found; ++seed) {
                enter_against(seed, n);
                step(30);
                game::opponent& e = *en();
                e.x = player()->x + 60; // in contact, facing it
                e.show_at(e.*r.from, r.position);
                step();
                found = e.in(e.attack2); // attack1 chosen, and already wrapped
            }
            ASSERT_TRUE(found);
            const game::fighter& p = *player();
            EXPECT_EQ(*find(obj::health_player)->find_var("hh"), r.strikes ? 97 : 100);
            EXPECT_EQ(p.in(p.hurt1), r.strikes);
            EXPECT_EQ(w->exists(obj::hit_effect), r.strikes);
        }
    }
}

// Knocked down by tavirel's heavy attack during its start delay: it falls, lies ten frames,
// gets up and stands, and the delay ends thirty frames after the hit.
TEST_F(opponent_test, falls_lies_gets_up_and_the_hit_moves_the_start_delay) {
    enter(3);
    run("step 20\nset tavirel.x 760\nkey down K\nstep\nkey up K");
    game::opponent& e = *en();
    real& hh = *find(obj::health_mission_enemy)->find_var("hh");
    int hit = -1, decided = -1, lay_from = -1, getup_from = -1;
    std::vector<int> shown{e.sprite};
    for (int k = 0; k < 90 && decided < 0; ++k) {
        step();
        if (hit < 0 && hh < 100) hit = k;
        if (decided < 0 && e.enemyruncontrol == 1) decided = k;
        if (e.sprite != shown.back()) {
            shown.push_back(e.sprite);
            if (e.in(e.lay)) lay_from = k;
            if (e.in(e.getup)) getup_from = k;
        }
    }
    ASSERT_GE(hit, 0);
    EXPECT_EQ(hh, 97);
    EXPECT_EQ(decided, hit + 30);
    EXPECT_EQ(getup_from - lay_from, 10);
    const std::vector<int> expected{static_cast<int>(e.stay), static_cast<int>(e.fall),
                                    static_cast<int>(e.lay), static_cast<int>(e.getup),
                                    static_cast<int>(e.stay)};
    ASSERT_GE(shown.size(), expected.size());
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 5), expected);
    EXPECT_EQ(e.hurting, 0);
}

TEST_F(opponent_test, faces_right_at_equal_x) {
    enter(3);
    step(10);
    EXPECT_EQ(en()->facing, -1);
    run("set " + name() + ".x 205\nstep");
    EXPECT_EQ(en()->x, 205);
    EXPECT_EQ(en()->facing, 1);
}

TEST_F(opponent_test, each_of_the_six_comes_up_about_equally) {
    std::map<int, int> seen;
    const int fights = 600;
    for (int seed = 1; seed <= fights; ++seed) {
        enter(static_cast<unsigned>(seed));
        ++seen[static_cast<int>(global("enemyobj"))];
        EXPECT_EQ(w->count(static_cast<int>(global("enemyobj"))), 1);
    }
    ASSERT_EQ(seen.size(), 6u);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("opponent " + std::to_string(n));
        EXPECT_GT(seen[obj::opponent(n)], fights / 6 - 40);
        EXPECT_LT(seen[obj::opponent(n)], fights / 6 + 40);
    }
}

} // namespace
