/*
 * Turns taps into room changes: a base rule follows press, slide and release, and three kinds of
 * button built on it fade to another room or open the missions popup. A press arms the button
 * through mouseblock; a release on an armed button asks may_act() and then calls act(). In
 * on_create each kind looks up its own object number in a constant table, so one class serves many
 * objects. The same tables drive register_buttons, so a new row both registers a button and
 * configures it.
 */
#include "engine/canvas.hpp"
#include "engine/world.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sprites.hpp"
#include "game/game.hpp"
#include "game/screens/screens.hpp"
#include "game/shell/transition.hpp"

namespace game {

namespace {

// Rooms are numbered from 0 up, so -1 can never be a real target; act() tests for it before it
// would fade.
constexpr int opens_popup = -1;

struct art_entry {
    int object;
    const char* name;
    int normal, pressed;
    int target;
    bool popup_blocks; // refused while the missions popup is open
};

constexpr art_entry art_buttons[] = {
    {obj::play, "play", assets::spr_play, assets::spr_play_pressed, rm::select_mode, false},
    {obj::upgrades, "upgrades", assets::spr_upgrades, assets::spr_upgrades_pressed, rm::upgrades,
     false},
    {obj::about, "about", assets::spr_about, assets::spr_about_pressed, rm::about, false},
    {obj::store, "store", assets::spr_store, assets::spr_store_pressed, rm::store, false},
    {obj::singleplayer, "singleplayer", assets::spr_singleplayer, assets::spr_singleplayer_pressed,
     rm::select_singleplayer, false},
    {obj::training, "training", assets::spr_training, assets::spr_training_pressed,
     rm::select_characters_training, true},
    {obj::missions, "missions", assets::spr_missions, assets::spr_missions_pressed, opens_popup,
     true},
};

struct back_entry {
    int object;
    const char* name;
    int target;
    bool popup_blocks_tap; // the back key goes back even with the popup open
};

constexpr back_entry back_buttons[] = {
    {obj::back_to_menu, "back_to_menu", rm::menu, false},
    {obj::back_to_upgrades, "back_to_upgrades", rm::upgrades, false},
    {obj::back_to_select_mode, "back_to_select_mode", rm::select_mode, true},
    {obj::back_to_select_singleplayer, "back_to_select_singleplayer", rm::select_singleplayer,
     false},
    {obj::back_to_select_characters_training, "back_to_select_characters_training",
     rm::select_characters_training, false},
    {obj::back_to_select_characters_missions, "back_to_select_characters_missions",
     rm::select_characters_mission, false},
};

struct arrow_entry {
    int object;
    const char* name;
    int target;
    // Name of the global that must be above 0 before the arrow acts; nullptr asks for nothing. The
    // choice buttons store numbers from 1, so 0 or an unset global means nothing is chosen yet.
    const char* needs;
};

constexpr arrow_entry arrows[] = {
    {obj::go_to_select_background_training, "go_to_select_background_training",
     rm::select_background_training, "character_selected"},
    {obj::go_to_select_background_missions, "go_to_select_background_missions",
     rm::select_background_missions, "character_selected"},
    {obj::go_to_select_character_missions, "go_to_select_character_missions",
     rm::select_characters_mission, nullptr},
    {obj::go_to_training, "go_to_training", rm::fight_training, "background_selected"},
    {obj::go_to_fight, "go_to_fight", rm::fight_missions, "background_selected"},
};

// Finds the row by a linear search over the table; callers must handle nullptr for an object that
// has no row.
template <class Table> const auto* entry_of(const Table& table, int object) {
    for (const auto& e : table)
        if (e.object == object) return &e;
    // The cast gives this return the same pointer type as the one in the loop; a bare nullptr
    // would break the deduction of the return type.
    return static_cast<decltype(&table[0])>(nullptr);
}

// The panel instance itself is the open state, so there is no flag to keep in step when the popup
// closes.
bool popup_open(const engine::world& w) {
    return w.exists(obj::mission_background);
}

} // namespace

// --- the tap rule ---

tap_button::tap_button() {
    var("mouseblock", mouseblock);
}

void tap_button::on_create() {
    mouseblock = 0;
    depth = button_depth;
}

// A negative image means the button has no such picture, and its sprite, frame and speed stay as
// they are.
void tap_button::show(int image) {
    if (image < 0) return;
    sprite = image;
    frame = 0;
    frame_speed = 1;
}

void tap_button::on_press() {
    show(pressed_image);
    mouseblock = 1;
}

// Entering only changes the picture and does not arm: a pointer that slides on from elsewhere and
// lets go here triggers nothing.
void tap_button::on_enter() {
    show(pressed_image);
}

void tap_button::on_leave() {
    show(normal_image);
    // Without leave_disarms the arm outlives the leaving, so a press that slides off and back
    // still counts.
    if (leave_disarms) mouseblock = 0;
}

void tap_button::on_release() {
    show(normal_image);
    // The normal picture is already back by now, so a refused tap does not leave the button
    // looking pressed. A refusal also leaves mouseblock as it was.
    if (mouseblock != 1 || !may_act()) return;
    // Cleared before act(), so that a further release needs a press of its own.
    if (act_disarms) mouseblock = 0;
    act();
}

// --- buttons with art ---

void art_button::on_create() {
    tap_button::on_create();
    if (const art_entry* e = entry_of(art_buttons, object())) {
        normal_image = e->normal;
        pressed_image = e->pressed;
        target_ = e->target;
        popup_blocks_ = e->popup_blocks;
    }
    sprite = normal_image;
    if (object() == obj::play) xscale = yscale = 1.2; // the way into a fight stands out
}

// For the missions button this also keeps a second panel from being created over the first.
bool art_button::may_act() const {
    return !(popup_blocks_ && popup_open(w()));
}

void art_button::act() {
    if (target_ == opens_popup) {
        w().create(obj::mission_background, w().room_width() / 2.0, w().room_height() / 2.0);
        return;
    }
    fade_to(w(), target_);
}

// --- back buttons ---

void back_button::on_create() {
    tap_button::on_create();
    if (const back_entry* e = entry_of(back_buttons, object())) {
        target_ = e->target;
        popup_blocks_ = e->popup_blocks_tap;
    }
    sprite = assets::spr_back;
    // On Android the device's back key stands in; the button stays, unseen.
    if (w().os() == engine::os_family::android) alpha = 0;
}

// Taps count on iOS and Windows only. On Android the unseen button must not react to a touch, and
// on_key_press() does its work.
bool back_button::may_act() const {
    const engine::os_family os = w().os();
    if (os != engine::os_family::ios && os != engine::os_family::windows) return false;
    return !(popup_blocks_ && popup_open(w()));
}

void back_button::act() {
    fade_to(w(), target_);
}

// Fades directly instead of going through may_act(), which refuses on Android. That is also why an
// open popup does not hold the key back.
void back_button::on_key_press(int code) {
    if (code != engine::key_back || w().os() != engine::os_family::android) return;
    fade_to(w(), target_);
}

// --- forward arrows ---

void forward_arrow::on_create() {
    tap_button::on_create();
    if (const arrow_entry* e = entry_of(arrows, object())) {
        target_ = e->target;
        needs_ = e->needs;
    }
    sprite = assets::spr_arrow;
    xscale = -1; // the art points back; the arrows point on
    // This arrow belongs to the popup, so it takes the depth of the popup's controls. It must do
    // so after tap_button::on_create(), which sets button_depth.
    if (object() == obj::go_to_select_character_missions) {
        alpha = 0.5;
        depth = popup_controls_depth;
    }
}

// Asked on release and again at each draw, so the arrow lights up as soon as a choice button
// writes the global.
bool forward_arrow::may_act() const {
    return !needs_ || w().global_or(needs_, 0) > 0;
}

void forward_arrow::act() {
    fade_to(w(), target_);
}

void forward_arrow::on_draw(engine::canvas& c) {
    // Faded until the choice it waits for is made, so the player sees it is not yet on.
    if (may_act()) {
        draw_self(c);
        return;
    }
    if (frame_count() <= 0) return;
    // The instance's own alpha is scaled, so 1 is drawn as 0.3. Keeping facing * xscale preserves
    // the mirroring: facing 1 and xscale -1 give -1, and the faded arrow still points on.
    c.draw_sprite(sprite, 0, x, y, facing * xscale, yscale, alpha * 0.3);
}

void register_buttons(engine::world& w) {
    for (const auto& e : art_buttons)
        add_object<art_button>(w, e.object, e.name);
    for (const auto& e : back_buttons)
        add_object<back_button>(w, e.object, e.name);
    for (const auto& e : arrows)
        add_object<forward_arrow>(w, e.object, e.name);
}

} // namespace game
