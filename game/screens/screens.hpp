#pragma once
#include <string>

#include "engine/instance.hpp"
#include "engine/types.hpp"
#include "engine/world.hpp"
#include "game/assets/objects.hpp"

// Menus, choice screens and the missions popup: the navigation buttons, the fighter and
// backdrop choice buttons, the popup with its mission buttons and star displays, and the
// captions that title each screen.
namespace game {

using engine::real;

namespace obj_screens {
// The title and texts of a screen; one per screen room.
constexpr int screen_caption = 200;
} // namespace obj_screens

// Drawing order on the screens: captions under the buttons, the popup over both, its own
// controls over the panel.
constexpr int caption_depth = 100;
constexpr int button_depth = 0;
constexpr int popup_depth = -100;
constexpr int popup_controls_depth = -110;

// The popup's panel, centred on the room: (80, 70) to (1200, 650), which holds the mission
// buttons from (132, 210), the star display at (840, 325) and the arrow at (1080, 580).
constexpr real popup_width = 1120;
constexpr real popup_height = 580;

// The fighter choice buttons, by fighter number 1..6.
inline constexpr int fighter_choice_objects[6] = {obj::select_tavirel, obj::select_orlemko,
                                                  obj::select_pelvane, obj::select_drumelt,
                                                  obj::select_bauzeno, obj::select_ruvo};

// The tap rule every screen control shares: a press arms (`mouseblock` 1), the pointer leaving
// disarms, a release on the control acts only while armed. The kinds differ in whether leaving
// or acting disarms, and in what they show.
class tap_button : public engine::instance {
  public:
    tap_button();
    void on_create() override;
    void on_press() override;
    void on_enter() override;
    void on_leave() override;
    void on_release() override;

    real mouseblock = 0;

  protected:
    bool leave_disarms = true;
    bool act_disarms = false;
    // Shown while pressed or under the pointer; -1 for controls without a pressed image.
    int normal_image = -1;
    int pressed_image = -1;
    // Whether an armed release acts now, and what it does.
    virtual bool may_act() const { return true; }
    virtual void act() {}

  private:
    void show(int image);
};

// play, upgrades, about, store, singleplayer, training, missions.
class art_button : public tap_button {
  public:
    void on_create() override;

  protected:
    bool may_act() const override;
    void act() override;

  private:
    int target_ = -1; // -1: opens the missions popup
    bool popup_blocks_ = false;
};

// The back buttons: tapped on iOS and Windows, the device's back key on Android.
class back_button : public tap_button {
  public:
    void on_create() override;
    void on_key_press(int code) override;

  protected:
    bool may_act() const override;
    void act() override;

  private:
    int target_ = -1;
    bool popup_blocks_ = false;
};

// The forward arrows, drawn mirrored; they go on only once their choice is made.
class forward_arrow : public tap_button {
  public:
    void on_create() override;
    void on_draw(engine::canvas& c) override;

  protected:
    bool may_act() const override;
    void act() override;

  private:
    int target_ = -1;
    const char* needs_ = nullptr; // global that must be above 0, or none
};

// A fighter or backdrop choice button: sets its global to its number on a tap.
class choice_button : public tap_button {
  public:
    void on_create() override;
    void on_room_start() override;
    void on_step() override;
    void on_draw(engine::canvas& c) override;

    int number() const { return number_; }
    bool chosen() const;

  protected:
    void act() override;

  private:
    int number_ = 0;
    const char* global_ = "character_selected";
    std::string label_;
};

// The missions popup's panel. Closes the popup on a release outside its area.
class mission_background : public engine::instance {
  public:
    void on_create() override;
    void on_global_release() override;
    void on_draw(engine::canvas& c) override;

    // The panel together with everything standing on it.
    bool contains(real px, real py) const;
    engine::box panel() const;

  private:
    long opened_frame_ = -1;
};

// Mission buttons 1 to 4: armed by a press, never disarmed until the popup closes.
class mission_button : public tap_button {
  public:
    void on_create() override;
    void on_step() override;

    int mission() const { return mission_; }

  protected:
    void act() override;

  private:
    int mission_ = 1;
};

// Star display of one mission: its frame is the stored rating when it is created.
class mission_stars : public engine::instance {
  public:
    void on_create() override;
    void on_step() override;
};

// Titles and texts of the screens.
class screen_caption : public engine::instance {
  public:
    void on_create() override;
    void on_draw(engine::canvas& c) override;
};

// Puts an image behind everything, stretched over the whole room.
void show_backdrop(engine::background_layer& l, int image);
// Draws a sprite's frame so that the image covers the box exactly, whatever its origin.
void draw_fitted_frame(engine::world& w, engine::canvas& c, int sprite, int frame,
                       const engine::box& area, real alpha);
// Draws text wrapped at max_width, lines step apart from y; returns the y below the last line.
real draw_wrapped(engine::canvas& c, int font, real x, real y, real max_width, real step,
                  const std::string& text, engine::colour colour, real alpha, int halign = 0);

void register_buttons(engine::world& w);
void register_choice(engine::world& w);
void register_missions_popup(engine::world& w);

} // namespace game
