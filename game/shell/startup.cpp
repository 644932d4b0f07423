#include "game/shell/startup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/canvas.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "game/screens/upgrades.hpp"
#include "game/shell/save.hpp"

namespace game {

namespace {

ad_settings& settings() {
    static ad_settings s;
    return s;
}

constexpr engine::colour yellow = engine::make_colour(255, 255, 0);

} // namespace

// --- settings ---

const ad_settings& ad_config() {
    return settings();
}
void set_ad_config(ad_settings s) {
    settings() = std::move(s);
}

ad_settings ad_settings_from_env(ad_settings base) {
    auto take = [](const char* name, std::string& into) {
        const char* v = std::getenv(name);
        if (v && *v) into = v;
    };
    take("DOJO_AD_IOS_BANNER", base.ios.banner);
    take("DOJO_AD_IOS_INIT", base.ios.init);
    take("DOJO_AD_OTHER_BANNER", base.other.banner);
    take("DOJO_AD_OTHER_INIT", base.other.init);
    return base;
}

// --- coins ---

void add_reward(engine::world& w, const engine::reward_event& e) {
    if (e.type != reward_type || e.currency != coin_currency) return;
    // A grant is whole and never negative: a broken event must not spoil the balance, so a
    // negative or non-finite amount is ignored and a fraction of a coin dropped.
    if (!std::isfinite(e.amount) || e.amount < 0) return;
    real& coins = w.global("coins");
    coins = std::min(coins + whole_in_range(e.amount, coin_limit), coin_limit);
}

std::string coin_text(real coins) {
    if (!std::isfinite(coins)) return "0";
    return std::to_string(static_cast<long long>(std::clamp<real>(std::floor(coins), -1e15, 1e15)));
}

// --- advertising start-up ---

void initialise::on_game_start() {
    const ad_pair& ids = ad_config().for_os(w().os());
    bannerId = ids.banner;
    engine::ad_service& ads = w().ads();
    ads.init(ids.init);
    ads.add_banner(bannerId, banner_code);
    ads.request_interstitial();
}

void initialise::on_room_end() {
    if (w().ads().interstitial_status() == "Ready") w().ads().show_interstitial();
}

// --- save-file start-up and coin watcher ---

void coins_and_kicks_control::on_game_start() {
    w().global("savecoins") = 0;
    save_file f(w());
    w().global("coins") = whole_in_range(f.read("scoins"), coin_limit);
    for (int n = 1; n <= fighter_count; ++n)
        w().global(level_global(n)) = whole_in_range(f.read(level_key(n)), top_upgrade_level);
    f.close();
}

void coins_and_kicks_control::on_step() {
    const real coins = w().global("coins");
    real& saved = w().global("savecoins");
    if ((saved == coins && !has_unsaved(w())) || w().frame() < next_try_) return;
    // A purchase or a rating that did not reach the file goes out with this write, or alone.
    const ini_result r = saved != coins ? save_key(w(), "scoins", coins) : save_unsaved(w());
    if (r == ini_result::written) saved = coins;
    // Another copy of the game was writing: savecoins stays behind, so the next frame tries
    // again. A file that cannot be written is tried now and then rather than every frame, so
    // the balance still reaches it if the folder comes back.
    next_try_ = r == ini_result::written || r == ini_result::busy ? 0 : w().frame() + retry_frames;
}

// --- interstitial hook ---

void show_interstitial::on_room_start() {
    if (w().ads().interstitial_status() != "Ready") w().ads().request_interstitial();
}

void show_interstitial::on_room_end() {
    if (w().ads().interstitial_status() == "Ready") w().ads().show_interstitial();
}

// --- coin display ---

void draw_coins::on_create() {
    depth = -900;
}

void draw_coins::on_draw(engine::canvas& c) {
    c.draw_text(assets::ft_coins, left, top, coin_text(w().global("coins")), yellow, 1, 0);
}

// --- free-coins button ---

// Nothing in the game asks the rewarded service for a reward: the tap only shows itself.
void free_money::on_create() {
    tap_button::on_create();
    normal_image = assets::spr_free_money;
    pressed_image = assets::spr_free_money_pressed;
    sprite = normal_image;
    frame = 0;
    frame_speed = 1;
}

void free_money::on_reward(const engine::reward_event& e) {
    add_reward(w(), e);
}

// --- restart key ---

void restart::on_key_release(int code) {
    if (code == key) w().restart();
}

// --- rooms ---

bool carries_interstitial_hook(int room) {
    // Screens where an advertisement holds up nothing the player is in the middle of.
    return room == rm::select_mode || room == rm::store || room == rm::about;
}

bool shows_coins(int room) {
    return room == rm::menu || room == rm::store || room == rm::upgrades;
}

void register_startup(engine::world& w) {
    add_object<initialise>(w, obj::initialise, "initialise");
    add_object<coins_and_kicks_control>(w, obj::coins_and_kicks_control, "coins_and_kicks_control");
    add_object<show_interstitial>(w, obj::show_interstitial, "show_interstitial");
    add_object<draw_coins>(w, obj::draw_coins, "draw_coins");
    add_object<free_money>(w, obj::free_money, "free_money");
    add_object<restart>(w, obj::restart, "restart");
}

void furnish_startup(engine::room_type& r) {
    if (r.number == rm::menu) r.contents.push_back({obj::initialise, 0, 0});
    // On every screen, so a change of the balance anywhere reaches the file; its game start
    // runs only on the first screen.
    r.contents.push_back({obj::coins_and_kicks_control, 0, 0});
    r.contents.push_back({obj::restart, 0, 0});
    if (carries_interstitial_hook(r.number)) r.contents.push_back({obj::show_interstitial, 0, 0});
    if (shows_coins(r.number)) r.contents.push_back({obj::draw_coins, 0, 0});
    if (r.number == rm::store) r.contents.push_back({obj::free_money, 640, 480});
}

} // namespace game
