#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads.hpp"
#include "assets.hpp"
#include "audio.hpp"
#include "canvas.hpp"
#include "ini.hpp"
#include "input.hpp"
#include "instance.hpp"
#include "random.hpp"

namespace engine {

enum class os_family { windows, ios, android, other };
const char* os_name(os_family f);
std::optional<os_family> parse_os(const std::string& s);

struct object_type {
    int number = -1;
    std::string name;
    std::function<std::unique_ptr<instance>()> make;
};

constexpr int layer_count = 8;

struct background_layer {
    int image = -1; // background number, -1 none
    real x = 0, y = 0;
    bool visible = false;
    bool foreground = false; // drawn in front of the instances
    bool stretch = false;    // stretched over the room
    real xscale = 1, yscale = 1;
};

struct placement {
    int object = -1;
    real x = 0, y = 0;
};

struct room_type {
    int number = -1;
    std::string name;
    int width = 1280, height = 720;
    int speed = 30;
    colour clear = 0;
    std::array<background_layer, layer_count> layers{};
    std::vector<placement> contents; // created in this order when the room is entered
};

// Images a room can show, by number.
struct image_set {
    std::vector<int> sprites, backgrounds, fonts;
};

// A backend's image cache, told what the rooms need so that it can load ahead and let go of
// the rest. Only speed and memory depend on it, never what is drawn.
class image_loader {
public:
    virtual ~image_loader() = default;
    // A change to a room that will show these is coming.
    virtual void prepare(const image_set& next) = 0;
    // A room has been entered that shows these; what it does not show may go.
    virtual void entered(const image_set& now) = 0;
};

// The running game: objects, rooms, instances and the frame loop. One thread.
class world {
public:
    world();
    ~world();
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    // --- set-up ---
    void add_object(object_type t);
    void add_room(room_type r);
    asset_registry& assets() { return assets_; }
    const asset_registry& assets() const { return assets_; }
    void set_canvas(canvas* c) { canvas_ = c ? c : &null_canvas_; }
    canvas& gfx() { return *canvas_; }
    void set_audio(audio_backend* a) { audio_ = a ? a : &silent_; }
    void set_image_loader(image_loader* l) { loader_ = l; }
    // What room n can show; `entered` once its instances exist (they may tell more).
    using room_images_fn = std::function<image_set(const world&, int room, bool entered)>;
    void set_room_images(room_images_fn f) { room_images_ = std::move(f); }
    // Tells the image loader that room n is coming (a transition to it has begun).
    void prepare_room(int n);
    input_state& input() { return input_; }
    const input_state& input() const { return input_; }
    random_source& rng() { return rng_; }
    ad_service& ads() { return ads_; }
    void set_os(os_family f) { os_ = f; }
    os_family os() const { return os_; }
    void set_save_dir(std::string dir) { save_dir_ = std::move(dir); }
    const std::string& save_dir() const { return save_dir_; }
    std::string save_path(const std::string& file) const;

    // Enters the first room (room 0) and runs the game start.
    void start();
    // Runs one frame in the order of the design.
    void run_frame();
    long frame() const { return frame_; }

    // --- objects and instances ---
    const object_type* object(int number) const;
    int object_number(const std::string& name) const; // -1 when unknown
    // Creates an instance and runs its creation handler at once. nullptr for unknown objects.
    instance* create(int object, real x, real y);
    template <class T> T* create_as(int object, real x, real y) {
        return dynamic_cast<T*>(create(object, x, y));
    }
    // Marks for removal at the end of the frame; runs the destroy handler now.
    void destroy(instance* i);
    void destroy_all(int object);
    bool exists(int object) const;
    instance* find(int object) const; // first live instance, nullptr none
    std::vector<instance*> all(int object) const;
    const std::vector<std::unique_ptr<instance>>& instances() const { return instances_; }
    int count(int object) const;
    // Swap an instance to another object, keeping its place; runs the new creation handler.
    instance* change_object(instance* i, int object);

