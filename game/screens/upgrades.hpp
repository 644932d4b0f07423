#pragma once
#include <string>

#include "engine/instance.hpp"
#include "engine/types.hpp"
#include "game/screens/screens.hpp"

// The upgrade shop: the sliding strip of fighter panels with their buy buttons on rm_upgrades,
// the need-coins dialog over it, and the detail rows of the six fighters' upgrade rooms.
namespace game {

using engine::real;

// --- the strip and the rows ---

// Panels stand this far apart; the leader keeps within the limits, so that with it at either
// limit three whole panels fill the screen.
constexpr real strip_spacing = 435;
constexpr real strip_left_limit = -1100;
constexpr real strip_right_limit = 205;
constexpr real strip_start_x = strip_right_limit;
constexpr real strip_y = 370;      // panels' centres
constexpr real buy_button_y = 556; // on the panel's foot, below its level text
constexpr real row_y = 392;        // detail panels' centres

// Drawing order: the buy buttons over their panels, the dialog over the strip.
constexpr int panel_depth = 0;
constexpr int buy_button_depth = -10;
constexpr int dialog_depth = -200;
constexpr int dialog_controls_depth = -210;

constexpr int fighter_count = 6;
constexpr int top_upgrade_level = 5;
// Price of each level, by the level before it: 100 buys level 1, 3000 level 5.
constexpr real level_prices[top_upgrade_level] = {100, 300, 500, 1000, 3000};

// The price of the next level, 0 once fully upgraded. A level outside 0..5 (a hand-edited
// save) is read as the nearest whole level in range.
real price_for_level(real level);
// The price after a purchase at this price; 0 stays 0.
real next_price(real price);
// The image step of a price: 0..4 for the prices, 5 for 0 (fully upgraded), -1 for none.
int price_step(real price);

// Names by fighter number 1..6.
std::string level_global(int fighter); // "tavirel_kicks"
std::string price_global(int fighter); // "tavirel_prices"
std::string level_key(int fighter);    // "stavirelkicks", its save key

// The dialog counts as open while its backdrop exists.
bool needcoins_open(const engine::world& w);
void open_needcoins(engine::world& w);
void close_needcoins(engine::world& w);

// Follows the pointer by the offset taken at the last press, unless frozen, and keeps within
// the strip's limits.
void slide_with_pointer(engine::instance& i, real slide_mousex, bool frozen);

// A fighter's panel on the strip; the first is the leader the others hang on.
class upgrades_info : public engine::instance {
public:
    upgrades_info();
    void on_create() override;
    void on_global_press() override;
    void on_press() override;
    void on_release() override;
    void on_step() override;

    real mouseblock = 0;
    real slide_mousex = 0; // the leader's only
    int fighter() const { return fighter_; }
    bool leader() const { return fighter_ == 1; }

private:
    int fighter_ = 1;
};

// A panel's buy button: sells the fighter's next level against the balance.
class upgrades_button : public engine::instance {
public:
    upgrades_button();
    void on_create() override;
    void on_press() override;
    void on_leave() override;
    void on_release() override;
    void on_step() override;

    real mouseblock = 0;
    int fighter() const { return fighter_; }

private:
    real& price() const { return *price_; }
    engine::instance* panel() const;
    // Frame of the price step, and at price 0 the fully upgraded image; panel frame likewise.
    void show_price();
    void buy();
    int fighter_ = 1;
    real* price_ = nullptr; // the fighter's price global, found once
};

// The dialog's backdrop: no behaviour; the dialog is open while it exists.
class needcoins_back : public engine::instance {
public:
    void on_create() override;
};

// The dialog's three buttons share the tap rule of the screens.
class needcoins_button : public tap_button {
public:
    void on_create() override;
    void on_reward(const engine::reward_event& e) override;

protected:
    void act() override;
};

// A panel of a detail row. The row leader (the first) slides like the strip, with no dialog to
// wait for; the others stand at their offsets from it. Taps do nothing.
class upgrades_row : public engine::instance {
public:
    upgrades_row();
    void on_create() override;
    void on_global_press() override;
    void on_step() override;
    void on_draw(engine::canvas& c) override;

    real slide_mousex = 0; // the row leader's only
    int fighter() const { return fighter_; }
    int index() const { return index_; }
    bool leader() const { return index_ == 1; }
    // Offset from the row leader; fighter 4's row has no panel at one spacing.
    static real offset(int fighter, int index);

private:
    int fighter_ = 1;
    int index_ = 1;
};

} // namespace game
