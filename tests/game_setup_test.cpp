// Fight set-up: the chosen fighter, the missions opponent, the fight globals, the portraits,
// the mission rule at the start, the backdrop, and the choice screens that clear the choice.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/fighters/fighter.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;
using game::fighter;
using game::roster;

// A portrait that keeps the frame it is given.
class stand_in_portrait : public engine::instance {
public:
    // A frame speed of 0 keeps the animation from advancing, so a frame number written by the
    // set-up is still there unchanged when portrait() reads it.
    void on_create() override { frame_speed = 0; }
};

// The tests here share one pattern. They plant telling values in the globals, call enter() so that
// the room's set-up runs on them, and then read the instances, portraits and globals that result.
class setup_test : public test::game_fixture {
protected:
    // The base set-up has to run first, because the loops below register objects in what it
    // prepares.
    void SetUp() override {
        game_fixture::SetUp();
        // Objects of other modules the set-up writes to; stand-ins where they are not there yet.
        for (int o : {obj::left_health, obj::right_health})
            if (!w->object(o))
                w->add_object({o, o == obj::left_health ? "left_health" : "right_health",
                               [] { return std::make_unique<stand_in_portrait>(); }});
        // An object that is already registered keeps its own definition. Only a missing opponent
        // is filled in, as a plain fighter named after its roster entry.
        for (int n = 1; n <= 6; ++n)
            if (!w->object(obj::opponent(n)))
                w->add_object({obj::opponent(n), std::string("enemy_") + roster(n).name,
                               [] { return std::make_unique<fighter>(); }});
    }

    // The choice must be in the globals before the room changes, since the set-up reads it while
    // the room is being entered. Without a third argument the mission is 0.
    void enter(int room, int character, int mission = 0) {
        global("character_selected") = character;
        global("mission_selected") = mission;
        w->change_room_now(room);
    }
    // Live instances of any of the six player fighters.
    int fighters() const {
        int k = 0;
        for (int n = 1; n <= 6; ++n) k += w->count(roster(n).object);
        return k;
    }
    // The portrait must exist in the current room, because the result of find() is used without a
    // check.
    real portrait(int object) const { return find(object)->frame; }
};

// Both fight rooms are entered with each of the six fighters in turn. The same world is reused, so
// a count of 1 also shows that the previous round's fighter has gone.
TEST_F(setup_test, TheChosenFighterStandsAtItsPointNamedInCharacterobj) {
    for (int room : {rm::fight_training, rm::fight_missions}) {
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE(std::string(rm::names[room]) + " " + roster(n).name);
            // Values other than 0 are planted so that the checks for 0 below can only pass if the
            // set-up really resets both counters.
            global("jumps") = 5;
            global("blocks") = 7;
            enter(room, n, 1);
            ASSERT_EQ(fighters(), 1);
            ASSERT_EQ(w->count(roster(n).object), 1);
            auto* f = dynamic_cast<fighter*>(find(roster(n).object));
            ASSERT_NE(f, nullptr);
            EXPECT_DOUBLE_EQ(f->x, 205);
            // Fighter 4 is the exception and starts 50 higher than the other five, because y grows
            // downwards.
            EXPECT_DOUBLE_EQ(f->y, n == 4 ? 650 : 700);
            EXPECT_EQ(global("characterobj"), roster(n).object);
            EXPECT_DOUBLE_EQ(f->frame_speed, n == 3 ? 0.5 : 0.4) << "room start has run";
            // Portrait frames count from 0 and fighters from 1, so fighter 4 is shown by frame 3.
            EXPECT_DOUBLE_EQ(portrait(obj::left_health), n - 1);
            EXPECT_DOUBLE_EQ(f->damage, 3);
            ASSERT_EQ(w->count(obj::missions_control), 1);
            EXPECT_DOUBLE_EQ(find(obj::missions_control)->x, 50);
            EXPECT_DOUBLE_EQ(find(obj::missions_control)->y, 50);
            EXPECT_EQ(global("jumps"), 0);
            EXPECT_EQ(global("blocks"), 0);
        }
    }
}

