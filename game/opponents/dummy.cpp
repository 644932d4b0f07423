#include "game/opponents/dummy.hpp"

#include <cmath>

#include "game/assets/objects.hpp"
#include "game/fighters/strike.hpp"
#include "game/game.hpp"

namespace game {

namespace {
// The dummy runs the looks of fighters 3 and 6 slower than they fight.
constexpr real look_speed[6] = {0.4, 0.4, 0.3, 0.4, 0.4, 0.3};
} // namespace

training_dummy::training_dummy() {
    var("characterselect", characterselect);
    timer_order = {5, 4, 3, 0, 1, 2};
    collides_with = {obj::floor};
}

void training_dummy::apply_look(int k) {
    if (k < 0 || k > 5) return;
    characterselect = k;
    set_tables(k + 1);
    // Only the victim's part of the record: the dummy never runs, blocks, charges or attacks.
    run = block = chakra = attack1 = attack2 = attack3 = airattk = hard = -1;
    attack_sound = jump_sound = -1;
    img_speed = look_speed[k];
    if (k >= 1)
        if (engine::instance* portrait = w().find(obj::right_health)) portrait->frame = k;
}

void training_dummy::on_create() {
    const real chosen = w().global_or("character_selected", 0);
    if (chosen >= 1 && chosen <= 6 && chosen == std::floor(chosen))
        w().global("characterobj") = roster(static_cast<int>(chosen)).object;
    w().rng().randomize();
    const int look = static_cast<int>(w().rng().int_upto(5));
    facing = -1;
    w().create(obj::health_training_enemy, 30, 0);
    apply_look(look);
    effect = 0;
    hurting = 0;
    fall_speed = 1.5;
    vlimit = 16;
    // Its starting image until it first drops, lands or is hit: the look's stand.
    show(stay);
}

void training_dummy::on_timer(int n) {
    if (n == 4) show(getup); // lying in the air too: the dummy does not wait to rest
    else fighter::on_timer(n);
}

void training_dummy::on_step() {
    clamp_x(0);
    airborne_rule();
    if (down()) return;
    if (const fighter* player = player_fighter_of(w())) face(*player);
}

void training_dummy::landing() {
    bool settled_fall = false;
    if (!drop_onto_floor(settled_fall)) return;
    // unlike a fighter, a dummy that lies when it lands keeps lying
    if (!in(lay)) {
        hurting = 0;
        show_at(land, 0);
    }
}

void training_dummy::on_collision(int object, engine::instance&) {
    if (object == obj::floor) landing();
}

void training_dummy::on_animation_end() {
    if (in(land)) show(stay);
    fall_end();
    if (in(getup)) {
        hurting = 0;
        show(stay);
    }
}

void training_dummy::on_room_start() { frame_speed = img_speed; }

void register_dummy(engine::world& w) {
    add_object<training_dummy>(w, obj::enemy_training, "enemy_training");
}

} // namespace game
