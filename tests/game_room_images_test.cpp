// The images a room says it can show hold every image it draws, through popups, fights, hits
// and sparks: what the window loads during a fade is all the room needs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "support/game_fixture.hpp"
#include "support/recording_canvas.hpp"

namespace {

class room_images : public test::game_fixture {};

struct visit {
    const char* name;
    std::string setup; // ends in the room to visit
    std::vector<std::string> play; // each line, then a frame
};

// Each visit asks for the room's image set once, right after its setup, then plays its lines and
// looks up each recorded drawing in that set. An image that a popup or a hit brings in later must
// therefore be in the set from the start.
TEST_F(room_images, hold_everything_a_room_draws) {
    test::recording_canvas rec;
    w->set_canvas(&rec);
    std::vector<visit> visits;
    for (int room : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        visits.push_back({"screen", "goto " + std::to_string(room), {"step 3"}});
    visits.push_back({"missions popup", "goto rm_select_singleplayer",
                      {"press 880 360", "release", "step 5"}});
    // Training takes background f and missions f + 8, so the six rounds cover 1 to 6 and 9 to 14.
    for (int f = 1; f <= 6; ++f) {
        const std::string who = std::to_string(f);
        // The enemy is moved close so that attacks land, which the spark check below relies on. A
        // key line takes a frame too, so J is first held for three: one for its own line and two
        // for "step 2".
        visits.push_back({"training fight",
                          "set character_selected " + who + "\nset background_selected " + who +
                              "\ngoto rm_fight_training",
                          {"step 30", "set enemy_training.x 330", "key down J", "step 2",
                           "key up J", "step 20", "key down J", "step 2", "key up J", "step 40",
                           "key down K", "step 2", "key up K", "step 40", "press 200 500",
                           "move 200 600", "step 40", "release", "step 20"}});
        visits.push_back({"missions fight",
                          "set character_selected " + who + "\nset background_selected " +
                              std::to_string(f + 8) + "\nset mission_selected 1" +
                              "\ngoto rm_fight_missions",
                          {"step 40", "press 200 500", "move 400 500", "step 20", "release",
                           "key down J", "step 60", "key up J", "step 90"}});
    }
    for (const visit& v : visits) {
        SCOPED_TRACE(std::string(v.name) + ": " + v.setup);
        run(v.setup);
        const engine::image_set s = game::room_images(*w, w->room(), true);
        const std::set<int> sprites(s.sprites.begin(), s.sprites.end());
        const std::set<int> backgrounds(s.backgrounds.begin(), s.backgrounds.end());
        const int room = w->room();
        int checked = 0, sparks = 0;
        for (const std::string& line : v.play) {
            // Step lines are split into single frames so that each is checked: "step 30" makes 30
            // passes, while another line runs and then gets one. The number is required, since
            // stoi throws without it. No frame is stepped while the room differs, because the set
            // holds only for the room it was asked for.
            const bool steps = line.rfind("step", 0) == 0;
            if (!steps) run(line);
            for (int k = steps ? std::stoi(line.substr(4)) : 1; k > 0 && w->room() == room; --k) {
                step();
                for (const auto& o : rec.of("sprite"))
                    EXPECT_TRUE(sprites.count(o.id)) << "sprite " << o.id << " in room " << room;
                for (const auto& o : rec.of("background"))
                    EXPECT_TRUE(backgrounds.count(o.id)) << "background " << o.id;
                checked += static_cast<int>(rec.ops.size());
                for (const auto& o : rec.of("sprite")) sparks += o.id == assets::spr_hit_effect;
            }
        }
        // The lookups pass trivially when nothing is drawn, so an empty recording has to fail
        // here.
        EXPECT_GT(checked, 0);
        if (std::string(v.name) == "training fight") {
            EXPECT_GT(sparks, 0) << "no hit landed";
        }
    }
    // The fixture's world outlives this local recorder and must not keep a pointer to it.
    w->set_canvas(nullptr);
}

} // namespace