    // --- collisions ---
    bool place_meeting_solid(const instance& i, real px, real py) const;
    bool place_meeting(const instance& i, real px, real py, int object) const;
    instance* instance_at(const instance& i, real px, real py, int object) const;
    bool overlapping(const instance& a, const instance& b) const;
    real gap(const instance& a, const instance& b) const;
    std::vector<instance*> instances_at_point(real px, real py) const;
    // Moves straight down (dy > 0) or up until touching a solid, at most max_dist.
    void move_contact_solid(instance& i, real max_dist, int direction_y = 1);

    // --- rooms ---
    int room() const { return room_; }
    const room_type& room_info() const;
    const room_type* room_by_number(int n) const;
    int room_number(const std::string& name) const; // -1 when unknown
    int room_width() const { return room_info().width; }
    int room_height() const { return room_info().height; }
    std::array<background_layer, layer_count>& layers() { return layers_; }
    const std::array<background_layer, layer_count>& layers() const { return layers_; }
    // Draws one layer's image where it stands, stretched over the room when it asks to be.
    void draw_layer(canvas& c, const background_layer& l) const;
    // Asks for a room change at the end of this frame.
    void goto_room(int n);
    // Changes room now (test set-up and driver's goto).
    void change_room_now(int n);
    void restart(); // game restart at the end of this frame
    bool room_change_pending() const { return pending_room_ >= 0 || pending_restart_; }

    // --- GUI layer ---
    void set_gui_size(int w, int h) { gui_w_ = w, gui_h_ = h; }
    int gui_width() const { return gui_w_; }
    int gui_height() const { return gui_h_; }

    // --- globals ---
    real& global(const std::string& name) { return globals_[name]; }
    real global_or(const std::string& name, real def) const;
    bool has_global(const std::string& name) const { return globals_.count(name) != 0; }
    const std::map<std::string, real>& globals() const { return globals_; }

    // --- sound ---
    void play_sound(int sound, int priority, bool loop = false);
    std::vector<sound_event> take_sounds();
    const std::vector<sound_event>& sounds() const { return sounds_; }

    // --- async ---
    void queue_reward(reward_event e) { rewards_.push_back(std::move(e)); }

    // Warnings for the player or the log (unwritable save folder and the like), each once.
    void warn(const std::string& message);
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    void enter_room(int n, bool game_start);
    void leave_room();
    void flush_destroyed();
    void draw_frame();
    void deliver_pointer();
    void collide();
    template <class F> void each(F&& f);

    std::map<int, object_type> objects_;
    std::map<std::string, int> object_names_;
    std::map<int, room_type> rooms_;
    asset_registry assets_;
    null_canvas null_canvas_;
    canvas* canvas_ = &null_canvas_;
    silent_audio silent_;
    audio_backend* audio_ = &silent_;
    image_loader* loader_ = nullptr;
    room_images_fn room_images_;
    input_state input_;
    random_source rng_;
    ad_service ads_;
    os_family os_ = os_family::windows;
    std::string save_dir_ = ".";

    std::vector<std::unique_ptr<instance>> instances_;
    std::vector<std::unique_ptr<instance>> graveyard_;
    int next_id_ = 100000;
    int room_ = -1;
    int pending_room_ = -1;
    bool pending_restart_ = false;
    std::array<background_layer, layer_count> layers_{};
    int gui_w_ = 1280, gui_h_ = 720;
    std::map<std::string, real> globals_;
    std::vector<sound_event> sounds_;
    std::vector<reward_event> rewards_;
    std::vector<std::string> warnings_;
    long frame_ = 0;
    // Per-frame scratch, kept to save the allocations.
    std::vector<instance*> draw_order_, solids_;
    std::map<int, std::vector<std::size_t>> collide_members_;
    std::vector<box> collide_boxes_;
};

} // namespace engine
