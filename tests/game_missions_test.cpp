/*
 * Starts short fights in the missions room and checks what their end leaves in the save file, the
 * globals and the current room. The fight tests force both health values and then step, so the
 * outcome needs no blows; counters and stored ratings are set in between, once the fight has
 * started. The last test goes the other way, from a written save file to the globals that the
 * single player screen loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/ini.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "support/game_fixture.hpp"

namespace {

struct missions_test : test::game_fixture {
    std::string save_path() const { return save_dir + "/save.ini"; }
    // The stored value of a key, or -1 when the file lacks it.
    double stored(const std::string& key) const {
        // A fresh open on each call reads what is on disk now, not what the game holds in memory.
        engine::ini_file f;
        f.open(save_path());
        const double v = f.read_real("save", key, -1);
        f.close();
        return v;
    }
    void write_save(const std::string& text) const { std::ofstream(save_path()) << text; }
    // A missions fight of mission m with fighter 1, run until its start is over.
    void fight(int m) {
        run("set character_selected 1\nset background_selected 1\nset mission_selected " +
            std::to_string(m) + "\ngoto rm_fight_missions\nstep 2");
    }
    void set_health(double player, double enemy) {
        run("set health_player.hh " + std::to_string(player) + "\nset health_mission_enemy.hh " +
            std::to_string(enemy));
    }
};

// Missions 1 and 2 rate the health left, and a rating is written unless the stored one is higher:
// 65 health earns 1, which is written over a stored 1 but not over a 2. Missions 3 and 4 go by a
// counter instead: in mission 3, 20 health and 5 blocks still earn 3, while a single jump at full
// health earns nothing.
TEST_F(missions_test, a_won_fight_saves_the_rating_it_earns_and_restarts) {
    struct row {
        int mission;
        double health, stored_rating, jumps, blocks;
        double written; // -1: nothing written
    } rows[] = {
        {1, 82, 0, 0, 0, 3},  {1, 79, 0, 0, 0, 2},  {1, 79, 3, 0, 0, -1}, {1, 65, 1, 0, 0, 1},
        {1, 65, 2, 0, 0, -1}, {1, 59, 0, 0, 0, -1}, {2, 88, 0, 0, 0, 3},  {2, 76, 2, 0, 0, 2},
        {3, 20, 0, 0, 5, 3},  {3, 100, 0, 1, 0, -1}, {4, 5, 0, 9, 0, 3},  {4, 100, 0, 0, 1, -1},
    };
    for (const auto& r : rows) {
        // Rows share keys, so a file left by the row before would be misread: the third row
        // expects nothing written but would find the second row's 2.
        std::filesystem::remove(save_path());
        const std::string key = "smission" + std::to_string(r.mission);
        fight(r.mission);
        global("mission" + std::to_string(r.mission)) = r.stored_rating;
        global("jumps") = r.jumps;
        global("blocks") = r.blocks;
        set_health(r.health, 0);
        step();
        const std::string what = "mission " + std::to_string(r.mission) + " health " +
                                 std::to_string(r.health) + " stored " +
                                 std::to_string(r.stored_rating);
        EXPECT_EQ(w->room(), rm::menu) << what; // restarted from the first screen
        EXPECT_EQ(global("mission_selected"), 0) << what;
        EXPECT_EQ(stored(key), r.written) << what;
        if (r.written > 0) {
            EXPECT_EQ(global("mission" + std::to_string(r.mission)), r.written) << what;
        }
    }
}

TEST_F(missions_test, a_lost_fight_restarts_without_saving) {
    fight(1);
    set_health(0, 40);
    step();
    EXPECT_EQ(w->room(), rm::menu);
    EXPECT_EQ(global("mission_selected"), 0);
    // Passes with no file at all and with a file that lacks the key.
    EXPECT_FALSE(std::filesystem::exists(save_path()) && stored("smission1") != -1);
}

TEST_F(missions_test, when_both_fall_together_the_fight_counts_as_won) {
    fight(3);
    global("jumps") = 0;
    set_health(-2, -2);
    step();
    EXPECT_EQ(stored("smission3"), 3); // the counter rule still earns its stars
    fight(1);
    set_health(-2, -2);
    step();
    EXPECT_EQ(w->room(), rm::menu);
    EXPECT_EQ(stored("smission1"), -1); // no health left: no rating
}

TEST_F(missions_test, the_fight_goes_on_while_both_have_health_and_training_never_ends) {
    fight(1);
    set_health(1, 1);
    step(5);
    EXPECT_EQ(w->room(), rm::fight_missions);
    run("set character_selected 1\ngoto rm_fight_training\nset health_player.hh 0\nstep 5");
    EXPECT_EQ(w->room(), rm::fight_training);
}

TEST_F(missions_test, the_single_player_screen_loads_the_ratings_and_clears_the_choice) {
    write_save("[save]\nsmission1=\"3\"\nsmission2=\"2\"\nsmission3=\"banana\"\nsmission4=\"7\"\n");
    // Nonzero beforehand, so the zeros checked below show that entering the room cleared both.
    global("mission_selected") = 3;
    global("stars_object") = 139;
    run("goto rm_select_singleplayer");
    EXPECT_EQ(global("mission1"), 3);
    EXPECT_EQ(global("mission2"), 2);
    EXPECT_EQ(global("mission3"), 0); // not a number: none
    EXPECT_EQ(global("mission4"), 3); // out of range: held to the most stars there are
    EXPECT_EQ(global("mission_selected"), 0);
    EXPECT_EQ(global("stars_object"), 0);
}

} // namespace
