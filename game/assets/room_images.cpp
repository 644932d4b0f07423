// What each room can show, so that a window loads it during the fade into the room. A room's
// layers and the images of the instances it starts with are found on their own; this adds what
// appears later (popups, sparks, the chosen fighter and backdrop) and the fighters' whole sets.
#include "game/assets/backgrounds.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "game/fighters/fighter.hpp"
#include "game/game.hpp"

namespace game {

namespace {

void add_fighter(engine::image_set& s, int n) {
    if (n < 1 || n > 6) return;
    const assets::fighter_animations& a = assets::fighter_anims[n - 1];
    for (int sprite : {a.attack1, a.attack2, a.attack3, a.block, a.jump, a.land, a.run, a.stay,
                       a.hard, a.hurt1, a.hurt2, a.fall, a.lay, a.getup, a.chakra, a.airattk})
        if (sprite != assets::no_sprite) s.sprites.push_back(sprite);
}

// What a fighter on show can switch to: its own animation table, as far as it has one.
void add_record(engine::image_set& s, const fighter& f) {
    for (real a : {f.stay, f.run, f.jump, f.land, f.block, f.chakra, f.getup, f.hurt1, f.hurt2,
                   f.fall, f.lay, f.attack1, f.attack2, f.attack3, f.airattk, f.hard})
        if (a >= 0) s.sprites.push_back(static_cast<int>(a));
}

void add_range(std::vector<int>& v, int first, int last) {
    for (int n = first; n <= last; ++n) v.push_back(n);
}

} // namespace

engine::image_set room_images(const engine::world& w, int room, bool entered) {
    using namespace assets;
    engine::image_set s;
    for (const table_entry& f : font_table) s.fonts.push_back(f.number);
    if (const engine::room_type* r = w.room_by_number(room))
        for (const engine::background_layer& l : r->layers)
            if (l.image >= 0) s.backgrounds.push_back(l.image);
    if (room != rm::menu && room != rm::fight_training && room != rm::fight_missions)
        add_range(s.sprites, spr_back, spr_arrow);
    switch (room) {
    case rm::menu:
        s.sprites.push_back(spr_logo);
        add_range(s.sprites, spr_play, spr_store_pressed);
        break;
    case rm::select_mode: add_range(s.sprites, spr_singleplayer, spr_singleplayer_pressed); break;
    case rm::store: add_range(s.sprites, spr_free_money, spr_free_money_pressed); break;
    case rm::select_singleplayer: // its buttons and the missions popup
        add_range(s.sprites, spr_training, spr_missions_pressed);
        add_range(s.sprites, spr_mission_background, spr_mission1);
        add_range(s.sprites, spr_mission2, spr_stars);
        break;
    case rm::select_characters_training:
    case rm::select_characters_mission:
        add_range(s.sprites, spr_select_tavirel, spr_select_ruvo);
        break;
    case rm::select_background_training:
    case rm::select_background_missions:
        add_range(s.sprites, spr_select_bg1, spr_select_bg15);
        break;
    case rm::upgrades: // the strip's panels, its buy buttons and the need-coins dialog
        add_range(s.sprites, spr_tavirel_upgrades_info, spr_ruvo_upgrades_info);
        add_range(s.sprites, spr_upgbutton, spr_upgbutton_pressed);
        s.sprites.push_back(spr_upgrade_fully);
        add_range(s.sprites, spr_needcoins_back, spr_needcoins_close);
        break;
    case rm::fight_training:
    case rm::fight_missions: {
        add_range(s.sprites, spr_button_x, spr_wall); // controls, HUD, sparks, special, arena
        const int bg = static_cast<int>(w.global_or("background_selected", 0));
        if (bg >= 1 && bg <= backdrop_count) s.backgrounds.push_back(backdrop(bg));
        add_fighter(s, static_cast<int>(w.global_or("character_selected", 0)));
        break;
    }
    default:
        if (room >= rm::tavirel_upgrades && room <= rm::ruvo_upgrades)
            for (int k = 1; k <= 6; ++k)
                s.sprites.push_back(spr_upgrades_row(room - rm::tavirel_upgrades + 1, k));
        break;
    }
    if (!entered) return s;
    for (const engine::background_layer& l : w.layers())
        if (l.image >= 0) s.backgrounds.push_back(l.image);
    for (const auto& i : w.instances()) {
        if (i->sprite >= 0) s.sprites.push_back(i->sprite);
        if (const auto* f = dynamic_cast<const fighter*>(i.get())) add_record(s, *f);
    }
    return s;
}

} // namespace game
