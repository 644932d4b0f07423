/*
 * Feeds short text scripts to a driver and checks what they do to a small world, what JSON they
 * print and how they fail. The fixture puts one probe in the first room, and run() wraps a script
 * in string streams and hands back the exit code and the output. Each run() builds a new driver
 * over the same world, so globals, fields and the frame number carry over from one script to the
 * next within a test. Tests that need dump() directly, or streams that fail, build the driver
 * themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/driver.hpp"
#include "support/temp_dir.hpp"

using namespace engine;

namespace {

// Counts what it sees so the dump shows the driver's input arriving.
struct probe : instance {
    real presses = 0, holds = 0, keys = 0, rolls = 0;
    // var() ties a script-visible name to the member itself: "set probe.rolls 9" changes rolls,
    // and the dump prints the current values under vars. presses is registered first, and the dump
    // test expects it to lead that object.
    probe() {
        var("presses", presses);
        var("holds", holds);
        var("keys", keys);
        var("rolls", rolls);
    }
    void on_global_press() override { ++presses; }
    void on_global_held() override { ++holds; }
    // J adds 1 and back adds 100, so one total tells the two keys apart: 101 means one press of
    // each.
    void on_key_press(int c) override {
        if (c == 'J') ++keys;
        if (c == key_back) keys += 100;
    }
    // int_upto(1) gives 0 or 1, so rolls grows in about half of the steps and its total depends on
    // the seed. The same-seed test relies on this.
    void on_step() override {
        if (w().rng().int_upto(1)) ++rolls;
    }
    // Other currencies leave the globals alone. The global need not exist beforehand: a first
    // reward of 40 leaves coins at 40.
    void on_reward(const reward_event& e) override {
        if (e.currency == "coins") w().global("coins") += e.amount;
    }
};

struct driver_test : ::testing::Test {
    world w;
    void SetUp() override {
        w.add_object({7, "probe", [] { return std::make_unique<probe>(); }});
        w.assets().add_sound({3, "sfx_ping", "ping.wav"});
        // With the origin at (5, 5) and a mask of 0 to 9, a probe at (10, 20) has its left edge at
        // 10 - 5 = 5 and its right edge at 5 + 9 + 1 = 15. The dump test expects the box
        // [5,15,15,25] from these numbers.
        w.assets().add_sprite({5, "spr_probe", "", 4, 10, 10, 5, 5, {0, 0, 9, 9}});
        room_type r0;
        r0.number = 0;
        r0.name = "rm_start";
        r0.contents = {{7, 10, 20}};
        w.add_room(r0);
        room_type r1;
        r1.number = 1;
        r1.name = "rm_other";
        w.add_room(r1);
        // Comes after the registrations, because entering room 0 creates the probe from them.
        w.start();
    }
    std::pair<int, std::string> run(const std::string& script, std::string* err_out = nullptr) {
        driver d(w);
        std::istringstream in(script);
        std::ostringstream out, err;
        const int rc = d.run(in, out, err);
        if (err_out) *err_out = err.str();
        return {rc, out.str()};
    }
    // Looks the instance up on each call, so no test holds a pointer across a room change.
    probe* p() { return dynamic_cast<probe*>(w.find(7)); }
    // The script stops with exit 1, its message holding message.
    void expect_stops(const std::string& script, const std::string& message) {
        std::string err;
        EXPECT_EQ(run(script, &err).first, 1) << script;
        EXPECT_NE(err.find(message), std::string::npos) << script << " gave " << err;
    }
};

struct bad_line {
    const char* script;
    const char* message;
};

// A bare step runs one frame, so the script runs 3 + 1 = 4. The press counts once, in the first
// frame, while the hold counts in each of the three frames before the release and not in the
// fourth.
TEST_F(driver_test, input_commands_arrive_in_the_next_step) {
    auto [rc, out] = run("press 100 200\nkey down J\nkey down BACK\nstep 3\nrelease\nstep\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(p()->presses, 1);
    EXPECT_EQ(p()->holds, 3);
    EXPECT_EQ(p()->keys, 101);
    EXPECT_EQ(w.frame(), 4);
    EXPECT_FALSE(w.input().pointer(0).down);
}

// A bare name is a global, and a dotted one is a field of an object given by name or by number
// (7.y). timer3 indexes the timers, spr_probe is turned into its number 5, and rolls is reached
// through the probe's var() table.
TEST_F(driver_test, set_writes_globals_fields_timers_and_variables) {
    auto [rc, out] = run("set coins 25\nset probe.x 300\nset probe.facing -1\nset probe.sprite spr_probe\n"
                         "set probe.frame 2.5\nset probe.timer3 12\nset probe.rolls 9\nset 7.y 44\n");
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(w.global("coins"), 25);
    EXPECT_EQ(p()->x, 300);
    EXPECT_EQ(p()->y, 44);
    EXPECT_EQ(p()->facing, -1);
    EXPECT_EQ(p()->sprite, 5);
    EXPECT_EQ(p()->frame, 2.5);
    EXPECT_EQ(p()->timers[3], 12);
    EXPECT_EQ(p()->rolls, 9);
}

TEST_F(driver_test, the_dump_is_one_json_line_with_every_contract_field) {
    auto [rc, out] = run("set probe.sprite 5\nreward rewarded coins 40\nstep\ndump\n");
    ASSERT_EQ(rc, 0);
    // Played after the script has finished, so the script's own dump still has an empty sounds
    // list. The sound is stamped with frame 1, where the single step left the world.
    w.play_sound(3, 10);
    driver d(w);
    // Kept in a string, since a second call would no longer list the sound.
    const std::string dump = d.dump();
    // The first newline is also the last character, which proves the dump is a single line.
    EXPECT_EQ(out.find('\n'), out.size() - 1);
    for (const char* field :
         {"\"frame\":1", "\"room\":0", "\"room_name\":\"rm_start\"", "\"globals\":{\"coins\":40}",
          "\"object\":\"probe\"", "\"object_index\":7", "\"id\":", "\"x\":10", "\"y\":20",
          "\"facing\":1", "\"sprite\":5", "\"sprite_name\":\"spr_probe\"", "\"frame_speed\":1",
          "\"vspeed\":0", "\"gravity\":0", "\"alpha\":1", "\"depth\":0", "\"bbox\":[5,15,15,25]",
          "\"timers\":[-1,-1,-1,-1,-1,-1]", "\"vars\":{\"presses\":0", "\"sounds\":[]",
          "\"ads\":[]"})
        EXPECT_NE(out.find(field), std::string::npos) << field << " in " << out;
    EXPECT_NE(dump.find("\"sounds\":[{\"frame\":1,\"sound\":3,\"name\":\"sfx_ping\"}]"),
              std::string::npos)
        << dump;
    EXPECT_NE(d.dump().find("\"sounds\":[]"), std::string::npos); // only since the last dump
}

// Neither script has a step: the room has already changed when run() returns.
TEST_F(driver_test, goto_takes_a_room_by_number_or_name) {
    EXPECT_EQ(run("goto rm_other\n").first, 0);
    EXPECT_EQ(w.room(), 1);
    EXPECT_EQ(run("goto 0\n").first, 0);
    EXPECT_EQ(w.room(), 0);
    EXPECT_NE(p(), nullptr); // the room's contents came back
}

TEST_F(driver_test, a_bad_line_stops_the_run_naming_the_line) {
    const bad_line rows[] = {
        {"step\nfly away\n", "line 2: unknown command 'fly'"},
        {"press 10\n", "line 1: wrong number of arguments"},
        {"press 10 abc\n", "line 1: not a number: 'abc'"},
        {"press 1 2 12\n", "line 1: bad finger '12'"},
        {"key down SHIFTY\n", "line 1: unknown key 'SHIFTY'"},
        {"key sideways J\n", "line 1: key needs 'down' or 'up'"},
        {"goto rm_nowhere\n", "line 1: unknown room 'rm_nowhere'"},
        {"# fine\n\nset nothing.x 3\n", "line 3: unknown object 'nothing'"},
        {"set probe.wings 3\n", "line 1: 'probe' has no field 'wings'"},
        {"step -2\n", "line 1: bad frame count '-2'"},
        {"set probe.sprite spr_nothing\n", "line 1: unknown sprite 'spr_nothing'"},
        {"set probe.timer2 1e300\n", "line 1: value out of range for 'timer2'"},
        {"set probe.sprite -5e18\n", "line 1: value out of range for 'sprite'"},
    };
    for (const auto& r : rows) expect_stops(r.script, r.message);
}

TEST_F(driver_test, numbers_past_their_fields_range_or_not_whole_are_refused_and_change_nothing) {
    // The large numbers are picked so that cutting them to 32 bits would give a valid value:
    // 4294967301 would become sprite 5 and -4294967295 room 1. Forms such as +5 and 5.0 are
    // refused where a whole number is needed, though their value would fit.
    const bad_line rows[] = {
        {"goto 4294967297\n", "line 1: unknown room '4294967297'"}, // 2^32 + 1 is not room 1
        {"goto -4294967295\n", "line 1: unknown room"},
        {"set 4294967303.x 1\n", "line 1: unknown object '4294967303'"}, // nor object 7
        {"step +5\n", "line 1: bad frame count '+5'"},
        {"step 5.0\n", "line 1: bad frame count '5.0'"},
        {"step 99999999999999999999\n", "line 1: bad frame count"},
        {"press 1 2 4294967296\n", "line 1: bad finger '4294967296'"},
        {"press 1 2 +1\n", "line 1: bad finger '+1'"},
        {"release 1.0\n", "line 1: bad finger '1.0'"},
        {"key down 4294967370\n", "line 1: unknown key '4294967370'"}, // 2^32 + 'J'
        {"key down +74\n", "line 1: unknown key '+74'"},
        {"set probe.sprite 4294967301\n", "line 1: value out of range for 'sprite'"},
        {"set probe.timer0 4294967297\n", "line 1: value out of range for 'timer0'"},
        {"set probe.timer0 2.5\n", "line 1: value out of range for 'timer0': '2.5'"},
        {"set probe.sprite +5\n", "line 1: value out of range for 'sprite': '+5'"},
        {"set coins nan\n", "line 1: not a number: 'nan'"},
        {"set probe.x inf\n", "line 1: not a number: 'inf'"},
        {"press -inf 3\n", "line 1: not a number: '-inf'"},
        {"move 3 nan\n", "line 1: not a number: 'nan'"},
        {"reward rewarded coins nan\n", "line 1: not a number: 'nan'"},
        {"set caf\xe9 1\n", "line 1: the global name 'caf\xe9' is not UTF-8"},
    };
    // The rows share one world, so checking it after each row shows which script let a change
    // through. The probe must be known to exist before its fields are read, hence the ASSERT.
    for (const auto& r : rows) {
        expect_stops(r.script, r.message);
        EXPECT_EQ(w.room(), 0) << r.script;
        ASSERT_NE(p(), nullptr) << r.script;
        EXPECT_EQ(p()->x, 10) << r.script;
        EXPECT_EQ(p()->sprite, -1) << r.script;
        EXPECT_EQ(p()->timers[0], -1) << r.script;
        EXPECT_EQ(w.frame(), 0) << r.script;
        EXPECT_FALSE(w.has_global("coins")) << r.script;
    }
    // The largest numbers that fit are still taken.
    EXPECT_EQ(run("set probe.timer0 2147483647\nset probe.sprite -1\npress 1 2 " +
                  std::to_string(max_fingers - 1) + "\n")
                  .first,
              0);
    EXPECT_EQ(p()->timers[0], 2147483647);
}

TEST_F(driver_test, the_dump_is_json_with_whole_numbers_as_integers_and_other_reals_as_before) {
    // The name mixes a lone 0xE9 byte, which is not UTF-8, with a quote, a backslash, a newline
    // and a control character, which JSON has to escape.
    w.assets().add_sprite({6, "spr_caf\xe9 \"a\\b\"\n\x01", "", 1, 4, 4, 0, 0, {0, 0, 3, 3}});
    w.assets().add_sound({4, "sfx_\xc3\xa9t\xc3", "e.wav"}); // "sfx_\u00e9t" and a cut-off byte
    w.play_sound(4, 1);
    auto [rc, out] = run("set probe.x 100000\nset probe.y -2000000\nset probe.frame 0.0001\n"
                         "set probe.vspeed 0.1\nset probe.gravity -2.5e-07\n"
                         "set probe.alpha 123456.75\nset big 1e20\nset probe.sprite 6\ndump\n");
    ASSERT_EQ(rc, 0);
    // Whole numbers are integers whatever their size; the others keep the shortest text.
    for (const char* field : {"\"id\":100000,", "\"x\":100000,", "\"y\":-2000000,",
                              "\"big\":100000000000000000000", "\"frame\":1e-04,",
                              "\"vspeed\":0.1,", "\"gravity\":-2.5e-07,",
                              "\"alpha\":123456.75,"})
        EXPECT_NE(out.find(field), std::string::npos) << field << " in " << out;
    const auto j = nlohmann::json::parse(out); // throws on anything that is not JSON or UTF-8
    const auto& i = j["instances"][0];
    for (const char* key : {"id", "x", "y", "sprite", "object_index"})
        EXPECT_TRUE(i[key].is_number_integer()) << key;
    EXPECT_TRUE(j["frame"].is_number_integer());
    EXPECT_EQ(i["sprite_name"], "spr_caf\xef\xbf\xbd \"a\\b\"\n\x01"); // U+FFFD for the stray byte
    EXPECT_EQ(j["sounds"][0]["name"], "sfx_\xc3\xa9t\xef\xbf\xbd");

    // A value JSON cannot hold is null.
    p()->vspeed = std::nan("");
    p()->gravity = -INFINITY;
    driver d(w);
    const auto k = nlohmann::json::parse(d.dump());
    EXPECT_TRUE(k["instances"][0]["vspeed"].is_null());
    EXPECT_TRUE(k["instances"][0]["gravity"].is_null());
}

TEST_F(driver_test, a_script_that_cannot_be_read_fails_instead_of_running_nothing) {
    test::temp_dir dir;
    std::ifstream script(dir.path()); // a directory opens, then every read fails
    std::ostringstream out, err;
    driver d(w);
    // A failed read ends a line-reading loop just as the end of the file does. The run has to tell
    // the two apart, or an unreadable script would exit with 0 having done nothing.
    EXPECT_EQ(d.run(script, out, err), 1);
    EXPECT_NE(err.str().find("line 1: cannot read the script"), std::string::npos) << err.str();
}

TEST_F(driver_test, a_dump_that_cannot_be_written_fails_instead_of_being_lost) {
    // On Linux this device opens normally and then refuses what is written to it. Where it does
    // not exist, the stream without a buffer below still covers the failing write.
    if (std::filesystem::exists("/dev/full"))
        expect_stops("dump /dev/full\n", "line 1: cannot write '/dev/full'");
    std::ostream refusing(nullptr); // every write fails
    std::istringstream in("step\ndump\n");
    std::ostringstream err;
    driver d(w);
    EXPECT_EQ(d.run(in, refusing, err), 1);
    EXPECT_NE(err.str().find("line 2: cannot write the dump"), std::string::npos) << err.str();
}

TEST_F(driver_test, quit_ends_the_script_and_comments_are_skipped) {
    // Frame 2 shows both rules: the text after # is not taken as arguments of step, and the 100
    // steps after quit do not run.
    auto [rc, out] = run("step 2 # two frames\nquit\nstep 100\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(w.frame(), 2);
}

TEST_F(driver_test, the_same_seed_and_script_give_the_same_dump) {
    // Builds its own world instead of using the fixture's, because the seed has to be fixed before
    // start(). With it fixed, randomize() returns to the same sequence instead of picking a new
    // one.
    auto once = [](std::uint64_t seed) {
        world w;
        w.add_object({7, "probe", [] { return std::make_unique<probe>(); }});
        room_type r0;
        r0.number = 0;
        r0.name = "rm_start";
        r0.contents = {{7, 10, 20}};
        w.add_room(r0);
        w.rng().set_fixed_seed(seed);
        w.start();
        w.rng().randomize();
        driver d(w);
        std::istringstream in("step 50\ndump\n");
        std::ostringstream out, err;
        d.run(in, out, err);
        return out.str();
    };
    EXPECT_EQ(once(5), once(5));
    // rolls is the probe's one random field, and two seeds can reach the same total, so a new pair
    // of seeds or another step count needs checking.
    EXPECT_NE(once(5), once(6));
}

} // namespace
