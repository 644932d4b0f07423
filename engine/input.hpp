#pragma once
#include <array>
#include <vector>

#include "types.hpp"

namespace engine {

constexpr int max_fingers = 10;
constexpr int key_count = 256;
// Key codes: letters are their upper-case ASCII codes; the device back key is 8.
constexpr int key_back = 8;

struct pointer_state {
    bool down = false;     // held at the end of the frame's input
    bool pressed = false;  // went down this frame
    bool released = false; // went up this frame
    real x = 0, y = 0;     // room (and GUI) coordinates
};

struct input_event {
    enum class kind { key_down, key_up, pointer_down, pointer_move, pointer_up };
    kind type = kind::key_down;
    int code = 0;   // key code
    int finger = 0; // finger 0 is also the mouse: the primary pointer
    real x = 0, y = 0;
};

// A rectangle of the GUI layer that acts as a key for any finger inside it.
struct virtual_key {
    box area;
    int code = 0;
};

// Input arrives as events between frames; latch() turns them into this frame's state.
class input_state {
public:
    void queue(const input_event& e) { pending_.push_back(e); }
    void latch();
    // Clears everything this frame's handlers could see: keys, pointers and virtual keys.
    void clear();

    bool key_pressed(int code) const { return ok(code) && keys_[code].pressed; }
    bool key_down(int code) const { return ok(code) && keys_[code].down; }
    bool key_released(int code) const { return ok(code) && keys_[code].released; }
    const pointer_state& pointer(int finger = 0) const { return pointers_.at(finger); }

    void add_virtual_key(const box& area, int code) { vkeys_.push_back({area, code}); }
    void clear_virtual_keys() { vkeys_.clear(); }
    const std::vector<virtual_key>& virtual_keys() const { return vkeys_; }

private:
    struct key_state {
        bool physical = false; // from keyboard events
        bool was_down = false;
        bool down = false, pressed = false, released = false;
        bool phys_pressed = false, phys_released = false;
    };
    static bool ok(int code) { return code >= 0 && code < key_count; }
    std::vector<input_event> pending_;
    std::array<key_state, key_count> keys_{};
    std::array<pointer_state, max_fingers> raw_{};      // physical pointer state
    std::array<pointer_state, max_fingers> pointers_{}; // what handlers see
    std::vector<virtual_key> vkeys_;
};

} // namespace engine
