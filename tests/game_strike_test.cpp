#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/world.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/sounds.hpp"
#include "game/assets/sprites.hpp"
#include "game/fighters/special.hpp"
#include "game/fighters/strike.hpp"
#include "game/game.hpp"
#include "game/opponents/opponent.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;
using game::fighter;

// --- the windows, as data ---

// An animation longer than any window, so that a window shows its whole shape.
constexpr int long_animation = 100;

// Frame positions an attack reaches: start, then start plus k steps, summed as the engine does.
std::vector<int> hit_steps(const game::window& w, real start, real speed, int steps,
                           bool snapped = true) {
    std::vector<int> out;
    real p = start;
    for (int k = 0; k <= steps; ++k) {
        if (w.holds(p, long_animation)) out.push_back(k);
        p = snapped ? engine::frame_snap(p + speed) : p + speed;
    }
    return out;
}

std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int k = first; k <= last; ++k)
        v.push_back(k);
    return v;
}

enum class direction { on_opponent, on_player, on_dummy };

const game::strike_profile& profile(direction d, int n) {
    switch (d) {
    case direction::on_opponent:
        return game::player_on_opponent_profile(n);
    case direction::on_player:
        return game::opponent_on_player_profile(n);
    case direction::on_dummy:
        return game::player_on_dummy_profile(n);
    }
    return game::player_on_opponent_profile(n);
}

const char* slot_name(int s) {
    static const char* const names[] = {"attack1", "attack2", "attack3", "hard", "airattk"};
    return names[s];
}

