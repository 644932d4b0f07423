#pragma once
#include "engine/instance.hpp"
#include "game/fighters/player_fighter.hpp"

namespace game {

// Tavirel's travelling special: a smoke that sends a projectile flying at the training dummy,
// three strikes on arrival, and a closing smoke. Every piece works through tavirel's own
// `special` (1 while it starts and flies, 2 until the closing smoke goes) and `special1dir`
// (1 throws to the left, anything else to the right). Without a tavirel in the room the pieces
// only play their animation and go.

// The move's owner: the tavirel object itself, or nullptr.
player_fighter* special_owner(const engine::world& w);

// The trigger, asked whenever a player fighter's charge ends. Tavirel releasing a full meter
// (chackra 100) from its charge pose, settled and with no special running, in the training
// fight, spends the meter and throws: special 1, special1dir by its facing, and the first smoke
// in front of its chest. True when the move started.
bool release_special(player_fighter& f);

// Where the first smoke puffs up, from the thrower's feet.
constexpr real special_reach = 60;
constexpr real special_height = 110;

// Opens and closes the move; brings a side smoke and, while the move starts, the projectile.
class special1_smoke : public engine::instance {
  public:
    special1_smoke();
    void on_create() override;
    void on_animation_end() override;
};

class special1_sidesmoke : public engine::instance {
  public:
    special1_sidesmoke();
    void on_animation_end() override;
};

// The projectile: up to `i` more steps of flight, then its hit animation on the dummy.
class special1_attack : public engine::instance {
  public:
    special1_attack();
    real i = 0;

    void on_create() override;
    void on_step() override;
    void on_collision(int object, engine::instance& other) override;
    void on_animation_end() override;

  private:
    bool striking() const;
};

constexpr int special1_steps = 20;      // steps of flight
constexpr real special1_step_size = 20; // pixels a step

} // namespace game
