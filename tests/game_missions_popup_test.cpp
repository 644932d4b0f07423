// The missions popup on the single-player screen: opening it, choosing a mission (its star
// display and the arrow on), swapping the choice, and closing it by a release outside it.
#include <string>
#include <vector>

#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "support/game_fixture.hpp"

namespace {

using engine::real;

// Entry n - 1 belongs to mission n in this table and the next, so both must keep the same order.
constexpr int mission_buttons[4] = {obj::mission1, obj::mission2, obj::mission3, obj::mission4};
constexpr int star_displays[4] = {obj::mission1_stars, obj::mission2_stars, obj::mission3_stars,
                                  obj::mission4_stars};
constexpr int arrow = obj::go_to_select_character_missions;

class popup_test : public test::game_fixture {
  protected:
    // The tests start on the single-player screen with the popup closed. Each direct room change
    // in this fixture is followed by closing the ad card, including where a test enters the room
    // again.
    void SetUp() override {
        game_fixture::SetUp();
        w->change_room_now(rm::select_singleplayer);
        w->ads().close_card();
    }
    std::string at(int object) const {
        const engine::instance* i = find(object);
        EXPECT_NE(i, nullptr) << "no instance of object " << object;
        // A missing object has already failed the check above. The point outside the screen keeps
        // the script text well formed and avoids using a null instance.
        if (!i) return "-100 -100";
        const engine::box b = i->bbox();
        return std::to_string((b.left + b.right) / 2) + " " +
               std::to_string((b.top + b.bottom) / 2);
    }
    // Takes two steps, one with the pointer down and one after its release. Tests that count steps
    // after a tap have to allow for them.
    void tap_at(const std::string& point) { run("press " + point + "\nstep\nrelease\nstep"); }
    void tap(int object) { tap_at(at(object)); }
    void open() {
        tap(obj::missions);
        // A fatal check leaves only this helper, not the test that called it, so the test's later
        // checks still run.
        ASSERT_TRUE(popup()) << "the popup did not open";
    }
    bool popup() const { return w->exists(obj::mission_background); }
    // Sums over all four kinds of display, so a leftover from an earlier choice shows up as a
    // count of 2.
    int displays() const {
        int k = 0;
        for (int o : star_displays)
            k += w->count(o);
        return k;
    }
    // The transition object exists while a change of room is under way, before the room itself
    // changes.
    bool fading() const { return w->exists(obj::transition); }
    // A release well outside the panel and clear of every control.
    static constexpr const char* outside = "1262 12";
};

TEST_F(popup_test, the_missions_button_opens_the_popup_with_no_mission_chosen) {
    open();
    const engine::instance* panel = find(obj::mission_background);
    EXPECT_EQ(panel->x, 640);
    EXPECT_EQ(panel->y, 360);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        ASSERT_EQ(w->count(mission_buttons[n - 1]), 1);
        EXPECT_EQ(find(mission_buttons[n - 1])->x, 132);
        // The buttons stand 90 apart: 210, 300, 390 and 480 for missions 1 to 4.
        EXPECT_EQ(find(mission_buttons[n - 1])->y, 210 + 90 * (n - 1));
        EXPECT_EQ(find(mission_buttons[n - 1])->frame, 0);
    }
    EXPECT_EQ(global("mission_selected"), 0);
    EXPECT_EQ(global("stars_object"), 0);
    EXPECT_EQ(displays(), 0);
    EXPECT_FALSE(w->exists(arrow));
    // The tap has already ended, so these steps check that the popup does not react late to that
    // same release.
    step(5);
    EXPECT_TRUE(popup()) << "the release that opened it must not close it";
}

TEST_F(popup_test, with_the_popup_open_the_screen_buttons_do_nothing) {
    open();
    // Both buttons lie under the open popup. Tapping the missions button again must not create a
    // second panel, and training must not start a room change.
    for (int control : {obj::missions, obj::training}) {
        SCOPED_TRACE(control);
        tap(control);
        EXPECT_FALSE(fading());
        EXPECT_EQ(w->count(obj::mission_background), 1);
    }
    // Its release lies outside the panel: the back button refuses and the popup closes.
    tap(obj::back_to_select_mode);
    EXPECT_FALSE(fading());
    EXPECT_FALSE(popup());
}