// The positions at which each window holds from a start at 0, over the first 20 frames of an
// attack (step k is position k times the frame speed).
TEST(strike_windows, hold_at_the_positions_of_the_tables) {
    const std::vector<int> every = range(1, 20), none{};
    struct row {
        direction d;
        int fighter;
        int slot;
        std::vector<int> steps;
    } rows[] = {
        // player fighters on the opponent, 0.4 (0.5 for pelvane)
        {direction::on_opponent, 1, game::slot_attack1, every},
        {direction::on_opponent, 1, game::slot_attack2, {5}},
        {direction::on_opponent, 1, game::slot_attack3, {5}},
        {direction::on_opponent, 1, game::slot_hard, range(6, 12)},
        {direction::on_opponent, 1, game::slot_airattk, range(3, 9)},
        {direction::on_opponent, 2, game::slot_hard, {10}},
        {direction::on_opponent, 2, game::slot_airattk, range(1, 7)},
        {direction::on_opponent, 3, game::slot_attack1, range(1, 5)},
        {direction::on_opponent, 3, game::slot_attack2, range(1, 5)},
        {direction::on_opponent, 3, game::slot_attack3, none},
        {direction::on_opponent, 3, game::slot_hard, range(3, 7)},
        {direction::on_opponent, 4, game::slot_hard, {5}},
        {direction::on_opponent, 5, game::slot_attack1, {5}},
        {direction::on_opponent, 5, game::slot_attack2, range(3, 7)},
        {direction::on_opponent, 5, game::slot_attack3, range(8, 14)},
        {direction::on_opponent, 5, game::slot_hard, range(1, 12)},
        {direction::on_opponent, 5, game::slot_airattk, range(6, 12)},
        {direction::on_opponent, 6, game::slot_attack3, none},
        {direction::on_opponent, 6, game::slot_hard, {5}},
        // the dummy: tavirel's heavy attack only at 4
        {direction::on_dummy, 1, game::slot_hard, {10}},
        {direction::on_dummy, 3, game::slot_attack2, range(1, 5)},
        // opponents on the player fighter, all at 0.4
        {direction::on_player, 3, game::slot_attack1, range(1, 7)},
        {direction::on_player, 3, game::slot_attack2, range(3, 9)},
        {direction::on_player, 6, game::slot_attack2, {5}},
        {direction::on_player, 2, game::slot_hard, {10}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("fighter " + std::to_string(r.fighter) + " " + slot_name(r.slot) +
                     " direction " + std::to_string(static_cast<int>(r.d)));
        const real speed = r.d != direction::on_player && r.fighter == 3 ? 0.5 : 0.4;
        EXPECT_EQ(hit_steps(profile(r.d, r.fighter).attacks[r.slot].win, 0, speed, 20), r.steps);
    }
}

// An opponent's attack starts where the animation before it stood: the whole numbers it meets
// are every second one from its start.
TEST(strike_windows, opponent_attacks_meet_them_from_where_they_start) {
    const game::window one_or_two = game::exactly(1, 2), three_or_four = game::exactly(3, 4);
    struct row {
        game::window w;
        real start;
        std::vector<int> steps;
    } rows[] = {
        {one_or_two, 1, {0}},      // on its first frame
        {one_or_two, 0, {5}},      // at 2, five frames on
        {one_or_two, 1.4, {}},     // passes 1.8 and 2.2
        {one_or_two, 1.2, {2}},    // the even ones from 2 on
        {three_or_four, 1, {5}},   // at 3
        {three_or_four, 1.4, {4}}, // at 3
        {three_or_four, 4.4, {}},  // beyond the window
        {game::above(0), 0.8, range(0, 20)},
        {game::between(1, 3), 0, range(3, 7)},
        {game::between(1, 3), 1, range(1, 4)},
        {game::between(0, 5), 0.4, range(0, 11)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("start " + std::to_string(r.start) + " window " + std::to_string(r.w.a) + " " +
                     std::to_string(r.w.b));
        EXPECT_EQ(hit_steps(r.w, r.start, 0.4, 20), r.steps);
    }
}

// Ten steps of 0.4 summed in floating point land a hair below 4; they still count as 4, for the
// equality and the strict tests alike.
TEST(strike_windows, compare_with_the_frame_tolerance) {
    real p = 0;
    for (int k = 0; k < 10; ++k)
        p += 0.4;
    ASSERT_NE(p, 4.0);
    EXPECT_TRUE(game::exactly(3, 4).holds(p, long_animation));
    EXPECT_FALSE(game::between(4, 7).holds(p, long_animation));
    EXPECT_FALSE(game::between(0, 4).holds(p, long_animation));
    EXPECT_FALSE(game::above(4).holds(p, long_animation));
    EXPECT_TRUE(game::above(3.9).holds(p, long_animation));
    EXPECT_EQ(hit_steps(game::exactly(3, 4), 0, 0.4, 20, false), std::vector<int>{10});
    EXPECT_FALSE(game::no_window.holds(1, long_animation));
    EXPECT_FALSE(game::above(0).holds(0, long_animation));
}

// A window holds only inside the animation: never at 0, and never at its end or beyond, at a
// position that animation never reaches.
TEST(strike_windows, never_at_zero_nor_at_or_past_the_animations_end) {
    struct row {
        game::window w;
        real p;
        int frames;
        bool holds;
    } rows[] = {
        {game::above(0), 5.6, 6, true},  // the last position reached from 0
        {game::above(0), 5.8, 6, true},  // ... and from an odd start
        {game::above(0), 6, 6, false},   // the end itself
        {game::above(0), 6.2, 6, false}, // an opponent's stay or run stood later than that
        {game::above(0), 7.6, 6, false},
        {game::above(0), 6 - 1e-9, 6, false}, // the end, give or take the tolerance
        {game::above(0), 0, 6, false},
        {game::above(-1), 0, 6, false},
        {game::between(3, 7), 5.6, 6, true},
        {game::between(3, 7), 6.4, 6, false},
        {game::exactly(8, 9), 8, 9, true},
        {game::exactly(8, 9), 9, 9, false},
        {game::between(0, 3), 1, 0, false}, // no animation at all
    };
    for (const row& r : rows) {
        SCOPED_TRACE("position " + std::to_string(r.p) + " of " + std::to_string(r.frames));
        EXPECT_EQ(r.w.holds(r.p, r.frames), r.holds);
    }
}

// What the profiles say besides the windows.
TEST(strike_profiles, outcomes_sparks_sounds_and_block_branch) {
    struct row {
        direction d;
        int fighter;
        int slot;
        game::outcome result;
        int spark;
        int impact;
        game::voice cry;
        bool blockable;
    } rows[] = {
        {direction::on_opponent, 1, game::slot_attack1, game::outcome::hurt1, obj::hit_effect,
         assets::sfx_hit_light, game::voice::hurt1, true},
        {direction::on_opponent, 3, game::slot_attack2, game::outcome::hurt2, obj::hit_effect,
         assets::sfx_hit_light, game::voice::hurt2, true},
        {direction::on_opponent, 1, game::slot_attack3, game::outcome::fall, obj::hit_effect,
         assets::sfx_medium, game::voice::hurt3, true},
        {direction::on_opponent, 2, game::slot_hard, game::outcome::fall, obj::orlemko_hard_effect,
         assets::sfx_medium, game::voice::hurt3, true},
        {direction::on_opponent, 4, game::slot_hard, game::outcome::fall, obj::hit_effect,
         assets::sfx_medium, game::voice::hurt3, true},
        {direction::on_opponent, 5, game::slot_airattk, game::outcome::fall, obj::hit_effect,
         assets::sfx_medium, game::voice::hurt3, false},
        // pelvane's and ruvo's attack2 knocks the player down with the light sound and hurt2
        {direction::on_player, 3, game::slot_attack2, game::outcome::fall, obj::hit_effect,
         assets::sfx_hit_light, game::voice::hurt2, true},
        {direction::on_player, 6, game::slot_attack2, game::outcome::fall, obj::hit_effect,
         assets::sfx_hit_light, game::voice::hurt2, true},
        {direction::on_player, 1, game::slot_attack2, game::outcome::hurt2, obj::hit_effect,
         assets::sfx_hit_light, game::voice::hurt2, true},
        {direction::on_player, 2, game::slot_hard, game::outcome::fall, obj::orlemko_hard_effect,
         assets::sfx_medium, game::voice::hurt3, true},
        {direction::on_player, 6, game::slot_airattk, game::outcome::fall, obj::hit_effect,
         assets::sfx_medium, game::voice::hurt3, false},
        // ... and the dummy, with hurt3
        {direction::on_dummy, 6, game::slot_attack2, game::outcome::fall, obj::hit_effect,
         assets::sfx_hit_light, game::voice::hurt3, true},
        {direction::on_dummy, 2, game::slot_hard, game::outcome::fall, obj::orlemko_hard_effect,
         assets::sfx_medium, game::voice::hurt3, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("fighter " + std::to_string(r.fighter) + " " + slot_name(r.slot) +
                     " direction " + std::to_string(static_cast<int>(r.d)));
        const game::attack_rule& a = profile(r.d, r.fighter).attacks[r.slot];
        EXPECT_EQ(a.result, r.result);
        EXPECT_EQ(a.spark, r.spark);
        EXPECT_EQ(a.impact, r.impact);
        EXPECT_EQ(a.cry, r.cry);
        EXPECT_EQ(a.blockable, r.blockable);
        EXPECT_EQ(a.effect_reset, r.slot != game::slot_attack1);
    }
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("fighter " + std::to_string(n));
        const auto& a = game::player_on_opponent_profile(n);
        const auto& b = game::opponent_on_player_profile(n);
        const auto& c = game::player_on_dummy_profile(n);
        EXPECT_EQ(a.health, obj::health_mission_enemy);
        EXPECT_EQ(b.health, obj::health_player);
        EXPECT_EQ(c.health, -1);
        EXPECT_LT(a.recovery, 0); // the victim's own laytime
        EXPECT_LT(b.recovery, 0);
        EXPECT_EQ(c.recovery, 15);
        EXPECT_FALSE(c.block_branch);
        EXPECT_EQ(c.any_facing, n == 2);
        EXPECT_FALSE(a.any_facing || b.any_facing);
    }
}

// --- the routine on a small arena ---

// Test stand-ins for the player fighters (victims and attackers without a will of their own) and
// the health objects; the opponents and the sparks are the game's own.
class stand_in : public fighter {
  public:
    bool strikes = false; // run the player fighter's strike on the opponent while touching
    void on_create() override {
        set_tables(game::fighter_number_of_object(object()));
        collides_with = {obj::enemy_ruvo,    obj::enemy_bauzeno, obj::enemy_drumelt,
                         obj::enemy_pelvane, obj::enemy_orlemko, obj::enemy_tavirel};
        timer_order = {5, 4, 3, -1, -1, -1};
    }
    void on_timer(int n) override {
        if (n == 5) effect = 0;
        if (n == 3 && !in(lay) && !in(fall)) {
            hurting = 0;
            show(stay);
        }
    }
    void on_collision(int, engine::instance&) override {
        auto* e = dynamic_cast<fighter*>(w().find(static_cast<int>(w().global("enemyobj"))));
        if (strikes && e) game::strike_player_on_opponent(*this, *e);
    }
};

class health_stand_in : public engine::instance {
  public:
    real hh = 100;
    health_stand_in() { var("hh", hh); }
};

class floor_stand_in : public engine::instance {
  public:
    floor_stand_in() {
        solid = true;
        sprite = assets::spr_floor;
    }
};

constexpr int fighter_frames = 8; // every fighter animation: 20 frames at 0.4
constexpr int spark_frames = 6;
constexpr real floor_y = 700;

class strike_arena : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& s : assets::sprite_table) {
            engine::sprite_info i;
            i.number = s.number;
            i.name = s.name;
            i.frames = 1;
            i.width = 100;
            i.height = 180;
            if (s.number >= 40 && s.number <= 140) {
                // The fighter blocks (and a few menu images among them, unused here): feet on
                // y, 100 pixels wide, so a 30-pixel push keeps the contact.
                i.frames = fighter_frames;
                i.xorigin = 50;
                i.yorigin = 180;
                i.bbox = {0, 20, 99, 179};
            } else if (s.number == assets::spr_floor) {
                i.width = 1280;
                i.height = 20;
                i.bbox = {0, 0, 1279, 19};
            } else {
                i.frames = spark_frames;
                i.bbox = {0, 0, 99, 179};
            }
            w.assets().add_sprite(i);
        }
        for (const auto& s : assets::sound_table)
            w.assets().add_sound({s.number, s.name, ""});
        game::register_effects(w);
        game::register_opponents(w);
        for (int n = 1; n <= 6; ++n)
            game::add_object<stand_in>(w, obj::fighter(n), "stand_in");
        game::add_object<health_stand_in>(w, obj::health_player, "health_player");
        game::add_object<health_stand_in>(w, obj::health_mission_enemy, "health_mission_enemy");
        game::add_object<floor_stand_in>(w, obj::floor, "floor");
        engine::room_type r;
        r.number = 0;
        r.name = "arena";
        r.contents = {{obj::floor, 0, floor_y},
                      {obj::health_player, 0, 0},
                      {obj::health_mission_enemy, 0, 0}};
        w.add_room(r);
        w.rng().set_fixed_seed(7);
        w.start();
    }

    // A player fighter stand-in n and an opponent m, both on the floor.
    void make(int n, real px, int m, real ex) {
        w.global("characterobj") = obj::fighter(n);
        w.global("enemyobj") = obj::opponent(m);
        pl = w.create_as<stand_in>(obj::fighter(n), px, floor_y);
        en = w.create_as<game::opponent>(obj::opponent(m), ex, floor_y);
        for (fighter* f : {static_cast<fighter*>(pl), static_cast<fighter*>(en)}) {
            f->show_at(f->stay, 0);
            f->frame_speed = 0.4;
        }
        en->timers[3] = -1; // no start delay to end under the tests' feet
        w.take_sounds();
    }
    // Shows an attack from a frame position.
    static void attack(fighter& f, real anim, real position, int facing) {
        f.show_at(anim, position);
        f.facing = facing;
    }

    // Removes the fighters and the sparks, and fills the health again.
    void clear() {
        w.destroy(pl);
        w.destroy(en);
        for (int s : {obj::hit_effect, obj::block_effect, obj::orlemko_hard_effect})
            w.destroy_all(s);
        w.run_frame();
        hh(obj::health_player) = hh(obj::health_mission_enemy) = 100;
        w.take_sounds();
    }

    real& hh(int object) { return *w.find(object)->find_var("hh"); }
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const auto& e : w.take_sounds())
            out.push_back(e.name);
        return out;
    }
    std::string name_of(real sound) const {
        return w.assets().sound(static_cast<int>(sound))->name;
    }

    engine::world w;
    stand_in* pl = nullptr;
    game::opponent* en = nullptr;
};

