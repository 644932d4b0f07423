#pragma once
#include "game/fighters/fighter.hpp"

namespace game {

// The missions opponent: a fighter with its player twin's record that no input drives. The six
// opponent objects are this one class; each takes its look from its object number.
class opponent : public fighter {
  public:
    opponent();

    real aircontrol = 1;      // 1 while this jump may still make its air choice
    real enemyruncontrol = 0; // 0 during the start delay

    void on_create() override;
    void on_timer(int n) override;
    void on_end_step() override;
    void on_step() override;
    void on_collision(int object, engine::instance& other) override;
    void on_animation_end() override;
    void on_room_start() override;

    // The player fighter named by characterobj, or nullptr.
    fighter* player() const;

  private:
    void decide(fighter& p);
    void chase(const fighter& p);
    void retreat(const fighter& p);
    void choose_attack();
    void next_link();
    bool standing() const { return gravity == 0; }
};

} // namespace game
