// Tavirel's travelling special in the training fight: the throw, the flight, the three strikes
// on the dummy, the smokes that close it, and what the move holds back meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/fighters/player_fighter.hpp"
#include "game/fighters/special.hpp"
#include "game/opponents/dummy.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;
using game::fighter;
using game::player_fighter;
using game::special1_attack;
using game::training_dummy;

// std::to_string writes six digits after the point, so 900 reaches the script as 900.000000 and
// anything finer is rounded away.
std::string num(real v) {
    return std::to_string(v);
}

// Tests begin a move in one of two ways. throw_from() starts it at the smoke and lets the whole
// flight play, while striking_at() skips the flight and puts a projectile straight into the
// contact. Both need enter() first, because they look up tavirel, and striking_at() needs the
// dummy as well.
class special_test : public test::game_fixture {
  protected:
    // A fight with fighter n in the given room, everyone settled, the dummy (if any) at dummy_x.
    void enter(int n = 1, real dummy_x = 900, const char* room = "rm_fight_training") {
        // The movement globals and the L key are reset on each entry because several tests enter
        // again inside a loop, and one of them leaves a direction set or L held from the round
        // before.
        run("set character_selected " + std::to_string(n) + "\ngoto " + room +
            "\nset leftMov 0\nset rightMov 0\nset upMov 0\nset downMov 0\nkey up L");
        // The missions room has no dummy to place, so the position is written only where one is
        // found.
        if (find(obj::enemy_training)) run("set enemy_training.x " + num(dummy_x));
        run("step 40");
        // The result is dropped on purpose: this discards what was heard while the fight settled,
        // so a test's first call reports only its own sounds.
        sounds();
    }
    // A missing fighter ends the test with a message instead of a null access. Take the reference
    // again after each enter(), since the room then holds new instances.
    player_fighter& tavirel() const {
        auto* f = find_as<player_fighter>(obj::tavirel);
        if (!f) throw std::runtime_error("no tavirel");
        return *f;
    }
    training_dummy& dummy() const {
        auto* d = find_as<training_dummy>(obj::enemy_training);
        if (!d) throw std::runtime_error("no dummy");
        return *d;
    }
    // The result is null when no projectile is in flight, and several tests rely on that to see
    // that the move has ended.
    special1_attack* projectile() const { return find_as<special1_attack>(obj::special1_attack); }
    // y grows downwards, so the chest lies at a smaller y than the fighter's own position.
    real chest() const { return tavirel().y - game::special_height; }

    // Starts the move by hand, the way the trigger does: special 1, the direction, a smoke.
    void throw_from(real x, real dir) {
        // Both values must be set before the smoke is created, because the smoke brings the
        // projectile with it at once and the projectile takes its direction from special1dir.
        run("set tavirel.special 1\nset tavirel.special1dir " + num(dir));
        w->create(obj::special1_smoke, x, chest());
    }
    // A projectile already in its hit animation at frame position p, touching the dummy from
    // the left and facing it.
    special1_attack& striking_at(real p) {
        run("set tavirel.special 1\nset tavirel.special1dir 0");
        auto* a = w->create_as<special1_attack>(obj::special1_attack, dummy().x - 60, chest());
        if (!a) throw std::runtime_error("no projectile");
        // The frame is written after the sprite, so position p holds whatever the change of sprite
        // does to the frame.
        a->set_sprite(assets::spr_special1_attack);
        a->frame = p;
        return *a;
    }
    std::vector<engine::instance*> sparks() const { return w->all(obj::hit_effect); }
};

