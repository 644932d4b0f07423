/*
 * Runs the upgrade shop: a strip of fighter panels that slides with the pointer, a buy button on
 * each panel, a dialog for a short balance, and the rows of detail panels. The first panel of a
 * strip or row is its leader; it alone follows the pointer, and the others set their x from it on
 * each step. Buying works on world globals for coins, level and price, and the price alone decides
 * which images the button and panel show. While the dialog's backdrop exists the strip is frozen
 * and neither panels nor buy buttons react to a release. Object and room numbers are computed from
 * the fighter number, so they must stay consecutive.
 */
#include "game/screens/upgrades.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/canvas.hpp"
#include "engine/world.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "game/shell/save.hpp"
#include "game/shell/startup.hpp"
#include "game/shell/transition.hpp"

namespace game {

namespace {

// The fighter must be 1 to 6, since nothing here checks the index.
std::string name_of(int fighter) { return assets::fighter_names[fighter - 1]; }

int info_object(int fighter) { return obj::upgrades_info1 + fighter - 1; }
int button_object(int fighter) { return obj::upgrades_button1 + fighter - 1; }

real pointer_x(const engine::instance& i) { return i.w().input().pointer(0).x; }

// Where the dialog's parts stand, in the order the buy button creates them.
struct dialog_part {
    int object;
    real x, y;
};
// Opening and closing both walk this table, so a part added here is also removed with the rest. A
// new button needs an entry in dialog_buttons as well.
constexpr dialog_part dialog_parts[] = {
    {obj::needcoins_back, 340, 110},
    {obj::needcoins_free, 380, 480},
    {obj::needcoins_shop, 650, 480},
    {obj::needcoins_close, 895, 90},
};

struct dialog_art {
    int object;
    const char* name;
    int normal, pressed;
};
// Read both when registering the buttons and when each one looks up its images, so the two cannot
// disagree.
constexpr dialog_art dialog_buttons[] = {
    {obj::needcoins_free, "needcoins_free", assets::spr_needcoins_free,
     assets::spr_needcoins_free_pressed},
    {obj::needcoins_shop, "needcoins_shop", assets::spr_needcoins_shop,
     assets::spr_needcoins_shop_pressed},
    {obj::needcoins_close, "needcoins_close", assets::spr_needcoins_close, -1},
};

// Fighter 4's row leaves a gap at one spacing; its leader fills it with the first level's art,
// and the panel that stands beyond it shows the second, so the row reads level 1 to 5.
constexpr int gap_fighter = 4;

// For fighter 4, index 2 shows image 3, as the leader itself draws image 2 in the gap. Other
// indexes show the image of their own number.
int row_image(int fighter, int index) {
    if (fighter == gap_fighter && index == 2) return assets::spr_upgrades_row(fighter, 3);
    return assets::spr_upgrades_row(fighter, index);
}

} // namespace

// --- prices ---

real price_for_level(real level) {
    const int l = static_cast<int>(whole_in_range(level, top_upgrade_level));
    // The top level has no entry in the table, so it must be caught before the lookup. Level 2
    // gives 500, level 5 gives 0.
    return l >= top_upgrade_level ? 0 : level_prices[l];
}

real next_price(real price) {
    const int s = price_step(price);
    // Covers three cases: an unlisted price (-1), the last price 3000 (step 4), and 0 (step 5).
    // None of them has a following entry. From 100, step 0, the result is 300.
    if (s < 0 || s >= top_upgrade_level - 1) return 0;
    return level_prices[s + 1];
}

// Comparing reals exactly works here because prices are copied from the table and not calculated.
// 500 gives step 2.
int price_step(real price) {
    if (price == 0) return top_upgrade_level;
    for (int s = 0; s < top_upgrade_level; ++s)
        if (price == level_prices[s]) return s;
    return -1;
}

std::string level_global(int fighter) { return name_of(fighter) + "_kicks"; }
std::string price_global(int fighter) { return name_of(fighter) + "_prices"; }
// Appended rather than "s" + name: GCC 12 at -O3 sees a false overlap (-Wrestrict) in that.
std::string level_key(int fighter) {
    // The save key is built from the fighter's name, so renaming a fighter also changes the key
    // its level is saved under.
    return std::string("s").append(name_of(fighter)).append("kicks");
}

// --- the dialog ---

bool needcoins_open(const engine::world& w) { return w.exists(obj::needcoins_back); }

// Does not test whether the dialog is already open. The buy button does so before it calls buy,
// which keeps a second set from being created.
void open_needcoins(engine::world& w) {
    for (const dialog_part& p : dialog_parts) w.create(p.object, p.x, p.y);
}

void close_needcoins(engine::world& w) {
    for (const dialog_part& p : dialog_parts) w.destroy_all(p.object);
}

void needcoins_back::on_create() {
    sprite = assets::spr_needcoins_back;
    depth = dialog_depth;
}

void needcoins_button::on_create() {
    // The shared setup goes first, so that the depth and images set below are the ones that stand.
    tap_button::on_create();
    depth = dialog_controls_depth;
    for (const dialog_art& a : dialog_buttons) {
        if (a.object != object()) continue;
        normal_image = a.normal;
        pressed_image = a.pressed;
    }
    sprite = normal_image;
    frame = 0;
    frame_speed = 1;
}

void needcoins_button::act() {
    if (object() == obj::needcoins_shop) {
        close_needcoins(w());
        // Straight to the store: a fade would hold the player's taps for half a second more.
        w().goto_room(rm::store);
    } else if (object() == obj::needcoins_close) {
        close_needcoins(w());
    }
    // The free-coins button asks for nothing; rewards arrive by themselves.
}

void needcoins_button::on_reward(const engine::reward_event& e) {
    // All three dialog buttons have this handler; the test lets just one of them credit the
    // reward, so it is not added three times.
    if (object() == obj::needcoins_free) add_reward(w(), e);
}

// --- the strip ---

void slide_with_pointer(engine::instance& i, real slide_mousex, bool frozen) {
    if (!frozen) i.x = pointer_x(i) + slide_mousex;
    // Clamps even when frozen. With the strip at 205 and a press at 600 the offset is -395: moving
    // to 500 puts it at 105, moving to 700 would give 305 and is held at 205. At the left limit of
    // -1100 the fourth panel stands at -1100 + 1305 = 205, where the first one stands at the right
    // limit.
    i.x = std::clamp(i.x, strip_left_limit, strip_right_limit);
}

upgrades_info::upgrades_info() { var("mouseblock", mouseblock); }

void upgrades_info::on_create() {
    // Must be set before leader() is asked below, as that depends on the fighter number.
    fighter_ = std::clamp(object() - obj::upgrades_info1 + 1, 1, fighter_count);
    sprite = assets::spr_upgrades_info(fighter_);
    frame = 0;
    frame_speed = 0;
    depth = panel_depth;
    mouseblock = 0;
    if (leader()) {
        var("slide_mousex", slide_mousex);
        // on_step places the strip by this offset from the first step on, before any press has
        // happened; left at 0, the strip would jump to the pointer.
        slide_mousex = x - pointer_x(*this);
    }
}

// Every new touch takes the strip from where it stands, so it never jumps.
void upgrades_info::on_global_press() {
    // Also runs while the dialog is open, so the tap that closes it has already renewed the offset
    // and the strip does not leap when it is released from the freeze.
    if (leader()) slide_mousex = x - pointer_x(*this);
}

// Holds the x of the press, not a flag; on_release compares against it.
void upgrades_info::on_press() { mouseblock = pointer_x(*this); }

void upgrades_info::on_release() {
    if (needcoins_open(w())) return;
    // The tap belongs to the buy button standing on this panel.
    const engine::pointer_state& p = w().input().pointer(0);
    if (const engine::instance* b = w().find(button_object(fighter_)); b && engine::contains(b->bbox(), p.x, p.y))
        return;
    // A release elsewhere than the press was a slide of the strip.
    if (p.x != mouseblock) return;
    fade_to(w(), rm::tavirel_upgrades + fighter_ - 1);
}

void upgrades_info::on_step() {
    // The frame is picked by the buy button to show the level, so it must not run on as an
    // animation.
    frame_speed = 0;
    if (leader()) {
        slide_with_pointer(*this, slide_mousex, needcoins_open(w()));
        return;
    }
    // With the leader at 205 the fourth panel stands at 205 + 435 * 3 = 1510, off the screen to
    // the right. Without a leader the panel stays where it is.
    if (const engine::instance* l = w().find(info_object(1)))
        x = l->x + strip_spacing * (fighter_ - 1);
}

// --- buy buttons ---

upgrades_button::upgrades_button() { var("mouseblock", mouseblock); }

// Null when the panel does not exist, so callers test the result.
engine::instance* upgrades_button::panel() const { return w().find(info_object(fighter_)); }

void upgrades_button::on_create() {
    fighter_ = std::clamp(object() - obj::upgrades_button1 + 1, 1, fighter_count);
    frame_speed = 0;
    depth = buy_button_depth;
    sprite = assets::spr_upgbutton;
    // The pointer is kept for as long as the button lives, and price() dereferences it, so this
    // has to come before the first use of price() or show_price().
    price_ = &w().global(price_global(fighter_));
    // The price is worked out from the level each time the button is created, replacing whatever
    // the global held.
    price() = price_for_level(w().global(level_global(fighter_)));
    mouseblock = 0;
    show_price();
}

void upgrades_button::show_price() {
    const int s = price_step(price());
    // A price that is not in the table leaves the images as they are.
    if (s < 0) return;
    if (s == top_upgrade_level) sprite = assets::spr_upgrade_fully;
    frame = s == top_upgrade_level ? 0 : s;
    // The panel has one more step than the button's own image: price 500 puts both on frame 2,
    // while price 0 puts the panel on frame 5 and the button on frame 0 of the fully upgraded
    // image.
    if (engine::instance* p = panel()) p->frame = s;
}

void upgrades_button::on_press() {
    if (!needcoins_open(w())) {
        sprite = price() == 0 ? assets::spr_upgrade_fully : assets::spr_upgbutton_pressed;
        show_price();
    }
    mouseblock = pointer_x(*this);
}

// Puts back the plain image even at price 0; show_price in the next on_step then restores the
// fully upgraded one.
void upgrades_button::on_leave() {
    sprite = assets::spr_upgbutton;
    if (fighter_ == 5) mouseblock = pointer_x(*this);
}

void upgrades_button::on_release() {
    // Done before the returns below, so no outcome of the release leaves the pressed image
    // showing.
    sprite = assets::spr_upgbutton;
    if (pointer_x(*this) != mouseblock) return;
    if (needcoins_open(w())) return;
    buy();
}

// With 700 coins at level 1 the price is 300: 400 coins remain, the level becomes 2 and the price
// 500. With 250 coins nothing changes and the dialog opens. A balance equal to the price is
// enough.
void upgrades_button::buy() {
    real& coins = w().global("coins");
    real& p = price();
    if (coins < p) {
        open_needcoins(w());
        return;
    }
    coins -= p;
    real& level = w().global(level_global(fighter_));
    // At price 0 the subtraction above took nothing, and level and price stay as they are.
    if (p > 0) {
        level = std::min<real>(level + 1, top_upgrade_level);
        p = next_price(p);
    }
    show_price();
    // An unwritable save folder is reported by the save file; the purchase stands.
    write_key(w(), level_key(fighter_), level);
}

void upgrades_button::on_step() {
    frame_speed = 0;
    // Takes only x from the panel; the button keeps its own height on the panel's foot.
    if (const engine::instance* p = panel()) x = p->x;
    show_price();
}

// --- detail rows ---

real upgrades_row::offset(int fighter, int index) {
    // Index 2 takes the place index 3 would have, 870 from the leader, which is why index 3 is
    // left out for this fighter. Index 4 follows at 1305 as in the other rows.
    if (fighter == gap_fighter && index == 2) return strip_spacing * 2;
    return strip_spacing * (index - 1);
}

upgrades_row::upgrades_row() = default;

void upgrades_row::on_create() {
    // Each fighter takes up six consecutive numbers, the unused one included. For k = 19, 19 / 6 +
    // 1 = 4 and 19 % 6 + 1 = 2: fighter 4, index 2.
    const int k = object() - obj::upgrades_row(1, 1);
    fighter_ = std::clamp(k / 6 + 1, 1, fighter_count);
    index_ = k % 6 + 1;
    sprite = row_image(fighter_, index_);
    depth = panel_depth;
    if (leader()) {
        var("slide_mousex", slide_mousex);
        slide_mousex = x - pointer_x(*this);
    }
}

void upgrades_row::on_global_press() {
    if (leader()) slide_mousex = x - pointer_x(*this);
}

void upgrades_row::on_step() {
    if (leader()) {
        // Uses the strip's limits too: with the leader at -1100 the sixth panel stands at 1075,
        // the rightmost of the three on screen.
        slide_with_pointer(*this, slide_mousex, false);
        return;
    }
    if (const engine::instance* l = w().find(obj::upgrades_row(fighter_, 1)))
        x = l->x + offset(fighter_, index_);
}

// No instance stands in fighter 4's gap. The leader draws that panel relative to its own x, so it
// slides along with the row.
void upgrades_row::on_draw(engine::canvas& c) {
    draw_self(c);
    if (leader() && fighter_ == gap_fighter)
        c.draw_sprite(assets::spr_upgrades_row(fighter_, 2), 0, x + strip_spacing, y, 1, 1, alpha);
}


// --- objects and rooms ---

void register_upgrades(engine::world& w) {
    for (int n = 1; n <= fighter_count; ++n) {
        // The joined name is a temporary that ends with the statement, so the pointer is good only
        // during the call.
        add_object<upgrades_info>(w, info_object(n), (name_of(n) + "_upgrades_info").c_str());
        add_object<upgrades_button>(w, button_object(n),
                                    (name_of(n) + "_upgrades_button").c_str());
        for (int k = 1; k <= 6; ++k) {
            if (n == gap_fighter && k == 3) continue; // that row has five panels
            add_object<upgrades_row>(w, obj::upgrades_row(n, k),
                                     (name_of(n) + "_upgrades" + std::to_string(k)).c_str());
        }
    }
    add_object<needcoins_back>(w, obj::needcoins_back, "needcoins_back");
    for (const dialog_art& a : dialog_buttons) add_object<needcoins_button>(w, a.object, a.name);
}

// Appends to what the room already holds and leaves rooms outside the shop alone.
void furnish_upgrades(engine::room_type& r) {
    const int n = r.number;
    if (n == rm::upgrades) {
        // Panels before buttons, the leader first, so each follows what stepped before it.
        for (int f = 1; f <= fighter_count; ++f)
            r.contents.push_back({info_object(f), strip_start_x + strip_spacing * (f - 1), strip_y});
        for (int f = 1; f <= fighter_count; ++f)
            r.contents.push_back(
                {button_object(f), strip_start_x + strip_spacing * (f - 1), buy_button_y});
        return;
    }
    if (n < rm::tavirel_upgrades || n > rm::ruvo_upgrades) return;
    // Fighter 4's panels start at 205, 1075, 1510, 1945 and 2380; the leader fills the space at
    // 640.
    const int f = n - rm::tavirel_upgrades + 1;
    for (int k = 1; k <= 6; ++k) {
        if (f == gap_fighter && k == 3) continue;
        r.contents.push_back(
            {obj::upgrades_row(f, k), strip_start_x + upgrades_row::offset(f, k), row_y});
    }
}

} // namespace game
