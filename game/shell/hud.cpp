/*
 * Draws the bars and portraits of a fight and runs its pause button. The health records hold the
 * numbers and register them by name with var, so that other code, such as the judging step in
 * missions_control, can read them without knowing the class. The pause button shares its state
 * through the global pause, which the joystick spawner checks.
 */
#include "game/shell/hud.hpp"

#include <algorithm>

#include "engine/canvas.hpp"
#include "engine/world.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"

namespace game {

void draw_bar(engine::canvas& c, const bar_area& b, real value, engine::colour colour) {
    const real v = std::clamp<real>(value, 0, 100);
    // Half health on the player's bar puts the right edge at 123 + (512 - 123) * 50 / 100 = 317.5;
    // a value below 0 gives zero width.
    c.fill_rect(b.left, b.top, b.left + (b.right - b.left) * v / 100, b.bottom, colour, 1);
}

// --- health record ---

health_player::health_player() {
    var("hh", hh);
    var("chackra", chackra);
}

void health_player::on_create() {
    hh = 100;
    chackra = 100;
    depth = hud_depth;
}

void health_player::on_draw(engine::canvas& c) {
    draw_bar(c, player_health_bar, hh, bar_green);
    draw_bar(c, player_chakra_bar, chackra, bar_aqua);
}

health_mission_enemy::health_mission_enemy() {
    var("hh", hh);
}

void health_mission_enemy::on_create() {
    hh = 100;
    depth = hud_depth;
}

void health_mission_enemy::on_draw(engine::canvas& c) {
    draw_bar(c, enemy_health_bar, hh, bar_green);
    // This record holds no chakra value, so the bar is drawn full.
    draw_bar(c, enemy_chakra_bar, 100, bar_aqua);
}

void health_training_enemy::on_create() {
    depth = hud_depth;
}

void health_training_enemy::on_draw(engine::canvas& c) {
    draw_bar(c, enemy_health_bar, 100, bar_green);
    draw_bar(c, enemy_chakra_bar, 100, bar_aqua);
}

// --- portraits ---

namespace {
void portrait_create(engine::instance& p) {
    p.sprite = assets::spr_portraits;
    p.frame = 0;
    p.depth = hud_depth - 1; // the bars run out from under the medallions
}
} // namespace

void left_health::on_create() {
    portrait_create(*this);
}
void left_health::on_room_start() {
    // Keeps the portrait on the frame the fight set-up picks instead of playing through the
    // fighters.
    frame_speed = 0;
}

void right_health::on_create() {
    portrait_create(*this);
    xscale = -1; // faces the player across the screen
}
void right_health::on_room_start() {
    frame_speed = 0;
}

// --- pause button ---

void pause::on_create() {
    tap_button::on_create();
    sprite = assets::spr_pause;
    frame_speed = 0;
    depth = hud_depth;
    // Clears a pause left in the global by an earlier room.
    w().global("pause") = 0;
}

void pause::act() {
    real& p = w().global("pause");
    // Any nonzero value counts as paused and goes back to 0.
    p = p == 0 ? 1 : 0;
}

void register_hud(engine::world& w) {
    add_object<health_player>(w, obj::health_player, "health_player");
    add_object<health_mission_enemy>(w, obj::health_mission_enemy, "health_mission_enemy");
    add_object<health_training_enemy>(w, obj::health_training_enemy, "health_training_enemy");
    add_object<left_health>(w, obj::left_health, "left_health");
    add_object<right_health>(w, obj::right_health, "right_health");
    add_object<pause>(w, obj::pause, "pause");
}

} // namespace game
