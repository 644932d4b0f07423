#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"

namespace game {

namespace {

// The ground the fighters stand on; solid, so a fall stops on it.
class floor_object : public engine::instance {
public:
    void on_create() override {
        sprite = assets::spr_floor;
        solid = true;
        depth = 100; // behind the fighters
    }
};

// An obstacle to running only: not solid, so nothing lands on it, and never drawn.
class wall_object : public engine::instance {
public:
    void on_create() override {
        sprite = assets::spr_wall;
        visible = false;
    }
};

} // namespace

void register_arena(engine::world& w) {
    add_object<floor_object>(w, obj::floor, "floor");
    add_object<wall_object>(w, obj::wall, "wall");
}

} // namespace game
