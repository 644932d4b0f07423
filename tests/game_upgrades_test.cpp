// The upgrade shop: the sliding strip with its buy buttons, the need-coins dialog and the
// fighters' detail rows.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ini.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "game/screens/upgrades.hpp"
#include "game/shell/save.hpp"
#include "game/shell/transition.hpp"
#include "support/game_fixture.hpp"
#include "support/recording_canvas.hpp"

namespace {

using engine::real;

int panel_of(int fighter) { return obj::upgrades_info1 + fighter - 1; }
int button_of(int fighter) { return obj::upgrades_button1 + fighter - 1; }

class upgrades_test : public test::game_fixture {
protected:
    void enter(int room) {
        // A fade still running would carry on over the new room and hold its input.
        for (int k = 0; k < 40 && fading(); ++k) step();
        w->change_room_now(room);
        // An interstitial put up by the screen change would take the next tap.
        w->ads().close_card();
        step();
    }
    engine::instance& get(int object) {
        engine::instance* i = find(object);
        if (!i) ADD_FAILURE() << "no instance of object " << object << " in room " << w->room();
        static engine::instance none;
        return i ? *i : none;
    }
    static std::string xy(real x, real y) { return std::to_string(x) + " " + std::to_string(y); }
    std::string centre(int object) {
        const engine::box b = get(object).bbox();
        return xy((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    void tap_at(const std::string& where) { run("press " + where + "\nstep\nrelease\nstep"); }
    void tap(int object) { tap_at(centre(object)); }
    // A point on a panel away from its buy button.
    std::string on_panel(int fighter) {
        const engine::instance& p = get(panel_of(fighter));
        return xy(p.x, p.y - 100);
    }
    // Drags the strip to its left limit when the fighter's panel stands off screen there.
    void bring_into_view(int fighter) {
        if (fighter <= 3) return;
        run("press 1200 250\nstep\nmove -105 250\nstep\nrelease\nstep");
        ASSERT_DOUBLE_EQ(get(panel_of(1)).x, game::strip_left_limit);
    }
    real leader_x() { return get(panel_of(1)).x; }
    real var(int object, const char* name) {
        const real* v = get(object).find_var(name);
        EXPECT_NE(v, nullptr) << "no variable " << name;
        return v ? *v : -1;
    }
    real& level(int fighter) { return global(game::level_global(fighter)); }
    real price(int fighter) { return global(game::price_global(fighter)); }
    real saved(const std::string& key) {
        engine::ini_file f;
        f.open(save_dir + "/save.ini");
        return f.read_real("save", key, -1);
    }
    bool dialog_open() { return w->exists(obj::needcoins_back); }
    bool fading() { return w->exists(obj::transition); }
};

// --- buying ---

struct purchase {
    int fighter;
    const char* level_global;
    const char* price_global;
    const char* key;
    real level; // before
    real price;
};
// Every price step, and every fighter's globals and save key.
const purchase purchases[] = {
    {1, "tavirel_kicks", "tavirel_prices", "stavirelkicks", 0, 100},
    {2, "orlemko_kicks", "orlemko_prices", "sorlemkokicks", 1, 300},
    {3, "pelvane_kicks", "pelvane_prices", "spelvanekicks", 2, 500},
    {4, "drumelt_kicks", "drumelt_prices", "sdrumeltkicks", 3, 1000},
    {5, "bauzeno_kicks", "bauzeno_prices", "sbauzenokicks", 4, 3000},
    {6, "ruvo_kicks", "ruvo_prices", "sruvokicks", 0, 100},
};

TEST_F(upgrades_test, a_balance_equal_to_the_price_buys_and_one_coin_less_opens_the_dialog) {
    for (const purchase& p : purchases) {
        SCOPED_TRACE("fighter " + std::to_string(p.fighter) + " at level " +
                     std::to_string(p.level));
        const std::string key = p.key;
        real& level = global(p.level_global);
        auto price = [&] { return global(p.price_global); };
        level = p.level;
        global("coins") = p.price - 1;
        enter(rm::upgrades);
        bring_into_view(p.fighter);
        EXPECT_EQ(price(), p.price);

        tap(button_of(p.fighter));
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(global("coins"), p.price - 1);
        EXPECT_EQ(level, p.level);
        EXPECT_EQ(price(), p.price);
        EXPECT_EQ(saved(key), -1) << "a refused purchase wrote the level";

        global("coins") = p.price;
        enter(rm::upgrades); // ends the dialog with the screen
        EXPECT_FALSE(dialog_open());
        bring_into_view(p.fighter);
        tap(button_of(p.fighter));
        EXPECT_FALSE(dialog_open());
        EXPECT_EQ(global("coins"), 0);
        EXPECT_EQ(level, p.level + 1);
        EXPECT_EQ(saved(key), p.level + 1);
        EXPECT_EQ(saved("scoins"), 0) << "the coin watcher writes the lowered balance";
        // The button and its panel show the next step at once.
        const int step_after = static_cast<int>(p.level) + 1;
        EXPECT_EQ(get(panel_of(p.fighter)).frame, step_after);
        if (step_after < 5) {
            EXPECT_EQ(price(), game::level_prices[step_after]);
            EXPECT_EQ(get(button_of(p.fighter)).sprite, assets::spr_upgbutton);
            EXPECT_EQ(get(button_of(p.fighter)).frame, step_after);
        } else {
            EXPECT_EQ(price(), 0);
            EXPECT_EQ(get(button_of(p.fighter)).sprite, assets::spr_upgrade_fully);
        }
        EXPECT_FALSE(fading()) << "a purchase opened the detail room";
    }
}

TEST_F(upgrades_test, five_purchases_cost_4900_and_a_fully_upgraded_fighter_sells_nothing_more) {
    global("coins") = 5000;
    enter(rm::upgrades);
    for (int k = 0; k < 5; ++k) tap(button_of(2));
    EXPECT_EQ(global("coins"), 100);
    EXPECT_EQ(level(2), 5);
    EXPECT_EQ(price(2), 0);
    EXPECT_EQ(get(button_of(2)).sprite, assets::spr_upgrade_fully);
    EXPECT_EQ(get(panel_of(2)).frame, 5);

    // Held down it still shows the full image, not a pressed price.
    run("press " + centre(button_of(2)) + "\nstep");
    EXPECT_EQ(get(button_of(2)).sprite, assets::spr_upgrade_fully);
    run("release\nstep");

    // A tap writes the unchanged level again, over whatever the file held.
    ASSERT_TRUE(game::write_key(*w, "sorlemkokicks", 4));
    tap(button_of(2));
    EXPECT_EQ(global("coins"), 100);
    EXPECT_EQ(level(2), 5);
    EXPECT_EQ(saved("sorlemkokicks"), 5);
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(get(button_of(2)).sprite, assets::spr_upgrade_fully);
}

TEST_F(upgrades_test, a_purchase_is_read_back_when_the_game_starts_again) {
    global("coins") = 700;
    enter(rm::upgrades);
    tap(button_of(3));
    tap(button_of(3));
    ASSERT_EQ(level(3), 2);
    step(); // the coin watcher writes the balance
    level(3) = 0; // the start must take it from the file
    w->restart();
    step();
    EXPECT_EQ(w->room(), rm::menu);
    EXPECT_EQ(level(3), 2);
    EXPECT_EQ(global("coins"), 300);
    enter(rm::upgrades);
    EXPECT_EQ(get(panel_of(3)).frame, 2);
    EXPECT_EQ(get(button_of(3)).frame, 2);
    EXPECT_EQ(price(3), 500);
}

TEST_F(upgrades_test, entering_the_shop_shows_every_fighter_at_the_step_of_its_level) {
    // The last two are values a damaged save may hold: read as the nearest level in range.
    const real levels[6] = {0, 1, 3, 4, 9, -2};
    const int steps[6] = {0, 1, 3, 4, 5, 0};
    for (int f = 1; f <= 6; ++f) level(f) = levels[f - 1];
    enter(rm::upgrades);
    for (int f = 1; f <= 6; ++f) {
        SCOPED_TRACE("fighter " + std::to_string(f));
        const engine::instance& b = get(button_of(f));
        EXPECT_EQ(get(panel_of(f)).frame, steps[f - 1]);
        EXPECT_EQ(b.frame_speed, 0);
        EXPECT_EQ(get(panel_of(f)).frame_speed, 0);
        if (steps[f - 1] == 5) {
            EXPECT_EQ(price(f), 0);
            EXPECT_EQ(b.sprite, assets::spr_upgrade_fully);
        } else {
            EXPECT_EQ(price(f), game::level_prices[steps[f - 1]]);
            EXPECT_EQ(b.sprite, assets::spr_upgbutton);
            EXPECT_EQ(b.frame, steps[f - 1]);
        }
    }
}

TEST_F(upgrades_test, a_save_folder_that_cannot_be_written_is_reported_and_the_purchase_stands) {
    w->set_save_dir(save_dir + "/gone/away");
    global("coins") = 100;
    enter(rm::upgrades);
    tap(button_of(1));
    EXPECT_EQ(level(1), 1);
    EXPECT_EQ(global("coins"), 0);
    EXPECT_FALSE(w->warnings().empty());
}

// --- the press-x rule ---

TEST_F(upgrades_test, a_press_held_shows_the_pressed_price_and_leaving_shows_the_normal_one) {
    level(3) = 2;
    enter(rm::upgrades);
    const engine::instance& b = get(button_of(3));
    run("press " + centre(button_of(3)) + "\nstep");
    EXPECT_EQ(b.sprite, assets::spr_upgbutton_pressed);
    EXPECT_EQ(b.frame, 2);
    run("move " + xy(b.x, b.y - 100) + "\nstep");
    EXPECT_EQ(b.sprite, assets::spr_upgbutton);
    EXPECT_EQ(b.frame, 2);
}

struct gesture {
    const char* name;
    bool on_button; // else on the panel, away from its button
    real dx;        // sideways movement between press and release
    bool buys, opens;
};
const gesture gestures[] = {
    {"tap on the panel", false, 0, false, true},
    {"slide on the panel", false, -40, false, false},
    {"tap on the button", true, 0, true, false},
    {"slide on the button", true, -30, false, false},
    {"one-pixel slide on the button", true, -1, false, false},
};

TEST_F(upgrades_test, only_a_release_at_the_x_of_the_press_buys_or_opens) {
    for (const gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        level(1) = 0;
        global("coins") = 1000;
        enter(rm::upgrades);
        const engine::instance& target = get(g.on_button ? button_of(1) : panel_of(1));
        const real px = target.x, py = g.on_button ? target.y : target.y - 100;
        run("press " + xy(px, py) + "\nstep\nmove " + xy(px + g.dx, py) + "\nstep\nrelease\nstep");
        EXPECT_EQ(level(1), g.buys ? 1 : 0);
        EXPECT_EQ(global("coins"), g.buys ? 900 : 1000);
        EXPECT_EQ(fading(), g.opens);
        step(10);
        EXPECT_EQ(w->room(), g.opens ? rm::tavirel_upgrades : rm::upgrades);
    }
}

// Fighter 5's button takes the x at which the pointer left it; the others keep the press's.
TEST_F(upgrades_test, leaving_fighter_5s_button_moves_the_x_a_release_must_meet) {
    for (int f : {4, 5}) {
        SCOPED_TRACE("fighter " + std::to_string(f));
        level(f) = 0;
        global("coins") = 1000;
        enter(rm::upgrades);
        bring_into_view(f);
        const engine::instance& b = get(button_of(f));
        const real px = b.x, py = b.y;
        run("press " + xy(px, py) + "\nstep");
        run("move " + xy(px - 50, py - 60) + "\nstep"); // off the button, upwards
        run("move " + xy(px - 50, py) + "\nstep");      // back on it
        run("release\nstep");
        EXPECT_EQ(level(f), f == 5 ? 1 : 0);
        EXPECT_FALSE(fading());
    }
}

// --- panels open their detail rooms ---

TEST_F(upgrades_test, each_panel_opens_its_fighters_detail_room_through_the_fade) {
    for (int f = 1; f <= 6; ++f) {
        SCOPED_TRACE("fighter " + std::to_string(f));
        enter(rm::upgrades);
        bring_into_view(f);
        tap_at(on_panel(f));
        const auto* t = find_as<game::transition>(obj::transition);
        ASSERT_NE(t, nullptr) << "no fade requested";
        EXPECT_EQ(t->nextRoom, rm::tavirel_upgrades + f - 1);
        EXPECT_EQ(t->steps, 15);
        step(7);
        EXPECT_EQ(w->room(), rm::upgrades) << "changed before the fade's middle";
        step(1);
        EXPECT_EQ(w->room(), rm::tavirel_upgrades + f - 1);
        step(9);
        EXPECT_FALSE(fading());
    }
}

// --- sliding: the strip, and the detail rows that slide the same way ---

struct slider {
    int room;
    int leader;
    std::vector<std::pair<int, real>> followers; // object, offset from the leader
};

std::vector<slider> sliders() {
    std::vector<slider> out;
    slider strip{rm::upgrades, panel_of(1), {}};
    for (int f = 2; f <= 6; ++f) strip.followers.push_back({panel_of(f), 435.0 * (f - 1)});
    for (int f = 1; f <= 6; ++f) strip.followers.push_back({button_of(f), 435.0 * (f - 1)});
    out.push_back(strip);
    for (int f = 1; f <= 6; ++f) {
        slider row{rm::tavirel_upgrades + f - 1, obj::upgrades_row(f, 1), {}};
        for (int k = 2; k <= 6; ++k) {
            if (f == 4 && k == 3) continue; // fighter 4's row has a gap instead
            real offset = 435.0 * (k - 1);
            if (f == 4 && k == 2) offset = 870;
            row.followers.push_back({obj::upgrades_row(f, k), offset});
        }
        out.push_back(row);
    }
    return out;
}

TEST_F(upgrades_test, the_strip_and_the_rows_follow_the_pointer_within_their_limits) {
    for (const slider& s : sliders()) {
        SCOPED_TRACE(rm::names[s.room]);
        run("move 900 300\nstep"); // wherever the pointer was, entering makes no jump
        enter(s.room);
        engine::instance& lead = get(s.leader);
        auto expect_at = [&](real x) {
            EXPECT_DOUBLE_EQ(lead.x, x);
            for (const auto& [object, offset] : s.followers)
                EXPECT_DOUBLE_EQ(get(object).x, x + offset) << "object " << object;
        };
        expect_at(205);
        run("press 1200 300\nstep\nmove 1300 300\nstep");
        expect_at(205); // already at the right limit
        run("move 1000 300\nstep");
        expect_at(5); // the excess to the right counts for nothing: it moves with the pointer
        run("move -105 300\nstep");
        expect_at(-1100);
        run("move -400 300\nstep");
        expect_at(-1100);
        run("move -200 300\nstep");
        expect_at(-1100); // stands still until the pointer is back where the limit was met
        run("move 0 300\nstep");
        expect_at(-995);
        run("release\nstep\nmove 100 300\nstep");
        expect_at(-895); // a mouse slides it without a press
        run("press 700 600\nstep");
        expect_at(-895); // a new press never makes it jump
        run("move 650 600\nstep\nrelease\nstep");
        expect_at(-945);
        EXPECT_FALSE(fading());
        if (s.room == rm::upgrades) { // the strip never animates; the rows set no speed
            for (const auto& [object, offset] : s.followers)
                EXPECT_EQ(get(object).frame_speed, 0);
        }
    }
}

// --- the detail rows ---

TEST_F(upgrades_test, detail_rows_stand_at_their_offsets_and_answer_no_tap) {
    for (const slider& s : sliders()) {
        if (s.room == rm::upgrades) continue;
        SCOPED_TRACE(rm::names[s.room]);
        enter(s.room);
        EXPECT_EQ(w->count(s.leader), 1);
        EXPECT_EQ(static_cast<int>(s.followers.size()) + 1,
                  static_cast<int>(std::count_if(
                      w->instances().begin(), w->instances().end(), [](const auto& i) {
                          return i->object() >= obj::upgrades_row(1, 1) &&
                                 i->object() <= obj::upgrades_row(6, 6);
                      })));
        for (const auto& [object, offset] : s.followers) {
            const engine::instance& panel = get(object);
            tap_at(xy(panel.x, panel.y));
        }
        tap_at(xy(get(s.leader).x, get(s.leader).y));
        EXPECT_FALSE(fading());
        EXPECT_DOUBLE_EQ(get(s.leader).x, 205);
        step(10);
        EXPECT_EQ(w->room(), s.room);
    }
}

// --- the need-coins dialog ---

class needcoins_test : public upgrades_test {
protected:
    // Opens the dialog by a short tap on fighter 1's button.
    void open() {
        level(1) = 0;
        global("coins") = 99;
        enter(rm::upgrades);
        tap(button_of(1));
        ASSERT_TRUE(dialog_open());
    }
};

TEST_F(needcoins_test, a_short_balance_opens_the_dialog_where_it_belongs) {
    open();
    struct part {
        int object;
        real x, y;
    };
    const part parts[] = {{obj::needcoins_back, 340, 110},
                          {obj::needcoins_free, 380, 480},
                          {obj::needcoins_shop, 650, 480},
                          {obj::needcoins_close, 895, 90}};
    int last_id = 0;
    for (const part& p : parts) {
        EXPECT_EQ(w->count(p.object), 1);
        const engine::instance& i = get(p.object);
        EXPECT_EQ(i.x, p.x);
        EXPECT_EQ(i.y, p.y);
        EXPECT_GT(i.id(), last_id) << "created out of order";
        last_id = i.id();
        EXPECT_LT(i.depth, get(button_of(1)).depth) << "drawn under the strip";
    }
}

// The close button stands over the third panel: the panel must see the dialog still open.
TEST_F(needcoins_test, close_ends_the_dialog_without_reaching_the_panel_beneath) {
    open();
    const engine::box close = get(obj::needcoins_close).bbox();
    const engine::box panel = get(panel_of(3)).bbox();
    const real x = std::max(close.left, panel.left) + 5, y = std::max(close.top, panel.top) + 5;
    ASSERT_TRUE(x < close.right && x < panel.right && y < close.bottom && y < panel.bottom);
    const real lead = leader_x();
    run("press " + xy(x, y) + "\nstep\nrelease\nstep");
    for (int o : {obj::needcoins_back, obj::needcoins_free, obj::needcoins_shop,
                  obj::needcoins_close})
        EXPECT_FALSE(w->exists(o));
    EXPECT_FALSE(fading());
    EXPECT_DOUBLE_EQ(leader_x(), lead) << "the strip jumped as the dialog closed";
    run("move " + xy(x - 100, y) + "\nstep");
    EXPECT_DOUBLE_EQ(leader_x(), lead - 100) << "the strip does not follow the pointer again";
    // Still short: the same button opens it again.
    enter(rm::upgrades);
    tap(button_of(1));
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(w->count(obj::needcoins_back), 1);
}

TEST_F(needcoins_test, the_store_button_goes_to_the_store_at_once_and_leaves_no_dialog_behind) {
    open();
    run("press " + centre(obj::needcoins_shop) + "\nstep");
    EXPECT_EQ(get(obj::needcoins_shop).sprite, assets::spr_needcoins_shop_pressed);
    run("release\nstep");
    EXPECT_EQ(w->room(), rm::store);
    EXPECT_FALSE(fading());
    EXPECT_FALSE(dialog_open());
    EXPECT_EQ(global("coins"), 99);
    enter(rm::upgrades);
    EXPECT_FALSE(dialog_open());
}

TEST_F(needcoins_test, free_coins_asks_for_nothing_and_counts_rewards_while_open) {
    open();
    w->ads().take_calls();
    tap(obj::needcoins_free);
    EXPECT_TRUE(dialog_open());
    EXPECT_EQ(global("coins"), 99);
    EXPECT_TRUE(w->ads().take_calls().empty()) << "the tap asked an ad service for something";
    run("reward rewarded coins 50\nstep");
    EXPECT_EQ(global("coins"), 149);
    run("reward rewarded gems 50\nstep");
    EXPECT_EQ(global("coins"), 149);
}

TEST_F(needcoins_test, a_dialog_button_acts_only_when_pressed_and_released_on_it) {
    for (int object : {obj::needcoins_shop, obj::needcoins_close}) {
        SCOPED_TRACE(object == obj::needcoins_shop ? "store" : "close");
        open();
        const engine::instance& b = get(object);
        const std::string on = centre(object);
        // Pressed, dragged off and released elsewhere.
        run("press " + on + "\nstep\nmove 640 650\nstep\nrelease\nstep");
        EXPECT_TRUE(dialog_open());
        // Pressed, dragged off and back on: disarmed, though shown pressed again.
        run("press " + on + "\nstep\nmove 640 650\nstep\nmove " + on + "\nstep");
        EXPECT_EQ(var(object, "mouseblock"), 0);
        if (object == obj::needcoins_shop) {
            EXPECT_EQ(b.sprite, assets::spr_needcoins_shop_pressed);
        }
        run("release\nstep");
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(w->room(), rm::upgrades);
        // Pressed elsewhere and released on it.
        run("press 640 650\nstep\nmove " + on + "\nstep\nrelease\nstep");
        EXPECT_TRUE(dialog_open());
        EXPECT_EQ(w->room(), rm::upgrades);
    }
}

TEST_F(needcoins_test, the_open_dialog_freezes_the_strip_and_its_controls) {
    open();
    global("coins") = 100000; // enough for anything, were the strip free
    const real lead = leader_x();
    run("move " + xy(get(button_of(1)).x - 150, 650) + "\nstep"); // leftwards, off the limit
    EXPECT_DOUBLE_EQ(leader_x(), lead);

    // A panel off the dialog, a button off the dialog, and a button under its free-coins button.
    tap_at(on_panel(1));
    EXPECT_FALSE(fading());
    run("press " + centre(button_of(3)) + "\nstep");
    EXPECT_EQ(get(button_of(3)).sprite, assets::spr_upgbutton) << "shown pressed while frozen";
    run("release\nstep");
    const engine::box free = get(obj::needcoins_free).bbox();
    const engine::box buy2 = get(button_of(2)).bbox();
    const real x = std::max(free.left, buy2.left) + 5, y = std::max(free.top, buy2.top) + 5;
    ASSERT_TRUE(x < free.right && x < buy2.right && y < free.bottom && y < buy2.bottom);
    tap_at(xy(x, y));

    for (int f = 1; f <= 3; ++f) EXPECT_EQ(level(f), 0);
    EXPECT_EQ(global("coins"), 100000);
    EXPECT_EQ(w->count(obj::needcoins_back), 1);
    EXPECT_DOUBLE_EQ(leader_x(), lead);
    step(10);
    EXPECT_EQ(w->room(), rm::upgrades);
}

} // namespace
