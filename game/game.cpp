#include "game/game.hpp"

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
}

void load_assets(engine::world& w, const std::string& dir) {
    w.assets().load_manifest(dir);
    w.assets().verify_files();
}

} // namespace game