TEST_F(strike_arena, a_fresh_attack1_hit_sparks_pushes_sounds_hurts_and_costs_three) {
    make(1, 500, 2, 560);
    pl->strikes = true;
    attack(*pl, pl->attack1, 0, 1);

    w.run_frame(); // position 0: no window
    EXPECT_EQ(hh(obj::health_mission_enemy), 100);
    EXPECT_FALSE(w.exists(obj::hit_effect));

    w.run_frame(); // 0.4: the first hit frame
    const engine::instance* spark = w.find(obj::hit_effect);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->x, 560);
    EXPECT_EQ(spark->y, floor_y - 70);
    EXPECT_EQ(en->x, 590);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_hit_light", name_of(en->sfx_hurt1)}));
    EXPECT_EQ(en->effect, 3);
    EXPECT_EQ(en->timers[5], 10);
    EXPECT_EQ(en->timers[3], 30);
    EXPECT_EQ(en->hurting, 1);
    EXPECT_TRUE(en->in(en->hurt1));
    EXPECT_EQ(hh(obj::health_mission_enemy), 97);

    // Still in contact: every frame costs 3 and re-arms the recovery, silently and in place,
    // until the effect step returns to 0 ten frames after the spark.
    for (int k = 1; k < 10; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k) + " after the spark");
        w.run_frame();
        EXPECT_EQ(hh(obj::health_mission_enemy), 97 - 3 * k);
        EXPECT_EQ(en->timers[3], 30);
        EXPECT_EQ(en->x, 590);
        EXPECT_TRUE(sounds().empty());
        // the spark lives for its six animation frames, and no second one comes meanwhile
        EXPECT_EQ(w.exists(obj::hit_effect), k < spark_frames - 1);
    }
    w.run_frame(); // timer 5 has run out and the spark is gone: spark, push and sounds again
    EXPECT_EQ(en->x, 620);
    EXPECT_TRUE(w.exists(obj::hit_effect));
    EXPECT_EQ(sounds().size(), 2u);
}