// A stale characterobj naming another fighter would leave the new fighter's damage alone if
// missions_control came before the fighter.
TEST_F(setup_test, MissionTwoDoublesOnlyThePlayersDamageFromTheFirstFrame) {
    struct row {
        int room, mission;
        real damage;
    };
    // The last row pairs mission 2 with the training room and expects the plain damage of 3, so
    // the doubling depends on the room as well as on the mission number.
    for (row r : {row{rm::fight_missions, 2, 6}, row{rm::fight_missions, 1, 3},
                  row{rm::fight_missions, 3, 3}, row{rm::fight_missions, 4, 3},
                  row{rm::fight_training, 2, 3}}) {
        SCOPED_TRACE(std::string(rm::names[r.room]) + " mission " + std::to_string(r.mission));
        global("characterobj") = obj::tavirel;
        enter(r.room, 5, r.mission);
        ASSERT_NE(player(), nullptr);
        EXPECT_DOUBLE_EQ(player()->damage, r.damage);
        if (r.room == rm::fight_missions) {
            // The opponent is checked as well, since doubling each fighter in the room would also
            // give the player the expected 6.
            ASSERT_NE(opponent(), nullptr);
            EXPECT_DOUBLE_EQ(opponent()->damage, 3);
        }
        // A second look after one frame shows that the doubling happens once. Repeated each frame,
        // it would have turned 6 into 12 by now.
        step();
        EXPECT_DOUBLE_EQ(player()->damage, r.damage);
    }
}

// The two character screens are included beside the fight rooms, so the reset is not tied to a
// fight being entered or to a valid mission number.
TEST_F(setup_test, CountersStartAtZeroWhereverTheFightSetUpStands) {
    for (int room : {rm::fight_training, rm::fight_missions, rm::select_characters_training,
                     rm::select_characters_mission}) {
        for (int mission : {0, 1, 3, 4}) {
            SCOPED_TRACE(std::string(rm::names[room]) + " mission " + std::to_string(mission));
            global("jumps") = 2;
            global("blocks") = 9;
            enter(room, 1, mission);
            EXPECT_EQ(global("jumps"), 0);
            EXPECT_EQ(global("blocks"), 0);
        }
    }
}

TEST_F(setup_test, TheMissionsOpponentIsNamedInEnemyobjWithItsPortrait) {
    // 42 lies outside the range checked below, so a set-up that left enemyobj alone would fail.
    global("enemyobj") = 42;
    enter(rm::fight_missions, 2, 1);
    const int e = static_cast<int>(global("enemyobj"));
    ASSERT_GE(e, obj::enemy_tavirel);
    ASSERT_LE(e, obj::enemy_ruvo);
    int opponents = 0;
    // Adding up all six kinds catches a second opponent of another kind, which a look at enemyobj
    // alone would miss.
    for (int n = 1; n <= 6; ++n) opponents += w->count(obj::opponent(n));
    EXPECT_EQ(opponents, 1);
    ASSERT_NE(find(e), nullptr);
    EXPECT_DOUBLE_EQ(find(e)->x, 800);
    // The opponents' object numbers are consecutive, so the distance from the first one gives the
    // portrait frame, 0 for the first and 5 for the last.
    EXPECT_EQ(portrait(obj::right_health), e - obj::enemy_tavirel);
    EXPECT_EQ(portrait(obj::left_health), 1);
}

// 99 is itself one of the numbers a mission can pick, so the number alone would prove little. The
// counts show that no opponent was made.
TEST_F(setup_test, TrainingLeavesEnemyobjAndTheRightPortraitAlone) {
    global("enemyobj") = 99;
    enter(rm::fight_training, 6);
    EXPECT_EQ(global("enemyobj"), 99);
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(w->count(obj::opponent(n)), 0);
    EXPECT_EQ(global("characterobj"), obj::ruvo);
}

TEST_F(setup_test, EachOfTheSixOpponentsComesUp) {
    // Without a fixed seed the picks can differ from one entry to the next, which this test needs.
    w->rng().set_fixed_seed(std::nullopt);
    std::set<int> seen;
    // The loop stops once six different opponents have come up. If the pick is even, a given one
    // stays away for all 150 entries with a chance of (5/6)^150, about one in 10^12.
    for (int k = 0; k < 150 && seen.size() < 6; ++k) {
        enter(rm::fight_missions, 1, 1);
        seen.insert(static_cast<int>(global("enemyobj")));
    }
    EXPECT_EQ(seen, (std::set<int>{96, 97, 98, 99, 100, 101}));
}

// With a fixed seed every reseeding restarts the same sequence, so a set-up that reseeds picks
// the same opponent however many numbers were drawn before.
TEST_F(setup_test, TheSetUpReseedsTheRandomGenerator) {
    w->rng().set_fixed_seed(7);
    std::set<int> picks;
    for (int drawn = 0; drawn < 12; ++drawn) {
        // Each round uses up one number more than the round before, from 0 to 11. Without
        // reseeding, the picks would come from different places in the sequence.
        for (int k = 0; k < drawn; ++k) w->rng().next();
        enter(rm::fight_missions, 1, 1);
        picks.insert(static_cast<int>(global("enemyobj")));
    }
    EXPECT_EQ(picks.size(), 1u);
}

