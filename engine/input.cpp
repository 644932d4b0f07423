#include "input.hpp"

namespace engine {

void input_state::latch() {
    for (auto& k : keys_) k.phys_pressed = k.phys_released = false;
    for (auto& p : raw_) p.pressed = p.released = false;

    for (const auto& e : pending_) {
        switch (e.type) {
        case input_event::kind::key_down:
            if (ok(e.code) && !keys_[e.code].physical) {
                keys_[e.code].physical = true;
                keys_[e.code].phys_pressed = true;
            }
            break;
        case input_event::kind::key_up:
            if (ok(e.code) && keys_[e.code].physical) {
                keys_[e.code].physical = false;
                keys_[e.code].phys_released = true;
            }
            break;
        case input_event::kind::pointer_down:
        case input_event::kind::pointer_move:
        case input_event::kind::pointer_up: {
            if (e.finger < 0 || e.finger >= max_fingers) break;
            auto& p = raw_[e.finger];
            p.x = e.x;
            p.y = e.y;
            if (e.type == input_event::kind::pointer_down && !p.down) {
                p.down = true;
                p.pressed = true;
            } else if (e.type == input_event::kind::pointer_up && p.down) {
                p.down = false;
                p.released = true;
            }
            break;
        }
        }
    }
    pending_.clear();
    pointers_ = raw_;

    // A key is down while its physical key or any finger on one of its rectangles holds it.
    std::array<bool, key_count> virtual_down{};
    std::array<bool, key_count> virtual_tap{};
    for (const auto& v : vkeys_) {
        if (!ok(v.code)) continue;
        for (const auto& p : raw_) {
            if (!contains(v.area, p.x, p.y)) continue;
            if (p.down) virtual_down[v.code] = true;
            // a press and release within one frame still counts as one press of the key
            if (p.pressed && p.released) virtual_tap[v.code] = true;
        }
    }
    for (int c = 0; c < key_count; ++c) {
        auto& k = keys_[c];
        const bool now = k.physical || virtual_down[c];
        // A press and release within one frame counts as one press of a key that was up.
        const bool tap = (k.phys_pressed && k.phys_released) || virtual_tap[c];
        k.pressed = (now && !k.was_down) || (tap && !k.was_down);
        k.released = (!now && k.was_down) || (tap && !now);
        k.down = now;
        k.was_down = now;
    }
}

void input_state::clear() {
    for (auto& k : keys_) k.pressed = k.released = k.down = false;
    for (auto& p : pointers_) p.pressed = p.released = p.down = false;
}

} // namespace engine
