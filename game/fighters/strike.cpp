/*
 * Decides whether an attack lands and what it does to the victim. The three entry points find the
 * attacker's number and pick a profile from tables built once; strike then checks the victim's
 * state, the facing, the attack shown and its window, and goes on to hit_branch or block_branch.
 * Both branches run spark, push and sound in that order, each step moving victim.effect on by one
 * from 0 to 3 and doing nothing unless it finds the value before. Timer 5 in fighter::on_timer
 * sets effect back to 0, which opens the series for the next blow.
 */
#include "game/fighters/strike.hpp"

#include "game/assets/objects.hpp"
#include "game/assets/sounds.hpp"

namespace game {

bool window::holds(real p, int frames) const {
    // Holds for each kind of window: the first frame's start never hits, not even with above(0).
    // The positions tested are those the animation really stops at. At 0.4 a step from 0,
    // exactly(1, 2) is met at 2.0, while 1 is passed between 0.8 and 1.2.
    if (!engine::frame_gt(p, 0) || !engine::frame_lt(p, frames)) return false;
    switch (kind) {
    case above:
        return engine::frame_gt(p, a);
    case exactly:
        return engine::frame_eq(p, a) || engine::frame_eq(p, b);
    case between:
        return engine::frame_between(p, a, b);
    case none:
        break;
    }
    return false;
}

namespace {

struct windows_row {
    window attack1, attack2, attack3, hard, airattk;
};

// Attack windows of the player fighters, fighters 1 to 6; the opponents and the dummy differ
// from them in one cell each (see profile_set).
constexpr windows_row player_windows[6] = {
    {above(0), exactly(1, 2), exactly(2, 3), between(2, 5), between(1, 4)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(3, 4), between(0, 3)},
    {between(0, 3), between(0, 3), no_window, between(1, 4), between(0, 3)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(1, 2), between(0, 3)},
    {exactly(2, 3), between(1, 3), between(3, 6), between(0, 5), between(2, 5)},
    {above(0), exactly(1, 2), no_window, exactly(2, 3), between(1, 4)},
};

using assets::sfx_hit_light;
using assets::sfx_medium;

// The rules every direction starts from; orlemko's heavy attack has its own spark.
strike_profile standard(const windows_row& w, int n) {
    strike_profile p;
    p.attacks[slot_attack1] = {w.attack1,     outcome::hurt1, false, obj::hit_effect,
                               sfx_hit_light, voice::hurt1,   true};
    p.attacks[slot_attack2] = {w.attack2,     outcome::hurt2, true, obj::hit_effect,
                               sfx_hit_light, voice::hurt2,   true};
    p.attacks[slot_attack3] = {w.attack3,  outcome::fall, true, obj::hit_effect,
                               sfx_medium, voice::hurt3,  true};
    p.attacks[slot_hard] = {
        w.hard,     outcome::fall, true, n == 2 ? obj::orlemko_hard_effect : obj::hit_effect,
        sfx_medium, voice::hurt3,  true};
    p.attacks[slot_airattk] = {w.airattk,  outcome::fall, true, obj::hit_effect,
                               sfx_medium, voice::hurt3,  false};
    return p;
}

// These two fighters have no attack3, so attack2 is the last blow of their chain. The change
// applies to on_player and on_dummy; on_opponent keeps the standard hurt2.
bool knocks_down_with_attack2(int n) {
    return n == 3 || n == 6;
}

struct profile_set {
    std::array<strike_profile, 6> on_opponent, on_player, on_dummy;
    profile_set() {
        for (int n = 1; n <= 6; ++n) {
            strike_profile& a = on_opponent[n - 1];
            // Each profile starts as a full copy of the standard rules, so the assignments that
            // change single cells must come after it.
            a = standard(player_windows[n - 1], n);
            a.block_branch = true;
            a.health = obj::health_mission_enemy;

            strike_profile& b = on_player[n - 1];
            b = standard(player_windows[n - 1], n);
            // pelvane's opponent lands its attack2 a frame later than the player's pelvane
            if (n == 3) b.attacks[slot_attack2].win = between(1, 4);
            b.block_branch = true;
            b.health = obj::health_player;
            // Their attack2 knocks down but keeps the light impact and the second voice.
            if (knocks_down_with_attack2(n)) b.attacks[slot_attack2].result = outcome::fall;

            strike_profile& c = on_dummy[n - 1];
            c = standard(player_windows[n - 1], n);
            if (n == 1) c.attacks[slot_hard].win = exactly(3, 4); // narrower on the dummy
            c.recovery = 15;
            c.any_facing = n == 2;
            if (knocks_down_with_attack2(n)) {
                c.attacks[slot_attack2].result = outcome::fall;
                c.attacks[slot_attack2].cry = voice::hurt3;
            }
        }
    }
};

const profile_set& profiles() {
    // Built on the first call and kept until the program ends, so the references handed out stay
    // valid.
    static const profile_set set;
    return set;
}

const strike_profile& pick(const std::array<strike_profile, 6>& row, int n) {
    // at() throws for a number outside 1..6; 0 becomes a huge index in the cast and throws as
    // well. The strike functions test for n >= 1 before they get here.
    return row.at(static_cast<std::size_t>(n - 1));
}

// Fighter number of an attacker: its tables, else its object.
int fighter_number(const fighter& f) {
    // look() is 0 until set_tables has run, and then the object number decides. That also finds
    // the opponents, since a roster row names both objects.
    if (f.look() >= 1 && f.look() <= 6) return f.look();
    return fighter_number_of_object(f.object());
}

real cry_of(const fighter& victim, voice v) {
    switch (v) {
    case voice::hurt1:
        return victim.sfx_hurt1;
    case voice::hurt2:
        return victim.sfx_hurt2;
    case voice::hurt3:
        return victim.sfx_hurt3;
    case voice::none:
        break;
    }
    // play ignores negative numbers, so -1 means silence.
    return -1;
}

real outcome_animation(const fighter& victim, outcome o) {
    switch (o) {
    case outcome::hurt1:
        return victim.hurt1;
    case outcome::hurt2:
        return victim.hurt2;
    case outcome::fall:
        return victim.fall;
    }
    return victim.hurt1;
}

// A negative health object means no health is taken. The amount is the victim's own damage field,
// not the attacker's, and there is no floor: hh 2 less damage 3 gives -1. Without an object
// holding hh the call warns and changes nothing.
void lower_health(fighter& victim, int health) {
    if (health < 0) return;
    engine::instance* h = victim.w().find(health);
    real* hh = h ? h->find_var("hh") : nullptr;
    if (!hh) {
        const engine::object_type* t = victim.w().object(health);
        victim.w().warn("strike: no health object " + (t ? t->name : std::to_string(health)) +
                        " with hh to lower");
        return;
    }
    *hh -= victim.damage;
}

} // namespace

const strike_profile& player_on_opponent_profile(int n) {
    return pick(profiles().on_opponent, n);
}
const strike_profile& opponent_on_player_profile(int n) {
    return pick(profiles().on_player, n);
}
const strike_profile& player_on_dummy_profile(int n) {
    return pick(profiles().on_dummy, n);
}

void spark_step(fighter& victim, int spark, real height, bool arm_timer) {
    // One spark of a kind exists at a time in the world. If it is still there, effect does not
    // reach 1 here, so from 0 the push and the sound are left out too.
    if (victim.effect != 0 || victim.w().exists(spark)) return;
    victim.w().create(spark, victim.x, victim.y - height);
    victim.effect = 1;
    // Armed already at the spark, so effect returns to 0 even when the push finds no direction and
    // the sound is never reached.
    if (arm_timer) victim.timers[5] = effect_frames;
}

void push_step(fighter& victim, real from_x) {
    // At equal x there is no side to push to; effect stays 1 and sound_step then does nothing.
    if (victim.effect != 1 || victim.x == from_x) return;
    victim.x += victim.x > from_x ? push_distance : -push_distance;
    victim.effect = 2;
}

void sound_step(fighter& victim, int impact, real cry_sound) {
    if (victim.effect != 2) return;
    victim.play(impact);
    victim.play(cry_sound);
    victim.effect = 3;
    victim.timers[5] = effect_frames;
}

// The steps guarded by effect may be skipped, but hurting, the animation, timer 3 and the health
// loss happen on each call. Three calls within one attack window with damage 3 therefore cost 9. A
// negative recovery stands for the victim's own laytime.
void hit_branch(fighter& victim, const attack_rule& rule, real recovery, int health, real from_x) {
    victim.hurting = 1;
    if (rule.effect_reset) victim.effect = 0;
    spark_step(victim, rule.spark, rule.spark_rise, rule.spark_timer);
    // The frame position runs on: a hit never rewinds the victim's animation.
    victim.show(outcome_animation(victim, rule.result));
    push_step(victim, from_x);
    sound_step(victim, rule.impact, cry_of(victim, rule.cry));
    victim.timers[3] = static_cast<int>(recovery < 0 ? victim.laytime : recovery);
    lower_health(victim, health);
}

// A blocked blow still pushes, but sets no hurting, animation or health. effect is not reset here,
// so further contacts do nothing until timer 5 has run.
void block_branch(fighter& victim, real from_x) {
    spark_step(victim, obj::block_effect);
    push_step(victim, from_x);
    sound_step(victim, assets::sfx_hit_light, -1);
}

void strike(const strike_profile& profile, const fighter& attacker, fighter& victim) {
    if (victim.down() || victim.in(victim.getup)) return;
    // At equal x neither side counts as faced, so nothing lands, even with any_facing, which only
    // drops the question of which way the attacker looks.
    const bool faces = profile.any_facing    ? attacker.x != victim.x
                       : attacker.facing > 0 ? attacker.x < victim.x
                                             : attacker.x > victim.x;
    if (!faces) return;
    const real entries[slot_count] = {attacker.attack1, attacker.attack2, attacker.attack3,
                                      attacker.hard, attacker.airattk};
    for (int k = 0; k < slot_count; ++k) {
        const attack_rule& rule = profile.attacks[static_cast<std::size_t>(k)];
        // A missing attack3 is -1, for which in() is false, so its slot is passed over without a
        // special case.
        if (!attacker.in(entries[k])) continue;
        if (!rule.win.holds(attacker.frame, attacker.frame_count())) continue;
        if (rule.blockable && profile.block_branch && victim.in(victim.block))
            block_branch(victim, attacker.x);
        else
            hit_branch(victim, rule, profile.recovery, profile.health, attacker.x);
    }
}

void strike_player_on_opponent(fighter& attacker, fighter& victim) {
    const int n = fighter_number(attacker);
    // 0 means an attacker with neither tables nor a roster object; it lands nothing, and pick
    // would throw for it.
    if (n >= 1) strike(player_on_opponent_profile(n), attacker, victim);
}

void strike_opponent_on_player(fighter& attacker, fighter& victim) {
    const int n = fighter_number(attacker);
    if (n >= 1) strike(opponent_on_player_profile(n), attacker, victim);
}

void strike_player_on_dummy(fighter& attacker, fighter& dummy) {
    const int n = fighter_number(attacker);
    if (n >= 1) strike(player_on_dummy_profile(n), attacker, dummy);
}

} // namespace game