// Mission k is given the rating k - 1, so the four ratings 0 to 3 all differ and a display reading
// the wrong mission shows the wrong frame. Mission 3, for example, must show frame 2.
TEST_F(popup_test, a_chosen_mission_shows_its_stored_rating_and_the_arrow) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("mission " + std::to_string(n));
        w->change_room_now(rm::select_singleplayer);
        // The ratings as the save file gave them when the screen opened.
        for (int k = 1; k <= 4; ++k)
            global("mission" + std::to_string(k)) = k - 1;
        w->ads().close_card();
        open();
        tap(mission_buttons[n - 1]);
        // The extra steps would reveal a display that animates away from its rating.
        step(3);
        const engine::instance* stars = find(star_displays[n - 1]);
        ASSERT_NE(stars, nullptr);
        EXPECT_EQ(displays(), 1);
        EXPECT_EQ(stars->x, 840);
        EXPECT_EQ(stars->y, 325);
        EXPECT_TRUE(engine::frame_eq(stars->frame, n - 1)) << "frame " << stars->frame;
        ASSERT_EQ(w->count(arrow), 1);
        EXPECT_EQ(find(arrow)->x, 1080);
        EXPECT_EQ(find(arrow)->y, 580);
        EXPECT_EQ(find(arrow)->alpha, 0.5);
        EXPECT_EQ(global("mission_selected"), n);
        // The global holds the object number of the display shown, 137 to 140 for missions 1 to 4.
        // The swap test below expects the same value by name for mission 4.
        EXPECT_EQ(global("stars_object"), 136 + n);
        // Frame 1 marks the chosen button, and the other three must stay at frame 0.
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(find(mission_buttons[k - 1])->frame, k == n ? 1 : 0) << "button " << k;
    }
}

TEST_F(popup_test, choosing_another_mission_swaps_the_display_and_keeps_the_arrow) {
    global("mission1") = 3;
    global("mission4") = 2;
    open();
    tap(obj::mission1);
    // The id is kept to prove that the same arrow instance survives the swap; a destroyed and
    // recreated arrow would also give a count of 1.
    const int arrow_id = find(arrow)->id();
    tap(obj::mission4);
    step(2);
    EXPECT_EQ(displays(), 1);
    ASSERT_TRUE(w->exists(obj::mission4_stars));
    EXPECT_EQ(find(obj::mission4_stars)->x, 840);
    EXPECT_TRUE(engine::frame_eq(find(obj::mission4_stars)->frame, 2));
    ASSERT_EQ(w->count(arrow), 1);
    EXPECT_EQ(find(arrow)->id(), arrow_id);
    EXPECT_EQ(global("mission_selected"), 4);
    EXPECT_EQ(global("stars_object"), obj::mission4_stars);
    // Choosing the same mission twice must neither remove its display nor add another.
    tap(obj::mission4);
    EXPECT_EQ(displays(), 1) << "the chosen mission again";
    EXPECT_TRUE(engine::frame_eq(find(obj::mission4_stars)->frame, 2));
}

TEST_F(popup_test, a_release_on_the_popup_or_anything_on_it_never_closes_it) {
    global("mission2") = 1;
    open();
    tap(obj::mission2);
    // The points are worked out before any tap, while the objects they refer to still exist.
    // Tapping the mission buttons in turn moves the choice to mission 4, whose display then
    // occupies the spot recorded for mission 2's.
    std::vector<std::pair<std::string, std::string>> points;
    for (int o : mission_buttons)
        points.push_back({"mission button", at(o)});
    points.push_back({"star display", at(obj::mission2_stars)});
    points.push_back({"panel corner", "85 75"});
    points.push_back({"panel, bottom right", "1195 645"});
    points.push_back({"arrow", at(arrow)}); // last: it leaves the screen
    for (const auto& [what, point] : points) {
        SCOPED_TRACE(what);
        tap_at(point);
        // This holds for the arrow too: its tap takes two steps, and the room changes only later.
        EXPECT_TRUE(popup());
        EXPECT_NE(global("mission_selected"), 0);
        EXPECT_EQ(displays(), 1);
    }
    EXPECT_TRUE(fading()) << "the arrow goes on";
}

