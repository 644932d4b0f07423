/*
 * Keeps the rules and number tables the fighters share. set_tables turns a roster row into
 * animation and voice numbers, and it has to run before the rules, because in() is false for the
 * -1 entries of an unfilled table. airborne_rule starts gravity, jump_frames fits the jump pose to
 * the vertical speed, and drop_onto_floor stops the motion before floor_landing chooses an
 * animation. A fall that plays out goes to lay through fall_end, and timer 4 brings getup. The
 * methods work on each other through the sprite shown, gravity and flags such as attacking,
 * hurting and special.
 */
#include "game/fighters/fighter.hpp"

#include <cmath>
#include <stdexcept>

#include "game/assets/objects.hpp"

namespace game {

namespace {
// Sprite blocks in animation-table order: attack1, attack2, attack3, block, jump, land, run,
// stay, hard, hurt1, hurt2, fall, lay, getup, chakra, airattk. Fighters 3 and 6 have no attack3,
// so their blocks are one shorter. Fighter n's voices are 5n - 1 .. 5n + 3.
const roster_entry rows[6] = {
    {1, "tavirel", obj::tavirel, obj::enemy_tavirel, 0.4, 40, true, 205, 700},
    {2, "orlemko", obj::orlemko, obj::enemy_orlemko, 0.4, 62, true, 205, 700},
    {3, "pelvane", obj::pelvane, obj::enemy_pelvane, 0.5, 79, false, 205, 700},
    {4, "drumelt", obj::drumelt, obj::enemy_drumelt, 0.4, 94, true, 205, 650},
    {5, "bauzeno", obj::bauzeno, obj::enemy_bauzeno, 0.4, 110, true, 205, 700},
    {6, "ruvo", obj::ruvo, obj::enemy_ruvo, 0.4, 126, false, 205, 700},
};
} // namespace

const roster_entry& roster(int n) {
    if (n < 1 || n > 6) throw std::out_of_range("fighter number");
    return rows[n - 1];
}

int fighter_number_of_object(int object) {
    for (const auto& r : rows)
        if (r.object == object || r.opponent == object) return r.number;
    return 0;
}

fighter::fighter() {
    for (auto [name, field] : {
             std::pair<const char*, real*>{"stay", &stay}, {"run", &run}, {"jump", &jump},
             {"land", &land}, {"block", &block}, {"chakra", &chakra}, {"getup", &getup},
             {"hurt1", &hurt1}, {"hurt2", &hurt2}, {"fall", &fall}, {"lay", &lay},
             {"attack1", &attack1}, {"attack2", &attack2}, {"attack3", &attack3},
             {"airattk", &airattk}, {"hard", &hard}, {"attack_sound", &attack_sound},
             {"jump_sound", &jump_sound}, {"sfx_hurt1", &sfx_hurt1}, {"sfx_hurt2", &sfx_hurt2},
             {"sfx_hurt3", &sfx_hurt3}, {"xspeed", &xspeed}, {"jump_speed", &jump_speed},
             {"fall_speed", &fall_speed}, {"vlimit", &vlimit}, {"img_speed", &img_speed},
             {"damage", &damage}, {"laytime", &laytime}, {"attacking", &attacking},
             {"blocking", &blocking}, {"hurting", &hurting}, {"special", &special},
             {"chackraup", &chackraup}, {"can_attack", &can_attack}, {"next", &next},
             {"effect", &effect}, {"chackra", &chackra}})
        var(name, *field);
}

void fighter::set_tables(int n) {
    // A number outside 1..6 throws here, before look_ or a table entry has changed.
    const roster_entry& r = roster(n);
    look_ = n;
    int s = r.first_sprite;
    attack1 = s++;
    attack2 = s++;
    // Without attack3 the counter stays put, so fighter 3 (first sprite 79) gets block 81, while
    // fighter 1 (first sprite 40) gets block 43.
    attack3 = r.has_attack3 ? s++ : -1;
    block = s++;
    jump = s++;
    land = s++;
    run = s++;
    stay = s++;
    hard = s++;
    hurt1 = s++;
    hurt2 = s++;
    fall = s++;
    lay = s++;
    getup = s++;
    chakra = s++;
    airattk = s++;
    const int v = 5 * n - 1;
    attack_sound = v;
    jump_sound = v + 1;
    sfx_hurt1 = v + 2;
    sfx_hurt2 = v + 3;
    sfx_hurt3 = v + 4;
}

void fighter::play(real sound) const {
    if (sound >= 0) w().play_sound(static_cast<int>(sound), 10);
}

void fighter::clamp_x(real margin) {
    const real right = w().room_width() - margin;
    if (x < margin) x = margin;
    if (x > right) x = right;
}

void fighter::airborne_rule() {
    if (solid_below(1) || in(chakra)) return;
    gravity = fall_speed;
    // Frame 2 is set anew on each such call in the air; while the fighter still rises, jump_frames
    // puts it back to 1.
    if (attacking == 0 && hurting == 0 && special == 0 && !in(fall) && !in(airattk))
        show_at(jump, 2);
}

void fighter::jump_frames() {
    if (!in(jump)) return;
    if (vspeed < 0 && frame > 1) frame = 1;
    if (vspeed > 0 && frame < 2) frame = 2;
}

bool fighter::drop_onto_floor(bool& settled_fall) {
    settled_fall = false;
    if (!solid_below(vlimit)) return false;
    vspeed = 0;
    gravity = 0;
    w().move_contact_solid(*this, vlimit, 1);
    // The tolerance counts a position a hair below a whole frame as that frame. A fall already on
    // its last frame is left alone, so a new contact does not set it back to that frame's start.
    if (in(fall) && static_cast<int>(std::floor(frame + engine::frame_tolerance)) != last_frame()) {
        frame = last_frame();
        hurting = 0;
        settled_fall = true;
    }
    return true;
}

bool fighter::floor_landing() {
    bool settled_fall = false;
    if (!drop_onto_floor(settled_fall)) return false;
    if (settled_fall) special = 0;
    // The test after this one reads the sprite this one may have just set. With attacking and
    // special both 0 even a fall turns into land here; with either of them set a fall keeps its
    // animation.
    if (attacking == 0 && special == 0) {
        hurting = 0;
        show_at(land, 0);
    }
    if (!in(fall)) {
        hurting = 0;
        special = 0;
        show_at(land, 0);
    }
    special = 0;
    return true;
}

void fighter::fall_end() {
    if (!in(fall)) return;
    show(lay);
    timers[4] = getup_delay;
}

void fighter::on_timer(int n) {
    switch (n) {
    case 3:
        // hit_branch starts this timer for a knockdown too, so a falling or lying fighter must
        // keep its hurting flag and its animation.
        if (!down()) {
            hurting = 0;
            show(stay);
        }
        break;
    case 4:
        if (gravity == 0) show(getup);
        else timers[4] = getup_delay;
        break;
    case 5: effect = 0; break;
    default: break;
    }
}

fighter* player_fighter_of(const engine::world& w) {
    return dynamic_cast<fighter*>(w.find(static_cast<int>(w.global_or("characterobj", -1))));
}

} // namespace game