// Steps 1 and 2: a victim that is down, or an attacker that does not face it, takes nothing.
TEST_F(strike_arena, no_hit_on_a_down_victim_at_equal_x_or_from_behind) {
    struct row {
        const char* what;
        real px, ex;
        int facing;
        real fighter::*victim_anim;
    } rows[] = {
        {"equal x facing right", 500, 500, 1, &fighter::stay},
        {"equal x facing left", 500, 500, -1, &fighter::stay},
        {"facing away", 500, 560, -1, &fighter::stay},
        {"lunged past", 600, 560, 1, &fighter::stay},
        {"lying", 500, 560, 1, &fighter::lay},
        {"falling", 500, 560, 1, &fighter::fall},
        {"getting up", 500, 560, 1, &fighter::getup},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        make(1, r.px, 1, r.ex);
        en->show_at(en->*r.victim_anim, 1);
        for (real fighter::*anim : {&fighter::attack1, &fighter::hard, &fighter::airattk}) {
            attack(*pl, pl->*anim, 2.4, r.facing); // inside all three windows
            game::strike_player_on_opponent(*pl, *en);
        }
        EXPECT_EQ(hh(obj::health_mission_enemy), 100);
        EXPECT_EQ(en->x, r.ex);
        EXPECT_EQ(en->effect, 0);
        EXPECT_EQ(en->hurting, 0);
        EXPECT_TRUE(en->in(en->*r.victim_anim));
        EXPECT_FALSE(w.exists(obj::hit_effect));
        EXPECT_TRUE(sounds().empty());
        clear();
    }
}

