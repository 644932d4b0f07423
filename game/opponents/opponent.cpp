#include "game/opponents/opponent.hpp"

#include "game/assets/objects.hpp"
#include "game/assets/sounds.hpp"
#include "game/fighters/strike.hpp"
#include "game/game.hpp"

namespace game {

namespace {
constexpr real edge_margin = 5;
constexpr real contact_gap = 1; // a gap of this much or less is contact
} // namespace

opponent::opponent() {
    var("aircontrol", aircontrol);
    var("enemyruncontrol", enemyruncontrol);
    timer_order = {5, 4, 3, -1, -1, -1};
    collides_with = {obj::floor,   obj::ruvo,    obj::bauzeno, obj::drumelt,
                     obj::pelvane, obj::orlemko, obj::tavirel};
}

void opponent::on_create() {
    const int n = fighter_number_of_object(object());
    if (n >= 1) set_tables(n);
    xspeed = 14;
    img_speed = 0.4;
    aircontrol = 1;
    enemyruncontrol = 0;
    sprite = static_cast<int>(stay);   // the object's own image until a rule sets one
    timers[3] = w().room_info().speed; // the start delay: one second
}

fighter* opponent::player() const {
    return player_fighter_of(w());
}

void opponent::on_timer(int n) {
    if (n == 3) enemyruncontrol = 1; // ends the start delay as well as a hurt
    fighter::on_timer(n);
}

void opponent::on_end_step() {
    jump_frames();
}

void opponent::on_step() {
    clamp_x(edge_margin);
    airborne_rule();
    fighter* p = player();
    if (!p) return;
    decide(*p);
}

void opponent::decide(fighter& p) {
    const bool player_down = p.down();
    if (!down() && !in(run) && !player_down) face(p);
    if (w().global_or("pause", 0) == 1) return;
    if (enemyruncontrol == 0) return;
    if (down() || in(hurt1) || in(hurt2)) return;
    if (player_down)
        retreat(p);
    else if (w().gap(*this, p) > contact_gap)
        chase(p);
    else
        choose_attack();
}

void opponent::chase(const fighter& p) {
    if (p.in(p.jump)) {
        if (!in(airattk)) show(jump);
        if (standing()) {
            vspeed = -jump_speed;
            if (w().rng().int_upto(1) == 1) play(jump_sound);
            play(assets::sfx_jump);
        }
    } else {
        show(run);
    }
    face(p);
    x += facing * xspeed;
}

void opponent::retreat(const fighter& p) {
    show(standing() ? run : jump);
    // Toward the half of the room the player fighter is not in.
    facing = p.x > w().room_width() / 2.0 ? -1 : 1;
    x += facing * xspeed;
}

void opponent::choose_attack() {
    // Anything else (land, getup, an attack under way) runs on to its end.
    if (!in(run) && !in(stay) && !in(jump)) return;
    if (in(jump) && aircontrol == 1) {
        aircontrol = 0;
        if (w().rng().int_upto(1) == 1) {
            show(airattk);
            play(attack_sound);
        } else {
            show(jump);
        }
    } else if (in(run) || in(stay)) {
        show(w().rng().int_upto(1) == 1 ? hard : attack1);
        play(attack_sound);
    }
    if (!in(run) && !in(stay) && !in(jump)) lunge();
}

void opponent::on_collision(int object, engine::instance&) {
    if (object == obj::floor) {
        floor_landing();
        aircontrol = 1;
        return;
    }
    // Whichever player fighter was touched, the one characterobj names takes the strike.
    if (fighter* p = player()) strike_opponent_on_player(*this, *p);
}

// Every link follows by itself and keeps the frame position the last one wrapped to.
void opponent::next_link() {
    real link = -1;
    if (in(attack1))
        link = attack2;
    else if (in(attack2) && attack3 >= 0)
        link = attack3;
    else if (!in(attack2) && !in(attack3) && !in(hard))
        return;
    if (link < 0) {
        show(stay);
        return;
    }
    show(link);
    lunge();
    play(attack_sound);
}

void opponent::on_animation_end() {
    if (in(land)) show(stay);
    if (in(airattk)) show(jump);
    if (in(getup)) {
        show(stay);
        hurting = 0;
    }
    next_link();
    fall_end();
}

void opponent::on_room_start() {
    frame_speed = img_speed;
}

void register_opponents(engine::world& w) {
    for (int n = 1; n <= 6; ++n) {
        const std::string name = std::string("enemy_") + roster(n).name;
        add_object<opponent>(w, obj::opponent(n), name.c_str());
    }
}

} // namespace game