TEST_F(special_test, a_missed_flight_throws_once_more_from_where_it_ended_and_no_third) {
    // Thrown to the left from 1100, the projectile moves away from a dummy at 1200 and can never
    // meet it, so both flights run their full length.
    enter(1, 1200); // the dummy stands behind the throw
    throw_from(1100, 1);
    std::map<int, std::vector<real>> paths; // projectile id -> its x after each frame
    std::map<int, real> smokes, sidesmokes; // id -> x
    // Records where each piece is, keyed by its id. Flights gather a whole path, while the smokes
    // keep only their latest x, which is enough for pieces that stay in place.
    auto look = [&] {
        for (auto* a : w->all(obj::special1_attack))
            paths[a->id()].push_back(a->x);
        for (auto* s : w->all(obj::special1_smoke))
            smokes[s->id()] = s->x;
        for (auto* s : w->all(obj::special1_sidesmoke))
            sidesmokes[s->id()] = s->x;
    };
    // This first look comes before any step, so each path begins with the position the projectile
    // was created at.
    look();
    auto ids = [&](int object) {
        std::set<int> out;
        for (auto* i : w->all(object))
            out.insert(i->id());
        return out;
    };
    // True when at least one id from before is missing afterwards. New ids do not matter, so a
    // smoke that appears in the same frame does not hide one that vanishes.
    auto lost = [](const std::set<int>& before, const std::set<int>& after) {
        return std::any_of(before.begin(), before.end(), [&](int id) { return !after.count(id); });
    };
    int freed = 0, held = 0; // smokes vanishing with special at 2, and at 1
    for (int k = 0; k < 120; ++k) {
        const auto smokes_before = ids(obj::special1_smoke);
        const auto flights_before = ids(obj::special1_attack);
        // The value is taken before the step because a vanishing smoke may change special during
        // it, and the rule under test depends on what the smoke found.
        const real special_before = tavirel().special;
        step();
        look();
        // a flight ending sets special itself; judge the smokes on the other frames
        if (!lost(smokes_before, ids(obj::special1_smoke)) ||
            lost(flights_before, ids(obj::special1_attack)))
            continue;
        SCOPED_TRACE("frame " + std::to_string(k));
        if (special_before == 2) {
            ++freed;
            EXPECT_EQ(tavirel().special, 0);
        } else if (special_before == 1) {
            ++held;
            EXPECT_EQ(tavirel().special, 1);
        }
    }
    // The opening smoke ends while the first flight still holds special at 1, so it frees nobody.
    // The smokes at the end of each flight find 2 and set it to 0, which makes two.
    EXPECT_EQ(freed, 2);
    EXPECT_EQ(held, 1);
    ASSERT_EQ(paths.size(), 2u);
    real start = 1100;
    // The map runs in order of id, so the first flight is expected to have the lower one. With 20
    // steps of 20 pixels it goes from 1100 to 700, and the second goes on from 700 to 300.
    for (const auto& [id, xs] : paths) {
        ASSERT_EQ(xs.size(), 21u) << "created, then 20 steps";
        EXPECT_EQ(xs.front(), start);
        for (std::size_t k = 1; k < xs.size(); ++k)
            EXPECT_EQ(xs[k], xs[k - 1] - 20);
        start = xs.back(); // the next one starts where this one ended
    }
    std::vector<real> smoke_xs, side_xs;
    for (auto [id, x] : smokes)
        smoke_xs.push_back(x);
    for (auto [id, x] : sidesmokes)
        side_xs.push_back(x);
    EXPECT_EQ(smoke_xs, (std::vector<real>{1100, 700, 300}));
    EXPECT_EQ(side_xs, smoke_xs);
    EXPECT_EQ(tavirel().special, 0);
    EXPECT_FALSE(w->exists(obj::special1_smoke) || w->exists(obj::special1_sidesmoke));
    // The dummy has not left its standing animation, so neither flight touched it.
    EXPECT_TRUE(dummy().in(dummy().stay));
}