// attack1 leaves an effect step under way alone; the other attacks start it afresh, so they
// spark, push and sound whenever no spark of their kind stands, and never while one does.
TEST_F(strike_arena, the_effect_reset_and_the_spark_that_holds_back) {
    struct row {
        const char* what;
        real fighter::*anim;
        real position;
        real effect_before;
        bool spark_stands;
        bool sparks;
    } rows[] = {
        {"attack1 during an effect step", &fighter::attack1, 0.4, 3, false, false},
        {"attack2 during an effect step", &fighter::attack2, 2, 3, false, true},
        {"attack3 during an effect step", &fighter::attack3, 2, 3, false, true},
        {"airattk during an effect step", &fighter::airattk, 2, 3, false, true},
        {"attack1 by a standing spark", &fighter::attack1, 0.4, 0, true, false},
        {"attack2 by a standing spark", &fighter::attack2, 2, 0, true, false},
        {"hard by a standing spark", &fighter::hard, 3, 0, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        make(1, 500, 4, 560);
        en->effect = r.effect_before;
        if (r.spark_stands) w.create(obj::hit_effect, 0, 0);
        attack(*pl, pl->*r.anim, r.position, 1);
        game::strike_player_on_opponent(*pl, *en);
        EXPECT_EQ(en->hurting, 1);
        EXPECT_EQ(en->timers[3], 30);
        EXPECT_EQ(hh(obj::health_mission_enemy), 97);
        EXPECT_EQ(w.count(obj::hit_effect), r.sparks || r.spark_stands ? 1 : 0);
        EXPECT_EQ(en->x, r.sparks ? 590 : 560);
        EXPECT_EQ(sounds().size(), r.sparks ? 2u : 0u);
        EXPECT_EQ(en->effect, r.sparks ? 3 : r.anim == &fighter::attack1 ? r.effect_before : 0);
        clear();
    }
}

// A knock-down lands on one frame; the fall that follows shuts the gate for the rest of a long
// window.
TEST_F(strike_arena, a_knock_down_costs_health_once) {
    make(1, 500, 3, 560);
    pl->strikes = true;
    attack(*pl, pl->hard, 0, 1); // strictly between 2 and 5: seven frames
    for (int k = 0; k < 16; ++k)
        w.run_frame();
    EXPECT_EQ(hh(obj::health_mission_enemy), 97);
    EXPECT_TRUE(en->in(en->fall) || en->in(en->lay));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_medium", name_of(en->sfx_hurt3)}));
}

// orlemko's heavy attack holds only at 4, ten steps after its start, and its own spark is not
// held back by a hit spark.
TEST_F(strike_arena, orlemko_heavy_attack_hits_at_four_with_its_own_spark) {
    make(2, 500, 1, 560);
    pl->strikes = true;
    engine::instance* old = w.create(obj::hit_effect, 100, 100);
    old->frame_speed = 0; // stays for the whole test
    attack(*pl, pl->hard, 0, 1);
    int hit_at = -1;
    for (int k = 0; k < 19 && hit_at < 0; ++k) {
        w.run_frame();
        if (hh(obj::health_mission_enemy) < 100) hit_at = k;
    }
    EXPECT_EQ(hit_at, 10);
    EXPECT_EQ(hh(obj::health_mission_enemy), 97);
    EXPECT_EQ(w.count(obj::hit_effect), 1);
    const engine::instance* spark = w.find(obj::orlemko_hard_effect);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->x, 560);
    EXPECT_EQ(spark->frame_speed, 1); // made during the fight, not at a room start
    EXPECT_EQ(en->x, 590);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_medium", name_of(en->sfx_hurt3)}));
}

// Sparks go at the end of their animation, and then the next strike can make a new one.
TEST_F(strike_arena, sparks_end_with_their_animation) {
    for (int spark : {obj::hit_effect, obj::block_effect, obj::orlemko_hard_effect}) {
        SCOPED_TRACE(w.object(spark)->name);
        w.create(spark, 0, 0);
        for (int k = 0; k < spark_frames; ++k) {
            EXPECT_TRUE(w.exists(spark)) << "frame " << k;
            w.run_frame();
        }
        EXPECT_FALSE(w.exists(spark));
    }
    // orlemko's spark slows down only when it stands at a room start.
    w.add_room([] {
        engine::room_type r;
        r.number = 1;
        r.name = "spark_room";
        r.contents = {{obj::orlemko_hard_effect, 0, 0}, {obj::hit_effect, 0, 0}};
        return r;
    }());
    w.change_room_now(1);
    EXPECT_EQ(w.find(obj::orlemko_hard_effect)->frame_speed, 0.4);
    EXPECT_EQ(w.find(obj::hit_effect)->frame_speed, 1);
}

