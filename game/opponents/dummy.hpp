#pragma once
#include "game/fighters/fighter.hpp"

namespace game {

// The training dummy: a victim-only fighter that takes a random fighter's look, faces the
// player, drops, reels, falls, lies and gets up, and never attacks or loses health.
class training_dummy : public fighter {
public:
    training_dummy();
    real characterselect = 0; // the look, 0..5 = fighter 1..6

    void on_create() override;
    void on_timer(int n) override;
    void on_step() override;
    void on_collision(int object, engine::instance& other) override;
    void on_animation_end() override;
    void on_room_start() override;

    // Gives the dummy look k (0..5): its animations, pain voices, frame speed and portrait.
    void apply_look(int k);

private:
    void landing();
};

} // namespace game