// The direction is compared with exactly 1. Everything else, including -1 and 0.5, throws to the
// right, so a negative number does not mean left here.
TEST_F(special_test, only_a_direction_of_one_throws_to_the_left) {
    const struct {
        real dir;
        int way;
    } rows[] = {{1, -1}, {0, 1}, {2, 1}, {-1, 1}, {0.5, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.dir);
        enter(1, 1250);
        throw_from(640, r.dir);
        ASSERT_NE(projectile(), nullptr);
        EXPECT_EQ(projectile()->facing, r.way);
        step(3);
        // Three steps of 20 bring the projectile from 640 to 580 when it goes left and to 700 when
        // it goes right.
        EXPECT_EQ(projectile()->x, 640 + 3 * 20 * r.way);
        EXPECT_EQ(projectile()->i, 17);
    }
}

TEST_F(special_test, reaching_the_dummy_it_turns_to_its_hit_animation_where_the_flight_was) {
    enter(1, 900);
    throw_from(700, 0);
    auto* a = projectile();
    ASSERT_NE(a, nullptr);
    // it flies until one more pixel would touch the dummy
    while (a->sprite == assets::spr_special1_flight && a->i > 0) {
        EXPECT_EQ(tavirel().special, 1);
        a->frame = 2; // so a rewind would show
        step();
    }
    EXPECT_EQ(a->sprite, assets::spr_special1_attack);
    // Frame 2 was written just before the step, so 3 means that the animation carried on through
    // the change of sprite. A rewind would show a lower number.
    EXPECT_EQ(a->frame, 3);
    // From 700 this is six steps of 20, and the projectile stays 80 short of the dummy's own x.
    EXPECT_EQ(a->x, 820);
    EXPECT_EQ(a->i, 14);
    EXPECT_EQ(tavirel().special, 2);
    // every frame of contact says so again, once the opening smoke has gone and freed tavirel
    for (int k = 0; k < 10 && w->exists(obj::special1_smoke); ++k)
        step();
    for (int k = 0; k < 3 && !w->overlapping(*a, dummy()); ++k)
        step();
    ASSERT_TRUE(w->overlapping(*a, dummy()));
    // special is put back to 1 by hand, so finding 2 after the next step proves that the contact
    // wrote it again.
    tavirel().special = 1;
    const real x = a->x;
    step();
    EXPECT_EQ(tavirel().special, 2);
    EXPECT_EQ(a->x, x);
}

// Each of the twelve frame positions gets a fresh fight and a single step. The positions between
// the strikes, 0, 3, 6, 7, 10 and 11, must leave the dummy standing, unhurt and silent.
TEST_F(special_test, it_strikes_at_positions_one_or_two_four_or_five_and_eight_or_nine) {
    for (int p = 0; p <= 11; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        enter(1, 900);
        training_dummy& d = dummy();
        striking_at(p);
        // The dummy's place is noted before the step because the hit moves it by 30, while the
        // spark appears where it stood before the push.
        const real dummy_x = d.x, dummy_y = d.y;
        const real expected = p == 1 || p == 2   ? d.hurt1
                              : p == 4 || p == 5 ? d.hurt2
                              : p == 8 || p == 9 ? d.fall
                                                 : d.stay;
        step();
        EXPECT_TRUE(d.in(expected));
        if (expected == d.stay) {
            EXPECT_EQ(d.hurting, 0);
            EXPECT_TRUE(sparks().empty());
            EXPECT_TRUE(sounds().empty());
            continue;
        }
        EXPECT_EQ(d.hurting, 1);
        EXPECT_EQ(d.timers[3], 15);
        ASSERT_EQ(sparks().size(), 1u);
        EXPECT_EQ(sparks()[0]->x, dummy_x);
        // The first strike sparks 100 above the dummy's position, and the two later ones 70 above
        // it.
        EXPECT_EQ(sparks()[0]->y, dummy_y - (p <= 2 ? 100 : 70));
        EXPECT_EQ(d.x, dummy_x + 30);
        EXPECT_EQ(sounds(), (std::vector<std::string>{"sfx_hit_light"})); // no pain voice
        EXPECT_EQ(d.effect, 3);
        EXPECT_EQ(d.timers[5], 10);
    }
}