// The dummy's direction: a fixed 15-frame recovery, no health, orlemko strikes it with its back
// turned, and attack2 of fighters 3 and 6 knocks it down.
TEST_F(strike_arena, on_the_dummy) {
    struct row {
        const char* what;
        int fighter;
        real fighter::*anim;
        real position;
        int facing;
        real dummy_x;
        real fighter::*result; // nullptr: no strike
        real fighter::*cry;
    } rows[] = {
        {"orlemko back turned", 2, &fighter::attack1, 0.4, -1, 560, &fighter::hurt1,
         &fighter::sfx_hurt1},
        {"orlemko at equal x", 2, &fighter::attack1, 0.4, -1, 500, nullptr, nullptr},
        {"tavirel back turned", 1, &fighter::attack1, 0.4, -1, 560, nullptr, nullptr},
        {"ruvo attack2", 6, &fighter::attack2, 2, 1, 560, &fighter::fall, &fighter::sfx_hurt3},
        {"tavirel heavy at 3.2", 1, &fighter::hard, 3.2, 1, 560, nullptr, nullptr},
        {"tavirel heavy at 4", 1, &fighter::hard, 4, 1, 560, &fighter::fall, &fighter::sfx_hurt3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        make(r.fighter, 500, 1, 900);
        auto* dummy = w.create_as<stand_in>(obj::fighter(3), r.dummy_x, floor_y);
        dummy->show_at(dummy->stay, 0);
        attack(*pl, pl->*r.anim, r.position, r.facing);
        game::strike_player_on_dummy(*pl, *dummy);
        if (r.result) {
            EXPECT_TRUE(dummy->in(dummy->*r.result));
            EXPECT_EQ(dummy->timers[3], 15);
            EXPECT_EQ(dummy->x, r.dummy_x + 30);
            EXPECT_EQ(sounds(), (std::vector<std::string>{r.anim == &fighter::attack1 ||
                                                                  r.anim == &fighter::attack2
                                                              ? "sfx_hit_light"
                                                              : "sfx_medium",
                                                          name_of(dummy->*r.cry)}));
        } else {
            EXPECT_TRUE(dummy->in(dummy->stay));
            EXPECT_EQ(dummy->x, r.dummy_x);
            EXPECT_TRUE(sounds().empty());
        }
        EXPECT_EQ(hh(obj::health_mission_enemy), 100);
        EXPECT_EQ(hh(obj::health_player), 100);
        w.destroy(dummy);
        clear();
    }
}

class opponent_strikes : public strike_arena {
  protected:
    // Player fighter stand-in 1 blocking at 560, an opponent of fighter n at 500 facing it.
    void blocker(int n) {
        make(1, 560, n, 500);
        pl->show_at(pl->block, 0);
    }
};

TEST_F(opponent_strikes, a_block_frame_sparks_pushes_and_sounds_light_alone) {
    struct row {
        const char* what;
        real fighter::*anim;
        real position; // inside enemy_tavirel's window for it
    } rows[] = {{"attack1", &fighter::attack1, 0.4},
                {"attack2", &fighter::attack2, 2},
                {"attack3", &fighter::attack3, 2},
                {"hard", &fighter::hard, 3}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        blocker(1);
        attack(*en, en->*r.anim, r.position, 1);
        game::strike_opponent_on_player(*en, *pl);
        EXPECT_TRUE(w.exists(obj::block_effect));
        EXPECT_FALSE(w.exists(obj::hit_effect));
        EXPECT_EQ(pl->x, 590);
        EXPECT_EQ(sounds(), std::vector<std::string>{"sfx_hit_light"});
        EXPECT_TRUE(pl->in(pl->block));
        EXPECT_EQ(pl->hurting, 0);
        EXPECT_EQ(pl->effect, 3);
        EXPECT_EQ(pl->timers[3], -1);
        EXPECT_EQ(hh(obj::health_player), 100);
        // The next block frames do nothing until the effect step is back at 0.
        game::strike_opponent_on_player(*en, *pl);
        EXPECT_EQ(pl->x, 590);
        EXPECT_TRUE(sounds().empty());
        clear();
    }
}

TEST_F(opponent_strikes, the_air_attack_knocks_a_blocker_down) {
    blocker(5);
    attack(*en, en->airattk, 3, 1); // strictly between 2 and 5
    game::strike_opponent_on_player(*en, *pl);
    EXPECT_TRUE(pl->in(pl->fall));
    EXPECT_EQ(pl->hurting, 1);
    EXPECT_EQ(hh(obj::health_player), 97);
    EXPECT_TRUE(w.exists(obj::hit_effect));
    EXPECT_FALSE(w.exists(obj::block_effect));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_medium", name_of(pl->sfx_hurt3)}));
}

// The opponent's own collision handler strikes, from wherever its attack started.
TEST_F(opponent_strikes, an_attack_starting_at_one_hits_on_its_first_frame_at_one_four_never) {
    for (real start : {1.0, 1.4}) {
        SCOPED_TRACE("start " + std::to_string(start));
        make(1, 560, 1, 500);
        attack(*en, en->attack2, start, 1); // exactly 1 or 2
        en->enemyruncontrol = 0;            // no decisions: the attack just runs
        int first_hit = -1, frames = 0;
        while (en->in(en->attack2)) {
            w.run_frame();
            if (first_hit < 0 && hh(obj::health_player) < 100) first_hit = frames;
            ++frames;
        }
        EXPECT_GT(frames, 10);
        EXPECT_EQ(first_hit, start == 1.0 ? 0 : -1);
        EXPECT_EQ(pl->in(pl->hurt2), start == 1.0);
        clear();
    }
}

// pelvane's and ruvo's attack2 knocks down, with the light impact and the second voice.
TEST_F(opponent_strikes, pelvane_and_ruvo_attack2_knock_down_with_hurt2) {
    for (int n : {3, 6}) {
        SCOPED_TRACE("opponent " + std::to_string(n));
        make(1, 560, n, 500);
        attack(*en, en->attack2, 2, 1);
        game::strike_opponent_on_player(*en, *pl);
        EXPECT_TRUE(pl->in(pl->fall));
        EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_hit_light", name_of(pl->sfx_hurt2)}));
        clear();
    }
}

TEST_F(opponent_strikes, health_is_not_clamped_and_follows_the_victims_damage) {
    make(1, 560, 1, 500);
    attack(*en, en->attack1, 1, 1);
    std::vector<real> seen;
    for (int k = 0; k < 34; ++k) {
        game::strike_opponent_on_player(*en, *pl);
        seen.push_back(hh(obj::health_player));
    }
    std::vector<real> expected;
    for (real h = 97; h >= -2; h -= 3)
        expected.push_back(h);
    EXPECT_EQ(seen, expected);
    pl->damage = 6; // mission 2
    game::strike_opponent_on_player(*en, *pl);
    EXPECT_EQ(hh(obj::health_player), -8);
}

// A hit frame replaces the victim's animation but never rewinds it.
TEST_F(opponent_strikes, a_hit_keeps_the_victims_frame_position) {
    make(1, 560, 4, 500);
    pl->show_at(pl->run, 3.6);
    attack(*en, en->hard, 2, 1); // exactly 1 or 2
    game::strike_opponent_on_player(*en, *pl);
    EXPECT_TRUE(pl->in(pl->fall));
    EXPECT_DOUBLE_EQ(pl->frame, 3.6);
    EXPECT_TRUE(en->in(en->hard));
}

// --- the real missions fight, through the driver ---

// tavirel against the seed's opponent, which stands waiting out its start delay at 800.
class missions_strike : public test::game_fixture {
  protected:
    void SetUp() override {
        game_fixture::SetUp();
        run("set character_selected 1\nset background_selected 2");
        w->rng().set_fixed_seed(5);
        run("goto rm_fight_missions\nstep 12");
        ASSERT_NE(opponent(), nullptr);
        ASSERT_TRUE(opponent()->in(opponent()->stay) || opponent()->in(opponent()->land));
        sounds();
    }
    real& hh(int object) { return *find(object)->find_var("hh"); }
    std::string sound(real n) const { return w->assets().sound(static_cast<int>(n))->name; }
};

// J from 760: the lunge carries tavirel to 790, deep enough that the push keeps the contact.
TEST_F(missions_strike, a_fresh_attack1_hit_and_the_frames_after_it) {
    fighter& e = *opponent();
    run("set tavirel.x 760\nkey down J\nstep\nkey up J");
    EXPECT_EQ(player()->x, 790);
    EXPECT_EQ(hh(obj::health_mission_enemy), 100); // position 0 holds no window
    EXPECT_EQ(sounds(), std::vector<std::string>{sound(player()->attack_sound)});
    const real y = e.y;
    step();
    const engine::instance* spark = find(obj::hit_effect);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->x, 800);
    EXPECT_EQ(spark->y, y - 70);
    EXPECT_EQ(e.x, 830);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_hit_light", sound(e.sfx_hurt1)}));
    EXPECT_EQ(e.effect, 3);
    EXPECT_EQ(e.timers[5], 10);
    EXPECT_EQ(e.timers[3], 30);
    EXPECT_TRUE(e.in(e.hurt1));
    EXPECT_EQ(hh(obj::health_mission_enemy), 97);
    for (int k = 1; k < 10; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k) + " after the spark");
        step();
        EXPECT_EQ(hh(obj::health_mission_enemy), 97 - 3 * k);
        EXPECT_EQ(e.timers[3], 30);
        EXPECT_EQ(e.x, 830);
        EXPECT_TRUE(sounds().empty());
    }
    step(); // the effect step is over and the spark has gone: the next hit sparks again
    EXPECT_EQ(e.x, 860);
    EXPECT_EQ(hh(obj::health_mission_enemy), 67);
}

