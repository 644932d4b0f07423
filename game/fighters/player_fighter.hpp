#pragma once
#include "game/fighters/fighter.hpp"

namespace game {

// The fighter the player controls. One type serves all six: the roster row of the object it is
// created as gives its tables and frame speed.
class player_fighter : public fighter {
public:
    void on_create() override;
    void on_room_start() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_collision(int object, engine::instance& other) override;
    void on_end_step() override;
    void on_animation_end() override;

    int number() const { return number_; }

    // Fighter 1's travelling special: its direction, 1 = to the left, else to the right.
    real special1dir = 0;

private:
    // Nothing holds the fighter back from running or standing.
    bool free_to_move() const;
    bool wall_in_way(real px) const;
    void run_rule();
    void stand_rule();
    void jump_rule();
    bool attack_gate() const;
    // The attack keys; true when an attack start ends the step.
    bool attack_keys();
    void block_and_charge();
    void start_ground_attack(real anim);

    int number_ = 0;
    // The movement flags, read once at the start of each step.
    struct {
        bool left = false, right = false, up = false, down = false;
    } held_;
};

} // namespace game
