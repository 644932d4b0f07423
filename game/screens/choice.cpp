/*
 * Lets the player pick a fighter or a backdrop by tapping a picture. One class serves both: its
 * object number decides which global it writes and which sprite it shows. The buttons never talk
 * to each other; each compares the shared global with its own number every step, so choosing one
 * unmarks the rest. The forward arrows wait for the same globals to rise above 0.
 */
#include <cctype>

#include "engine/canvas.hpp"
#include "engine/world.hpp"
#include "game/assets/backgrounds.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "game/screens/screens.hpp"

namespace game {

namespace {

constexpr const char* fighter_global = "character_selected";
constexpr const char* backdrop_global = "background_selected";

constexpr engine::colour label_normal = engine::make_colour(236, 232, 220);
constexpr engine::colour label_chosen = engine::make_colour(255, 204, 64);

// Returns 1 to 6, or 0 for an object that is no fighter choice, which on_create() then takes as a
// backdrop.
int fighter_number(int object) {
    for (int n = 1; n <= 6; ++n)
        if (fighter_choice_objects[n - 1] == object) return n;
    return 0;
}

// "bg_snow_temple" reads "Snow Temple".
std::string backdrop_label(int n) {
    const int image = assets::backdrop(n);
    std::string name;
    for (const auto& e : assets::background_table)
        if (e.number == image) name = e.name;
    if (name.rfind("bg_", 0) == 0) name = name.substr(3);
    // True at the start and after each underscore, so the next letter is raised: "snow_temple"
    // becomes "Snow Temple".
    bool start = true;
    for (char& ch : name) {
        if (ch == '_') {
            ch = ' ';
            start = true;
        } else if (start) {
            // toupper is undefined for negative values, which a plain char may hold; hence the
            // cast to unsigned char.
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            start = false;
        }
    }
    return name;
}

} // namespace

void choice_button::on_create() {
    tap_button::on_create();
    leave_disarms = true;
    act_disarms = true; // every choice needs its own press
    if (const int n = fighter_number(object())) {
        number_ = n;
        global_ = fighter_global;
        sprite = assets::spr_select_fighter(n);
        label_.clear(); // the portrait carries the name
    } else {
        // Relies on the backdrop objects having consecutive numbers: the third one gives 2 + 1 =
        // 3.
        number_ = object() - obj::select_bg1 + 1;
        global_ = backdrop_global;
        sprite = assets::spr_select_bg(number_);
        label_ = backdrop_label(number_);
        // Fifteen to a screen: five to a row, each with its name below.
        xscale = 0.85;
        yscale = 0.85;
    }
}

void choice_button::on_room_start() {
    // The frame tells chosen from normal, so it must not advance by itself.
    frame_speed = 0;
}

bool choice_button::chosen() const {
    return w().global_or(global_, 0) == number_;
}

void choice_button::on_step() {
    frame = chosen() ? 1 : 0;
}

void choice_button::act() {
    w().global(global_) = number_;
}

void choice_button::on_draw(engine::canvas& c) {
    draw_self(c);
    const engine::box b = bbox();
    if (b.empty()) return;
    const engine::pointer_state& p = w().input().pointer(0);
    // The white veil shows only while this button is armed and the pointer is down; sliding off
    // disarms it and ends the veil.
    if (mouseblock == 1 && p.down)
        c.fill_rect(b.left, b.top, b.right, b.bottom, engine::make_colour(255, 255, 255), 0.18);
    if (!label_.empty())
        c.draw_text(assets::ft_small, (b.left + b.right) / 2, b.bottom + 4, label_,
                    chosen() ? label_chosen : label_normal, 1, 1);
}

void register_choice(engine::world& w) {
    for (int n = 1; n <= 6; ++n)
        add_object<choice_button>(w, fighter_choice_objects[n - 1],
                                  ("select_" + std::string(assets::fighter_names[n - 1])).c_str());
    for (int n = 1; n <= assets::backdrop_count; ++n)
        add_object<choice_button>(w, obj::select_bg(n), ("select_bg" + std::to_string(n)).c_str());
}

} // namespace game