// However far tavirel stands from the dummy, either way and whatever the dummy looks like, the
// projectile reels it, reels it again and floors it: it reaches the dummy on the frame its
// flight stops, and the first two hits' pushes do not take the dummy out of its reach. Far
// throws arrive with the second projectile. Arrivals repeat every 60 pixels (20-pixel steps, a
// 3-frame flight animation), so the sweep meets each of them many times over.
TEST_F(special_test, a_throw_from_any_distance_either_way_strikes_the_dummy_three_times) {
    std::vector<std::string> short_throws; // look, way and distance of each throw that fell short
    for (int look = 0; look < 6; ++look) {
        for (int dir : {1, -1}) {
            // The dummy stands near the edge the throw is aimed at, which leaves room for the
            // longest distance. At 939 tavirel stands at 261 when throwing right and at 1019 when
            // throwing left.
            const real dummy_x = dir > 0 ? 1200 : 80;
            // The sweep covers 879 distances for six looks and two directions, 10548 throws in
            // all, so a failing throw is noted and the sweep goes on.
            for (int distance = 61; distance < 940; ++distance) {
                enter(1, dummy_x);
                training_dummy& d = dummy();
                // The look is applied before the animation is shown because the sprite numbers
                // read from the dummy depend on it.
                d.apply_look(look);
                d.show(d.stay);
                player_fighter& f = tavirel();
                f.x = dummy_x - dir * distance;
                f.facing = dir;
                // The throw starts the usual reach ahead of tavirel, with its direction written in
                // the form the smoke expects: 0 for right and 1 for left.
                throw_from(f.x + dir * game::special_reach, dir > 0 ? 0 : 1);
                std::vector<int> outcomes; // the dummy's hit animations, as they come
                for (int k = 0; k < 120 && w->exists(obj::special1_attack); ++k) {
                    step();
                    const bool hit = d.in(d.hurt1) || d.in(d.hurt2) || d.in(d.fall);
                    // A hit animation lasts several frames, so it is added only when it differs
                    // from the last one noted. That leaves one entry for each strike of a complete
                    // move.
                    if (hit && (outcomes.empty() || outcomes.back() != d.sprite))
                        outcomes.push_back(d.sprite);
                }
                const std::vector<int> three{static_cast<int>(d.hurt1), static_cast<int>(d.hurt2),
                                             static_cast<int>(d.fall)};
                if (outcomes != three)
                    short_throws.push_back("look " + std::to_string(look) +
                                           (dir > 0 ? " right " : " left ") +
                                           std::to_string(distance));
            }
        }
    }
    // The message is built only when the check fails, which means that the list has an entry. That
    // condition is what allows front() here, since it must not be called on an empty vector.
    EXPECT_TRUE(short_throws.empty())
        << short_throws.size() << " throws fell short, the first " << short_throws.front();
}

// The push is decided by where tavirel stands and not by the projectile's flight. In the last row
// the projectile comes from the left at 840, yet tavirel at 920 is to the right of the dummy, so
// the dummy goes left.
TEST_F(special_test, the_push_goes_away_from_tavirel_and_not_at_all_from_its_own_x) {
    const struct {
        real tavirel_x;
        real push;
    } rows[] = {{205, 30}, {1200, -30}, {900, 0}, {920, -30}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tavirel_x);
        // Position 1 belongs to the first strike and position 4 to the second, because their
        // sparks treat timer 5 differently.
        for (real p : {1, 4}) {
            enter(1, 900);
            run("set tavirel.x " + num(r.tavirel_x));
            training_dummy& d = dummy();
            striking_at(p);
            step();
            EXPECT_EQ(d.x, 900 + r.push);
            EXPECT_EQ(d.hurting, 1);
            if (r.push != 0) continue;
            // no push, no sound: the first spark leaves timer 5 alone, the later ones arm it
            EXPECT_TRUE(sounds().empty());
            EXPECT_EQ(d.effect, 1);
            EXPECT_EQ(d.timers[5], p == 1 ? -1 : 10);
        }
    }
}