TEST_F(popup_test, a_release_outside_closes_it_and_forgets_the_choice) {
    global("mission3") = 3;
    open();
    tap(obj::mission3);
    // One release outside removes the panel, buttons, display and arrow, and returns both globals
    // to 0.
    tap_at(outside);
    EXPECT_FALSE(popup());
    for (int o : mission_buttons)
        EXPECT_FALSE(w->exists(o));
    EXPECT_EQ(displays(), 0);
    EXPECT_FALSE(w->exists(arrow));
    EXPECT_EQ(global("mission_selected"), 0);
    EXPECT_EQ(global("stars_object"), 0);
    // Opening again would expose a choice that was remembered somewhere other than in the globals.
    open();
    EXPECT_EQ(displays(), 0) << "it opens again with nothing chosen";
    EXPECT_FALSE(w->exists(arrow));
}

// A press arms a button, and the flag stays set when the pointer leaves or is released elsewhere.
// A release chooses the button beneath it if that button is armed, wherever the press began.
TEST_F(popup_test, mission_buttons_stay_armed_once_pressed) {
    open();
    // Pressed, then dragged off and released on the panel: armed still, nothing chosen.
    run("press " + at(obj::mission1) + "\nstep\nmove 900 500\nstep\nrelease\nstep");
    EXPECT_EQ(global("mission_selected"), 0);
    EXPECT_EQ(*find(obj::mission1)->find_var("mouseblock"), 1);
    // A press on mission 2 released on mission 1 chooses mission 1, which is armed.
    run("press " + at(obj::mission2) + "\nstep\nmove " + at(obj::mission1) +
        "\nstep\nrelease\nstep");
    // Mission 1 was armed by the first drag, so it is chosen although this press began on mission
    // 2.
    EXPECT_EQ(global("mission_selected"), 1);
    // Mission 3 was never pressed: a release on it chooses nothing.
    run("press " + at(obj::mission1) + "\nstep\nmove " + at(obj::mission3) +
        "\nstep\nrelease\nstep");
    // The release lands on the panel, so the popup stays open and the earlier choice of mission 1
    // remains.
    EXPECT_EQ(global("mission_selected"), 1);
}

TEST_F(popup_test, the_arrow_leads_to_the_missions_fighter_choice_keeping_the_mission) {
    open();
    tap(obj::mission2);
    tap(arrow);
    ASSERT_TRUE(fading());
    // Seven steps after the tap the old room must still be current, and the eighth brings the new
    // one. This pins the length of the transition exactly.
    step(7);
    EXPECT_EQ(w->room(), rm::select_singleplayer);
    step(1);
    EXPECT_EQ(w->room(), rm::select_characters_mission);
    // Unlike closing the popup, leaving by the arrow must not reset the choice.
    EXPECT_EQ(global("mission_selected"), 2);
}

TEST_F(popup_test, the_android_back_key_goes_back_even_with_the_popup_open) {
    // The platform is set before the room is entered again, so anything the room decides on entry
    // already sees Android.
    w->set_os(engine::os_family::android);
    w->change_room_now(rm::select_singleplayer);
    w->ads().close_card();
    open();
    // The key is held for one step, which must be enough to start the transition. Its release is
    // not followed by a step of its own; the eight steps below come next.
    run("key down BACK\nstep\nkey up BACK");
    ASSERT_TRUE(fading());
    step(8);
    EXPECT_EQ(w->room(), rm::select_mode);
}

} // namespace
