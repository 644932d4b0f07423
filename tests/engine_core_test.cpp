/*
 * Drives a world frame by frame and checks the order of its handlers along with timers, animation,
 * boxes, movement, rooms and input. Recorder instances append "tag:handler" lines to the vector
 * behind g_log, which the fixture points at its own events for the length of a test. A typical
 * test starts the world, creates instances, calls take() to drop the lines logged so far, runs
 * frames and compares what was logged since. Object and sprite numbers are registered in SetUp,
 * and some tests register a number again to put their own type or room in its place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/world.hpp"

using namespace engine;

namespace {

// Recorders are built by factories that know nothing of the fixture, so they reach the log through
// this global. While it is null, log() drops the line.
std::vector<std::string>* g_log = nullptr;
void log(const std::string& s) {
    if (g_log) g_log->push_back(s);
}

// Logs every handler it receives, tagged with its name.
struct recorder : instance {
    std::string tag = "?";
    // Hooks let a test act from inside a handler. They run after the handler's own line is logged,
    // so anything they cause is logged later.
    std::function<void(recorder&)> step_hook;
    std::function<void(recorder&, int)> timer_hook;
    void on_create() override { log(tag + ":create"); }
    void on_destroy() override { log(tag + ":destroy"); }
    void on_game_start() override { log(tag + ":game_start"); }
    void on_room_start() override { log(tag + ":room_start"); }
    void on_room_end() override { log(tag + ":room_end"); }
    void on_begin_step() override { log(tag + ":begin"); }
    void on_timer(int n) override {
        log(tag + ":timer" + std::to_string(n));
        if (timer_hook) timer_hook(*this, n);
    }
    void on_key_press(int c) override { log(tag + ":key_press" + std::to_string(c)); }
    void on_key_release(int c) override { log(tag + ":key_release" + std::to_string(c)); }
    void on_press() override { log(tag + ":press"); }
    void on_release() override { log(tag + ":release"); }
    void on_enter() override { log(tag + ":enter"); }
    void on_leave() override { log(tag + ":leave"); }
    void on_global_press() override { log(tag + ":global_press"); }
    void on_global_held() override { log(tag + ":global_held"); }
    void on_global_release() override { log(tag + ":global_release"); }
    void on_step() override {
        log(tag + ":step");
        if (step_hook) step_hook(*this);
    }
    // Logs the other party's object number, not its tag: "collision2" means a collision with
    // obj_b.
    void on_collision(int o, instance&) override { log(tag + ":collision" + std::to_string(o)); }
    void on_end_step() override { log(tag + ":end"); }
    void on_animation_end() override { log(tag + ":animation_end"); }
    void on_draw(canvas&) override { log(tag + ":draw"); }
    void on_draw_gui(canvas&) override { log(tag + ":gui"); }
    void on_draw_gui_end(canvas&) override { log(tag + ":gui_end"); }
};

constexpr int obj_a = 1, obj_b = 2, obj_solid = 3, obj_plain = 4;
constexpr int spr_box = 10, spr_anim = 11, spr_big = 12;

struct engine_test : ::testing::Test {
    world w;
    std::vector<std::string> events;

    void SetUp() override {
        g_log = &events;
        // The factory sets the tag before handing the instance over, because on_create runs inside
        // create and would otherwise log "?:create".
        w.add_object({obj_a, "thing_a", [] {
                          auto r = std::make_unique<recorder>();
                          r->tag = "a";
                          return r;
                      }});
        w.add_object({obj_b, "thing_b", [] {
                          auto r = std::make_unique<recorder>();
                          r->tag = "b";
                          return r;
                      }});
        // The sprite is named by number before it is registered below; that works because the
        // factory runs only when an instance is created.
        w.add_object({obj_solid, "block", [] {
                          auto i = std::make_unique<instance>();
                          i->solid = true;
                          i->sprite = spr_big;
                          return i;
                      }});
        w.add_object({obj_plain, "plain", [] { return std::make_unique<instance>(); }});
        // 20x40 box with its origin at the bottom centre
        w.assets().add_sprite({spr_box, "spr_box", "", 1, 20, 40, 10, 40, {0, 0, 19, 39}});
        // Five frames, so a frame position wraps at 5. The closing four numbers are inclusive
        // pixel edges: 0 to 9 spans ten pixels.
        w.assets().add_sprite({spr_anim, "spr_anim", "", 5, 10, 10, 0, 0, {0, 0, 9, 9}});
        w.assets().add_sprite({spr_big, "spr_big", "", 1, 200, 20, 0, 0, {0, 0, 199, 19}});
        // Rooms 0 to 2 start out empty; a test that needs contents adds a room with the same
        // number again.
        for (int n = 0; n < 3; ++n) {
            room_type r;
            r.number = n;
            r.name = "room" + std::to_string(n);
            w.add_room(r);
        }
    }
    void TearDown() override { g_log = nullptr; }

    // Returns the lines logged since the last call and empties the log, so each check covers just
    // its own stretch.
    std::vector<std::string> take() {
        auto out = events;
        events.clear();
        return out;
    }
    // Keeps one instance's lines and strips the tag: with tag "a", "a:step" becomes "step".
    // Including the colon in the match keeps a longer tag with the same start from slipping in.
    static std::vector<std::string> only(const std::vector<std::string>& v, const std::string& tag) {
        std::vector<std::string> out;
        for (const auto& s : v)
            if (s.rfind(tag + ":", 0) == 0) out.push_back(s.substr(tag.size() + 1));
        return out;
    }
};

TEST_F(engine_test, rooms_are_found_by_number_and_name_with_their_size_and_speed) {
    w.start();
    EXPECT_EQ(w.room(), 0);
    EXPECT_EQ(w.room_number("room2"), 2);
    EXPECT_EQ(w.room_number("nowhere"), -1);
    // SetUp gave the rooms only a number and a name, so size and speed here are the defaults of
    // room_type.
    EXPECT_EQ(w.room_width(), 1280);
    EXPECT_EQ(w.room_height(), 720);
    EXPECT_EQ(w.room_info().speed, 30);
    EXPECT_EQ(w.layers().size(), 8u);
}

TEST_F(engine_test, creation_runs_at_once_and_removal_waits_for_the_frame_end) {
    w.start();
    auto* a = w.create(obj_a, 5, 6);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"a:create"});
    EXPECT_EQ(a->object_name(), "thing_a");
    EXPECT_TRUE(w.exists(obj_a));
    EXPECT_EQ(w.find(obj_a), a);
    w.create(obj_a, 0, 0);
    EXPECT_EQ(w.all(obj_a).size(), 2u);
    // The destroy handler runs inside this call and lookups skip the instance from now on, but its
    // storage stays until run_frame. The pointer may be compared until then and must not be
    // followed afterwards.
    w.destroy(a);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:create", "a:destroy"}));
    EXPECT_EQ(w.count(obj_a), 1);
    EXPECT_NE(w.find(obj_a), a);
    EXPECT_EQ(w.instances().size(), 2u); // still held until the frame ends
    w.run_frame();
    EXPECT_EQ(w.instances().size(), 1u);
    // An object number that was not registered yields null rather than an instance.
    EXPECT_EQ(w.create(999, 0, 0), nullptr);
}

TEST_F(engine_test, each_handler_kind_runs_for_all_instances_before_the_next_in_frame_order) {
    w.start();
    auto* a = w.create(obj_a, 0, 0);
    auto* b = w.create(obj_b, 0, 0);
    // Both instances stand at (0, 0) with a 10x10 box, so they overlap each other and both lie
    // under the pointer at (5, 5).
    a->sprite = b->sprite = spr_anim;
    // The default speed of 1 takes 4.5 to 5.5, past the five frames, so the animation ends within
    // this one frame.
    a->frame = b->frame = 4.5;
    // Only a lists the other object, which is why the expected log has a single collision line.
    a->collides_with = {obj_b};
    a->timers[2] = 1;
    b->timers[0] = 1;
    // After the kind come the key code, the finger number and the x and y position.
    w.input().queue({input_event::kind::key_down, 74, 0, 0, 0});
    w.input().queue({input_event::kind::pointer_down, 0, 0, 5, 5});
    take();
    w.run_frame();
    const std::vector<std::string> expected = {
        "a:begin",         "b:begin",         "a:timer2",       "b:timer0",
        "a:key_press74",   "b:key_press74",   "a:press",        "b:press",
        "a:enter",         "b:enter",         "a:global_press", "b:global_press",
        "a:global_held",   "b:global_held",   "a:step",         "b:step",
        "a:collision2",    "a:end",           "b:end",          "a:animation_end",
        "b:animation_end", "a:draw",          "b:draw",         "a:gui",
        "b:gui",           "a:gui_end",       "b:gui_end"};
    EXPECT_EQ(take(), expected);
}

TEST_F(engine_test, timers_run_n_frames_later_and_restart_when_set_again) {
    w.start();
    auto* a = static_cast<recorder*>(w.create(obj_a, 0, 0));
    a->timers[3] = 3;
    std::vector<long> fired;
    // Packs timer and frame into one number: 3004 is timer 3 firing at frame 4.
    a->timer_hook = [&](recorder&, int n) { fired.push_back(n * 1000 + w.frame()); };
    w.run_frame(); // frame 1
    a->timers[3] = 3; // restart: now runs at frame 4
    // These are frames 2 to 6, so a timer still running on its first setting would show up as
    // 3003, and a repeat would add an entry.
    for (int k = 0; k < 5; ++k) w.run_frame();
    EXPECT_EQ(fired, std::vector<long>{3004});
    // A timer that has fired rests at -1 and stays idle until it is set again.
    EXPECT_EQ(a->timers[3], -1);
}

TEST_F(engine_test, timers_of_one_instance_run_in_the_order_its_object_lists_them) {
    w.start();
    auto* a = w.create(obj_a, 0, 0);
    // All six timers fall due in the same frame, so nothing but this list decides their order.
    a->timer_order = {5, 4, 3, 2, 1, 0};
    for (int t = 0; t < 6; ++t) a->timers[t] = 1;
    take();
    w.run_frame();
    auto got = only(take(), "a");
    std::vector<std::string> timers;
    for (auto& s : got)
        if (s.rfind("timer", 0) == 0) timers.push_back(s);
    EXPECT_EQ(timers, (std::vector<std::string>{"timer5", "timer4", "timer3", "timer2", "timer1",
                                                "timer0"}));
}

TEST_F(engine_test, frame_position_grows_wraps_keeping_its_fraction_and_ends_the_animation) {
    w.start();
    auto* a = w.create(obj_a, 0, 0);
    EXPECT_EQ(a->frame_speed, 1); // default speed
    a->sprite = spr_anim;         // 5 frames
    a->frame_speed = 0.4;
    for (int k = 0; k < 10; ++k) w.run_frame();
    EXPECT_TRUE(frame_eq(a->frame, 4)); // ten steps of 0.4 are 4
    // 0.4 has no exact binary form, so this asks for more than the tolerant check above: the
    // position must be 4 itself, not a sum that lies just beside it.
    EXPECT_EQ(a->frame, 4.0);
    take();
    for (int k = 0; k < 3; ++k) w.run_frame(); // 4.4, 4.8, 5.2 -> wraps to 0.2
    // 5.2 less the five frames leaves 0.2; resetting to 0 would lose the fraction and make the
    // animation drift.
    EXPECT_NEAR(a->frame, 0.2, 1e-9);
    auto ends = only(take(), "a");
    EXPECT_EQ(std::count(ends.begin(), ends.end(), "animation_end"), 1);
    a->sprite = spr_box; // setting the sprite keeps the position
    EXPECT_NEAR(a->frame, 0.2, 1e-9);
}

TEST_F(engine_test, a_whole_frame_count_wraps_exactly_to_zero) {
    w.start();
    auto* a = w.create(obj_a, 0, 0);
    a->sprite = spr_anim;
    a->frame_speed = 0.5;
    // Ten steps of 0.5 reach 5 exactly, which is already one past the last valid position and must
    // read as 0. 0.5 is exact in binary, so strict equality is fair.
    for (int k = 0; k < 10; ++k) w.run_frame();
    EXPECT_EQ(a->frame, 0.0);
}

TEST_F(engine_test, a_frame_position_set_far_away_wraps_at_once_instead_of_hanging) {
    w.start();
    auto* a = w.create(obj_a, 0, 0);
    a->sprite = spr_anim; // 5 frames
    // At 1e300 taking away 5 leaves a double unchanged, so wrapping by repeated subtraction would
    // never finish. The rows cover both signs, ordinary values several cycles away, and a huge
    // speed.
    struct row {
        double frame, speed;
    } rows[] = {{1e300, 0.4}, {-1e300, 0.4}, {23.5, 0.5}, {-7.5, 0.5}, {2, 1e300}};
    for (const auto& r : rows) {
        a->frame = r.frame;
        a->frame_speed = r.speed;
        take();
        w.run_frame();
        EXPECT_GE(a->frame, 0) << r.frame;
        EXPECT_LT(a->frame, 5) << r.frame;
        auto got = only(take(), "a");
        // One frame reports the end once, however many cycles the position skipped and in
        // whichever direction it left the range.
        EXPECT_EQ(std::count(got.begin(), got.end(), "animation_end"), 1) << r.frame;
    }
    a->frame = 23.5;
    a->frame_speed = 0.5;
    w.run_frame();
    EXPECT_EQ(a->frame, 4); // 24 wraps to 4, keeping its place in the cycle
}

TEST_F(engine_test, facing_left_mirrors_the_box_about_the_origin) {
    w.start();
    auto* i = w.create(obj_plain, 100, 200);
    i->sprite = spr_box; // origin (10, 40), 20x40
    box b = i->bbox();
    // The left edge is x less the origin, 100 - 10, and the right edge lies the full width of 20
    // further on.
    EXPECT_EQ(b.left, 90);
    EXPECT_EQ(b.right, 110);
    EXPECT_EQ(b.top, 160);
    EXPECT_EQ(b.bottom, 200);
    // The first sprite's origin is in its middle, where mirroring changes nothing. With the origin
    // at 5 the box would be 95 to 115 facing right; mirrored about x = 100 it is 85 to 105.
    w.assets().add_sprite({20, "spr_offset", "", 1, 20, 40, 5, 40, {0, 0, 19, 39}});
    i->sprite = 20;
    i->facing = -1;
    b = i->bbox();
    EXPECT_EQ(b.left, 85);
    EXPECT_EQ(b.right, 105);
}

TEST_F(engine_test, gravity_is_added_before_the_move_and_a_solid_refuses_it) {
    w.start();
    auto* floor = w.create(obj_solid, 0, 300); // top at 300
    auto* a = static_cast<recorder*>(w.create(obj_a, 50, 290));
    a->sprite = spr_box; // feet at y
    a->collides_with = {obj_solid};
    a->gravity = 1.5;
    w.run_frame();
    // Gravity goes into the speed first, so the very first frame already moves by 1.5, from 290 to
    // 291.5.
    EXPECT_EQ(a->vspeed, 1.5);
    EXPECT_EQ(a->y, 291.5);
    a->vspeed = 10; // next: 11.5, would cross the floor
    take();
    w.run_frame();
    // The move would end at 291.5 + 11.5 = 303, inside the floor. It is refused whole instead of
    // being cut short at 300, and the speed is kept, so landing is left to the collision handler.
    EXPECT_EQ(a->y, 291.5);
    EXPECT_EQ(a->vspeed, 11.5);
    auto got = only(take(), "a");
    EXPECT_NE(std::find(got.begin(), got.end(), "collision3"), got.end());
    // The feet would be at 300.5 here, half a pixel into the floor, and at exactly 300 in the next
    // check, where edges only touch.
    EXPECT_TRUE(w.place_meeting_solid(*a, a->x, a->y + 9));
    EXPECT_FALSE(w.place_meeting_solid(*a, a->x, a->y + 8.5));
    // 100 is an upper limit: the instance travels just the 8.5 that bring it flush with the floor.
    w.move_contact_solid(*a, 100);
    EXPECT_EQ(a->y, 300);
    EXPECT_FALSE(w.overlapping(*a, *floor)); // touching is not overlapping
    EXPECT_EQ(w.gap(*a, *floor), 0);
}

TEST_F(engine_test, gap_and_point_queries_use_the_boxes) {
    w.start();
    auto* a = w.create(obj_plain, 100, 100);
    auto* b = w.create(obj_plain, 131, 100);
    a->sprite = b->sprite = spr_box;
    EXPECT_EQ(w.gap(*a, *b), 11); // boxes 90..110 and 121..141
    // The box is now 111 to 131, one pixel clear of the other's edge at 110; at 115 below it
    // overlaps, and the gap is 0 rather than negative.
    b->x = 121;
    EXPECT_EQ(w.gap(*a, *b), 1);
    b->x = 115;
    EXPECT_EQ(w.gap(*a, *b), 0);
    EXPECT_TRUE(w.overlapping(*a, *b));
    EXPECT_TRUE(w.place_meeting(*a, a->x, a->y, obj_plain));
    // x = 107 lies in both 90 to 110 and 105 to 125, while 92 lies in the first alone.
    EXPECT_EQ(w.instances_at_point(107, 90).size(), 2u);
    EXPECT_EQ(w.instances_at_point(92, 90).size(), 1u);
    EXPECT_TRUE(w.instances_at_point(92, 100).empty()); // bottom edge is outside
}

TEST_F(engine_test, a_room_change_asked_for_in_a_frame_happens_at_its_end) {
    w.start();
    auto* keep = w.create(obj_a, 0, 0);
    keep->persistent = true;
    w.create(obj_b, 0, 0);
    auto* a = static_cast<recorder*>(keep);
    a->step_hook = [&](recorder&) {
        // The persistent instance keeps its hook in the new room, so the frame test limits it to a
        // single request.
        if (w.frame() == 1) w.goto_room(2);
    };
    take();
    w.run_frame();
    EXPECT_EQ(w.room(), 2);
    auto got = take();
    // the frame ran to its end in the old room; then the old room ended
    auto pos = [&](const std::string& s) { return std::find(got.begin(), got.end(), s) - got.begin(); };
    EXPECT_LT(pos("b:gui_end"), pos("a:room_end"));
    EXPECT_LT(pos("a:room_end"), pos("a:room_start"));
    EXPECT_EQ(w.find(obj_b), nullptr);
    EXPECT_EQ(w.find(obj_a), keep);
    // Leaving a room drops instances that are not persistent without running on_destroy, so
    // clean-up that must happen at a room change cannot rely on that handler alone.
    EXPECT_EQ(std::count(got.begin(), got.end(), "b:destroy"), 0);
}

TEST_F(engine_test, a_room_creates_its_contents_in_order_before_any_room_start) {
    room_type r;
    r.number = 1;
    r.name = "room1";
    r.contents = {{obj_a, 1, 2}, {obj_b, 3, 4}};
    // Takes the place of the empty room 1 from SetUp.
    w.add_room(r);
    w.start();
    take();
    // Changes room during the call, without waiting for a frame to end. Room 0 was empty, so no
    // room_end lines come first.
    w.change_room_now(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:create", "b:create", "a:room_start",
                                                "b:room_start"}));
    EXPECT_EQ(w.find(obj_b)->x, 3);
}

TEST_F(engine_test, restart_goes_back_to_room_zero_with_a_game_start_at_the_frame_end) {
    room_type r0;
    r0.number = 0;
    r0.name = "room0";
    r0.contents = {{obj_a, 0, 0}};
    // Must come before start(), which enters room 0 and creates its contents.
    w.add_room(r0);
    w.start();
    EXPECT_EQ(only(take(), "a"), (std::vector<std::string>{"create", "game_start", "room_start"}));
    w.change_room_now(2);
    auto* b = w.create(obj_b, 0, 0);
    b->persistent = true;
    w.restart();
    // restart() only files a request; room 2 stays current until run_frame completes.
    EXPECT_EQ(w.room(), 2);
    take();
    w.run_frame();
    EXPECT_EQ(w.room(), 0);
    EXPECT_EQ(w.find(obj_b), nullptr); // restart removes persistent instances too
    auto got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), "a:game_start"), got.end());
}

TEST_F(engine_test, virtual_keys_answer_any_finger_and_combine_with_the_keyboard) {
    w.start();
    w.input().add_virtual_key({990, 600, 1090, 700}, 74);
    // latch() turns the queued events into one frame's key and pointer state without running a
    // world frame. Calling it with no events lets "pressed" lapse while "down" remains.
    auto frame = [&](std::vector<input_event> ev) {
        for (auto& e : ev) w.input().queue(e);
        w.input().latch();
    };
    using k = input_event::kind;
    // Finger 0 lands outside the key's rectangle and finger 1 inside it, so the key must answer a
    // finger other than the primary one.
    frame({{k::pointer_down, 0, 0, 100, 100}, {k::pointer_down, 0, 1, 1000, 650}});
    EXPECT_TRUE(w.input().key_pressed(74));
    EXPECT_TRUE(w.input().key_down(74));
    frame({});
    EXPECT_FALSE(w.input().key_pressed(74));
    EXPECT_TRUE(w.input().key_down(74));
    frame({{k::key_down, 74, 0, 0, 0}}); // the keyboard while the finger holds it: no second press
    EXPECT_FALSE(w.input().key_pressed(74));
    // The key counts as down while either source holds it, so lifting the finger alone does not
    // let it go; the release comes when the keyboard key goes up too.
    frame({{k::pointer_up, 0, 1, 1000, 650}});
    EXPECT_TRUE(w.input().key_down(74)); // still held on the keyboard
    frame({{k::key_up, 74, 0, 0, 0}});
    EXPECT_TRUE(w.input().key_released(74));
    EXPECT_FALSE(w.input().key_down(74));
    // a tap within one frame still presses once
    frame({{k::pointer_down, 0, 2, 1010, 610}, {k::pointer_up, 0, 2, 1010, 610}});
    EXPECT_TRUE(w.input().key_pressed(74));
    EXPECT_TRUE(w.input().pointer(0).down); // finger 0 untouched throughout
}

TEST_F(engine_test, pointer_handlers_reach_every_instance_under_the_primary_pointer) {
    w.start();
    auto* a = w.create(obj_a, 100, 100);
    auto* b = w.create(obj_b, 105, 100);
    a->sprite = b->sprite = spr_box;
    using k = input_event::kind;
    take();
    // The boxes span 90 to 110 and 95 to 115, so x = 100 is inside both; a press goes to both
    // instances, not just the topmost.
    w.input().queue({k::pointer_down, 0, 0, 100, 90});
    w.run_frame();
    auto got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), "a:press"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "b:press"), got.end());
    // x = 50 is outside a's box while the finger stays down: a gets leave, and the global held
    // handler runs on regardless of position.
    w.input().queue({k::pointer_move, 0, 0, 50, 90});
    w.run_frame();
    got = take();
    EXPECT_NE(std::find(got.begin(), got.end(), "a:leave"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "a:global_held"), got.end());
    w.input().queue({k::pointer_up, 0, 0, 50, 90});
    w.run_frame();
    got = take();
    EXPECT_EQ(std::find(got.begin(), got.end(), "a:release"), got.end()); // released elsewhere
    EXPECT_NE(std::find(got.begin(), got.end(), "a:global_release"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "a:global_held"), got.end());
    // a second finger is not the primary pointer
    w.input().queue({k::pointer_down, 0, 1, 100, 90});
    w.run_frame();
    got = take();
    EXPECT_EQ(std::find(got.begin(), got.end(), "a:press"), got.end());
}

TEST_F(engine_test, clearing_input_hides_this_frames_keys_and_pointer) {
    w.start();
    auto* a = static_cast<recorder*>(w.create(obj_a, 0, 0));
    struct clearer : instance {
        // Begin step runs for all instances before the key and pointer handlers, so clearing here
        // silences them within the same frame.
        void on_begin_step() override { w().input().clear(); }
    };
    // Replaces the fixture's plain object, so the create below makes a clearer. It is created
    // after a, yet a's handlers are silenced as well.
    w.add_object({obj_plain, "clearer", [] { return std::make_unique<clearer>(); }});
    w.create(obj_plain, 0, 0);
    (void)a;
    take();
    w.input().queue({input_event::kind::key_down, 75, 0, 0, 0});
    w.input().queue({input_event::kind::pointer_down, 0, 0, 5, 5});
    w.run_frame();
    auto got = take();
    EXPECT_EQ(std::find(got.begin(), got.end(), "a:key_press75"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "a:global_press"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "a:global_held"), got.end());
}

TEST_F(engine_test, sounds_are_recorded_once_each_with_their_priority) {
    w.assets().add_sound({7, "sfx_test", "x.wav"});
    w.start();
    w.play_sound(7, 10);
    // Playing adds a record that take_sounds hands over once; the second call below finds none.
    // The loop flag is off as it was not asked for.
    auto s = w.take_sounds();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].name, "sfx_test");
    EXPECT_EQ(s[0].priority, 10);
    EXPECT_FALSE(s[0].loop);
    EXPECT_TRUE(w.take_sounds().empty());
}

TEST_F(engine_test, the_os_family_defaults_to_the_desktop_and_parses_its_names) {
    EXPECT_EQ(w.os(), os_family::windows);
    // A round trip through name and parser for all four families catches a name that one side
    // spells differently.
    for (auto f : {os_family::windows, os_family::ios, os_family::android, os_family::other})
        EXPECT_EQ(parse_os(os_name(f)), f);
    EXPECT_FALSE(parse_os("amiga").has_value());
}

TEST_F(engine_test, change_object_keeps_the_place_and_runs_the_new_creation) {
    w.start();
    auto* a = w.create(obj_a, 40, 50);
    w.create(obj_b, 0, 0);
    take();
    auto* c = w.change_object(a, obj_b);
    ASSERT_NE(c, nullptr);
    // Only the new creation is logged: the replaced instance goes without its on_destroy.
    EXPECT_EQ(take(), std::vector<std::string>{"b:create"});
    EXPECT_EQ(c->x, 40);
    // The other obj_b was created earlier than c, so c can be first only by taking over a's
    // position in the order.
    EXPECT_EQ(w.all(obj_b).front(), c); // in the old instance's place
    EXPECT_FALSE(w.exists(obj_a));
}

} // namespace
