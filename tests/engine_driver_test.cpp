#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/driver.hpp"

using namespace engine;

namespace {

// Counts what it sees so the dump shows the driver's input arriving.
struct probe : instance {
    real presses = 0, holds = 0, keys = 0, rolls = 0;
    probe() {
        var("presses", presses);
        var("holds", holds);
        var("keys", keys);
        var("rolls", rolls);
    }
    void on_global_press() override { ++presses; }
    void on_global_held() override { ++holds; }
    void on_key_press(int c) override {
        if (c == 'J') ++keys;
        if (c == key_back) keys += 100;
    }
    void on_step() override {
        if (w().rng().int_upto(1)) ++rolls;
    }
    void on_reward(const reward_event& e) override {
        if (e.currency == "coins") w().global("coins") += e.amount;
    }
};

struct driver_test : ::testing::Test {
    world w;
    void SetUp() override {
        w.add_object({7, "probe", [] { return std::make_unique<probe>(); }});
        w.assets().add_sound({3, "sfx_ping", "ping.wav"});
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
    probe* p() { return dynamic_cast<probe*>(w.find(7)); }
};

TEST_F(driver_test, input_commands_arrive_in_the_next_step) {
    auto [rc, out] = run("press 100 200\nkey down J\nkey down BACK\nstep 3\nrelease\nstep\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(p()->presses, 1);
    EXPECT_EQ(p()->holds, 3);
    EXPECT_EQ(p()->keys, 101);
    EXPECT_EQ(w.frame(), 4);
    EXPECT_FALSE(w.input().pointer(0).down);
}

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
    w.play_sound(3, 10);
    driver d(w);
    const std::string dump = d.dump();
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

TEST_F(driver_test, goto_takes_a_room_by_number_or_name) {
    EXPECT_EQ(run("goto rm_other\n").first, 0);
    EXPECT_EQ(w.room(), 1);
    EXPECT_EQ(run("goto 0\n").first, 0);
    EXPECT_EQ(w.room(), 0);
    EXPECT_NE(p(), nullptr); // the room's contents came back
}

TEST_F(driver_test, a_bad_line_stops_the_run_naming_the_line) {
    struct row {
        const char* script;
        const char* message;
    } rows[] = {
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
    for (const auto& r : rows) {
        std::string err;
        EXPECT_EQ(run(r.script, &err).first, 1) << r.script;
        EXPECT_NE(err.find(r.message), std::string::npos) << r.script << " gave " << err;
    }
}

TEST_F(driver_test, quit_ends_the_script_and_comments_are_skipped) {
    auto [rc, out] = run("step 2 # two frames\nquit\nstep 100\n");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(w.frame(), 2);
}

TEST_F(driver_test, the_same_seed_and_script_give_the_same_dump) {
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
    EXPECT_NE(once(5), once(6));
}

} // namespace
