// Headless frames are drawn only when looked at; every picture and dump must come out as if each
// frame had been drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver.hpp"
#include "engine/sdl_backend.hpp"
#include "engine/world.hpp"
#include "game/assets/rooms.hpp"
#include "game/game.hpp"
#include "game/shell/transition.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

// What one run leaves to compare: two runs of a script must agree in both fields.
struct outcome {
    std::string dumps;
    std::vector<std::string> pictures; // PNG bytes, in the order taken
};

// Runs driver lines; "push KIND ROOM" and "fade ROOM" request a transition as a screen would.
outcome play(const std::vector<std::string>& script, bool draw_every_frame) {
    const test::temp_dir tmp; // outlives the world, which may write its save file as it goes
    const fs::path& dir = tmp.path();
    outcome out;
    {
        // The world lives in this inner block, so it is gone before play() returns, and the
        // temporary folder goes after it.
        engine::world w;
        game::install(w);
        w.assets().load_manifest(DOJO_ASSET_DIR);
        w.set_save_dir(dir.string());
        // Both runs of a script must draw the same random numbers; otherwise their pictures could
        // differ for reasons that have nothing to do with drawing.
        w.rng().set_fixed_seed(11);
        // The flag passed here is the only thing that differs between the two runs being compared.
        engine::headless_backend backend(w, draw_every_frame);
        w.start();
        engine::driver d(w);
        std::ostringstream dumps;
        d.set_output(&dumps);
        int shots = 0;
        for (const std::string& line : script) {
            std::istringstream words(line);
            std::string cmd;
            words >> cmd;
            if (cmd == "push" || cmd == "fade") {
                // A fade line names no kind, so kind stays 0: "fade ROOM" requests kind 0, and
                // "push 6 ROOM" requests kind 6.
                int kind = 0, room = 0;
                if (cmd == "push") words >> kind;
                words >> room;
                // This only requests the transition; the step lines that follow in the script
                // carry it forward.
                game::room_goto_transition(w, room, kind, 10);
                continue;
            }
            if (cmd == "screenshot") {
                // Scripts say just "screenshot", so the file name is made here: shot0.png,
                // shot1.png and so on, each read back at once.
                const fs::path file = dir / ("shot" + std::to_string(shots++) + ".png");
                std::string error;
                EXPECT_TRUE(d.run_line("screenshot " + file.string(), error)) << error;
                out.pictures.push_back(test::slurp(file));
                continue;
            }
            std::string error;
            EXPECT_TRUE(d.run_line(line, error)) << line << ": " << error;
        }
        // Copied out before the block ends, because the stream is destroyed with it.
        out.dumps = dumps.str();
    }
    return out;
}

TEST(headless_drawing, frames_drawn_on_demand_match_frames_drawn_every_time) {
    using lines = std::vector<std::string>;
    const std::string select_mode = std::to_string(rm::select_mode);
    // Many pictures follow a stretch of steps with none taken, 200 frames before the last one of
    // the missions fight. Those are the frames that the on-demand run may leave undrawn, so
    // anything that a draw changes in the game's state would show up here. The last two scripts
    // take pictures in the middle of transitions, and the push script requests its second one soon
    // after the first.
    const struct {
        const char* name;
        lines script;
    } scripts[] = {
        {"menu", {"step 2", "screenshot", "step 45", "screenshot", "dump"}},
        {"screens",
         {"goto rm_select_mode", "step 3", "screenshot", "goto rm_upgrades", "step 3",
          "screenshot", "goto rm_select_characters_mission", "step 3", "screenshot",
          "goto rm_select_background_training", "step 2", "screenshot", "dump"}},
        {"training fight",
         {"set character_selected 2", "set background_selected 3", "goto rm_fight_training",
          "step 20", "screenshot", "key down J", "step 4", "key up J", "step 7", "screenshot",
          "press 150 600", "step 2", "move 260 600", "step 25", "release", "step 3",
          "screenshot", "dump"}},
        {"missions fight",
         {"set character_selected 5", "set background_selected 9", "set mission_selected 2",
          "goto rm_fight_missions", "step 40", "key down K", "step 6", "key up K", "step 90",
          "screenshot", "key down L", "step 30", "screenshot", "key up L", "step 200",
          "screenshot", "dump"}},
        {"mid-fade", {"step 5", "fade " + select_mode, "step 4", "screenshot", "step 6",
                      "screenshot", "step 10", "screenshot", "dump"}},
        {"push", {"step 5", "push 6 " + select_mode, "step 1", "screenshot", "step 3",
                  "screenshot", "step 3", "push 9 " + std::to_string(rm::about), "step 4",
                  "screenshot", "step 10", "screenshot", "dump"}},
    };
    for (const auto& s : scripts) {
        // Each call builds its own world and folder, so nothing carries over from one run to the
        // other.
        const outcome every = play(s.script, true), on_demand = play(s.script, false);
        // Two empty dumps would compare equal, so the comparison means something only if there is
        // text.
        EXPECT_FALSE(every.dumps.empty()) << s.name;
        EXPECT_EQ(every.dumps, on_demand.dumps) << s.name;
        // Asserted because the loop uses one index for both lists.
        ASSERT_EQ(every.pictures.size(), on_demand.pictures.size()) << s.name;
        for (std::size_t k = 0; k < every.pictures.size(); ++k) {
            // Keeps a pair of empty or nearly empty files from passing as a match.
            EXPECT_GT(every.pictures[k].size(), 1000u) << s.name << " picture " << k;
            // Compared inside EXPECT_TRUE, so a mismatch names the script and picture instead of
            // printing raw PNG bytes.
            EXPECT_TRUE(every.pictures[k] == on_demand.pictures[k]) << s.name << " picture " << k;
        }
    }
}

} // namespace
