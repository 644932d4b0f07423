#pragma once
#include "engine/instance.hpp"

namespace game {

// Turns the fighter choice into a fight: creates the player fighter (and in missions the
// opponent), names them in characterobj and enemyobj, turns the portraits and clears the
// fight counters. On the fighter-choice screens it clears the choice instead.
class select_character_control : public engine::instance {
public:
    void on_create() override;
};

// Puts the chosen backdrop behind the arena; on the backdrop-choice screens clears the choice.
class select_background_control : public engine::instance {
public:
    void on_create() override;
};

// On the single-player screen it loads the mission ratings; in the missions fight it applies
// the mission's rule at the start and judges the fight every frame.
class missions_control : public engine::instance {
public:
    void on_create() override;
    void on_step() override;

    // The rating a won fight earns, 0 for none: by the player's health in missions 1 and 2
    // (never below the stored rating), by the jump or block counter in missions 3 and 4.
    static int rating(int mission, engine::real health, engine::real stored, engine::real jumps,
                      engine::real blocks);
};

} // namespace game
