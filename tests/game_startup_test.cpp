/*
 * Checks how the game starts and what it keeps between runs: coins and fighter levels read from
 * save.ini, the balance written back, rewards, advertising calls and the restart key. A test
 * usually prepares the file or the globals, restarts the game or changes room, steps it, and then
 * compares globals, file and recorded calls. The global coins holds the balance and savecoins the
 * balance last written, so a difference between them leads to a write. The file must be ready
 * before the restart that reads it, and older advertising calls must be taken out before the
 * action under test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "game/assets/fonts.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "game/shell/save.hpp"
#include "game/shell/startup.hpp"
#include "support/files.hpp"
#include "support/game_fixture.hpp"

namespace fs = std::filesystem;

namespace {

// The order matters, because tests pair these names by index with a list of expected levels, and
// one test treats index 0 as the only level that may differ from 0.
const char* const level_globals[] = {"tavirel_kicks", "orlemko_kicks", "pelvane_kicks",
                                     "drumelt_kicks", "bauzeno_kicks", "ruvo_kicks"};

// Remembers the text drawn, with where, in which font and colour; draws nothing else.
struct text_canvas : engine::canvas {
    struct text_op {
        int font;
        engine::real x, y;
        std::string text;
        engine::colour c;
        bool gui;
    };
    std::vector<text_op> texts;
    bool in_gui = false;
    // Clearing the list here means that texts holds the latest frame only, so a text drawn once
    // per frame is found once however many frames have run.
    void begin_frame(int, int, engine::colour) override {
        texts.clear();
        in_gui = false;
    }
    // Text drawn from here until the next frame begins is marked as interface text, which lets a
    // test tell it from text placed in the room.
    void begin_gui(int, int) override { in_gui = true; }
    void end_frame() override {}
    engine::real draw_text(int font, engine::real x, engine::real y, const std::string& t,
                           engine::colour c, engine::real, int) override {
        texts.push_back({font, x, y, t, c, in_gui});
        return 0;
    }
    void draw_sprite(int, int, engine::real, engine::real, engine::real, engine::real,
                     engine::real) override {}
    void draw_background(int, engine::real, engine::real, engine::real, engine::real,
                         engine::real) override {}
    void fill_rect(engine::real, engine::real, engine::real, engine::real, engine::colour,
                   engine::real) override {}
    void draw_rect_outline(engine::real, engine::real, engine::real, engine::real, engine::colour,
                           engine::real) override {}
    void fill_circle(engine::real, engine::real, engine::real, engine::colour,
                     engine::real) override {}
    engine::real text_width(int, const std::string&) const override { return 0; }
    // Each request gets the same handle, and surface_exists() confirms any handle, so code that
    // draws through a surface carries on as if it had one.
    int create_surface(int, int) override { return 1; }
    bool surface_exists(int) const override { return true; }
    void free_surface(int) override {}
    void copy_frame_to_surface(int) override {}
    void draw_surface(int, engine::real, engine::real, engine::real, engine::real,
                      engine::real) override {}
    void lose_surfaces() override {}
    bool save_screenshot(const std::string&, std::string& error) override {
        error = "not drawn";
        return false;
    }
};

struct startup_test : test::game_fixture {
    fs::path save() const { return fs::path(save_dir) / "save.ini"; }
    void write_save(const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is complete on disk
        // before a restart reads it. Binary mode keeps line ends and odd bytes as given, and any
        // older content is replaced.
        std::ofstream(save(), std::ios::binary) << text;
    }
    std::string save_text() const { return test::slurp(save()); }
    // Restarts the game: the start-up runs at the end of this frame, before the first one.
    void restart_game() {
        // The restart is only requested here and is carried out by the step. The new run has not
        // had a frame of its own afterwards, so tests can still see savecoins at 0.
        w->restart();
        step();
    }
    std::vector<std::string> ad_calls() {
        std::vector<std::string> out;
        // Taking the calls also empties the list, so a call whose result is dropped serves to
        // forget everything recorded so far.
        for (const auto& c : w->ads().take_calls())
            out.push_back(c.call);
        return out;
    }
    int save_warnings() const {
        int n = 0;
        for (const auto& m : w->warnings())
            n += m.find("not being saved") != std::string::npos;
        return n;
    }
};

// With no file both coins and savecoins start at 0. They are equal, so the watcher has nothing to
// write even after five frames.
TEST_F(startup_test, a_first_start_reads_every_value_as_0_and_writes_nothing) {
    step(5);
    EXPECT_EQ(w->room(), rm::menu);
    EXPECT_EQ(global("coins"), 0);
    EXPECT_EQ(global("savecoins"), 0);
    for (const char* g : level_globals)
        EXPECT_EQ(global(g), 0) << g;
    EXPECT_FALSE(fs::exists(save())) << "nothing changed, so nothing is written";
}

TEST_F(startup_test, the_start_up_reads_coins_and_each_fighters_level_from_its_own_key) {
    write_save("[save]\nscoins=250\nstavirelkicks=1\nsorlemkokicks=2\nspelvanekicks=3\n"
               "sdrumeltkicks=4\nsbauzenokicks=5\nsruvokicks=0\nsmission1=3\n");
    global("coins") = 17; // whatever the last run left behind is replaced
    global("savecoins") = 17;
    restart_game();
    EXPECT_EQ(global("coins"), 250);
    EXPECT_EQ(global("savecoins"), 0);
    // The six levels all differ, so two keys mixed up between fighters would show.
    const double levels[] = {1, 2, 3, 4, 5, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(global(level_globals[k]), levels[k]) << level_globals[k];
    // savecoins starts at 0, so the stored balance goes back to the file once, in the first
    // frame; the ratings are not the start-up's to read
    step();
    EXPECT_EQ(global("savecoins"), 250);
    EXPECT_NE(save_text().find("scoins=\"250\""), std::string::npos) << save_text();
    EXPECT_EQ(global("mission1"), 0);
}

// A damaged or hand-edited file: nothing crashes, the values stay ones the game can use, and
// every line of the file survives the next write of the balance.
TEST_F(startup_test, a_damaged_file_gives_usable_values_and_loses_no_line) {
    struct row {
        const char* what;
        std::string text;
        double coins;
        double level; // of stavirelkicks; the other five are 0 in every row
    };
    // The literal is split before the 5 because a hex escape takes in every hex digit that
    // follows, and \x005 would be read as a single character.
    const char binary[] = "\x00\xff[save\n\x01=\x02\nscoins=\x00"
                          "5\n";
    // Fractions are cut, so 12.75 gives 12, but a value a hair below a whole number counts as that
    // number, so 99.9999999 gives 100. Levels stop at 5, negative values become 0, and when a key
    // is repeated the last one counts.
    const row rows[] = {
        {"not numbers", "[save]\nscoins=lots\nstavirelkicks=\"two\"\n", 0, 0},
        {"negative", "[save]\nscoins=-40\nstavirelkicks=-3\n", 0, 0},
        {"fractions", "[save]\nscoins=12.75\nstavirelkicks=2.5\n", 12, 2},
        {"a hair below whole", "[save]\nscoins=99.9999999\nstavirelkicks=2.9999999\n", 100, 3},
        {"too large", "[save]\nscoins=1e300\nstavirelkicks=400\n", game::coin_limit, 5},
        {"not finite", "[save]\nscoins=nan\nstavirelkicks=inf\n", 0, 0},
        {"no section", "scoins=80\nstavirelkicks=1\n", 0, 0},
        {"binary", std::string(binary, sizeof binary - 1), 0, 0},
        {"quoted, spaced, repeated", "[save]\n scoins = \"30\" \nscoins=45\n", 45, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        write_save(r.text + "[other]\nkeep=me\n; a comment\n");
        restart_game();
        EXPECT_EQ(global("coins"), r.coins);
        EXPECT_EQ(global("tavirel_kicks"), r.level);
        for (int k = 1; k < 6; ++k)
            EXPECT_EQ(global(level_globals[k]), 0) << level_globals[k];
        // The balance has to change to force a write, and that write is what could lose the lines
        // added after the row's text.
        global("coins") += 1;
        step();
        const std::string after = save_text();
        EXPECT_NE(after.find("scoins=\"" + engine::ini_file::format(r.coins + 1) + "\""),
                  std::string::npos)
            << after;
        EXPECT_NE(after.find("keep=me\n; a comment"), std::string::npos) << after;
    }
}

TEST_F(startup_test, the_watcher_writes_the_balance_in_the_frame_it_changes_and_only_then) {
    write_save("[save]\nsmission2=2\nstavirelkicks=3\n");
    // The file has no scoins key, so the balance is read as 0 and matches savecoins. Entering the
    // room and stepping must therefore not add the key.
    run("goto rm_upgrades\nstep 2");
    EXPECT_EQ(save_text().find("scoins"), std::string::npos) << "0 was never changed";
    // the shop spends in a tap handler, before the steps of the same frame
    global("coins") = 150;
    step();
    EXPECT_EQ(game::read_key(*w, "scoins"), 150);
    EXPECT_EQ(global("savecoins"), 150);
    EXPECT_EQ(game::read_key(*w, "smission2"), 2);
    EXPECT_EQ(game::read_key(*w, "stavirelkicks"), 3);
    // with the balance unchanged the file is left alone, even when it says something else
    game::write_key(*w, "scoins", 7);
    step(10);
    EXPECT_EQ(game::read_key(*w, "scoins"), 7);
    // several changes before a step make one write of the last balance
    global("coins") = 90;
    global("coins") = 95;
    step();
    EXPECT_EQ(game::read_key(*w, "scoins"), 95);
}

TEST_F(startup_test, rewards_in_coins_reach_the_balance_and_the_file_in_the_same_frame) {
    // The table covers the type, the currency and the amount. The type and currency must match
    // exactly, even in case, fractions are cut, and negative or NaN amounts add nothing. A huge
    // reward gains only what is left up to the limit, so the balance ends at coin_limit.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct row {
        const char* type;
        const char* currency;
        double amount;
        double gained;
    } rows[] = {
        {"rewarded", "coins", 50, 50}, {"rewarded", "gems", 50, 0},
        {"closed", "coins", 50, 0},    {"rewarded", "Coins", 50, 0},
        {"rewarded", "coins", 2.5, 2}, {"rewarded", "coins", -20, 0},
        {"rewarded", "coins", nan, 0}, {"rewarded", "coins", 1e300, game::coin_limit - 100},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.type) + " " + r.currency + " " + std::to_string(r.amount));
        // Each row starts from 100 in both the balance and the file, because the step lets the
        // watcher write it before the reward is queued.
        run("goto rm_store\nset coins 100\nstep");
        ASSERT_NE(find(obj::free_money), nullptr);
        w->queue_reward({r.type, r.currency, r.amount});
        step();
        EXPECT_EQ(global("coins"), 100 + r.gained);
        EXPECT_EQ(game::read_key(*w, "scoins"), 100 + r.gained);
    }
}

TEST_F(startup_test, a_reward_counts_once_per_carrier_and_not_at_all_without_one) {
    run("goto rm_menu\nreward rewarded coins 40\nstep");
    EXPECT_EQ(global("coins"), 0) << "no free-coins button on the menu";
    run("goto rm_store\nstep");
    w->create(obj::free_money, 200, 200);
    run("reward rewarded coins 40\nstep");
    // The store's own button and the one created here each add 40. A total of 120 would mean that
    // the reward given on the menu had been kept for later.
    EXPECT_EQ(global("coins"), 80);
}

TEST_F(startup_test, the_free_coins_button_shows_its_taps_and_asks_for_nothing) {
    run("goto rm_store\nstep");
    auto* b = find_as<game::free_money>(obj::free_money);
    ASSERT_NE(b, nullptr);
    (void)ad_calls();
    // The press is aimed at the button's own position, and a step follows both it and the release
    // because the button reacts within a frame.
    run("press " + std::to_string(b->x) + " " + std::to_string(b->y) + "\nstep");
    EXPECT_EQ(b->sprite, assets::spr_free_money_pressed);
    EXPECT_EQ(b->mouseblock, 1);
    run("release\nstep");
    EXPECT_EQ(b->sprite, assets::spr_free_money);
    EXPECT_EQ(global("coins"), 0);
    EXPECT_TRUE(ad_calls().empty());
}

TEST_F(startup_test, advertising_starts_with_the_identifiers_of_the_os_family) {
    // This copy must outlive the rows, since each of them refers to a pair inside it.
    const game::ad_settings ids = game::ad_config();
    struct row {
        engine::os_family os;
        const game::ad_pair& pair;
    } rows[] = {
        {engine::os_family::ios, ids.ios},
        {engine::os_family::android, ids.other},
        {engine::os_family::windows, ids.other},
        {engine::os_family::other, ids.other},
    };
    // If the two families shared an identifier, the rows could not show which pair had been
    // chosen, so the test stops here in that case.
    ASSERT_NE(ids.ios.banner, ids.other.banner);
    ASSERT_NE(ids.ios.init, ids.other.init);
    for (const auto& r : rows) {
        SCOPED_TRACE(engine::os_name(r.os));
        // The family is set before the restart because the start-up picks the pair while it runs.
        w->set_os(r.os);
        (void)w->ads().take_calls();
        restart_game();
        const auto calls = w->ads().take_calls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].call, "init");
        EXPECT_EQ(calls[0].id, r.pair.init);
        EXPECT_EQ(calls[1].call, "add_banner");
        EXPECT_EQ(calls[1].id, r.pair.banner);
        EXPECT_EQ(calls[1].code, 6);
        EXPECT_EQ(calls[2].call, "request_interstitial");
        auto* init = find_as<game::initialise>(obj::initialise);
        ASSERT_NE(init, nullptr);
        EXPECT_EQ(init->bannerId, r.pair.banner);
        EXPECT_TRUE(w->ads().banner_shown());
    }
}

TEST_F(startup_test, the_identifiers_are_settings_that_the_environment_can_replace) {
    // The settings are shared by the whole program, so they are kept here and put back right after
    // the restart. That comes before the ASSERT, which could otherwise leave the test's settings
    // in place for later tests.
    const game::ad_settings saved = game::ad_config();
    ::setenv("DOJO_AD_IOS_BANNER", "release-ios-banner", 1);
    ::setenv("DOJO_AD_OTHER_INIT", "", 1); // empty: keeps the built-in value
    // The environment is read once into s, so the variables can be removed again before anything
    // is checked.
    const game::ad_settings s = game::ad_settings_from_env();
    ::unsetenv("DOJO_AD_IOS_BANNER");
    ::unsetenv("DOJO_AD_OTHER_INIT");
    EXPECT_EQ(s.ios.banner, "release-ios-banner");
    EXPECT_EQ(s.ios.init, game::ad_settings{}.ios.init);
    EXPECT_EQ(s.other.init, game::ad_settings{}.other.init);

    game::set_ad_config(s);
    w->set_os(engine::os_family::ios);
    (void)w->ads().take_calls();
    restart_game();
    game::set_ad_config(saved);
    const auto calls = w->ads().take_calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].id, "release-ios-banner");
}

TEST_F(startup_test, the_hook_requests_at_screen_start_and_shows_a_ready_one_at_screen_end) {
    (void)ad_calls();
    // the start-up's interstitial is still loading when the menu is left at once
    run("goto rm_select_mode");
    // Only a request is recorded: an interstitial that is still loading is not shown when the
    // screen ends.
    EXPECT_EQ(ad_calls(), (std::vector<std::string>{"request_interstitial"}));
    step(engine::ad_service::load_frames + 5);
    ASSERT_EQ(w->ads().interstitial_status(), "Ready");
    run("goto rm_about");
    EXPECT_EQ(ad_calls(), (std::vector<std::string>{"show_interstitial", "request_interstitial"}))
        << "shown as the mode screen ends, requested again as the about screen starts";
    EXPECT_TRUE(w->ads().card_shown());
    // The card on show is closed by pressing a key, and it has to be gone before the second half
    // of the test.
    run("key down X\nstep\nkey up X\nstep");
    EXPECT_FALSE(w->ads().card_shown());

    // a screen without the hook neither shows nor requests; a hook screen that starts with
    // one ready leaves it for its end
    run("goto rm_upgrades");
    step(engine::ad_service::load_frames + 5);
    (void)ad_calls();
    // The upgrades screen has no hook, so leaving it shows nothing. The store has one, but it
    // finds an interstitial ready and does not ask for another.
    run("goto rm_store");
    EXPECT_TRUE(ad_calls().empty());
    EXPECT_EQ(w->ads().interstitial_status(), "Ready");
    // Now the store ends and shows the one it left alone. No request follows, because the upgrades
    // screen does not make one.
    run("goto rm_upgrades");
    EXPECT_EQ(ad_calls(), (std::vector<std::string>{"show_interstitial"}));
}

TEST_F(startup_test, the_first_screen_shows_the_start_ups_interstitial_once_it_is_ready) {
    // The menu is left only after the loading time has passed, which is the difference from the
    // test above, where the same interstitial was still loading.
    step(engine::ad_service::load_frames + 5);
    (void)ad_calls();
    run("goto rm_upgrades");
    EXPECT_EQ(ad_calls(), (std::vector<std::string>{"show_interstitial"}));
    EXPECT_TRUE(w->ads().card_shown());
}

TEST_F(startup_test, releasing_r_restarts_the_game_from_every_screen) {
    for (int room = 0; room < rm::count; ++room) {
        SCOPED_TRACE(rm::names[room]);
        run("goto " + std::to_string(room) + "\nstep");
        // Each room writes its own number, room 3 for example 13, so the balance after the restart
        // can only come from a new reading of the file.
        game::write_key(*w, "scoins", room + 10);
        (void)ad_calls();
        // T is pressed and released and R is only held, so neither another key nor the press of R
        // may restart the game.
        run("key down T\nstep\nkey up T\nkey down R\nstep");
        EXPECT_EQ(w->room(), room) << "only R, and only when released";
        run("key up R\nstep");
        EXPECT_EQ(w->room(), rm::menu);
        EXPECT_EQ(global("coins"), room + 10) << "the balance is read back";
        EXPECT_EQ(ad_calls(),
                  (std::vector<std::string>{"init", "add_banner", "request_interstitial"}));
    }
}

TEST_F(startup_test, an_unwritable_save_folder_warns_once_and_the_balance_saves_when_it_returns) {
    // a path under a regular file cannot be a folder, whoever runs the tests
    const std::string blocked = (fs::path(save_dir) / "not_a_folder").string();
    std::ofstream(blocked) << "x";
    w->set_save_dir(blocked);
    restart_game();
    EXPECT_EQ(global("coins"), 0);
    run("goto rm_store\nstep");
    // Each reward changes the balance while the folder cannot be written, and the 40 frames after
    // it leave time for repeated attempts. The warning must still come only once.
    for (int k = 0; k < 3; ++k)
        run("reward rewarded coins 10\nstep 40");
    EXPECT_EQ(global("coins"), 30);
    EXPECT_EQ(save_warnings(), 1);
    EXPECT_EQ(w->room(), rm::store);

    w->set_save_dir(save_dir);
    // Nothing changes the balance here, so the write must come from the watcher trying again by
    // itself within retry_frames.
    step(game::coins_and_kicks_control::retry_frames + 1);
    EXPECT_EQ(game::read_key(*w, "scoins"), 30);
    EXPECT_EQ(save_warnings(), 1);
}

TEST_F(startup_test, one_key_written_keeps_the_others) {
    write_save("[save]\nscoins=5\nsmission3=3\n");
    EXPECT_TRUE(game::write_key(*w, "sruvokicks", 4));
    EXPECT_EQ(game::read_key(*w, "sruvokicks"), 4);
    EXPECT_EQ(game::read_key(*w, "scoins"), 5);
    EXPECT_EQ(game::read_key(*w, "smission3"), 3);
    // A key that is not in the file reads as 0, the same as one stored as 0.
    EXPECT_EQ(game::read_key(*w, "smission4"), 0);
}

TEST_F(startup_test, the_balance_is_drawn_in_yellow_at_70_685_on_the_screens_that_show_it) {
    text_canvas canvas;
    w->set_canvas(&canvas);
    struct row {
        int room;
        bool shown;
    } rows[] = {{rm::menu, true},
                {rm::store, true},
                {rm::upgrades, true},
                {rm::select_mode, false},
                {rm::fight_training, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(rm::names[r.room]);
        // The balance is set after the room change and followed by a step, so the latest frame on
        // the canvas was drawn with 1250.
        run("goto " + std::to_string(r.room) + "\nset coins 1250\nstep");
        int found = 0;
        for (const auto& t : canvas.texts) {
            if (t.text != "1250") continue;
            ++found;
            EXPECT_EQ(t.font, assets::ft_coins);
            EXPECT_EQ(t.x, 70);
            EXPECT_EQ(t.y, 685);
            EXPECT_EQ(t.c, 65535u);
            EXPECT_FALSE(t.gui) << "room coordinates";
        }
        // The count also catches a balance drawn twice in one frame, not just one that is missing.
        EXPECT_EQ(found, r.shown ? 1 : 0);
    }
    // The canvas is a local variable, so the game must let go of it before the test returns. Only
    // EXPECT checks stand above, and they do not leave the function early.
    w->set_canvas(nullptr);
    EXPECT_EQ(game::coin_text(4900), "4900");
    // A balance that is not a number is drawn as 0, so no such text reaches the screen.
    EXPECT_EQ(game::coin_text(std::nan("")), "0");
}

} // namespace
