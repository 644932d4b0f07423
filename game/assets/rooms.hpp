#pragma once
// Room numbers, the numbers the transition request takes.
namespace rm {
constexpr int menu = 0;
constexpr int select_singleplayer = 1;
constexpr int select_characters_training = 2;
constexpr int select_characters_mission = 3;
constexpr int fight_training = 4;
constexpr int fight_missions = 5;
constexpr int select_mode = 6;
constexpr int store = 7;
constexpr int about = 8;
constexpr int upgrades = 9;
constexpr int tavirel_upgrades = 10; // fighter n's detail room is 9 + n
constexpr int orlemko_upgrades = 11;
constexpr int pelvane_upgrades = 12;
constexpr int drumelt_upgrades = 13;
constexpr int bauzeno_upgrades = 14;
constexpr int ruvo_upgrades = 15;
constexpr int select_background_training = 16;
constexpr int select_background_missions = 17;
constexpr int count = 18;
extern const char* const names[count];
} // namespace rm
