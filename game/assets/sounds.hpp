#pragma once
#include "game/assets/table_entry.hpp"
// Sound numbers and names. Fighter n's voices are 5n - 1 .. 5n + 3, in the order of its voice
// table; the shared effects were numbered once, here.
//
// DOJO_SOUNDS(X) calls X(number, name) once per sound, in number order.

#define DOJO_VOICES(X, f, b)                                                                       \
    X(b + 0, sfx_##f##_attack) X(b + 1, sfx_##f##_jump) X(b + 2, sfx_##f##_hurt1)                  \
        X(b + 3, sfx_##f##_hurt2) X(b + 4, sfx_##f##_hurt3)

#define DOJO_SOUNDS(X)                                                                             \
    X(0, sfx_jump)                                                                                 \
    X(1, sfx_hit_light)                                                                            \
    X(2, sfx_medium)                                                                               \
    X(3, sfx_click)                                                                                \
    DOJO_VOICES(X, tavirel, 4)                                                                     \
    DOJO_VOICES(X, orlemko, 9)                                                                     \
    DOJO_VOICES(X, pelvane, 14)                                                                    \
    DOJO_VOICES(X, drumelt, 19)                                                                    \
    DOJO_VOICES(X, bauzeno, 24)                                                                    \
    DOJO_VOICES(X, ruvo, 29)

namespace assets {

DOJO_ASSET_TABLE(DOJO_SOUNDS, sound_table);

// A fighter's voice table.
struct fighter_voices {
    int attack_sound, jump_sound, sfx_hurt1, sfx_hurt2, sfx_hurt3;
};

// Fighters 1 to 6 in the fighter numbering: voices_of(n).
constexpr fighter_voices voices_of(int n) {
    return {5 * n - 1, 5 * n, 5 * n + 1, 5 * n + 2, 5 * n + 3};
}

} // namespace assets
