#pragma once
#include "engine/instance.hpp"
#include "engine/types.hpp"
#include "game/screens/screens.hpp"

// The fight HUD: the health record with its bars, the portraits and the pause button.
namespace game {

using engine::real;

// Drawing order in the fight rooms: the HUD over the fighters, the joystick over the HUD.
constexpr int hud_depth = -1000;
constexpr int joystick_depth = -1100;

constexpr engine::colour bar_green = 32768;   // health
constexpr engine::colour bar_aqua = 16776960; // chakra

// A bar's full rectangle, in room coordinates.
struct bar_area {
    real left, top, right, bottom;
};
constexpr bar_area player_health_bar{123, 122, 512, 141};
constexpr bar_area player_chakra_bar{103, 160, 372, 166};
constexpr bar_area enemy_health_bar{768, 122, 1157, 141};
constexpr bar_area enemy_chakra_bar{908, 160, 1177, 166};

// Fills the bar from its left end to value percent (limited to 0..100); no backing, no border.
void draw_bar(engine::canvas& c, const bar_area& b, real value, engine::colour colour);

// The health record. One instance of each at most; writers reach it through its object.
class health_player : public engine::instance {
  public:
    health_player();
    void on_create() override;
    void on_draw(engine::canvas& c) override;

    real hh = 100;
    real chackra = 100; // shown only; the fighter's own chakra is not this
};

class health_mission_enemy : public engine::instance {
  public:
    health_mission_enemy();
    void on_create() override;
    void on_draw(engine::canvas& c) override;

    real hh = 100;
};

// The training dummy's bars, always full.
class health_training_enemy : public engine::instance {
  public:
    void on_create() override;
    void on_draw(engine::canvas& c) override;
};

// Portraits: one frame per fighter (frame n - 1 for fighter n), set by the fight set-up.
class left_health : public engine::instance {
  public:
    void on_create() override;
    void on_room_start() override;
};

class right_health : public engine::instance {
  public:
    void on_create() override;
    void on_room_start() override;
};

// Toggles the global pause on a tap.
class pause : public tap_button {
  public:
    void on_create() override;

  protected:
    void act() override;
};

} // namespace game
