/*
 * Lays out the menu, choice and shop rooms and draws their headings. furnish_screens switches on a
 * room type's number, sets its first background layer and appends object numbers with positions;
 * no instance is created at that point. register_screens registers the caption class and calls the
 * registration of the buttons, choices and popup. When a room runs, its screen_caption reads the
 * current room number on each draw and picks the texts, taking the player's choices from world
 * globals. A new screen therefore needs a case in both furnish_screens and screen_caption::on_draw
 * to get a layout and a title.
 */
#include "game/screens/screens.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/canvas.hpp"
#include "engine/world.hpp"
#include "game/assets/backgrounds.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"

namespace game {

namespace {

constexpr engine::colour gold = engine::make_colour(255, 204, 64);
constexpr engine::colour ink = engine::make_colour(246, 240, 226);
constexpr engine::colour ink_soft = engine::make_colour(206, 198, 182);
constexpr engine::colour shadow = engine::make_colour(0, 0, 0);

// Where the controls stand. Positions are the controls' centres on a 1280x720 screen.
constexpr real back_x = 72, back_y = 60; // clear of the missions popup, so a tap there closes it
constexpr real arrow_x = 1176, arrow_y = 636;

// Only appends, so the order of the calls is the order of the room's contents.
void add(engine::room_type& r, int object, real px, real py) {
    r.contents.push_back({object, px, py});
}

// Uses layer 0, which the room type must already have.
void backdrop(engine::room_type& r, int image) {
    show_backdrop(r.layers[0], image);
}

// Six buttons spaced 204 apart, from x = 130 to 130 + 204 * 5 = 1150, which leaves the same 130
// margin on both sides of a 1280 wide screen.
void fighter_row(engine::room_type& r) {
    for (int k = 0; k < 6; ++k)
        add(r, fighter_choice_objects[k], 130 + 204 * k, 370);
}

void backdrop_grid(engine::room_type& r) {
    for (int n = 1; n <= assets::backdrop_count; ++n) {
        // Numbers start at 1, so one is taken off before splitting into five columns. Number 7
        // gives column 1, row 1 and stands at (420, 374).
        const int col = (n - 1) % 5, row = (n - 1) / 5;
        add(r, obj::select_bg(n), 200 + 220 * col, 222 + 152 * row);
    }
}

// Takes its argument by value, so the caller's string, such as an entry of the name table, stays
// as it was.
std::string upper(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The cast to unsigned char above is needed because std::toupper is undefined for negative
    // values other than EOF, which a plain char can hold.
    return s;
}

// Titles sit under the advertising banner along the top edge.
constexpr real title_y = 66;
constexpr real subtitle_y = 128;

// The dark copy, 3 pixels right and down, has to be drawn first so that the gold text lies over
// it.
void title(engine::canvas& c, const std::string& text) {
    c.draw_text(assets::ft_title, 643, title_y + 3, text, shadow, 0.6, 1);
    c.draw_text(assets::ft_title, 640, title_y, text, gold, 1, 1);
}

// A line of text centred under a control, when it stands in the room.
void under(engine::world& w, engine::canvas& c, int object, const std::string& text) {
    const engine::instance* i = w.find(object);
    if (!i) return;
    const engine::box b = i->bbox();
    // An empty box has no usable centre or lower edge to place the text by.
    if (b.empty()) return;
    c.draw_text(assets::ft_ui, (b.left + b.right) / 2, b.bottom + 14, text, ink, 1, 1);
}

// The line under a choice screen's title: what to do next.
void chosen_hint(engine::world& w, engine::canvas& c, const char* global, bool fighter) {
    // An unset global reads as 0, which falls outside both ranges below and so gives the prompt to
    // choose.
    const real n = w.global_or(global, 0);
    std::string text;
    if (fighter && n >= 1 && n <= 6)
        text = upper(assets::fighter_names[static_cast<int>(n) - 1]) +
               " is ready. Tap the arrow to go on";
    else if (!fighter && n >= 1 && n <= assets::backdrop_count)
        text = "Arena chosen. Tap the arrow to fight";
    else
        text = fighter ? "Tap a fighter to choose it" : "Tap an arena to fight in";
    // The range tests above also guard the name lookup: choice 3 reads fighter_names[2], and a
    // number past 6 never reaches the array.
    c.draw_text(assets::ft_small, 640, subtitle_y, text, ink_soft, 1, 1);
}

} // namespace

// Sets all of these fields rather than just the image, so a layer that was moved, hidden or put in
// front before still ends up as a plain stretched backdrop.
void show_backdrop(engine::background_layer& l, int image) {
    l.image = image;
    l.x = 0;
    l.y = 0;
    l.visible = true;
    l.foreground = false;
    l.stretch = true;
}

void screen_caption::on_create() {
    depth = caption_depth;
}

void screen_caption::on_draw(engine::canvas& c) {
    engine::world& g = w();
    const int room = g.room();
    switch (room) {
    case rm::menu: {
        // The size tests keep the divisions below from dividing by zero; without a usable logo the
        // name is written as text instead.
        if (const engine::sprite_info* s = g.assets().sprite(assets::spr_logo);
            s && s->width > 0 && s->height > 0) {
            // Shrinks the logo to fit 900 by 230 and keeps its proportions, but never enlarges it.
            // An 1800 by 400 image gets min(1, 0.5, 0.575) = 0.5 and is drawn 900 by 200.
            const real scale =
                std::min<real>(1, std::min<real>(900.0 / s->width, 230.0 / s->height));
            // Half sizes, because the box is built outwards from the centre (640, 196). The 900 by
            // 200 logo covers (190, 96) to (1090, 296).
            const real w2 = s->width * scale / 2, h2 = s->height * scale / 2;
            draw_fitted_frame(g, c, assets::spr_logo, 0, {640 - w2, 196 - h2, 640 + w2, 196 + h2},
                              1);
        } else {
            title(c, "DOJO CLASH");
        }
        break;
    }
    case rm::select_mode:
        title(c, "SELECT MODE");
        under(g, c, obj::singleplayer, "Train, or take on the missions");
        break;
    case rm::select_singleplayer:
        title(c, "SINGLE PLAYER");
        under(g, c, obj::training, "Practise your moves on a dummy");
        under(g, c, obj::missions, "Earn stars in four challenges");
        break;
    // The training and mission versions share a caption because both keep the choice in the same
    // global.
    case rm::select_characters_training:
    case rm::select_characters_mission:
        title(c, "CHOOSE YOUR FIGHTER");
        chosen_hint(g, c, "character_selected", true);
        break;
    case rm::select_background_training:
    case rm::select_background_missions:
        title(c, "CHOOSE YOUR ARENA");
        chosen_hint(g, c, "background_selected", false);
        break;
    case rm::store:
    case rm::about:
        break; // their backdrops carry their titles and texts
    case rm::upgrades:
        title(c, "UPGRADES");
        break;
    default:
        // The room's distance from the first detail room is the index into fighter_names, so the
        // detail rooms must be numbered in a row, in the order of that table.
        if (room >= rm::tavirel_upgrades && room <= rm::ruvo_upgrades)
            title(c, upper(assets::fighter_names[room - rm::tavirel_upgrades]) + " UPGRADES");
        break;
    }
}

void register_screens(engine::world& w) {
    register_buttons(w);
    register_choice(w);
    register_missions_popup(w);
    add_object<screen_caption>(w, obj_screens::screen_caption, "screen_caption");
}

void furnish_screens(engine::room_type& r) {
    const int n = r.number;
    const bool shop_detail = n >= rm::tavirel_upgrades && n <= rm::ruvo_upgrades;
    // The fight rooms are left untouched, so this return has to come before the caption is added.
    if (n == rm::fight_training || n == rm::fight_missions) return;
    // The position does not matter, as the caption draws at fixed screen coordinates or under
    // other controls.
    add(r, obj_screens::screen_caption, 0, 0);
    switch (n) {
    case rm::menu:
        backdrop(r, assets::bg_menu);
        add(r, obj::play, 640, 410);
        add(r, obj::upgrades, 240, 566);
        add(r, obj::store, 640, 566);
        add(r, obj::about, 1040, 566);
        break;
    case rm::select_mode:
        backdrop(r, assets::bg_mode);
        add(r, obj::singleplayer, 640, 360);
        add(r, obj::back_to_menu, back_x, back_y);
        break;
    case rm::select_singleplayer:
        backdrop(r, assets::bg_singleplayer);
        // Loads the ratings and clears the mission choice as the screen opens.
        add(r, obj::missions_control, 0, 0);
        add(r, obj::training, 400, 360);
        add(r, obj::missions, 880, 360);
        add(r, obj::back_to_select_mode, back_x, back_y);
        break;
    case rm::select_characters_training:
        backdrop(r, assets::bg_select);
        fighter_row(r);
        add(r, obj::back_to_select_singleplayer, back_x, back_y);
        add(r, obj::go_to_select_background_training, arrow_x, arrow_y);
        break;
    // Differs from the training version only in its forward arrow, which leads on along the
    // mission path.
    case rm::select_characters_mission:
        backdrop(r, assets::bg_select);
        fighter_row(r);
        add(r, obj::back_to_select_singleplayer, back_x, back_y);
        add(r, obj::go_to_select_background_missions, arrow_x, arrow_y);
        break;
    case rm::select_background_training:
        backdrop(r, assets::bg_select);
        backdrop_grid(r);
        add(r, obj::back_to_select_characters_training, back_x, back_y);
        add(r, obj::go_to_training, arrow_x, arrow_y);
        break;
    case rm::select_background_missions:
        backdrop(r, assets::bg_select);
        backdrop_grid(r);
        add(r, obj::back_to_select_characters_missions, back_x, back_y);
        add(r, obj::go_to_fight, arrow_x, arrow_y);
        break;
    case rm::store:
        backdrop(r, assets::bg_store);
        add(r, obj::back_to_menu, back_x, back_y);
        break;
    case rm::about:
        backdrop(r, assets::bg_about);
        add(r, obj::back_to_menu, back_x, back_y);
        break;
    case rm::upgrades:
        backdrop(r, assets::bg_upgrades);
        add(r, obj::back_to_menu, back_x, back_y);
        break;
    // The detail rooms get a backdrop and a way back here; their panels come from
    // furnish_upgrades. Any other number keeps just the caption, which draws nothing for it.
    default:
        if (shop_detail) {
            backdrop(r, assets::bg_details);
            add(r, obj::back_to_upgrades, back_x, back_y);
        }
        break;
    }
}

} // namespace game
