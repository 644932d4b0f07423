#pragma once
// Object numbers. The fighters, opponents, dummy, floor and star displays keep the numbers that
// saved state and the fight globals rely on; the rest were numbered once, here.
namespace obj {

// shell: start-up, coins, ads, transitions
constexpr int initialise = 1;
constexpr int coins_and_kicks_control = 2;
constexpr int draw_coins = 3;
constexpr int transition = 4;
constexpr int restart = 5;
constexpr int show_interstitial = 74;
constexpr int free_money = 75;
// fight screen objects
constexpr int select_character_control = 6;
constexpr int select_background_control = 7;
constexpr int missions_control = 8;
constexpr int joystick_control = 9;
constexpr int joystick = 10;
constexpr int joystick_knob = 11;
constexpr int keys_control = 12;
constexpr int health_player = 13;
constexpr int health_mission_enemy = 14;
constexpr int health_training_enemy = 15;
constexpr int left_health = 16;
constexpr int right_health = 17;
constexpr int pause = 18;
constexpr int wall = 19;
// navigation
constexpr int play = 20;
constexpr int upgrades = 21;
constexpr int about = 22;
constexpr int store = 23;
constexpr int singleplayer = 24;
constexpr int training = 25;
constexpr int missions = 26;
constexpr int back_to_menu = 27;
constexpr int back_to_select_mode = 28;
constexpr int back_to_select_singleplayer = 29;
constexpr int back_to_select_characters_training = 30;
constexpr int back_to_select_characters_missions = 31;
constexpr int back_to_upgrades = 32;
constexpr int go_to_training = 33;
constexpr int go_to_select_character_missions = 34;
constexpr int go_to_select_background_training = 35;
constexpr int go_to_select_background_missions = 36;
constexpr int go_to_fight = 37;
// choice screens
constexpr int select_tavirel = 38;
constexpr int select_orlemko = 39;
constexpr int select_pelvane = 40;
constexpr int select_drumelt = 41;
constexpr int select_bauzeno = 42;
constexpr int select_ruvo = 43;
constexpr int select_bg1 = 44; // select_bg1 .. select_bg15 are 44 .. 58
constexpr int select_bg(int n) { return select_bg1 + n - 1; }
// missions popup
constexpr int mission_background = 59;
constexpr int mission1 = 60;
constexpr int mission2 = 61;
constexpr int mission3 = 62;
constexpr int mission4 = 63;
// need-coins dialog
constexpr int needcoins_back = 64;
constexpr int needcoins_close = 65;
constexpr int needcoins_free = 66;
constexpr int needcoins_shop = 67;
// travelling special
constexpr int special1_smoke = 68;
constexpr int special1_sidesmoke = 69;
constexpr int special1_attack = 70;
// effect objects
constexpr int hit_effect = 71;
constexpr int block_effect = 72;
constexpr int orlemko_hard_effect = 73;

// player fighters 1..6
constexpr int tavirel = 85;
constexpr int orlemko = 89;
constexpr int pelvane = 91;
constexpr int drumelt = 92;
constexpr int bauzeno = 93;
constexpr int ruvo = 94;
constexpr int fighter(int n) {
    constexpr int ids[] = {tavirel, orlemko, pelvane, drumelt, bauzeno, ruvo};
    return ids[n - 1];
}
constexpr int enemy_training = 95;
// opponents 1..6
constexpr int enemy_tavirel = 96;
constexpr int enemy_orlemko = 97;
constexpr int enemy_pelvane = 98;
constexpr int enemy_drumelt = 99;
constexpr int enemy_bauzeno = 100;
constexpr int enemy_ruvo = 101;
constexpr int opponent(int n) { return enemy_tavirel + n - 1; }

constexpr int floor = 106;

// upgrade shop: strips, buttons, info rows (per fighter n: base + n - 1)
constexpr int upgrades_button1 = 107; // tavirel_upgrades_button .. ruvo_upgrades_button
constexpr int upgrades_info1 = 113;   // tavirel_upgrades_info .. ruvo_upgrades_info
// star displays
constexpr int mission1_stars = 137;
constexpr int mission2_stars = 138;
constexpr int mission3_stars = 139;
constexpr int mission4_stars = 140;
// <fighter>_upgrades1 .. <fighter>_upgrades6 of fighter n: 141 + 6*(n-1) + k-1, so 141 .. 176
constexpr int upgrades_row(int n, int k) { return 141 + 6 * (n - 1) + (k - 1); }

} // namespace obj
