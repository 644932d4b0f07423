#pragma once
#include <array>

#include "game/fighters/fighter.hpp"

namespace game {

// The strike routine in its three directions. Each runs in the attacker's collision handler,
// once per frame of contact, and changes only the victim, its health and the sparks.
void strike_player_on_opponent(fighter& attacker, fighter& victim);
void strike_opponent_on_player(fighter& attacker, fighter& victim);
void strike_player_on_dummy(fighter& attacker, fighter& dummy);

// An attack window on the attacker's frame position p, compared with the frame tolerance.
struct window {
    enum kind_t { none, above, exactly, between };
    kind_t kind = none;
    real a = 0, b = 0;
    // above: p > a; exactly: p = a or p = b; between: a < p < b. Never at position 0, nor at
    // or past the end of an animation of `frames` frames: an opponent's attack can start where
    // a longer animation stood, at a position its own animation never reaches.
    bool holds(real p, int frames) const;
};
constexpr window no_window{};
constexpr window above(real a) {
    return {window::above, a, 0};
}
constexpr window exactly(real a, real b) {
    return {window::exactly, a, b};
}
constexpr window between(real a, real b) {
    return {window::between, a, b};
}

// Frames a spark's effect step holds before the next one may come.
constexpr int effect_frames = 10;
constexpr real push_distance = 30;
constexpr real spark_height = 70;

enum class outcome { hurt1, hurt2, fall };
enum class voice { none, hurt1, hurt2, hurt3 }; // the victim's pain voice that follows the impact

// What one attack does on a hit frame.
struct attack_rule {
    window win;
    outcome result = outcome::hurt1;
    bool effect_reset = false;
    int spark = -1;  // effect object of the hit branch
    int impact = -1; // impact sound
    voice cry = voice::none;
    bool blockable = true;
    real spark_rise = spark_height; // the spark shows this far above the victim's feet
    bool spark_timer = true;        // the spark starts the victim's timer 5
};

// Attacks in the order the routine tests them.
enum attack_slot { slot_attack1, slot_attack2, slot_attack3, slot_hard, slot_airattk, slot_count };

// Everything by which the directions and the attackers of a direction differ.
struct strike_profile {
    std::array<attack_rule, slot_count> attacks{};
    bool block_branch = false;
    bool any_facing = false; // passes whenever the x differ, whichever way the attacker faces
    real recovery = -1;      // frames put on the victim's timer 3; below 0: its own laytime
    int health = -1;         // object whose hh falls by the victim's damage; -1 none
};

// Profiles of fighter n (1..6) as attacker.
const strike_profile& player_on_opponent_profile(int n);
const strike_profile& opponent_on_player_profile(int n);
const strike_profile& player_on_dummy_profile(int n);

// The routine itself; the push goes away from the attacker's x.
void strike(const strike_profile& profile, const fighter& attacker, fighter& victim);

// The branches and the effect step, for strikers that are not fighters themselves.
void hit_branch(fighter& victim, const attack_rule& rule, real recovery, int health, real from_x);
void block_branch(fighter& victim, real from_x);
// Creates the spark at (victim x, victim y - height) when the effect step is 0 and none of
// its kind exists; arm_timer starts the victim's timer 5 with it.
void spark_step(fighter& victim, int spark, real height = spark_height, bool arm_timer = true);
void push_step(fighter& victim, real from_x);
void sound_step(fighter& victim, int impact, real cry_sound);

} // namespace game
