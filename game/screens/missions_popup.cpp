/*
 * Runs the missions popup: a panel with four mission buttons, a star display for the chosen
 * mission and the arrow that leads on to the fighters. A tap on a mission goes through
 * choose_mission(), which keeps the choice in the global mission_selected and the display's object
 * number in stars_object. The buttons and the panel read mission_selected afresh, so they follow
 * it without being told. A release outside the panel destroys all the pieces and sets both globals
 * to 0, which the next opening takes as no choice made. Two drawing helpers for fitted images and
 * wrapped text stand here as well.
 */
#include <cmath>

#include "engine/canvas.hpp"
#include "engine/world.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "game/screens/screens.hpp"

namespace game {

namespace {

// This array, the two below and mission_texts are all indexed by mission number minus 1, so their
// order must agree.
constexpr int mission_buttons[4] = {obj::mission1, obj::mission2, obj::mission3, obj::mission4};
constexpr int mission_sprites[4] = {assets::spr_mission1, assets::spr_mission2,
                                    assets::spr_mission3, assets::spr_mission4};
// These objects must also have consecutive numbers: is_star_display() tests them as a range and
// mission_stars works out its mission by subtraction.
constexpr int star_displays[4] = {obj::mission1_stars, obj::mission2_stars, obj::mission3_stars,
                                  obj::mission4_stars};
constexpr real button_x = 132, first_button_y = 210, button_gap = 90;
constexpr real stars_x = 840, stars_y = 325;
constexpr real arrow_x = 1080, arrow_y = 580;

struct mission_text {
    const char* title;
    const char* rule;
};
// The buttons name each rule; the chosen one's full terms show under its stars.
constexpr mission_text mission_texts[4] = {
    {"Mission 1: stay healthy",
     "Win the fight. Finish with 80+ health for 3 stars, 70+ for 2, 60+ for 1."},
    {"Mission 2: double damage",
     "Every hit you take costs double. Finish with 80+ health for 3 stars, 70+ for 2, 60+ for 1."},
    {"Mission 3: feet on the ground", "Win without jumping even once to earn 3 stars."},
    {"Mission 4: no guard", "Win without blocking even once to earn 3 stars."},
};

constexpr engine::colour ink = engine::make_colour(246, 240, 226);
constexpr engine::colour ink_soft = engine::make_colour(196, 188, 170);
constexpr engine::colour gold = engine::make_colour(255, 204, 64);

int mission_of(int object) {
    for (int n = 1; n <= 4; ++n)
        if (mission_buttons[n - 1] == object) return n;
    return 0;
}

// Guards the cast of stars_object to an object number: 0, a fraction or a foreign number is
// refused.
bool is_star_display(real object) {
    return object >= obj::mission1_stars && object <= obj::mission4_stars &&
           object == std::floor(object);
}

real line_height(engine::world& w, int font) {
    const engine::font_info* f = w.assets().font(font);
    // Falls back to 24 when the font is unknown or has no height, so the text layout never
    // collapses to zero spacing.
    return f && f->line_height > 0 ? f->line_height : 24;
}

// Turns the popup to mission n: a star display showing its rating, and the arrow on.
void choose_mission(engine::world& w, int n) {
    real& selected = w.global("mission_selected");
    real& shown = w.global("stars_object");
    const int display = star_displays[n - 1];
    // 0 means nothing has been chosen since the popup opened, so neither a display nor the arrow
    // stands yet.
    if (selected == 0) {
        w.create(display, stars_x, stars_y);
        w.create(obj::go_to_select_character_missions, arrow_x, arrow_y);
    } else {
        // Going from mission 1 to mission 3 turns the mission 1 display into the mission 3 one in
        // place, so two never stand on top of each other.
        if (is_star_display(shown))
            for (engine::instance* i : w.all(static_cast<int>(shown)))
                w.change_object(i, display);
        // A choice carried over without its display (it was cleared elsewhere) still shows one.
        if (!w.exists(display)) w.create(display, stars_x, stars_y);
        if (!w.exists(obj::go_to_select_character_missions))
            w.create(obj::go_to_select_character_missions, arrow_x, arrow_y);
    }
    // Both names refer to the globals themselves, so they are written last, after the branches
    // above have read the old values.
    shown = display;
    selected = n;
}

} // namespace

// --- helpers shared by the screens ---

void draw_fitted_frame(engine::world& w, engine::canvas& c, int sprite, int frame,
                       const engine::box& area, real alpha) {
    const engine::sprite_info* s = w.assets().sprite(sprite);
    // A missing sprite or one without size draws nothing; the size is a divisor just below.
    if (!s || s->width <= 0 || s->height <= 0) return;
    const real sx = (area.right - area.left) / s->width;
    const real sy = (area.bottom - area.top) / s->height;
    // Sprites are placed by their origin, so the scaled origin is added to put the top left corner
    // on the area's. An image 200 wide with xorigin 100 in an area 400 wide has sx 2 and is drawn
    // at left + 200.
    c.draw_sprite(sprite, frame, area.left + s->xorigin * sx, area.top + s->yorigin * sy, sx, sy,
                  alpha);
}

real draw_wrapped(engine::canvas& c, int font, real x, real y, real max_width, real step,
                  const std::string& text, engine::colour colour, real alpha, int halign) {
    std::string line, word;
    // Draws the finished line and moves y down one step; an empty line costs no height.
    auto flush = [&] {
        if (line.empty()) return;
        c.draw_text(font, x, y, line, colour, alpha, halign);
        y += step;
        line.clear();
    };
    auto add = [&] {
        // Several spaces in a row give empty words, which are dropped here.
        if (word.empty()) return;
        const std::string wider = line.empty() ? word : line + " " + word;
        // A word goes to a new line only if something already stands on this one, so a single word
        // wider than max_width gets its own line and runs over.
        if (!line.empty() && c.text_width(font, wider) > max_width) {
            flush();
            line = word;
        } else {
            line = wider;
        }
        word.clear();
    };
    for (char ch : text) {
        if (ch == ' ')
            add();
        else
            word += ch;
    }
    // The last word has no space after it, so it is added here before the last line is drawn.
    add();
    flush();
    // The y just below the last line, or the starting y for empty text.
    return y;
}

// --- the panel ---

void mission_background::on_create() {
    opened_frame_ = w().frame();
    sprite = assets::spr_mission_background;
    frame_speed = 0;
    depth = popup_depth;
    // The buttons stand at y 210, 300, 390 and 480.
    for (int n = 1; n <= 4; ++n)
        w().create(mission_buttons[n - 1], button_x, first_button_y + button_gap * (n - 1));
}

engine::box mission_background::panel() const {
    return {x - popup_width / 2, y - popup_height / 2, x + popup_width / 2, y + popup_height / 2};
}

bool mission_background::contains(real px, real py) const {
    if (engine::contains(panel(), px, py)) return true;
    // Whatever stands on the panel counts as the panel, even where the art reaches past it.
    auto on = [&](int object) {
        for (const engine::instance* i : w().all(object))
            if (engine::contains(i->bbox(), px, py)) return true;
        return false;
    };
    for (int o : mission_buttons)
        if (on(o)) return true;
    for (int o : star_displays)
        if (on(o)) return true;
    // The arrow must count as well: closing on its release would reset mission_selected just as
    // the arrow leads on to the fighters.
    return on(obj::go_to_select_character_missions);
}

void mission_background::on_global_release() {
    // The release that opened the popup lands on the missions button, not on the popup.
    if (w().frame() == opened_frame_) return;
    const engine::pointer_state& p = w().input().pointer(0);
    if (contains(p.x, p.y)) return;
    // The world is held by reference from here on, so the writes after destroy(this) do not go
    // through this instance.
    engine::world& g = w();
    for (int o : star_displays)
        g.destroy_all(o);
    g.destroy_all(obj::go_to_select_character_missions);
    for (int o : mission_buttons)
        g.destroy_all(o);
    g.destroy(this);
    g.global("mission_selected") = 0;
    g.global("stars_object") = 0;
}

void mission_background::on_draw(engine::canvas& c) {
    engine::world& g = w();
    // Dims the whole room first, so the panel and its text stand out from it.
    c.fill_rect(0, 0, g.room_width(), g.room_height(), 0, 0.6);
    const engine::box b = panel();
    draw_fitted_frame(g, c, sprite, 0, b, 1);

    const real ui = line_height(g, assets::ft_ui);
    const real small = line_height(g, assets::ft_small);
    const real chosen = g.global_or("mission_selected", 0);
    // The global is a real, so it must be a whole number from 1 to 4 before it can serve as an
    // index.
    if (chosen >= 1 && chosen <= 4 && chosen == std::floor(chosen)) {
        const mission_text& t = mission_texts[static_cast<int>(chosen) - 1];
        c.draw_text(assets::ft_ui, stars_x, stars_y + 68, t.title, gold, 1, 1);
        // The rule starts below the title by the height of the title's font: with ui at 24 that is
        // y 325 + 76 + 24 = 425.
        draw_wrapped(c, assets::ft_small, stars_x, stars_y + 76 + ui, 440, small + 6, t.rule,
                     ink_soft, 1, 1);
        c.draw_text(assets::ft_small, arrow_x - 76, arrow_y - small / 2, "Choose your fighter", ink,
                    1, 2);
    } else {
        c.draw_text(assets::ft_ui, stars_x, stars_y - ui / 2, "Tap a mission to see its stars",
                    ink_soft, 1, 1);
    }
    c.draw_text(assets::ft_small, button_x + 220, b.bottom - 58, "Tap outside the panel to close",
                ink_soft, 1, 1);
}

// --- mission buttons ---

void mission_button::on_create() {
    tap_button::on_create();
    leave_disarms = false;
    mission_ = mission_of(object());
    // An object outside the four counts as mission 1, which keeps the index below in range.
    if (mission_ == 0) mission_ = 1;
    sprite = mission_sprites[mission_ - 1];
    frame_speed = 0;
    depth = popup_controls_depth;
}

void mission_button::act() {
    choose_mission(w(), mission_);
}

void mission_button::on_step() {
    // tap_button::show() sets the speed to 1 when it changes the picture, so it is stopped again
    // before the frame is picked: 1 for the chosen mission, 0 otherwise.
    frame_speed = 0;
    frame = w().global_or("mission_selected", 0) == mission_ ? 1 : 0;
}

// --- star displays ---

void mission_stars::on_create() {
    sprite = assets::spr_stars;
    depth = popup_controls_depth;
    frame_speed = 0;
    const int n = object() - obj::mission1_stars + 1;
    const real rating = w().global_or("mission" + std::to_string(n), 0);
    // The rating is itself the frame number, 2 showing two stars. Any other value, such as 5 or
    // 2.5, is ignored and the frame stays as it was.
    if (rating == 0 || rating == 1 || rating == 2 || rating == 3) frame = rating;
}

void mission_stars::on_step() {
    frame_speed = 0;
}

void register_missions_popup(engine::world& w) {
    add_object<mission_background>(w, obj::mission_background, "mission_background");
    for (int n = 1; n <= 4; ++n) {
        add_object<mission_button>(w, mission_buttons[n - 1],
                                   ("mission" + std::to_string(n)).c_str());
        add_object<mission_stars>(w, star_displays[n - 1],
                                  ("mission" + std::to_string(n) + "_stars").c_str());
    }
}

} // namespace game
