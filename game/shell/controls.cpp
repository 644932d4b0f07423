/*
 * Turns a touch on the left half of the room into the four movement flags, and places and draws
 * the on-screen keys. A held pointer makes joystick_control create the ring, whose on_create adds
 * the knob. While the hold lasts, the ring moves the knob to the pointer, and the knob's step
 * pulls it back within reach and rewrites the flags. On release the spawner destroys the ring,
 * whose on_destroy takes the knob with it. The flags are world globals and outlast these objects,
 * so they are cleared at both ends to keep a direction from sticking.
 */
#include "game/shell/controls.hpp"

#include <algorithm>
#include <cmath>

#include "engine/world.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "game/screens/screens.hpp"
#include "game/shell/hud.hpp"

namespace game {

const on_screen_key on_screen_keys[3] = {
    {key_attack, {990, 600, 1090, 700}, assets::spr_button_x},
    {key_heavy, {1140, 600, 1240, 700}, assets::spr_button_y},
    {key_block, {1065, 500, 1165, 600}, assets::spr_button_b},
};

namespace {

constexpr real control_alpha = 0.8;

void set_flag(engine::world& w, const char* name, bool on) {
    w.global(name) = on ? 1 : 0;
}

} // namespace

void clear_movement_flags(engine::world& w) {
    for (const char* f : {"leftMov", "rightMov", "upMov", "downMov"})
        w.global(f) = 0;
}

// --- joystick_control ---

void joystick_control::on_create() {
    clear_movement_flags(w());
}

void joystick_control::on_global_held() {
    const engine::pointer_state& p = w().input().pointer(0);
    if (!(p.x < w().room_width() / 2.0)) return;
    // An existing knob means a joystick is already out, so a continued hold adds no second ring.
    // The pause check below blocks only a new joystick.
    if (w().exists(obj::joystick_knob)) return;
    if (w().global_or("pause", 0) != 0) return;
    w().create(obj::joystick, p.x, p.y);
}

void joystick_control::on_global_release() {
    // The ring may already be gone when its own release handler would run, so the flags are
    // cleared here as well.
    clear_movement_flags(w());
    w().destroy_all(obj::joystick);
}

// --- joystick ---

joystick::joystick() {
    var("r", r);
}

void joystick::on_create() {
    sprite = assets::spr_joystick;
    frame_speed = 0;
    depth = joystick_depth;
    w().create(obj::joystick_knob, x, y);
    r = 64;
    alpha = control_alpha;
}

void joystick::on_global_held() {
    const engine::pointer_state& p = w().input().pointer(0);
    // The raw pointer position may lie far outside the ring; the knob's on_step brings it back.
    for (engine::instance* k : w().all(obj::joystick_knob)) {
        k->x = p.x;
        k->y = p.y;
    }
}

void joystick::on_global_release() {
    clear_movement_flags(w());
    for (engine::instance* k : w().all(obj::joystick_knob)) {
        k->x = x;
        k->y = y;
    }
}

void joystick::on_destroy() {
    clear_movement_flags(w());
    w().destroy_all(obj::joystick_knob);
}

// --- joystick_knob ---

joystick_knob::joystick_knob() {
    var("r", r);
    var("Xpos", Xpos);
    var("Ypos", Ypos);
}

void joystick_knob::on_create() {
    sprite = assets::spr_joystick_knob;
    frame_speed = 0;
    depth = joystick_depth - 1; // above the ring
    r = 10;
    // The rest point is taken once, where the ring created the knob, and the flags are measured
    // from it.
    Xpos = x;
    Ypos = y;
    alpha = control_alpha;
}

void joystick_knob::on_step() {
    const auto* ring = dynamic_cast<const joystick*>(w().find(obj::joystick));
    if (!ring) return;
    real dx = x - ring->x, dy = y - ring->y;
    const real reach = ring->r - r;
    const real d = std::sqrt(dx * dx + dy * dy);
    // Reach is 64 - 10 = 54. A pointer 60 right and 60 below is about 84.9 away, so both offsets
    // shrink by 54 / 84.9 to about 38, which keeps the direction. Both pass the dead zone of 20,
    // so rightMov and downMov are set.
    if (d > reach) {
        dx *= reach / d;
        dy *= reach / d;
    }
    x = ring->x + dx;
    y = ring->y + dy;

    engine::world& g = w();
    const bool down = y > Ypos + joystick_dead_zone, up = y < Ypos - joystick_dead_zone;
    set_flag(g, "downMov", down);
    set_flag(g, "upMov", up);
    const bool right = x > Xpos + joystick_dead_zone, left = x < Xpos - joystick_dead_zone;
    set_flag(g, "rightMov", right);
    set_flag(g, "leftMov", left);
}

// --- keys_control ---

void keys_control::on_create() {
    w().set_gui_size(1280, 720);
    // The keys outlive the room; a later fight finds them in place and adds none twice, so a
    // touch stays one press of its key.
    engine::input_state& in = w().input();
    for (const on_screen_key& k : on_screen_keys) {
        const auto& have = in.virtual_keys();
        // Code and whole rectangle must match for a key to count as present.
        const bool present = std::any_of(have.begin(), have.end(), [&](const auto& v) {
            return v.code == k.code && v.area.left == k.area.left && v.area.top == k.area.top &&
                   v.area.right == k.area.right && v.area.bottom == k.area.bottom;
        });
        if (!present) in.add_virtual_key(k.area, k.code);
    }
    depth = hud_depth;
}

void keys_control::on_draw(engine::canvas& c) {
    for (const on_screen_key& k : on_screen_keys)
        draw_fitted_frame(w(), c, k.image, 0, k.area, 1);
}

void register_controls(engine::world& w) {
    add_object<joystick_control>(w, obj::joystick_control, "joystick_control");
    add_object<joystick>(w, obj::joystick, "joystick");
    add_object<joystick_knob>(w, obj::joystick_knob, "joystick_knob");
    add_object<keys_control>(w, obj::keys_control, "keys_control");
}

} // namespace game
