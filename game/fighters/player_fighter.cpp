/*
 * Turns the movement flags and attack keys into the player fighter's motion, attacks, block and
 * charge. on_step reads the flags once, then runs the movement rules before the attack rules, so a
 * jump begun in a step already counts against blocking and charging in it. A ground attack starts
 * in attack_keys, a further press only stores the follow-up in next, and on_animation_end either
 * plays that follow-up or closes the chain with a cooldown. Touching an opponent or the dummy
 * hands over to the strike functions, and letting go of a charge to release_special.
 */
#include "game/fighters/player_fighter.hpp"

#include "game/assets/objects.hpp"
#include "game/assets/sounds.hpp"
#include "game/fighters/special.hpp"
#include "game/fighters/strike.hpp"
#include "game/game.hpp"
#include "game/shell/controls.hpp"

namespace game {

namespace {
constexpr int cooldown = 8;        // frames without attacks after a chain
constexpr int air_attack_hold = 14; // frames an air attack holds attacking

bool flag(const engine::world& w, const char* name) { return w.global_or(name, 0) == 1; }
} // namespace

void player_fighter::on_create() {
    number_ = fighter_number_of_object(object());
    // number_ stays 0 in this case, which makes on_step and on_animation_end return at once, so
    // the empty tables are not used there.
    if (number_ == 0) return; // registered under a number the roster does not know
    set_tables(number_);
    if (number_ == 1) var("special1dir", special1dir);
    img_speed = roster(number_).img_speed;
    // The object's own sprite, so that its first step already has a shape to test the floor
    // with; the step then picks the first animation.
    sprite = static_cast<int>(stay);
    timer_order = {5, 4, 3, 2, 1, -1};
    collides_with = {obj::floor};
    for (int o = obj::enemy_ruvo; o >= obj::enemy_tavirel; --o) collides_with.push_back(o);
    collides_with.push_back(obj::enemy_training);
}

void player_fighter::on_room_start() { frame_speed = img_speed; }

void player_fighter::on_timer(int n) {
    switch (n) {
    case 1: can_attack = 1; break;
    case 2: attacking = 0; break;
    default: fighter::on_timer(n); break;
    }
}

bool player_fighter::free_to_move() const {
    return attacking == 0 && blocking == 0 && special == 0 && hurting == 0 && chackraup == 0 &&
           !in(fall);
}

bool player_fighter::wall_in_way(real px) const {
    return w().place_meeting(*this, px, y, obj::wall);
}

void player_fighter::run_rule() {
    // With both directions held, both passes run. From x 100 at speed 15 the fighter goes to 115
    // and back to 100 if no wall refuses, and ends facing left.
    for (int dir : {1, -1}) {
        if (!(dir > 0 ? held_.right : held_.left) || !free_to_move()) continue;
        const real to = x + dir * xspeed;
        if (wall_in_way(to)) continue; // refused whole: no move, no turn
        x = to;
        facing = dir;
        if (settled()) show(run);
    }
}

void player_fighter::stand_rule() {
    if (held_.left || held_.right) return;
    if (settled() && free_to_move()) show(stay);
}

// chackraup is not asked here, unlike in free_to_move, so up also works during a charge.
void player_fighter::jump_rule() {
    if (!held_.up) return;
    if (attacking != 0 || blocking != 0 || special != 0 || hurting != 0 || in(fall)) return;
    // Gravity and speed are not asked: held up jumps again as soon as the floor is near.
    if (!on_ground()) return;
    vspeed = -jump_speed;
    show(jump);
    if (w().rng().int_upto(1) == 0) play(jump_sound);
    play(assets::sfx_jump);
    w().global("jumps") += 1;
}

// A false result ends the step before block_and_charge, so blocking and chackraup keep the values
// they had.
bool player_fighter::attack_gate() const {
    return w().global_or("pause", 0) != 1 && special != 1 && can_attack != 0 && !in(fall) &&
           hurting != 1;
}

void player_fighter::start_ground_attack(real anim) {
    attacking = 1;
    show_at(anim, 0);
    play(attack_sound);
    lunge();
}

bool player_fighter::attack_keys() {
    const engine::input_state& keys = w().input();
    if (keys.key_pressed(key_attack)) {
        if (attacking == 0 && settled()) {
            start_ground_attack(attack1);
            return true;
        }
        // An air attack does not end the step, but nothing more comes of it: gravity is not 0, so
        // both the chain test below and block_and_charge pass it by.
        if (attacking == 0 && gravity != 0) {
            show_at(airattk, 0);
            attacking = 1;
            timers[2] = air_attack_hold;
            play(attack_sound);
        }
        if (attacking == 1 && gravity == 0) {
            // Only the follow-up's sprite number is stored; the running attack plays out first. A
            // fighter whose attack3 is -1 ends its chain at attack2.
            if (in(attack1)) next = attack2;
            else if (in(attack2) && attack3 >= 0) next = attack3;
        }
    }
    if (keys.key_pressed(key_heavy) && attacking == 0 && settled()) {
        blocking = 0;
        start_ground_attack(hard);
        return true;
    }
    return false;
}

void player_fighter::block_and_charge() {
    if (!solid_below(5) || vspeed != 0 || gravity != 0 || attacking != 0 || hurting != 0 ||
        in(fall))
        return;
    const engine::input_state& keys = w().input();
    if (keys.key_pressed(key_block) && chackraup == 0) frame = 0;
    if (keys.key_down(key_block) && chackraup == 0) {
        blocking = 1;
        show(block);
        if (frame > 0) frame = 0; // the pose holds on its first frame
        // This counts steps with the block held, not presses: holding it for 30 steps adds 30.
        w().global("blocks") += 1;
    } else {
        blocking = 0;
    }
    if (held_.down && !held_.left && !held_.right) {
        chackraup = 1;
        show(chakra);
        if (chackra < 100) chackra += 1;
    } else {
        // True only in the step where the charge ends. release_special wants the charge pose still
        // showing, and it is, because stand_rule ran earlier in this step while chackraup was
        // still 1.
        const bool let_go = chackraup == 1;
        chackraup = 0;
        if (let_go) release_special(*this); // a full charge let go may throw the special
    }
}

void player_fighter::on_step() {
    if (number_ == 0) return;
    held_ = {flag(w(), "leftMov"), flag(w(), "rightMov"), flag(w(), "upMov"), flag(w(), "downMov")};
    clamp_x(0);
    airborne_rule();
    run_rule();
    stand_rule();
    jump_rule();
    if (!attack_gate()) return;
    if (attack_keys()) return;
    block_and_charge();
}

// Runs after the step, since airborne_rule sets the jump to frame 2 there and a rising fighter has
// to be put back to frame 1.
void player_fighter::on_end_step() { jump_frames(); }

void player_fighter::on_collision(int object, engine::instance& other) {
    if (object == obj::floor) {
        floor_landing();
    } else if (object >= obj::enemy_tavirel && object <= obj::enemy_ruvo) {
        // The blow goes to the fighter that enemyobj names, not to the instance touched.
        const int target = static_cast<int>(w().global_or("enemyobj", -1));
        if (auto* victim = dynamic_cast<fighter*>(w().find(target)))
            strike_player_on_opponent(*this, *victim);
    } else if (object == obj::enemy_training) {
        if (auto* dummy = dynamic_cast<fighter*>(&other)) strike_player_on_dummy(*this, *dummy);
    }
}

void player_fighter::on_animation_end() {
    if (number_ == 0) return;
    // The blocks run in order, and each show changes what the later tests see. Clearing attacking
    // here also keeps a finished landing out of the chain rule below.
    if (in(land)) {
        next = 0;
        attacking = 0;
        show(stay);
    }
    if (in(block)) {
        next = 0;
        attacking = 0;
        blocking = 0;
        show(stay);
    }
    if (in(airattk)) {
        next = 0;
        blocking = 0;
        special = 0;
        show(jump); // attacking stays until timer 2
    }
    if (in(getup)) {
        next = 0;
        attacking = 0;
        hurting = 0;
        blocking = 0;
        special = 0;
        show(stay);
    }
    // The chain rule asks attacking, not the animation: a hit during an attack still chains.
    if (attacking == 1 && gravity == 0) {
        // 0 can mean "no follow-up" because the roster's sprite numbers start at 40. The chain
        // then closes, and timer 1 gives can_attack back after the cooldown.
        if (next == 0) {
            attacking = 0;
            can_attack = 0;
            timers[1] = cooldown;
            show(stay);
        } else {
            show_at(next, 0);
            play(attack_sound);
            lunge();
            next = 0;
            return;
        }
    }
    fall_end();
}

void register_player_fighters(engine::world& w) {
    for (int n = 1; n <= 6; ++n) {
        const roster_entry& r = roster(n);
        add_object<player_fighter>(w, r.object, r.name);
    }
}

} // namespace game
