// Screen flow: every navigation button and where it leads, the tap rule, the back buttons by
// OS family, and the fighter and backdrop choice buttons.
#include <string>
#include <vector>

#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;

// Drives the game through its menu screens with short driver scripts and checks which room,
// transition, global or sprite results. Tests enter a room directly, act through tap or back_key,
// and then either count the fade's frames with expect_fade or read state off the live instance.
// Both input helpers leave the world at the end of the frame that handled the request, and
// expect_fade starts counting there. One world serves a whole test, so globals and running fades
// carry over from one loop pass to the next unless they are stepped out or reset by entering a
// room.
class screens_test : public test::game_fixture {
  protected:
    // The middle of a control's box: where a finger taps it.
    std::string at(int object) const {
        // A missing instance is recorded as a failure but does not stop the test. The off-screen
        // point returned then keeps the script well formed, and the press lands on nothing.
        const engine::instance* i = find(object);
        EXPECT_NE(i, nullptr) << "no instance of object " << object << " in room " << w->room();
        if (!i) return "-100 -100";
        const engine::box b = i->bbox();
        return std::to_string((b.left + b.right) / 2) + " " +
               std::to_string((b.top + b.bottom) / 2);
    }
    // An interstitial that a screen change put up takes the next tap or key; these tests are
    // about what lies under it.
    void no_ad() { w->ads().close_card(); }
    void tap(int object) {
        // The card has to go first, or it would swallow the press meant for the control.
        no_ad();
        // Two frames run: one sees the press, the next sees the release. Buttons act on the
        // release, so a fade requested by the tap begins in the last frame run here.
        run("press " + at(object) + "\nstep\nrelease\nstep");
    }
    void back_key() {
        no_ad();
        // There is no step after the key goes up. The key acts in the one frame run here, which
        // makes that the request frame for expect_fade, just as the release frame is for tap.
        run("key down BACK\nstep\nkey up BACK");
    }
    void enter(int room) {
        // Jumps straight to the room with no transition, so a test can start at any screen without
        // walking the graph to it.
        w->change_room_now(room);
        no_ad();
    }
    bool fading() const { return w->exists(obj::transition); }
    // After the frame of a request: the room changes at the end of the eighth frame.
    void expect_fade(int from, int to) {
        // A failed ASSERT leaves only this helper, and the calling test carries on with its next
        // statement.
        ASSERT_TRUE(fading()) << "no transition requested";
        // Checking after seven frames and again after the eighth pins the change to one exact
        // frame, so a fade that is too short fails as surely as one that is too long.
        step(7);
        EXPECT_EQ(w->room(), from) << "changed before the fade's middle";
        step(1);
        EXPECT_EQ(w->room(), to);
    }
    // Reads the button's armed flag: 1 after a press on it, 0 once the pointer leaves. The object
    // must have an instance in the current room and must own the variable, because neither pointer
    // is checked.
    real mouseblock(int object) const { return *find(object)->find_var("mouseblock"); }
};

// One arrow of the screen graph: in room from, after setup, tapping control must lead to room to.
// An empty setup runs nothing.
struct edge {
    int from;
    const char* setup; // driver lines run after entering, before the tap
    int control;
    int to;
};

// Every button edge of the screen graph; the popup's arrow is covered with the popup.
const edge graph[] = {
    {rm::menu, "", obj::play, rm::select_mode},
    {rm::menu, "", obj::upgrades, rm::upgrades},
    {rm::menu, "", obj::about, rm::about},
    {rm::menu, "", obj::store, rm::store},
    {rm::select_mode, "", obj::singleplayer, rm::select_singleplayer},
    {rm::select_mode, "", obj::back_to_menu, rm::menu},
    {rm::select_singleplayer, "", obj::training, rm::select_characters_training},
    {rm::select_singleplayer, "", obj::back_to_select_mode, rm::select_mode},
    {rm::select_characters_training, "set character_selected 2",
     obj::go_to_select_background_training, rm::select_background_training},
    {rm::select_characters_training, "", obj::back_to_select_singleplayer, rm::select_singleplayer},
    {rm::select_characters_mission, "set character_selected 5",
     obj::go_to_select_background_missions, rm::select_background_missions},
    {rm::select_characters_mission, "", obj::back_to_select_singleplayer, rm::select_singleplayer},
    {rm::select_background_training, "set character_selected 1\nset background_selected 3",
     obj::go_to_training, rm::fight_training},
    {rm::select_background_training, "", obj::back_to_select_characters_training,
     rm::select_characters_training},
    {rm::select_background_missions, "set character_selected 4\nset background_selected 15",
     obj::go_to_fight, rm::fight_missions},
    {rm::select_background_missions, "", obj::back_to_select_characters_missions,
     rm::select_characters_mission},
    {rm::upgrades, "", obj::back_to_menu, rm::menu},
    {rm::about, "", obj::back_to_menu, rm::menu},
    {rm::store, "", obj::back_to_menu, rm::menu},
    {rm::tavirel_upgrades, "", obj::back_to_upgrades, rm::upgrades},
    {rm::tavirel_upgrades + 1, "", obj::back_to_upgrades, rm::upgrades},
    {rm::tavirel_upgrades + 2, "", obj::back_to_upgrades, rm::upgrades},
    {rm::tavirel_upgrades + 3, "", obj::back_to_upgrades, rm::upgrades},
    {rm::tavirel_upgrades + 4, "", obj::back_to_upgrades, rm::upgrades},
    {rm::ruvo_upgrades, "", obj::back_to_upgrades, rm::upgrades},
};

