/*
 * Turns one list of background images into named constants and a table that pairs each number with
 * its name as a string. Code that draws or loads a background uses the constants, while the table
 * keeps the names available at run time. A choice made by the player is stored as a small number
 * from 1, and backdrop() converts it to an image number, so the choosable images have to stay
 * together in the list.
 */
#pragma once
#include "game/assets/table_entry.hpp"
// Background image numbers and names. Backdrop n (1 to 15) of the backdrop choice is image
// n + 4; the screens' own backgrounds were numbered once, here.
//
// DOJO_BACKGROUNDS(X) calls X(number, name) once per image, in number order.

#define DOJO_BACKGROUNDS(X)                                                                        \
    X(0, bg_menu)                                                                                  \
    X(1, bg_select)                                                                                \
    X(2, bg_upgrades)                                                                              \
    X(3, bg_store)                                                                                 \
    X(4, bg_about)                                                                                 \
    X(5, bg_dojo)                                                                                  \
    X(6, bg_rooftop)                                                                               \
    X(7, bg_bamboo)                                                                                \
    X(8, bg_harbour)                                                                               \
    X(9, bg_snow_temple)                                                                           \
    X(10, bg_desert_ruins)                                                                         \
    X(11, bg_night_city)                                                                           \
    X(12, bg_waterfall)                                                                            \
    X(13, bg_volcano)                                                                              \
    X(14, bg_cherry_garden)                                                                        \
    X(15, bg_moon_lake)                                                                            \
    X(16, bg_mountain_pass)                                                                        \
    X(17, bg_autumn_shrine)                                                                        \
    X(18, bg_beach)                                                                                \
    X(19, bg_arena)                                                                                \
    X(20, bg_fight)                                                                                \
    X(21, bg_mode)                                                                                 \
    X(22, bg_singleplayer)                                                                         \
    X(23, bg_details)

namespace assets {

// Expands the list twice, first into constants such as bg_dojo = 5, then into rows such as {5,
// "bg_dojo"}. Since the numbers run from 0 without gaps, a row's position equals its number.
DOJO_ASSET_TABLE(DOJO_BACKGROUNDS, background_table);

// Upper bound that room_images checks before it calls backdrop(), which has no check itself.
// Choice 15 gives image 19, bg_arena; a count of 16 would let through image 20, bg_fight. The
// choice buttons, spr_select_bg1 to spr_select_bg15, have to match this count.
constexpr int backdrop_count = 15;
// Backdrop n (1 to 15) of the backdrop choice.
constexpr int backdrop(int n) { return n + 4; }

} // namespace assets
