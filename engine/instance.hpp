#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ads.hpp"
#include "types.hpp"

namespace engine {

class world;
class canvas;

constexpr int timer_count = 6;

// One object instance. Game objects derive from it and override the handlers they have.
// Handlers guard themselves; none of them throws.
class instance {
public:
    virtual ~instance() = default;
    instance() = default;
    instance(const instance&) = delete;
    instance& operator=(const instance&) = delete;

    // Platform state.
    real x = 0, y = 0;
    int facing = 1; // +1 right, -1 left; -1 draws the sprite mirrored
    int sprite = -1;
    real frame = 0;       // frame position
    real frame_speed = 1; // added to frame every frame
    real vspeed = 0, gravity = 0;
    real alpha = 1;
    real xscale = 1, yscale = 1; // drawing scale on top of facing
    int depth = 0;               // larger depths draw first
    bool visible = true;
    bool solid = false;
    bool persistent = false; // survives room changes
    std::array<int, timer_count> timers{-1, -1, -1, -1, -1, -1};
    // Order in which this object's timers run when several run out in one frame.
    std::array<int, timer_count> timer_order{0, 1, 2, 3, 4, 5};
    // Object numbers this object has collision handlers for, in the order they run.
    std::vector<int> collides_with;

    // Identity, set by the world before the creation handler runs.
    int object() const { return object_; }
    const std::string& object_name() const { return object_name_; }
    int id() const { return id_; }
    world& w() const { return *world_; }
    bool destroyed() const { return destroyed_; }

    // Set the sprite keeping the frame position (the engine rule); set_sprite_at rewinds.
    void set_sprite(int s) { sprite = s; }
    int frame_count() const;     // of the current sprite; 0 without one
    box bbox() const;            // collision box at (x, y)
    box bbox_at(real px, real py) const;

    // Handlers.
    virtual void on_create() {}
    virtual void on_destroy() {}
    virtual void on_game_start() {}
    virtual void on_room_start() {}
    virtual void on_room_end() {}
    virtual void on_begin_step() {}
    virtual void on_timer(int /*n*/) {}
    virtual void on_key_press(int /*code*/) {}
    virtual void on_key_release(int /*code*/) {}
    // Primary pointer over this instance's box.
    virtual void on_press() {}
    virtual void on_release() {}
    virtual void on_enter() {}
    virtual void on_leave() {}
    // Primary pointer anywhere in the room.
    virtual void on_global_press() {}
    virtual void on_global_held() {}
    virtual void on_global_release() {}
    virtual void on_step() {}
    // Runs for every overlapping instance of an object in collides_with, and for a solid that
    // refused this instance's move in the frame.
    virtual void on_collision(int /*object*/, instance& /*other*/) {}
    virtual void on_end_step() {}
    virtual void on_animation_end() {}
    // Room drawing pass; the default draws the sprite at the frame position.
    virtual void on_draw(canvas& c);
    virtual void on_draw_gui(canvas& /*c*/) {}
    virtual void on_draw_gui_end(canvas& /*c*/) {}
    virtual void on_reward(const reward_event& /*e*/) {}

    void draw_self(canvas& c) const;

    // Named variables, for the driver's dump and `set`. Register fields in the constructor or
    // the creation handler; the reference must live as long as the instance.
    void var(std::string name, real& field) { vars_.emplace_back(std::move(name), &field); }
    const std::vector<std::pair<std::string, real*>>& vars() const { return vars_; }
    real* find_var(const std::string& name);

private:
    friend class world;
    world* world_ = nullptr;
    int object_ = -1;
    std::string object_name_;
    int id_ = 0;
    bool destroyed_ = false;
    bool created_ = false;
    bool pointer_over_ = false;
    std::vector<std::pair<std::string, real*>> vars_;
    std::vector<instance*> blocked_by_; // solids that refused this frame's move
};

} // namespace engine
