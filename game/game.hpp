#pragma once
#include <memory>
#include <string>

#include "engine/world.hpp"

namespace game {

// Registers every object and room of the game with the world. Assets are loaded separately
// (load_assets) so tests can run the rules on metadata alone.
void install(engine::world& w);
// Loads DIR/manifest.txt into the world's asset tables; throws engine::asset_error naming the file.
void load_assets(engine::world& w, const std::string& dir);

// The images room n can show (for loading them ahead); `entered` once its instances exist.
engine::image_set room_images(const engine::world& w, int room, bool entered);

// Per-module registration, called by install().
void register_rooms(engine::world& w);          // rooms.cpp
void register_arena(engine::world& w);          // shell/arena.cpp: floor, wall
void register_fight_setup(engine::world& w);    // shell/fight_setup.cpp
void register_controls(engine::world& w);       // shell/controls.cpp: joystick, keys
void register_hud(engine::world& w);            // shell/hud.cpp: health, portraits, pause
void register_player_fighters(engine::world& w); // fighters/player_fighter.cpp
void register_effects(engine::world& w);        // fighters/effects.cpp
void register_special(engine::world& w);        // fighters/special.cpp
void register_opponents(engine::world& w);      // opponents/opponent.cpp
void register_dummy(engine::world& w);          // opponents/dummy.cpp
void register_screens(engine::world& w);        // screens/
void register_startup(engine::world& w);        // shell/startup.cpp: save file, coins, ads, R

// Room furnishing: each adds its objects (and background layers) to a room being built.
void furnish_startup(engine::room_type& r);     // shell/startup.cpp
void furnish_screens(engine::room_type& r);     // screens/screens.cpp
void furnish_upgrades(engine::room_type& r);    // screens/upgrades.cpp
void register_upgrades(engine::world& w);       // screens/upgrades.cpp

template <class T> void add_object(engine::world& w, int number, const char* name) {
    w.add_object({number, name, [] { return std::make_unique<T>(); }});
}

} // namespace game
