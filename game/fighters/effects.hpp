#pragma once
#include "engine/instance.hpp"

namespace game {

// A spark that marks a strike. It only shows itself, where it was made, and goes at the end of
// its animation: while one exists no strike of its kind sparks, pushes or sounds, so it must
// not outlive one run of its frames.
class spark : public engine::instance {
  public:
    explicit spark(int image);
    void on_animation_end() override;
};

class hit_effect : public spark {
  public:
    hit_effect();
};

class block_effect : public spark {
  public:
    block_effect();
};

// Takes the hit spark's place for orlemko's heavy attack.
class orlemko_hard_effect : public spark {
  public:
    orlemko_hard_effect();
    void on_room_start() override;
};

} // namespace game
