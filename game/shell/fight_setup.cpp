#include "game/shell/fight_setup.hpp"

#include <cmath>

#include "engine/world.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/fighters/fighter.hpp"
#include "game/game.hpp"

namespace game {

namespace {

bool fight_room(int room) { return room == rm::fight_training || room == rm::fight_missions; }

// A choice global as a whole number in [lo, hi], or 0 when it holds anything else.
int choice(const engine::world& w, const char* name, int lo, int hi) {
    const real v = w.global_or(name, 0);
    if (v != std::floor(v) || v < lo || v > hi) return 0;
    return static_cast<int>(v);
}

void set_frame(engine::world& w, int object, real frame) {
    if (engine::instance* i = w.find(object)) i->frame = frame;
}

} // namespace

void select_character_control::on_create() {
    engine::world& g = w();
    g.rng().randomize();
    const int room = g.room();
    if (room == rm::select_characters_training || room == rm::select_characters_mission) {
        g.global("character_selected") = 0;
    } else if (fight_room(room)) {
        // The order matters: missions_control's rule reaches the fighter through characterobj,
        // and enemyobj may only name an opponent that exists.
        if (const int n = choice(g, "character_selected", 1, 6)) {
            const roster_entry& r = roster(n);
            g.create(r.object, r.create_x, r.create_y);
            if (n > 1) set_frame(g, obj::left_health, n - 1);
            g.global("characterobj") = r.object;
        }
        g.create(obj::missions_control, 50, 50);
        if (room == rm::fight_missions)
            g.create(obj::opponent(1 + g.rng().int_upto(5)), 800, 650);
        for (int o = obj::enemy_tavirel; o <= obj::enemy_ruvo; ++o) {
            if (!g.exists(o)) continue;
            g.global("enemyobj") = o;
            if (o > obj::enemy_tavirel) set_frame(g, obj::right_health, o - obj::enemy_tavirel);
            break;
        }
    }
    g.global("jumps") = 0;
    g.global("blocks") = 0;
}

void select_background_control::on_create() {
    engine::world& g = w();
    const int room = g.room();
    if (room == rm::select_background_training || room == rm::select_background_missions) {
        g.global("background_selected") = 0;
        return;
    }
    if (!fight_room(room)) return;
    const int n = choice(g, "background_selected", 1, 15);
    if (n == 0) return;
    engine::background_layer& l = g.layers()[0];
    l.image = n + 4;
    l.visible = true;
    l.foreground = false;
    l.x = 0;
    l.y = 0;
    l.stretch = true;
    if (const engine::background_info* b = g.assets().background(l.image);
        b && b->width > 0 && b->height > 0) {
        l.xscale = static_cast<real>(g.room_width()) / b->width;
        l.yscale = static_cast<real>(g.room_height()) / b->height;
    }
}

void missions_control::on_create() {
    engine::world& g = w();
    if (g.room() != rm::fight_missions) return;
    const real mission = g.global_or("mission_selected", 0);
    if (mission == 2) {
        const int player = static_cast<int>(g.global_or("characterobj", -1));
        if (auto* f = dynamic_cast<fighter*>(g.find(player))) f->damage *= 2;
    } else if (mission > 2) {
        g.global("jumps") = 0;
        g.global("blocks") = 0;
    }
}

void register_fight_setup(engine::world& w) {
    add_object<select_character_control>(w, obj::select_character_control,
                                         "select_character_control");
    add_object<select_background_control>(w, obj::select_background_control,
                                          "select_background_control");
    add_object<missions_control>(w, obj::missions_control, "missions_control");
}

} // namespace game