bool is_back(int object) {
    // Relies on the back buttons having consecutive object numbers. A back button numbered outside
    // this range would be skipped silently by the back key test.
    return object >= obj::back_to_menu && object <= obj::back_to_upgrades;
}

TEST_F(screens_test, every_button_fades_to_its_screen) {
    for (const edge& e : graph) {
        SCOPED_TRACE(std::string(rm::names[e.from]) + " -> " + rm::names[e.to]);
        enter(e.from);
        // Must come after entering, because the choice screens clear their own choice on entry and
        // would wipe a value set earlier.
        run(e.setup);
        tap(e.control);
        expect_fade(e.from, e.to);
        // Eight frames to the change plus these nine make seventeen, after which the transition
        // instance must be gone and the next edge can start clean.
        step(9); // the fade ends in the new room
        EXPECT_FALSE(fading());
    }
}

TEST_F(screens_test, the_back_key_goes_back_on_android_from_every_screen_with_a_back_button) {
    w->set_os(engine::os_family::android);
    for (const edge& e : graph) {
        // Forward edges have no back key behaviour to check. The setup lines are not run here,
        // since the back edges in the table all have empty ones.
        if (!is_back(e.control)) continue;
        SCOPED_TRACE(rm::names[e.from]);
        enter(e.from);
        back_key();
        expect_fade(e.from, e.to);
        step(9);
    }
}

TEST_F(screens_test, back_buttons_answer_taps_or_the_back_key_by_os_family) {
    struct row {
        engine::os_family os;
        real alpha;
        bool tap_goes_back, key_goes_back;
    } rows[] = {
        {engine::os_family::windows, 1, true, false},
        {engine::os_family::ios, 1, true, false},
        {engine::os_family::android, 0, false, true},
        {engine::os_family::other, 1, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(engine::os_name(r.os));
        // The family is set before the room is entered, so the alpha read below belongs to a
        // screen opened under it.
        w->set_os(r.os);
        enter(rm::select_mode);
        // On Android the button is present but invisible, and only the key works. The last row
        // shows a visible button that answers neither input.
        EXPECT_EQ(find(obj::back_to_menu)->alpha, r.alpha);
        tap(obj::back_to_menu);
        EXPECT_EQ(fading(), r.tap_goes_back) << "tap";
        // Twenty frames outlast the seventeen of a full fade, so nothing left from the tap can be
        // mistaken for the back key's result. The room is then entered again because a successful
        // tap has left it.
        step(20);
        enter(rm::select_mode);
        back_key();
        EXPECT_EQ(fading(), r.key_goes_back) << "back key";
        step(20);
    }
}

TEST_F(screens_test, a_tap_acts_only_when_pressed_and_released_on_the_control) {
    struct row {
        int room;
        const char* setup;
        int control;
    } rows[] = {
        {rm::menu, "", obj::play},
        {rm::select_mode, "", obj::back_to_menu},
        {rm::select_characters_training, "set character_selected 3",
         obj::go_to_select_background_training},
        {rm::select_characters_training, "", obj::select_orlemko},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(rm::names[r.room]) + " object " + std::to_string(r.control));
        // A fighter button starts no fade, so its effect is read from the global instead:
        // select_orlemko is the second fighter and stores 2. The default of 0 counts as no choice.
        auto acted = [&] {
            return fading() ||
                   (r.control == obj::select_orlemko && w->global_or("character_selected", 0) == 2);
        };
        enter(r.room);
        run(r.setup);
        // pressed on it, released after leaving it
        run("press " + at(r.control) + "\nstep\nmove 1270 710\nstep\nrelease\nstep");
        EXPECT_FALSE(acted()) << "press, leave, release";
        EXPECT_EQ(mouseblock(r.control), 0);
        // pressed elsewhere, released on it
        run("press 1270 710\nstep\nmove " + at(r.control) + "\nstep\nrelease\nstep");
        EXPECT_FALSE(acted()) << "release without a press";
        tap(r.control);
        EXPECT_TRUE(acted()) << "a real tap";
        step(20);
    }
}

