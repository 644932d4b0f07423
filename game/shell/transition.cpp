/*
 * Runs a visual effect over a change of room and asks for the change itself while the effect
 * plays. room_goto_transition creates the object, whose creation snapshots the screen being left,
 * and then fills in the settings. on_begin_step advances count; on_draw_gui turns count and steps
 * into progress and calls goto_room. Layer flags are kept in bVis and foreground layers stay
 * hidden until on_destroy puts the flags back and frees both surfaces.
 */
#include "game/shell/transition.hpp"

#include <cmath>

#include "game/assets/objects.hpp"
#include "game/game.hpp"

namespace game {

transition::transition() {
    persistent = true; // it carries the effect across the change of room
    depth = -1000000;  // above everything else
    var("nextRoom", nextRoom);
    var("transition", kind);
    var("steps", steps);
    var("color", color);
    var("jam", jam);
    var("count", count);
    var("surface", surface);
    var("surface2", surface2);
}

void transition::save_layers() {
    auto& layers = w().layers();
    for (int k = 0; k < engine::layer_count; ++k) {
        // Record before hiding: on_destroy restores from bVis, so the other order would leave the
        // foreground layers off.
        bVis[k] = layers[k].visible;
        if (layers[k].foreground) layers[k].visible = false;
    }
}

void transition::on_create() {
    engine::canvas& c = w().gfx();
    const int rw = w().room_width(), rh = w().room_height();
    surface = c.create_surface(rw, rh);
    c.copy_frame_to_surface(static_cast<int>(surface));
    surface2 = c.create_surface(rw, rh);
    save_layers();
}

void transition::end() {
    if (ended_) return;
    ended_ = true;
    w().destroy(this);
}

void transition::on_begin_step() {
    count += 1;
    // With steps at 15, counts 1 to 15 belong to the effect and the sixteenth begin step ends it.
    if (count > steps) end();
    if (jam == 1) w().input().clear();
    // Ending has already freed both surfaces through on_destroy, so the check below must not take
    // that for a loss.
    if (ended_) return;
    engine::canvas& c = w().gfx();
    if (!c.surface_exists(static_cast<int>(surface)) ||
        !c.surface_exists(static_cast<int>(surface2))) {
        // The graphics system dropped our images: give up the effect, not the change.
        if (w().room() != nextRoom) w().goto_room(static_cast<int>(nextRoom));
        end();
    }
}

// Being persistent, the object lives on into the next room; the flags saved here replace those of
// the room left, so on_destroy restores the current ones.
void transition::on_room_start() { save_layers(); }

void transition::on_draw(engine::canvas& c) {
    // Foreground layers were hidden so they can be drawn here, under the effect.
    const auto& layers = w().layers();
    for (int k = 0; k < engine::layer_count; ++k) {
        // Hiding cleared the live flag, so bVis tells which foreground layers were meant to show.
        if (!layers[k].foreground || !bVis[k]) continue;
        w().draw_layer(c, layers[k]);
        w().draw_layer(c, layers[k]);
    }
}

void transition::on_draw_gui(engine::canvas& c) {
    const real W = w().gui_width(), H = w().gui_height();
    const int target = static_cast<int>(nextRoom);
    if (kind == 0) {
        const real half = steps / 2;
        // For 15 steps half is 7.5, so the change is asked for at count 8, where alpha is 1 - 0.5
        // / 7.5, about 0.93. Without the ceil, a whole count would never equal 7.5.
        if (w().room() != target && count == std::ceil(half)) w().goto_room(target);
        const real a = 1 - std::fabs(count - half) / half;
        c.fill_rect(0, 0, W, H, static_cast<engine::colour>(color), a);
        return;
    }
    if (w().room() != target) w().goto_room(target);
    const real t = count / steps;
    const int old_screen = static_cast<int>(surface), new_screen = static_cast<int>(surface2);
    switch (static_cast<int>(kind)) {
    case 1: c.draw_surface(old_screen, 0, 0, W, H, 1 - t); break;
    case 2: c.draw_surface(old_screen, -t * W, 0, W, H, 1); break;
    case 3: c.draw_surface(old_screen, t * W, 0, W, H, 1); break;
    case 4: c.draw_surface(old_screen, 0, -t * H, W, H, 1); break;
    case 5: c.draw_surface(old_screen, 0, t * H, W, H, 1); break;
    case 6:
        // The two images share a moving edge: at t = 0.25 and W = 1280 the old one starts at -320
        // and the new one at 960.
        c.draw_surface(new_screen, (1 - t) * W, 0, W, H, 1);
        c.draw_surface(old_screen, -t * W, 0, W, H, 1);
        break;
    case 7:
        c.draw_surface(new_screen, (t - 1) * W, 0, W, H, 1);
        c.draw_surface(old_screen, t * W, 0, W, H, 1);
        break;
    case 8:
        c.draw_surface(new_screen, 0, (1 - t) * H, W, H, 1);
        c.draw_surface(old_screen, 0, -t * H, W, H, 1);
        break;
    case 9:
        c.draw_surface(new_screen, 0, (t - 1) * H, W, H, 1);
        c.draw_surface(old_screen, 0, t * H, W, H, 1);
        break;
    // At t = 0.5 the image is half size and offset by a quarter of the screen on both axes, so it
    // shrinks about the centre.
    case 10: c.draw_surface(old_screen, t * W / 2, t * H / 2, (1 - t) * W, (1 - t) * H, 1); break;
    case 11:
        c.draw_surface(old_screen, -t * W / 2, -t * H / 2, (1 + t) * W, (1 + t) * H, 1 - t);
        break;
    default: break;
    }
}

void transition::on_draw_gui_end(engine::canvas& c) {
    const int k = static_cast<int>(kind);
    // on_draw_gui runs earlier in the frame, so the new screen it slides in is the copy made one
    // frame before.
    if (k >= 6 && k <= 9) c.copy_frame_to_surface(static_cast<int>(surface2));
}

void transition::on_destroy() {
    engine::canvas& c = w().gfx();
    c.free_surface(static_cast<int>(surface));
    c.free_surface(static_cast<int>(surface2));
    auto& layers = w().layers();
    for (int k = 0; k < engine::layer_count; ++k) layers[k].visible = bVis[k];
}

void room_goto_transition(engine::world& w, int room, int kind, std::optional<real> length,
                          std::optional<real> colour, std::optional<real> clear_input) {
    // Creation runs on_create at once, so the snapshot is taken before the settings below are
    // known.
    auto* t = w.create_as<transition>(obj::transition, 0, 0);
    if (!t) return;
    t->nextRoom = room;
    t->kind = kind;
    w.prepare_room(room); // the fade gives the images of the next room time to load
    // steps is a divisor in on_draw_gui, so a length of zero or less keeps the default.
    if (length && *length > 0) t->steps = *length;
    if (colour && *colour >= 0) t->color = *colour;
    if (clear_input) t->jam = *clear_input;
}

void register_transition(engine::world& w) {
    add_object<transition>(w, obj::transition, "transition");
}

} // namespace game