TEST_F(missions_strike, equal_x_never_hits) {
    run("set tavirel.x 770\nkey down J\nstep\nkey up J\nset tavirel.x 800\nstep 12");
    EXPECT_TRUE(player()->in(player()->attack1));
    EXPECT_EQ(hh(obj::health_mission_enemy), 100);
    EXPECT_FALSE(w->exists(obj::hit_effect));
}

// Once the delay is over the opponent comes for tavirel: held L blocks every ground attack,
// and without it the player's health goes.
TEST_F(missions_strike, the_block_holds_against_the_opponents_ground_attacks) {
    run("key down L\nstep 150");
    EXPECT_EQ(hh(obj::health_player), 100);
    std::vector<std::string> heard = sounds();
    EXPECT_GT(std::count(heard.begin(), heard.end(), "sfx_hit_light"), 0);
    for (const char* voice : {"sfx_tavirel_hurt1", "sfx_tavirel_hurt2", "sfx_tavirel_hurt3"})
        EXPECT_EQ(std::count(heard.begin(), heard.end(), voice), 0);
    EXPECT_GT(global("blocks"), 100);
    run("key up L\nstep 150");
    EXPECT_LT(hh(obj::health_player), 100);
}

// --- window ends on the game's own animations, in every direction ---

// Each direction at the last position its attack animation reaches and at the first one past
// its end, struck through the routine as the contact handlers run it.
class window_ends : public test::game_fixture {
  protected:
    enum class way { on_opponent, on_player, on_dummy, special };