TEST_F(screens_test, a_release_that_acts_or_is_refused_leaves_a_navigation_button_armed) {
    enter(rm::select_characters_training);
    tap(obj::go_to_select_background_training);
    EXPECT_FALSE(fading()) << "no fighter chosen";
    // The refused release does not clear the flag. Choice buttons differ here: they drop back to 0
    // after each tap.
    EXPECT_EQ(mouseblock(obj::go_to_select_background_training), 1);
    enter(rm::menu);
    tap(obj::play);
    EXPECT_TRUE(fading());
    // The flag stays set after a release that acted, too, while the fade is running.
    EXPECT_EQ(mouseblock(obj::play), 1);
}

TEST_F(screens_test, buttons_with_art_show_the_pressed_image_while_pressed_or_under_the_pointer) {
    enter(rm::menu);
    const std::string play = at(obj::play);
    auto image = [&] { return find(obj::play)->sprite; };
    run("move " + play + "\nstep");
    EXPECT_EQ(image(), assets::spr_play_pressed) << "hovered";
    EXPECT_EQ(mouseblock(obj::play), 0) << "hovering does not arm";
    run("move 20 700\nstep");
    EXPECT_EQ(image(), assets::spr_play);
    run("press " + play + "\nstep");
    EXPECT_EQ(image(), assets::spr_play_pressed) << "pressed";
    EXPECT_EQ(find(obj::play)->frame_speed, 1);
    // Leaving while held both restores the plain image and disarms the button. Coming back, still
    // held, brings back only the image, so the release further down must start no fade.
    run("move 20 700\nstep");
    EXPECT_EQ(image(), assets::spr_play) << "dragged off";
    run("move " + play + "\nstep");
    EXPECT_EQ(image(), assets::spr_play_pressed) << "dragged back on";
    run("release\nstep");
    // The pointer is still over the button, yet the frame of the release shows the plain image.
    EXPECT_EQ(image(), assets::spr_play) << "released";
    EXPECT_FALSE(fading()) << "disarmed when the pointer left";
}

TEST_F(screens_test, forward_arrows_wait_for_their_choice) {
    struct row {
        int room, arrow;
        const char* global;
        int to;
    } rows[] = {
        {rm::select_characters_training, obj::go_to_select_background_training,
         "character_selected", rm::select_background_training},
        {rm::select_characters_mission, obj::go_to_select_background_missions, "character_selected",
         rm::select_background_missions},
        {rm::select_background_training, obj::go_to_training, "background_selected",
         rm::fight_training},
        {rm::select_background_missions, obj::go_to_fight, "background_selected",
         rm::fight_missions},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(rm::names[r.room]);
        // Stands for a fighter picked earlier, for the two backdrop screens. On the two fighter
        // screens this same value is the stale choice that entry must reset to 0.
        global("character_selected") = 1;
        enter(r.room);
        EXPECT_EQ(global(r.global), 0) << "the screen opens with no choice";
        EXPECT_EQ(find(r.arrow)->xscale, -1) << "drawn mirrored";
        tap(r.arrow);
        EXPECT_FALSE(fading());
        // Sets the choice directly, so the arrow is tested apart from the choice buttons. The same
        // tap that was refused before must now start the fade.
        global(r.global) = 2;
        tap(r.arrow);
        expect_fade(r.room, r.to);
        step(9);
    }
}

// --- choice buttons ---

std::vector<int> fighter_buttons() {
    // The order matters: a button's place in the list plus one is the number it must store, so
    // select_drumelt at index 3 stands for 4.
    return {obj::select_tavirel, obj::select_orlemko, obj::select_pelvane,
            obj::select_drumelt, obj::select_bauzeno, obj::select_ruvo};
}

std::vector<int> backdrop_buttons() {
    std::vector<int> out;
    // select_bg counts from 1, so index k holds the button for backdrop k + 1, the same rule as
    // for the fighters.
    for (int n = 1; n <= 15; ++n)
        out.push_back(obj::select_bg(n));
    return out;
}

