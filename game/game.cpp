#include "game/game.hpp"

#include <string>
#include <vector>

#include "game/assets/backgrounds.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/sounds.hpp"
#include "game/assets/sprites.hpp"
#include "game/shell/transition.hpp"

namespace game {

void install(engine::world& w) {
    register_transition(w);
    register_arena(w);
    register_fight_setup(w);
    register_controls(w);
    register_hud(w);
    register_player_fighters(w);
    register_effects(w);
    register_special(w);
    register_opponents(w);
    register_dummy(w);
    register_screens(w);
    register_startup(w);
    register_upgrades(w);
    register_rooms(w);
    w.set_room_images(room_images);
}

namespace {

struct frame_need {
    int sprite, frames;
};

// Sprites whose frames the code picks by number, with the frames it picks from.
std::vector<frame_need> frame_needs() {
    using namespace assets;
    std::vector<frame_need> v = {
        {spr_portraits, 6},   // one per fighter
        {spr_stars, 4},       // 0 to 3 stars
        {spr_upgbutton, 5},   // one per price step
        {spr_upgbutton_pressed, 5},
        {spr_special1_attack, 10}, // hits at positions 1, 2, 4, 5, 8 and 9
    };
    for (int n = 1; n <= 6; ++n) {
        v.push_back({spr_select_fighter(n), 2}); // normal, chosen
        v.push_back({spr_upgrades_info(n), 6});  // five price steps, fully upgraded
        v.push_back({fighter_anims[n - 1].jump, 3}); // frame 1 rising, 2 falling
    }
    for (int n = 1; n <= backdrop_count; ++n) v.push_back({spr_select_bg(n), 2});
    for (int m : {spr_mission1, spr_mission2, spr_mission3, spr_mission4}) v.push_back({m, 2});
    return v;
}

// Every asset the game's tables name must be in the manifest under its name, or the game
// would quietly lack it (a pause button that cannot be tapped, a silent hit).
template <class Table, class Lookup>
void expect_all(const char* kind, const Table& table, Lookup find, const std::string& manifest) {
    for (const assets::table_entry& e : table) {
        const auto* got = find(e.number);
        if (!got)
            throw engine::asset_error(std::string(kind) + " " + e.name + " (number " +
                                      std::to_string(e.number) + ") is missing from " + manifest);
        if (got->name != e.name)
            throw engine::asset_error(manifest + " gives " + kind + " number " +
                                      std::to_string(e.number) + " to " + got->name +
                                      ", the game's " + e.name);
    }
}

void check_against_tables(const engine::asset_registry& a) {
    const std::string manifest = a.path_of("manifest.txt");
    expect_all("sprite", assets::sprite_table, [&](int n) { return a.sprite(n); }, manifest);
    expect_all("sound", assets::sound_table, [&](int n) { return a.sound(n); }, manifest);
    expect_all("background", assets::background_table, [&](int n) { return a.background(n); },
               manifest);
    expect_all("font", assets::font_table, [&](int n) { return a.font(n); }, manifest);
    for (const frame_need& need : frame_needs()) {
        const engine::sprite_info& s = *a.sprite(need.sprite);
        if (s.frames < need.frames)
            throw engine::asset_error("sprite " + s.name + " has " + std::to_string(s.frames) +
                                      " frames in " + manifest + "; the game needs " +
                                      std::to_string(need.frames));
    }
}

} // namespace

void load_assets(engine::world& w, const std::string& dir) {
    w.assets().load_manifest(dir);
    check_against_tables(w.assets());
    w.assets().verify_files();
}

} // namespace game