// Each row puts the dummy into one pose and plays a single frame at a striking position. The pose
// is a pointer to a member of fighter, so d.*r.anim reads the sprite number from the dummy under
// test.
TEST_F(special_test, a_dummy_down_or_behind_it_is_passed_by_but_one_getting_up_is_struck) {
    enum where { facing_it, behind_it };
    const struct {
        const char* name;
        real fighter::*anim;
        where from;
        bool struck;
    } rows[] = {
        {"fall", &fighter::fall, facing_it, false},  {"lay", &fighter::lay, facing_it, false},
        {"getup", &fighter::getup, facing_it, true}, {"hurt2", &fighter::hurt2, facing_it, true},
        {"stay", &fighter::stay, behind_it, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        enter(1, 900);
        training_dummy& d = dummy();
        special1_attack& a = striking_at(1);
        // Moving the projectile 20 past the dummy while it still faces right makes the facing the
        // reason for the miss, since this pose is otherwise one that can be struck.
        if (r.from == behind_it) a.x = d.x + 20; // still facing right, past the dummy
        d.show_at(d.*r.anim, 0);
        step();
        EXPECT_EQ(d.hurting, r.struck ? 1 : 0);
        EXPECT_EQ(d.in(d.hurt1), r.struck);
        EXPECT_EQ(d.x, r.struck ? 930 : 900);
        EXPECT_EQ(sparks().size(), r.struck ? 1u : 0u);
    }
}

TEST_F(special_test, a_dummy_pushed_out_of_reach_is_followed_by_the_steps_left) {
    // only the blast's tip in the dummy, so that the push ends the contact
    auto shallow = [&](special1_attack& p) { p.x -= p.bbox().right - (dummy().bbox().left + 5); };
    enter(1, 900);
    special1_attack& a = striking_at(1);
    shallow(a);
    step(); // the first hit pushes the dummy 30 away
    ASSERT_EQ(dummy().x, 930);
    ASSERT_FALSE(w->overlapping(a, dummy()));
    int moves = 0;
    // The limit of five moves keeps the loop finite if the projectile never catches up, and the
    // check after it then fails.
    while (!w->overlapping(a, dummy()) && moves < 5) {
        const real x = a.x, i = a.i;
        step();
        ++moves;
        EXPECT_EQ(a.x, x + 20);
        EXPECT_EQ(a.i, i - 1);
        EXPECT_EQ(a.sprite, assets::spr_special1_attack);
    }
    EXPECT_TRUE(w->overlapping(a, dummy()));
    const real x = a.x;
    step();
    EXPECT_EQ(a.x, x); // back in contact it stays

    // with no steps left the chase ends in smoke at once
    enter(1, 900);
    special1_attack& b = striking_at(1);
    shallow(b);
    b.i = 0;
    step();
    // The position is read after the hit and before the last step, because the smoke must appear
    // exactly where the projectile was when it ended.
    const real bx = b.x;
    step();
    EXPECT_EQ(projectile(), nullptr);
    ASSERT_NE(find(obj::special1_smoke), nullptr);
    EXPECT_EQ(find(obj::special1_smoke)->x, bx);
    EXPECT_EQ(tavirel().special, 2);
}

TEST_F(special_test, a_whole_move_reels_and_floors_the_dummy_then_frees_tavirel) {
    enter(1, 1000);
    // Spark heights are measured from the dummy's y before the move, so later changes of its
    // position do not enter into them.
    const real y = dummy().y;
    // Fighter 1 stands at 205 on entry, so the throw starts near 265. One flight covers 400 pixels
    // and ends well short of the dummy at 1000, so this move needs its second projectile.
    throw_from(tavirel().x + 60, 0);
    std::vector<int> shown; // the dummy's animations, as they change
    std::vector<real> spark_heights;
    std::set<int> seen_sparks;
    std::vector<std::string> heard;
    // The move counts as running while tavirel is bound or a projectile or chest smoke is left.
    // All three are needed, because special can drop to 0 between the flights while a projectile
    // is still out.
    auto running = [&] {
        return tavirel().special != 0 || w->exists(obj::special1_attack) ||
               w->exists(obj::special1_smoke);
    };
    for (int k = 0; k < 200 && running(); ++k) {
        step();
        if (shown.empty() || shown.back() != dummy().sprite) shown.push_back(dummy().sprite);
        for (auto* s : sparks())
            if (seen_sparks.insert(s->id()).second) spark_heights.push_back(y - s->y);
        for (auto& s : sounds())
            heard.push_back(s);
    }
    EXPECT_FALSE(running());
    const training_dummy& d = dummy();
    // Gives the place of an animation's first showing, or the length of the list when it never
    // appeared.
    auto at = [&](real anim) {
        return std::find(shown.begin(), shown.end(), static_cast<int>(anim)) - shown.begin();
    };
    // This check and the two below form a chain. If the fall is in the list and each earlier hit
    // comes before the next, all three hits were shown.
    ASSERT_LT(at(d.fall), static_cast<long>(shown.size()));
    EXPECT_LT(at(d.hurt1), at(d.hurt2));
    EXPECT_LT(at(d.hurt2), at(d.fall));
    ASSERT_FALSE(spark_heights.empty());
    EXPECT_EQ(spark_heights.front(), 100);
    ASSERT_FALSE(heard.empty());
    for (const auto& s : heard)
        EXPECT_EQ(s, "sfx_hit_light");
    // special is cleared during the last frame of the loop, so tavirel gets one more frame to
    // return to its standing animation.
    step();
    EXPECT_TRUE(tavirel().in(tavirel().stay)); // freed, it stands again
}

// Each pair of special value and action gets a new fight and one frame. The columns of the table,
// the names and the enum must stay in the same order, because act indexes all of them.
TEST_F(special_test, while_it_starts_and_flies_tavirel_is_held_and_while_it_ends_only_moving_is) {
    enum action { run_right, jump_up, attack, block, charge, action_count };
    const char* names[] = {"run", "jump", "attack", "block", "charge"};
    const struct {
        real special;
        bool allowed[action_count];
    } rows[] = {
        {0, {true, true, true, true, true}},
        {1, {false, false, false, false, false}},
        {2, {false, false, true, true, true}},
    };
    for (const auto& r : rows) {
        for (int act = 0; act < action_count; ++act) {
            SCOPED_TRACE(std::string(names[act]) + " at special " + num(r.special));
            enter(1, 900);
            player_fighter& f = tavirel();
            f.special = r.special;
            const real x = f.x;
            switch (act) {
            case run_right:
                run("set rightMov 1\nstep");
                break;
            case jump_up:
                run("set upMov 1\nstep");
                break;
            case attack:
                // The key goes down and up before a single step, so the game sees a complete tap
                // within one frame.
                run("key down J\nkey up J\nstep");
                break;
            case block:
                run("key down L\nstep");
                break;
            case charge:
                run("set downMov 1\nstep");
                break;
            }
            bool happened = false;
            switch (act) {
            case run_right:
                // One frame of running moves the fighter exactly 15, and any other distance counts
                // as not having run.
                happened = f.x == x + 15;
                break;
            case jump_up:
                // A negative vertical speed points upwards, so it shows the start of a jump even
                // before the height has changed.
                happened = f.vspeed < 0;
                break;
            case attack:
                happened = f.attacking == 1 && f.in(f.attack1);
                break;
            case block:
                happened = f.blocking == 1 && f.in(f.block);
                break;
            case charge:
                happened = f.chackraup == 1 && f.in(f.chakra);
                break;
            }
            EXPECT_EQ(happened, r.allowed[act]);
        }
    }
}

// The table changes one condition at a time: the level of the charge, the room and the fighter.
// One more charging frame takes 99 to a full 100, while 98 stops at 99 and throws nothing.
TEST_F(special_test, tavirel_letting_go_of_a_full_charge_in_training_throws_it) {
    const struct {
        const char* name;
        int fighter;
        const char* room;
        real chackra; // before the last frame of charging
        int facing;
        bool throws;
    } rows[] = {
        {"full, facing right", 1, "rm_fight_training", 99, 1, true},
        {"full, facing left", 1, "rm_fight_training", 100, -1, true},
        {"one short", 1, "rm_fight_training", 98, 1, false},
        {"in a mission", 1, "rm_fight_missions", 99, 1, false},
        {"another fighter", 2, "rm_fight_training", 99, 1, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        enter(r.fighter, 900, r.room);
        fighter* f = player();
        ASSERT_NE(f, nullptr);
        f->chackra = r.chackra;
        f->facing = r.facing;
        run("set downMov 1\nstep");
        // The level is read after the charging frame, so the rows without a throw can show that
        // letting go leaves the meter as it was.
        const real level = f->chackra;
        ASSERT_TRUE(f->in(f->chakra));
        EXPECT_FALSE(w->exists(obj::special1_smoke)); // holding the charge throws nothing
        const real x = f->x, y = f->y;
        run("set downMov 0\nstep");
        auto* smoke = find(obj::special1_smoke);
        // This has to stop the test on a mismatch, because the lines after it use smoke in the
        // rows that throw.
        ASSERT_EQ(smoke != nullptr, r.throws);
        if (!r.throws) {
            EXPECT_EQ(f->special, 0);
            EXPECT_EQ(f->chackra, level);
            EXPECT_FALSE(w->exists(obj::special1_attack));
            continue;
        }
        EXPECT_EQ(f->chackra, 0); // the meter is spent
        EXPECT_EQ(f->special, 1);
        EXPECT_EQ(*f->find_var("special1dir"), r.facing < 0 ? 1 : 0);
        // The smoke stands 60 ahead of tavirel. From x 205 that is 265 when facing right and 145
        // when facing left.
        EXPECT_EQ(smoke->x, x + r.facing * 60);
        EXPECT_EQ(smoke->y, y - 110);
        ASSERT_NE(projectile(), nullptr);
        EXPECT_EQ(projectile()->facing, r.facing);
    }
}

TEST_F(special_test, a_jump_out_of_a_full_charge_is_no_throw) {
    enter(1, 900);
    player_fighter& f = tavirel();
    f.chackra = 100;
    // Letting go and jumping reach the game in the same frame, because no step lies between the
    // two settings. The jump wins, and the full meter of 100 is kept for later.
    run("set downMov 1\nstep\nset downMov 0\nset upMov 1\nstep\nset upMov 0");
    ASSERT_LT(f.vspeed, 0);
    // Waits for the landing, at most 60 frames, so that a throw merely delayed until the fighter
    // stands again would be caught too.
    for (int k = 0; k < 60 && !f.in(f.stay); ++k)
        step();
    EXPECT_EQ(f.chackraup, 0);
    EXPECT_EQ(f.special, 0);
    EXPECT_EQ(f.chackra, 100);
    EXPECT_FALSE(w->exists(obj::special1_smoke));
}

TEST_F(special_test, without_tavirel_the_pieces_only_play_their_animation_and_go) {
    // Fighter 3 is chosen, so no tavirel exists for the pieces to read or write. The smoke then
    // brings no projectile, and one created by hand neither moves nor strikes.
    enter(3, 900);
    w->create(obj::special1_smoke, 600, 590);
    EXPECT_FALSE(w->exists(obj::special1_attack));
    auto* a = w->create(obj::special1_attack, 800, 590);
    ASSERT_NE(a, nullptr);
    step();
    EXPECT_EQ(a->x, 800);
    step(20);
    EXPECT_FALSE(w->exists(obj::special1_smoke) || w->exists(obj::special1_sidesmoke) ||
                 w->exists(obj::special1_attack));
    EXPECT_TRUE(dummy().in(dummy().stay));
}

} // namespace