    // Whether the attack at frame position p strikes, in a fresh fight.
    bool lands(way d, real p) {
        if (d == way::on_opponent || d == way::on_player) return lands_in_mission(d, p);
        run("set character_selected 1\ngoto rm_fight_training\nstep 40");
        fighter* f = player();
        auto* dummy = dynamic_cast<fighter*>(find(obj::enemy_training));
        if (!f || !dummy) throw std::runtime_error("no training fight");
        if (d == way::on_dummy) {
            f->x = dummy->x - 60;
            aim(*f, f->attack1, p, 1);
            game::strike_player_on_dummy(*f, *dummy);
            return dummy->hurting == 1;
        }
        // The hit animation cut to 9 frames, so that its last window reaches its end.
        engine::sprite_info cut = *w->assets().sprite(assets::spr_special1_attack);
        cut.frames = 9;
        w->assets().add_sprite(cut);
        f->special = 1;
        auto* a = w->create_as<game::special1_attack>(obj::special1_attack, dummy->x - 60,
                                                      f->y - game::special_height);
        if (!a) throw std::runtime_error("no projectile");
        a->set_sprite(assets::spr_special1_attack);
        a->frame = p;
        a->on_collision(obj::enemy_training, *dummy);
        return dummy->hurting == 1;
    }

  private:
    static void aim(fighter& f, real anim, real p, int facing) {
        f.show_at(anim, p);
        f.facing = facing;
    }
    // tavirel against enemy_tavirel, both of whose attack1 windows are open to the end.
    bool lands_in_mission(way d, real p) {
        run("set character_selected 1\nset background_selected 2\ngoto rm_fight_missions");
        if (opponent()->object() != obj::enemy_tavirel) {
            w->destroy(opponent());
            w->create(obj::enemy_tavirel, 800, 650);
            global("enemyobj") = obj::enemy_tavirel;
        }
        run("step 12");
        fighter* f = player();
        fighter* e = opponent();
        if (!f || !e) throw std::runtime_error("no missions fight");
        f->x = e->x - 60;
        if (d == way::on_opponent) {
            aim(*f, f->attack1, p, 1);
            game::strike_player_on_opponent(*f, *e);
            return e->hurting == 1;
        }
        aim(*e, e->attack1, p, -1);
        game::strike_opponent_on_player(*e, *f);
        return f->hurting == 1;
    }
};

TEST_F(window_ends, the_last_position_reached_holds_and_the_first_past_the_end_never) {
    const struct {
        const char* what;
        way d;
        real p;
        bool lands;
    } rows[] = {
        // attack1 has 6 frames; a player fighter's runs from 0 to 5.6
        {"player on opponent, last", way::on_opponent, 5.6, true},
        {"player on opponent, past", way::on_opponent, 6, false},
        {"player on dummy, last", way::on_dummy, 5.6, true},
        {"player on dummy, past", way::on_dummy, 6, false},
        // an opponent's starts where its stay or run of 8 frames stood
        {"opponent on player, last", way::on_player, 5.8, true},
        {"opponent on player, past", way::on_player, 6.2, false},
        {"opponent on player, further", way::on_player, 7.6, false},
        {"opponent on player, at 0", way::on_player, 0, false},
        // the special's third hit, at 8 or 9, in a hit animation of 9 frames
        {"special, last", way::special, 8, true},
        {"special, past", way::special, 9, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(lands(r.d, r.p), r.lands);
    }
}

} // namespace
