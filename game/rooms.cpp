#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/game.hpp"

namespace rm {
const char* const names[count] = {
    "rm_menu",
    "rm_select_singleplayer",
    "rm_select_characters_training",
    "rm_select_characters_mission",
    "rm_fight_training",
    "rm_fight_missions",
    "rm_select_mode",
    "rm_store",
    "rm_about",
    "rm_upgrades",
    "rm_tavirel_upgrades",
    "rm_orlemko_upgrades",
    "rm_pelvane_upgrades",
    "rm_drumelt_upgrades",
    "rm_bauzeno_upgrades",
    "rm_ruvo_upgrades",
    "rm_select_background_training",
    "rm_select_background_missions",
};
} // namespace rm

namespace game {

namespace {

// The arena both fight rooms share. The floor's top is y = 700: fighters are created standing
// on it (y 700) or 50 pixels above it (y 650), well within the 98 pixels from which a fall
// always lands. Two walls just outside the edges keep a running fighter's body on screen; the
// room clamp alone would let half of it run off.
std::vector<engine::placement> arena() {
    return {
        {obj::floor, 0, 700},
        {obj::wall, -16, 0}, // the wall sprite is 16 wide: its right edge is x = 0
        {obj::wall, 1280, 0},
    };
}

// The HUD stands before the set-up objects, which write the portraits' frames.
void add_hud(std::vector<engine::placement>& c, bool missions) {
    c.push_back({obj::left_health, 60, 144});
    c.push_back({obj::right_health, 1220, 144});
    c.push_back({obj::health_player, 0, 0});
    if (missions) c.push_back({obj::health_mission_enemy, 0, 0});
    c.push_back({obj::pause, 640, 66});
    c.push_back({obj::joystick_control, 0, 0});
    c.push_back({obj::keys_control, 0, 0});
}

} // namespace

void register_rooms(engine::world& w) {
    for (int n = 0; n < rm::count; ++n) {
        engine::room_type r;
        r.number = n;
        r.name = rm::names[n];
        r.width = 1280;
        r.height = 720;
        r.speed = 30;
        if (n == rm::fight_training || n == rm::fight_missions) {
            const bool missions = n == rm::fight_missions;
            r.contents = arena();
            add_hud(r.contents, missions);
            r.contents.push_back({obj::select_background_control, 0, 0});
            r.contents.push_back({obj::select_character_control, 0, 0});
            if (!missions) r.contents.push_back({obj::enemy_training, 1000, 650});
        }
        if (n == rm::select_characters_training || n == rm::select_characters_mission)
            r.contents.push_back({obj::select_character_control, 0, 0});
        if (n == rm::select_background_training || n == rm::select_background_missions)
            r.contents.push_back({obj::select_background_control, 0, 0});
        furnish_startup(r);
        furnish_screens(r);
        furnish_upgrades(r);
        w.add_room(std::move(r));
    }
}

} // namespace game
