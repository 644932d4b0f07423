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

// The mission's rule at the start of a missions fight. Judging the fight is not here yet.
class missions_control : public engine::instance {
public:
    void on_create() override;
};

} // namespace game
