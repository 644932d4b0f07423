/*
 * Plays the travelling special as a series of short-lived objects steered by the owner's special
 * field. release_special spends the meter, sets special to 1 and makes a smoke, which in turn
 * makes the projectile. The projectile flies until it meets the dummy or runs out of steps, sets
 * special to 2 and leaves another smoke. When a smoke's animation ends with special at 2, special
 * returns to 0 and the move can be started again.
 */
#include "game/fighters/special.hpp"

#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sounds.hpp"
#include "game/assets/sprites.hpp"
#include "game/fighters/strike.hpp"
#include "game/game.hpp"

namespace game {

namespace {

// In front of the fighters; the smoke covers the projectile leaving it.
constexpr int projectile_depth = -50;
constexpr int sidesmoke_depth = -55;
constexpr int smoke_depth = -60;

// Equal to the cap block_and_charge puts on chackra; a higher value here alone would put the
// special out of a charge's reach.
constexpr real full_meter = 100;
constexpr int dummy_recovery = 15;

// The projectile's three strikes on the dummy: the light impact alone, no voice. The first
// spark shows higher and leaves timer 5 to the sound.
constexpr attack_rule hits[] = {
    {exactly(1, 2), outcome::hurt1, false, obj::hit_effect, assets::sfx_hit_light, voice::none,
     true, 100, false},
    {exactly(4, 5), outcome::hurt2, true, obj::hit_effect, assets::sfx_hit_light, voice::none,
     true, spark_height, true},
    {exactly(8, 9), outcome::fall, true, obj::hit_effect, assets::sfx_hit_light, voice::none,
     true, spark_height, true},
};

int direction(const player_fighter& owner) {
    return owner.special1dir == 1 ? -1 : 1;
}

} // namespace

player_fighter* special_owner(const engine::world& w) {
    return dynamic_cast<player_fighter*>(w.find(obj::tavirel));
}

bool release_special(player_fighter& f) {
    if (f.number() != 1 || f.w().room() != rm::fight_training) return false;
    if (f.chackra < full_meter || f.special != 0 || !f.in(f.chakra) || !f.settled()) return false;
    // Both fields must be set before the smoke is created, because the smoke and its projectile
    // read them in their on_create.
    f.special = 1;
    f.special1dir = f.facing < 0 ? 1 : 0;
    f.chackra = 0;
    f.w().create(obj::special1_smoke, f.x + f.facing * special_reach, f.y - special_height);
    return true;
}

special1_smoke::special1_smoke() {
    sprite = assets::spr_special1_smoke;
    depth = smoke_depth;
}

void special1_smoke::on_create() {
    w().create(obj::special1_sidesmoke, x, y);
    const player_fighter* owner = special_owner(w());
    if (owner && owner->special == 1) w().create(obj::special1_attack, x, y);
}

void special1_smoke::on_animation_end() {
    w().destroy(this);
    player_fighter* owner = special_owner(w());
    // While special is 1 a projectile is still in flight, so a smoke that ends then leaves the
    // move running.
    if (owner && owner->special == 2) owner->special = 0;
}

special1_sidesmoke::special1_sidesmoke() {
    sprite = assets::spr_special1_sidesmoke;
    depth = sidesmoke_depth;
}

void special1_sidesmoke::on_animation_end() {
    w().destroy(this);
}

special1_attack::special1_attack() {
    sprite = assets::spr_special1_flight;
    depth = projectile_depth;
    collides_with = {obj::enemy_training};
    var("i", i);
}

void special1_attack::on_create() {
    // A flight makes at most 20 moves of 20 pixels, 400 in all; the step that finds i at 0 ends
    // it.
    i = special1_steps;
    const player_fighter* owner = special_owner(w());
    facing = owner ? direction(*owner) : 1;
}

bool special1_attack::striking() const {
    return sprite == assets::spr_special1_attack;
}

void special1_attack::on_step() {
    player_fighter* owner = special_owner(w());
    if (!owner) return;
    const int dir = direction(*owner);
    // Looks one pixel ahead and, while contact lasts, stays in place. If the dummy is pushed out
    // of touch, the remaining steps of flight carry the projectile on after it.
    if (w().place_meeting(*this, x + dir, y, obj::enemy_training)) {
        set_sprite(assets::spr_special1_attack); // runs on from the flight's frame position
        owner->special = 2;
    } else if (i != 0) {
        x += dir * special1_step_size;
        i -= 1;
    } else {
        // The smoke is made while special may still be 1, so a missed first flight throws again.
        w().create(obj::special1_smoke, x, y);
        // Set after the create above: in the other order the new smoke would find 2 and throw no
        // second projectile.
        owner->special = 2;
        w().destroy(this);
    }
}

void special1_attack::on_collision(int object, engine::instance& other) {
    if (object != obj::enemy_training) return;
    auto* dummy = dynamic_cast<fighter*>(&other);
    const player_fighter* owner = special_owner(w());
    if (!dummy || !owner) return;
    const bool faces = facing > 0 ? x < dummy->x : x > dummy->x;
    // Unlike a fighter's strikes, the special also catches a dummy getting up.
    if (!striking() || !faces || dummy->down()) return;
    // The three windows share no position, so one call lands at most one strike. Health -1 makes
    // lower_health return at once, so the dummy loses none.
    for (const attack_rule& h : hits) // the push goes away from the thrower
        if (h.win.holds(frame, frame_count())) hit_branch(*dummy, h, dummy_recovery, -1, owner->x);
}

void special1_attack::on_animation_end() {
    if (!special_owner(w())) {
        w().destroy(this);
        return;
    }
    // The flight animation may run out in mid-air without effect; only the end of the hit
    // animation closes the move.
    if (!striking()) return;
    w().create(obj::special1_smoke, x, y);
    w().destroy(this);
}

void register_special(engine::world& w) {
    add_object<special1_smoke>(w, obj::special1_smoke, "special1_smoke");
    add_object<special1_sidesmoke>(w, obj::special1_sidesmoke, "special1_sidesmoke");
    add_object<special1_attack>(w, obj::special1_attack, "special1_attack");
}

} // namespace game