class choice_test : public screens_test {
  protected:
    // The buttons showing frame 1.
    std::vector<int> shown_chosen(const std::vector<int>& buttons) const {
        // The result keeps the order of the buttons passed in. Comparing it with a one-element
        // list therefore proves both that the tapped button is marked and that the others are not.
        std::vector<int> out;
        for (int b : buttons) {
            const engine::instance* i = find(b);
            EXPECT_NE(i, nullptr);
            if (i && engine::frame_eq(i->frame, 1)) out.push_back(b);
        }
        return out;
    }
};

TEST_F(choice_test, each_button_chooses_its_number_and_alone_shows_chosen) {
    struct screen {
        int room;
        std::vector<int> buttons;
        const char* global;
    } screens[] = {
        {rm::select_characters_training, fighter_buttons(), "character_selected"},
        {rm::select_characters_mission, fighter_buttons(), "character_selected"},
        {rm::select_background_training, backdrop_buttons(), "background_selected"},
        {rm::select_background_missions, backdrop_buttons(), "background_selected"},
    };
    for (const screen& s : screens) {
        SCOPED_TRACE(rm::names[s.room]);
        global(s.global) = 4; // left over from an earlier visit
        enter(s.room);
        step();
        EXPECT_TRUE(shown_chosen(s.buttons).empty()) << "none chosen on entry";
        for (std::size_t k = 0; k < s.buttons.size(); ++k) {
            // Choice numbers start at 1 because 0 means that nothing is chosen.
            const int n = static_cast<int>(k) + 1;
            tap(s.buttons[k]);
            step(3); // the image does not animate
            EXPECT_EQ(global(s.global), n);
            // From the second pass on, this also checks that the button tapped before has lost its
            // mark.
            EXPECT_EQ(shown_chosen(s.buttons), std::vector<int>{s.buttons[k]});
            EXPECT_EQ(mouseblock(s.buttons[k]), 0) << "each choice needs its own press";
        }
    }
}

TEST_F(choice_test, the_last_backdrop_tapped_is_the_choice) {
    enter(rm::select_background_training);
    tap(obj::select_bg(15));
    tap(obj::select_bg(3));
    step();
    EXPECT_EQ(global("background_selected"), 3);
    EXPECT_EQ(shown_chosen(backdrop_buttons()), std::vector<int>{obj::select_bg(3)});
    tap(obj::select_bg(3));
    EXPECT_EQ(global("background_selected"), 3) << "tapping the chosen one again changes nothing";
}

TEST_F(choice_test, a_press_dragged_from_one_fighter_to_another_chooses_nothing) {
    enter(rm::select_characters_mission);
    // Leaving the first button disarms it, and the second was never pressed, so the release finds
    // neither armed.
    run("press " + at(obj::select_orlemko) + "\nstep\nmove " + at(obj::select_ruvo) +
        "\nstep\nrelease\nstep");
    EXPECT_EQ(global("character_selected"), 0);
    EXPECT_TRUE(shown_chosen(fighter_buttons()).empty());
}

TEST_F(choice_test, going_back_to_the_fighter_choice_asks_for_a_fighter_again) {
    enter(rm::select_characters_training);
    tap(obj::select_drumelt);
    tap(obj::go_to_select_background_training);
    expect_fade(rm::select_characters_training, rm::select_background_training);
    step(9);
    tap(obj::back_to_select_characters_training);
    expect_fade(rm::select_background_training, rm::select_characters_training);
    step(9);
    // The fighter chosen was number 4. Returning through the back button opens the screen afresh
    // and clears it, so the arrow below refuses again.
    EXPECT_EQ(global("character_selected"), 0);
    EXPECT_TRUE(shown_chosen(fighter_buttons()).empty());
    tap(obj::go_to_select_background_training);
    EXPECT_FALSE(fading());
}

TEST_F(screens_test, a_second_tap_during_a_fade_reaches_no_button) {
    enter(rm::select_singleplayer);
    tap(obj::training);
    // These two frames, the two of the second tap and the four after it add up to eight, the frame
    // at whose end the first request changes the room.
    step(2);
    tap(obj::back_to_select_mode);
    step(4); // the change is due at the end of this frame
    EXPECT_EQ(w->room(), rm::select_characters_training);
    // Long enough for a second transition to show itself, had the back button taken the tap and
    // asked for one.
    step(20);
    EXPECT_EQ(w->room(), rm::select_characters_training);
}

} // namespace
