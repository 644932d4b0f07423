#include "game/fighters/effects.hpp"

#include "engine/world.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"

namespace game {

namespace {
constexpr int spark_depth = -100; // in front of the fighters, behind the HUD
} // namespace

spark::spark(int image) {
    sprite = image;
    depth = spark_depth;
}

void spark::on_animation_end() {
    w().destroy(this);
}

hit_effect::hit_effect() : spark(assets::spr_hit_effect) {}

block_effect::block_effect() : spark(assets::spr_block_effect) {}

orlemko_hard_effect::orlemko_hard_effect() : spark(assets::spr_orlemko_hard_effect) {}

// Only a spark already standing when a room starts slows down; the ones a fight makes run at
// one frame per frame.
void orlemko_hard_effect::on_room_start() {
    frame_speed = 0.4;
}

void register_effects(engine::world& w) {
    add_object<hit_effect>(w, obj::hit_effect, "hit_effect");
    add_object<block_effect>(w, obj::block_effect, "block_effect");
    add_object<orlemko_hard_effect>(w, obj::orlemko_hard_effect, "orlemko_hard_effect");
}

} // namespace game
