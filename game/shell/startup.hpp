#pragma once
#include "game/assets/objects.hpp"
#include <string>

#include "engine/world.hpp"
#include "game/screens/screens.hpp"

namespace game {

using engine::real;

// --- advertising settings ---

// The identifiers the advertising service issued for one OS family.
struct ad_pair {
    std::string banner; // the banner's identifier, kept as `bannerId`
    std::string init;   // the identifier the service is initialised with
};

// The identifiers in use, per OS family: iOS, and any other.
struct ad_settings {
    ad_pair ios{"dojoclash-ios-banner", "dojoclash-ios-app"};
    ad_pair other{"dojoclash-banner", "dojoclash-app"};
    const ad_pair& for_os(engine::os_family f) const {
        return f == engine::os_family::ios ? ios : other;
    }
};

const ad_settings& ad_config();
void set_ad_config(ad_settings s);
// base with any of DOJO_AD_IOS_BANNER, DOJO_AD_IOS_INIT, DOJO_AD_OTHER_BANNER and
// DOJO_AD_OTHER_INIT that are set and not empty put in place of its values.
ad_settings ad_settings_from_env(ad_settings base = {});

constexpr double banner_code = 6;

// --- coins ---

// The event type by which the rewarded service grants a reward, and the game's currency.
constexpr const char* reward_type = "rewarded";
constexpr const char* coin_currency = "coins";
// Eight digits fit beside the banner; more is no balance the game can earn.
constexpr real coin_limit = 99'999'999;

// Adds a "coins" reward to `coins`; every carrier of the reward handler calls it.
void add_reward(engine::world& w, const engine::reward_event& e);

// The balance as the coin display shows it.
std::string coin_text(real coins);

// --- objects ---

// Starts advertising at game start; shows a loaded interstitial when the first screen ends.
class initialise : public engine::instance {
  public:
    std::string bannerId; // a text, so it cannot be one of the world's real-valued globals
    void on_game_start() override;
    void on_room_end() override;
};

// Reads the balance and the upgrade levels at game start, and writes the balance back
// whenever it differs from the one last written.
class coins_and_kicks_control : public engine::instance {
  public:
    // Frames to wait before trying a failed write again.
    static constexpr long retry_frames = 30;
    void on_game_start() override;
    void on_step() override;

  private:
    long next_try_ = 0;
};

// Requests an interstitial when its screen starts without one loaded; shows a loaded one when
// the screen ends.
class show_interstitial : public engine::instance {
  public:
    void on_room_start() override;
    void on_room_end() override;
};

class draw_coins : public engine::instance {
  public:
    static constexpr real left = 70, top = 685;
    void on_create() override;
    void on_draw(engine::canvas& c) override;
};

// The free-coins button: it follows the tap rule, asks for nothing, and adds rewards.
class free_money : public tap_button {
  public:
    void on_create() override;
    void on_reward(const engine::reward_event& e) override;
};

class restart : public engine::instance {
  public:
    static constexpr int key = 82; // R
    void on_key_release(int code) override;
};

// The screens that carry the interstitial hook, and those that show the balance.
bool carries_interstitial_hook(int room);
bool shows_coins(int room);

} // namespace game
