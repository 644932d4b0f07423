/*
 * Prepares a fight room from the choices held in globals and, in the missions fight, decides when
 * it ends and what it earns. select_character_control creates the fighters and a missions_control,
 * whose step then watches the hh values of the health records. When one side falls, it stores any
 * rating earned in a global and in the save file, clears mission_selected and restarts. On the
 * single-player screen the same class loads the ratings back.
 */
#include "game/shell/fight_setup.hpp"

#include <cmath>

#include "engine/world.hpp"
#include "game/assets/backgrounds.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/fighters/fighter.hpp"
#include "game/game.hpp"
#include "game/screens/screens.hpp"
#include "game/shell/save.hpp"

namespace game {

namespace {

bool fight_room(int room) { return room == rm::fight_training || room == rm::fight_missions; }

// A choice global as a whole number in [lo, hi], or 0 when it holds anything else.
int choice(const engine::world& w, const char* name, int lo, int hi) {
    const real v = w.global_or(name, 0);
    // Rejects fractions such as 2.5, and NaN, which never equals itself; infinities fail the range
    // test. The cast below therefore sees only a whole number in range.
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
            // Portraits start on frame 0, which already suits fighter 1; fighter 3 gets frame 2.
            if (n > 1) set_frame(g, obj::left_health, n - 1);
            g.global("characterobj") = r.object;
        }
        g.create(obj::missions_control, 50, 50);
        if (room == rm::fight_missions)
            g.create(obj::opponent(1 + g.rng().int_upto(5)), 800, 650);
        // Takes the lowest-numbered opponent present; its distance from enemy_tavirel is also its
        // portrait frame.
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
    const int n = choice(g, "background_selected", 1, assets::backdrop_count);
    if (n == 0) return;
    engine::background_layer& l = g.layers()[0];
    show_backdrop(l, assets::backdrop(n));
    if (const engine::background_info* b = g.assets().background(l.image);
        b && b->width > 0 && b->height > 0) {
        // Stretches each axis on its own to fill the room: a 640-wide image in a 1280-wide room
        // gets xscale 2. The size check above rules out a division by zero.
        l.xscale = static_cast<real>(g.room_width()) / b->width;
        l.yscale = static_cast<real>(g.room_height()) / b->height;
    }
}

namespace {
// Indexed by mission number. Slot 0 stays unread, because mission 0 rates 0 and nothing is stored
// then.
const char* const rating_key[5] = {"", "smission1", "smission2", "smission3", "smission4"};
const char* const rating_global[5] = {"", "mission1", "mission2", "mission3", "mission4"};

// A missing record, or one without an hh variable, counts as full health and so cannot end the
// fight.
real health_of(engine::world& g, int object) {
    engine::instance* h = g.find(object);
    const real* hh = h ? h->find_var("hh") : nullptr;
    return hh ? *hh : 100;
}
} // namespace

// A result of 0 leaves the stored rating alone. In mission 1, health 75 with 3 stored skips the
// second test, fails the third because 3 > 1, and returns 0, so the 3 stays; with 1 stored it
// returns 2.
int missions_control::rating(int mission, real health, real stored, real jumps, real blocks) {
    switch (mission) {
    case 1:
    case 2:
        if (health > 79) return 3;
        if (health > 69 && stored != 3) return 2;
        if (health > 59 && !(stored > 1)) return 1;
        return 0;
    case 3: return jumps == 0 ? 3 : 0;
    case 4: return blocks == 0 ? 3 : 0;
    default: return 0;
    }
}

void missions_control::on_step() {
    engine::world& g = w();
    if (g.room() != rm::fight_missions || g.room_change_pending()) return;
    const real mission = g.global_or("mission_selected", 0);
    // The enemy is tested first, so when both records are below 1 in the same frame the fight
    // counts as won.
    if (health_of(g, obj::health_mission_enemy) < 1) {
        const int m = mission >= 1 && mission <= 4 && mission == std::floor(mission)
                          ? static_cast<int>(mission)
                          : 0;
        const real stored = m ? g.global_or(rating_global[m], 0) : 0;
        const int stars = rating(m, health_of(g, obj::health_player), stored,
                                 g.global_or("jumps", 0), g.global_or("blocks", 0));
        if (stars > 0) {
            g.global(rating_global[m]) = stars;
            // The result can be ignored: if the write does not reach the file, the save code keeps
            // the value in memory and later reads still see it.
            write_key(g, rating_key[m], stars);
        }
        g.global("mission_selected") = 0;
        g.restart();
    } else if (health_of(g, obj::health_player) < 1) {
        g.global("mission_selected") = 0;
        g.restart();
    }
}

void missions_control::on_create() {
    engine::world& g = w();
    if (g.room() == rm::select_singleplayer) {
        save_file save(g);
        for (int m = 1; m <= 4; ++m)
            g.global(rating_global[m]) = whole_in_range(save.read(rating_key[m]), 3);
        save.close();
        g.global("mission_selected") = 0;
        g.global("stars_object") = 0;
        return;
    }
    if (g.room() != rm::fight_missions) return;
    const real mission = g.global_or("mission_selected", 0);
    if (mission == 2) {
        const int player = static_cast<int>(g.global_or("characterobj", -1));
        // Doubles on each creation of this object, so the fight needs exactly one: a second would
        // turn a damage of 5 into 20 instead of 10.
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