TEST_F(setup_test, NoFighterWithoutAValidChoice) {
    // The values are below the range, above it, negative and between two fighters. They are
    // written straight to the global because enter() takes an int and would cut 2.5 down to 2.
    for (real choice : {0.0, 7.0, -1.0, 2.5}) {
        SCOPED_TRACE(choice);
        global("characterobj") = 12345;
        global("jumps") = 3;
        global("character_selected") = choice;
        w->change_room_now(rm::fight_training);
        EXPECT_EQ(fighters(), 0);
        // A refused choice leaves characterobj as it was, while the rest of the set-up still runs:
        // missions_control is made and the counters go to 0.
        EXPECT_EQ(global("characterobj"), 12345);
        EXPECT_EQ(w->count(obj::missions_control), 1);
        EXPECT_EQ(global("jumps"), 0);
        EXPECT_DOUBLE_EQ(portrait(obj::left_health), 0);
    }
}

TEST_F(setup_test, TheBackdropIsStretchedOverTheRoom) {
    struct row {
        int n, width, height;
        real xscale, yscale;
    };
    // Art of other sizes may replace the generated images.
    for (row r : {row{1, 1280, 720, 1, 1}, row{3, 640, 360, 2, 2}, row{15, 2560, 900, 0.5, 0.8}}) {
        SCOPED_TRACE(r.n);
        const engine::background_info* own = w->assets().background(r.n + 4);
        ASSERT_NE(own, nullptr);
        // The entry is copied before it is changed and added again, so it keeps its number and
        // differs only in size.
        engine::background_info b = *own;
        b.width = r.width;
        b.height = r.height;
        w->assets().add_background(b);
        global("background_selected") = r.n;
        enter(r.n % 2 ? rm::fight_missions : rm::fight_training, 1);
        const engine::background_layer& l = w->layers()[0];
        EXPECT_EQ(l.image, r.n + 4);
        EXPECT_TRUE(l.visible);
        EXPECT_FALSE(l.foreground);
        EXPECT_DOUBLE_EQ(l.xscale, r.xscale);
        EXPECT_DOUBLE_EQ(l.yscale, r.yscale);
    }
}

TEST_F(setup_test, AnInvalidBackdropLeavesTheRoomsOwn) {
    // 1 and 15 are accepted in the test above, so 0 and 16 are the nearest values outside the
    // range, and 4.5 falls between two backdrops.
    for (real n : {0.0, 16.0, 4.5}) {
        SCOPED_TRACE(n);
        global("background_selected") = n;
        enter(rm::fight_training, 1);
        // The room's description gives the expected values and the live layers give the actual
        // ones.
        const engine::background_layer& own = w->room_info().layers[0];
        const engine::background_layer& l = w->layers()[0];
        EXPECT_EQ(l.image, own.image);
        EXPECT_EQ(l.visible, own.visible);
        EXPECT_DOUBLE_EQ(l.xscale, own.xscale);
    }
}

TEST_F(setup_test, ChoiceScreensClearTheChoice) {
    struct row {
        int room;
        const char* cleared;
        const char* kept;
    };
    for (row r : {row{rm::select_characters_training, "character_selected", "background_selected"},
                  row{rm::select_characters_mission, "character_selected", "background_selected"},
                  row{rm::select_background_training, "background_selected", "character_selected"},
                  row{rm::select_background_missions, "background_selected",
                      "character_selected"}}) {
        SCOPED_TRACE(rm::names[r.room]);
        // Both globals start at 3, so a screen that cleared both, or neither, would fail one of
        // the two checks.
        global("character_selected") = 3;
        global("background_selected") = 3;
        w->change_room_now(r.room);
        EXPECT_EQ(global(r.cleared), 0);
        EXPECT_EQ(global(r.kept), 3);
        EXPECT_EQ(fighters(), 0);
    }
}

// Through the driver, as a script would: the choice made, the fight entered, the first frame.
TEST_F(setup_test, ADriverScriptEntersAFight) {
    // The three choices stand before the goto for the same reason as in enter(): the set-up reads
    // them on the way into the room.
    run("set character_selected 4\nset background_selected 2\nset mission_selected 2\n"
        "goto rm_fight_missions\nstep 1");
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->object(), obj::drumelt);
    EXPECT_DOUBLE_EQ(player()->damage, 6);
    // Backdrop 2 is image 6, following the offset of 4 between the choice and the image number.
    EXPECT_EQ(w->layers()[0].image, 6);
    EXPECT_GT(player()->y, 650) << "falling onto the floor";
}

} // namespace
