#pragma once
#include "engine/instance.hpp"
#include "engine/types.hpp"

// The fight rooms' touch controls: the floating joystick on the left half, which writes the
// movement flags (globals leftMov, rightMov, upMov, downMov), and the three on-screen buttons,
// which press the keys J, K and L.
namespace game {

using engine::real;

constexpr int key_attack = 74; // J
constexpr int key_heavy = 75;  // K
constexpr int key_block = 76;  // L

// A key's rectangle on the GUI layer (1280x720), and the image drawn over it in the room.
struct on_screen_key {
    int code;
    engine::box area; // right and bottom exclusive
    int image;
};
extern const on_screen_key on_screen_keys[3];

// Offset on one axis beyond which the knob sets its flag (tested strictly).
constexpr real joystick_dead_zone = 20;

// Sets all four movement flags to 0.
void clear_movement_flags(engine::world& w);

// Spawner: one per fight room; creates the joystick where the primary pointer holds the left
// half, removes it on release.
class joystick_control : public engine::instance {
  public:
    void on_create() override;
    void on_global_held() override;
    void on_global_release() override;
};

// The ring. Its position is the joystick's centre for its whole life.
class joystick : public engine::instance {
  public:
    joystick();
    void on_create() override;
    void on_global_held() override;
    void on_global_release() override;
    void on_destroy() override;

    real r = 64;
};

// The knob: follows the pointer within the ring and turns its offset into the flags.
class joystick_knob : public engine::instance {
  public:
    joystick_knob();
    void on_create() override;
    void on_step() override;

    real r = 10;
    real Xpos = 0, Ypos = 0; // rest point, the ring's centre
};

// Adds the on-screen keys and draws their images.
class keys_control : public engine::instance {
  public:
    void on_create() override;
    void on_draw(engine::canvas& c) override;
};

} // namespace game
