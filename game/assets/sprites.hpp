/*
 * Builds the sprite numbering from one macro list and derives lookups from it. The list expands
 * into a constant and a name row per sprite; the fighters' animation tables are then filled from
 * those constants, and small functions compute the number of a button, panel or row from a fighter
 * or choice number. Those functions do arithmetic on the first sprite of a run, so they depend on
 * the run being consecutive and in fighter order. The macros, the constants and the tables
 * therefore have to agree on one fighter order: tavirel, orlemko, pelvane, drumelt, bauzeno, ruvo.
 */
#pragma once
#include "game/assets/table_entry.hpp"
// Sprite numbers and names. The fighter blocks keep the numbers the fighter records are built
// from; everything else was numbered once, here. The asset generator and the tests read this
// same list, so a sprite is added in one place only.
//
// DOJO_SPRITES(X) calls X(number, name) once per sprite, in number order.

// One fighter's block, in the order of its animation table. Fighters 3 and 6 have no attack3,
// so their blocks are one sprite shorter.
#define DOJO_FIGHTER_BLOCK_3(X, f, b)                                                              \
    X(b + 0, spr_##f##_attack1) X(b + 1, spr_##f##_attack2) X(b + 2, spr_##f##_attack3)            \
        X(b + 3, spr_##f##_block) X(b + 4, spr_##f##_jump) X(b + 5, spr_##f##_land)                \
            X(b + 6, spr_##f##_run) X(b + 7, spr_##f##_stay) X(b + 8, spr_##f##_hard)              \
                X(b + 9, spr_##f##_hurt1) X(b + 10, spr_##f##_hurt2) X(b + 11, spr_##f##_fall)     \
                    X(b + 12, spr_##f##_lay) X(b + 13, spr_##f##_getup)                            \
                        X(b + 14, spr_##f##_chakra) X(b + 15, spr_##f##_airattk)
// With attack3 left out, block and all that follows sit one place lower than in the longer form:
// stay is at b + 6 here, at b + 7 there. For pelvane, with base 79, that makes stay 85 and airattk
// 93, so drumelt's block can start at 94. The name f is pasted into the constant names and must be
// a bare word, spelled the same wherever the constants are used.
#define DOJO_FIGHTER_BLOCK_2(X, f, b)                                                              \
    X(b + 0, spr_##f##_attack1) X(b + 1, spr_##f##_attack2) X(b + 2, spr_##f##_block)              \
        X(b + 3, spr_##f##_jump) X(b + 4, spr_##f##_land) X(b + 5, spr_##f##_run)                  \
            X(b + 6, spr_##f##_stay) X(b + 7, spr_##f##_hard) X(b + 8, spr_##f##_hurt1)            \
                X(b + 9, spr_##f##_hurt2) X(b + 10, spr_##f##_fall) X(b + 11, spr_##f##_lay)       \
                    X(b + 12, spr_##f##_getup) X(b + 13, spr_##f##_chakra)                         \
                        X(b + 14, spr_##f##_airattk)

// The numbers run from 0 to 206 without a gap, and a block takes up 16 or 15 of them, so the row
// after tavirel's block at 40 is 56. room_images loads whole stretches by their first and last
// names, for instance spr_button_x to spr_wall, so moving a sprite between groups changes which
// rooms load it. The missions popup needs two such stretches because tavirel's block lies in its
// middle. Notes inside the list must be block comments: the backslashes join it into a single
// line, and a line comment would swallow the rows after it.
#define DOJO_SPRITES(X)                                                                            \
    /* fight controls and HUD */                                                                   \
    X(0, spr_button_x)                                                                             \
    X(1, spr_button_y)                                                                             \
    X(2, spr_button_b)                                                                             \
    X(3, spr_joystick)                                                                             \
    X(4, spr_joystick_knob)                                                                        \
    X(5, spr_pause)                                                                                \
    X(6, spr_portraits)                                                                            \
    /* sparks */                                                                                   \
    X(7, spr_hit_effect)                                                                           \
    X(8, spr_block_effect)                                                                         \
    X(9, spr_orlemko_hard_effect)                                                                  \
    /* travelling special */                                                                       \
    X(10, spr_special1_flight)                                                                     \
    X(11, spr_special1_attack)                                                                     \
    X(12, spr_special1_smoke)                                                                      \
    X(13, spr_special1_sidesmoke)                                                                  \
    /* arena */                                                                                    \
    X(14, spr_floor)                                                                               \
    X(15, spr_wall)                                                                                \
    /* navigation buttons */                                                                       \
    X(16, spr_play)                                                                                \
    X(17, spr_play_pressed)                                                                        \
    X(18, spr_upgrades)                                                                            \
    X(19, spr_upgrades_pressed)                                                                    \
    X(20, spr_about)                                                                               \
    X(21, spr_about_pressed)                                                                       \
    X(22, spr_store)                                                                               \
    X(23, spr_store_pressed)                                                                       \
    X(24, spr_singleplayer)                                                                        \
    X(25, spr_singleplayer_pressed)                                                                \
    X(26, spr_training)                                                                            \
    X(27, spr_training_pressed)                                                                    \
    X(28, spr_missions)                                                                            \
    X(29, spr_missions_pressed)                                                                    \
    X(30, spr_back)                                                                                \
    X(31, spr_arrow)                                                                               \
    /* fighter choice buttons: frame 0 normal, 1 chosen */                                         \
    X(32, spr_select_tavirel)                                                                      \
    X(33, spr_select_orlemko)                                                                      \
    X(34, spr_select_pelvane)                                                                      \
    X(35, spr_select_drumelt)                                                                      \
    X(36, spr_select_bauzeno)                                                                      \
    X(37, spr_select_ruvo)                                                                         \
    /* missions popup */                                                                           \
    X(38, spr_mission_background)                                                                  \
    X(39, spr_mission1)                                                                            \
    DOJO_FIGHTER_BLOCK_3(X, tavirel, 40)                                                           \
    X(56, spr_mission2)                                                                            \
    X(57, spr_mission3)                                                                            \
    X(58, spr_mission4)                                                                            \
    X(59, spr_stars)                                                                               \
    X(60, spr_upgbutton)                                                                           \
    X(61, spr_upgbutton_pressed)                                                                   \
    DOJO_FIGHTER_BLOCK_3(X, orlemko, 62)                                                           \
    X(78, spr_upgrade_fully)                                                                       \
    DOJO_FIGHTER_BLOCK_2(X, pelvane, 79)                                                           \
    DOJO_FIGHTER_BLOCK_3(X, drumelt, 94)                                                           \
    DOJO_FIGHTER_BLOCK_3(X, bauzeno, 110)                                                          \
    DOJO_FIGHTER_BLOCK_2(X, ruvo, 126)                                                             \
    /* upgrade strip panels: frames 0-4 price steps, 5 fully upgraded */                           \
    X(141, spr_tavirel_upgrades_info)                                                              \
    X(142, spr_orlemko_upgrades_info)                                                              \
    X(143, spr_pelvane_upgrades_info)                                                              \
    X(144, spr_drumelt_upgrades_info)                                                              \
    X(145, spr_bauzeno_upgrades_info)                                                              \
    X(146, spr_ruvo_upgrades_info)                                                                 \
    /* need-coins dialog */                                                                        \
    X(147, spr_needcoins_back)                                                                     \
    X(148, spr_needcoins_free)                                                                     \
    X(149, spr_needcoins_free_pressed)                                                             \
    X(150, spr_needcoins_shop)                                                                     \
    X(151, spr_needcoins_shop_pressed)                                                             \
    X(152, spr_needcoins_close)                                                                    \
    X(153, spr_free_money)                                                                         \
    X(154, spr_free_money_pressed)                                                                 \
    /* backdrop choice buttons: frame 0 normal, 1 chosen */                                        \
    X(155, spr_select_bg1)                                                                         \
    X(156, spr_select_bg2)                                                                         \
    X(157, spr_select_bg3)                                                                         \
    X(158, spr_select_bg4)                                                                         \
    X(159, spr_select_bg5)                                                                         \
    X(160, spr_select_bg6)                                                                         \
    X(161, spr_select_bg7)                                                                         \
    X(162, spr_select_bg8)                                                                         \
    X(163, spr_select_bg9)                                                                         \
    X(164, spr_select_bg10)                                                                        \
    X(165, spr_select_bg11)                                                                        \
    X(166, spr_select_bg12)                                                                        \
    X(167, spr_select_bg13)                                                                        \
    X(168, spr_select_bg14)                                                                        \
    X(169, spr_select_bg15)                                                                        \
    /* upgrade detail rows: <fighter>_upgrades1 .. 6 */                                            \
    DOJO_DETAIL_ROW(X, tavirel, 170)                                                               \
    DOJO_DETAIL_ROW(X, orlemko, 176)                                                               \
    DOJO_DETAIL_ROW(X, pelvane, 182)                                                               \
    DOJO_DETAIL_ROW(X, drumelt, 188)                                                               \
    DOJO_DETAIL_ROW(X, bauzeno, 194)                                                               \
    DOJO_DETAIL_ROW(X, ruvo, 200)                                                                  \
    /* title art */                                                                                \
    X(206, spr_logo)

// Six consecutive numbers for one fighter's detail rows. The bases given in the list have to rise
// by 6 in fighter order, 170, 176, 182 and so on, because spr_upgrades_row computes the number
// rather than looking up the name. Standing after the list that uses it is fine, as a macro body
// is expanded where the list is used, which is further down.
#define DOJO_DETAIL_ROW(X, f, b)                                                                   \
    X(b + 0, spr_##f##_upgrades1) X(b + 1, spr_##f##_upgrades2) X(b + 2, spr_##f##_upgrades3)      \
        X(b + 3, spr_##f##_upgrades4) X(b + 4, spr_##f##_upgrades5) X(b + 5, spr_##f##_upgrades6)

namespace assets {

// Must come before the animation tables and the number functions below, which use the constants it
// declares. It yields 207 rows, and sprite_table[n] is sprite n as long as the list stays in order
// and gapless. The expansion compares no numbers: a repeated name fails to compile as a
// redefinition, but a repeated number gives two constants with the same value.
DOJO_ASSET_TABLE(DOJO_SPRITES, sprite_table);

// A fighter's animation table, by entry; attack3 is no_sprite for fighters 3 and 6.
constexpr int no_sprite = -1;
// Filled by position, not by field name, from the two macros below. As all the fields are int,
// swapping two of them here without swapping them in both macros still compiles and makes a
// fighter show the wrong animation.
struct fighter_animations {
    // Sprite numbers, in the same order as the longer fighter block: stay is the eighth field, and
    // for tavirel it holds 40 + 7 = 47. In a shorter block the fields after attack3 are one ahead
    // of the block offset, so use the field and don't compute the number from the base. Code that
    // walks all the fields has to skip no_sprite, as add_fighter does in room_images.
    int attack1, attack2, attack3, block, jump, land, run, stay, hard, hurt1, hurt2, fall, lay,
        getup, chakra, airattk;
};

// Names the constants instead of adding offsets to a base, so a block can be renumbered in the
// list without touching this. It needs a fighter that has an attack3 constant; with pelvane or
// ruvo it would not compile, since their blocks declare none.
#define DOJO_ANIMS_3(f)                                                                            \
    {spr_##f##_attack1, spr_##f##_attack2, spr_##f##_attack3, spr_##f##_block, spr_##f##_jump,    \
     spr_##f##_land,    spr_##f##_run,     spr_##f##_stay,    spr_##f##_hard,  spr_##f##_hurt1,   \
     spr_##f##_hurt2,   spr_##f##_fall,    spr_##f##_lay,     spr_##f##_getup, spr_##f##_chakra,  \
     spr_##f##_airattk}
// Still gives all 16 values, with no_sprite holding the place of attack3. Without that placeholder
// the later values would each move up one field: attack3 would get the block sprite, and airattk,
// left without a value, would become 0. Zero is a real sprite, spr_button_x, which is also why the
// missing animation is marked with -1.
#define DOJO_ANIMS_2(f)                                                                            \
    {spr_##f##_attack1, spr_##f##_attack2, no_sprite,        spr_##f##_block, spr_##f##_jump,     \
     spr_##f##_land,    spr_##f##_run,     spr_##f##_stay,   spr_##f##_hard,  spr_##f##_hurt1,    \
     spr_##f##_hurt2,   spr_##f##_fall,    spr_##f##_lay,    spr_##f##_getup, spr_##f##_chakra,   \
     spr_##f##_airattk}

// Fighters 1 to 6 in the fighter numbering: fighter_anims[n - 1].
inline constexpr fighter_animations fighter_anims[6] = {
    DOJO_ANIMS_3(tavirel), DOJO_ANIMS_3(orlemko), DOJO_ANIMS_2(pelvane),
    DOJO_ANIMS_3(drumelt), DOJO_ANIMS_3(bauzeno), DOJO_ANIMS_2(ruvo),
};
#undef DOJO_ANIMS_3
#undef DOJO_ANIMS_2

// Indexed like fighter_anims, by fighter number minus 1, so fighter 3 is fighter_names[2],
// "pelvane". The strings equal the words pasted into the sprite constants, which lets a sprite
// name be put together at run time, such as "spr_" + name + "_stay". Reordering one array means
// reordering the other.
inline constexpr const char* fighter_names[6] = {"tavirel", "orlemko", "pelvane",
                                                 "drumelt", "bauzeno", "ruvo"};

// Choice buttons by number: select_bg n shows spr_select_bg(n), upgrade row k of fighter n
// shows spr_upgrades_row(n, k).
constexpr int spr_select_fighter(int n) { return spr_select_tavirel + n - 1; }
// Choices 1 to 15 give sprites 155 to 169. There is no range check: 16 would give 170, which is
// tavirel's first detail row. This is the button's picture; the full-size image for the same n
// comes from backdrop(n).
constexpr int spr_select_bg(int n) { return spr_select_bg1 + n - 1; }
// Fighter 3 gives 141 + 3 - 1 = 143, pelvane's panel. The caller must pass 1 to 6, because the
// neighbouring numbers are valid sprites too: 0 would give 140, ruvo's airattk, and 7 would give
// 147, the back of the need-coins dialog.
constexpr int spr_upgrades_info(int n) { return spr_tavirel_upgrades_info + n - 1; }
// Skips six rows for each earlier fighter, then counts k from 1. Fighter 4, row 2 gives 170 + 18 +
// 2 - 1 = 189, spr_drumelt_upgrades2. Keep k within 1 to 6: row 7 of fighter 4 would be 194, the
// first row of bauzeno. In room_images the fighter number comes from the room, so room 13 becomes
// 13 - 10 + 1 = 4. obj::upgrades_row uses the same stride from a different base, so the object and
// sprite numbers are not interchangeable.
constexpr int spr_upgrades_row(int n, int k) { return spr_tavirel_upgrades1 + 6 * (n - 1) + k - 1; }

} // namespace assets
