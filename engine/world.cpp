/*
 * Runs the game: holds the registered objects and rooms, creates and removes instances, and
 * advances everything one frame at a time. start enters room 0, then each run_frame passes input,
 * timers, steps, motion, collisions, animation and drawing through the live instances in a fixed
 * order. Removal happens in two stages: an instance is first flagged destroyed_, which lookups and
 * passes skip, and is freed later by flush_destroyed, so raw pointers stay usable until then. Room
 * changes and restarts asked for by handlers are likewise only noted, and carried out once the
 * frame has been drawn.
 */
#include "world.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace engine {

const char* os_name(os_family f) {
    switch (f) {
    case os_family::windows: return "windows";
    case os_family::ios: return "ios";
    case os_family::android: return "android";
    case os_family::other: return "other";
    }
    return "other";
}

// Exact, case-sensitive match of the names os_name gives. An unrecognised string yields nullopt,
// which keeps it apart from the real value "other".
std::optional<os_family> parse_os(const std::string& s) {
    if (s == "windows") return os_family::windows;
    if (s == "ios") return os_family::ios;
    if (s == "android") return os_family::android;
    if (s == "other") return os_family::other;
    return std::nullopt;
}

world::world() = default;
world::~world() = default;

void world::add_object(object_type t) {
    // The name must be recorded first, because the move on the next line may leave t.name empty.
    object_names_[t.name] = t.number;
    objects_[t.number] = std::move(t);
}

void world::add_room(room_type r) { rooms_[r.number] = std::move(r); }

std::string world::save_path(const std::string& file) const {
    if (save_dir_.empty()) return file;
    return save_dir_ + "/" + file;
}

const object_type* world::object(int number) const {
    auto it = objects_.find(number);
    return it == objects_.end() ? nullptr : &it->second;
}

int world::object_number(const std::string& name) const {
    auto it = object_names_.find(name);
    return it == object_names_.end() ? -1 : it->second;
}

const room_type& world::room_info() const {
    // Stands in while room_ is -1 or unknown, so callers can always take the reference; its size
    // is the default 1280 by 720.
    static const room_type none{};
    auto it = rooms_.find(room_);
    return it == rooms_.end() ? none : it->second;
}

const room_type* world::room_by_number(int n) const {
    auto it = rooms_.find(n);
    return it == rooms_.end() ? nullptr : &it->second;
}

int world::room_number(const std::string& name) const {
    // Walks the rooms in ascending number, so of two rooms sharing a name the lower number is
    // found.
    for (const auto& [n, r] : rooms_)
        if (r.name == name) return n;
    return -1;
}

real world::global_or(const std::string& name, real def) const {
    // Looks up without inserting, unlike global(), whose operator[] adds a missing name with value
    // 0.
    auto it = globals_.find(name);
    return it == globals_.end() ? def : it->second;
}

void world::warn(const std::string& message) {
    if (std::find(warnings_.begin(), warnings_.end(), message) != warnings_.end()) return;
    warnings_.push_back(message);
    std::cerr << "dojoclash: warning: " << message << "\n";
}

// --- instances ---

instance* world::create(int object_number, real px, real py) {
    const object_type* t = object(object_number);
    if (!t || !t->make) return nullptr;
    std::unique_ptr<instance> owned = t->make();
    instance* i = owned.get();
    i->world_ = this;
    i->object_ = object_number;
    i->object_name_ = t->name;
    i->id_ = next_id_++;
    i->x = px;
    i->y = py;
    // The instance joins the list before on_create runs, so its handler can already find it
    // through find, all or count. The list owns pointers, so growth caused by further creations
    // does not move the instance itself.
    instances_.push_back(std::move(owned));
    i->on_create();
    i->created_ = true;
    return i;
}

void world::destroy(instance* i) {
    if (!i || i->destroyed_) return;
    // Flagged before the handler runs, so a handler that destroys the same instance again returns
    // at once instead of recursing.
    i->destroyed_ = true;
    i->on_destroy();
}

void world::destroy_all(int object_number) {
    // all() returns a separate list, so destroy handlers may create instances while this loop
    // runs; those new ones are not destroyed here.
    for (instance* i : all(object_number)) destroy(i);
}

bool world::exists(int object_number) const { return find(object_number) != nullptr; }

instance* world::find(int object_number) const {
    for (const auto& i : instances_)
        if (!i->destroyed_ && i->object_ == object_number) return i.get();
    return nullptr;
}

std::vector<instance*> world::all(int object_number) const {
    std::vector<instance*> out;
    for (const auto& i : instances_)
        if (!i->destroyed_ && i->object_ == object_number) out.push_back(i.get());
    return out;
}

int world::count(int object_number) const {
    return static_cast<int>(std::count_if(instances_.begin(), instances_.end(), [&](const auto& i) {
        return !i->destroyed_ && i->object_ == object_number;
    }));
}

instance* world::change_object(instance* old, int object_number) {
    const object_type* t = object(object_number);
    if (!old || old->destroyed_ || !t || !t->make) return nullptr;
    auto it = std::find_if(instances_.begin(), instances_.end(),
                           [&](const auto& p) { return p.get() == old; });
    if (it == instances_.end()) return nullptr;
    std::unique_ptr<instance> owned = t->make();
    instance* i = owned.get();
    i->world_ = this;
    i->object_ = object_number;
    i->object_name_ = t->name;
    // The replacement takes over the id and position only; its other fields are as make and
    // on_create leave them.
    i->id_ = old->id_;
    i->x = old->x;
    i->y = old->y;
    // The old instance is replaced without its destroy handler, as a change of object is not
    // a removal; it is freed at the end of the frame.
    old->destroyed_ = true;
    std::unique_ptr<instance> previous = std::move(*it);
    *it = std::move(owned);
    // The old instance is parked rather than freed, since the change may have been asked for by
    // one of its own handlers, which still has to return. The new one sits in the same slot and so
    // keeps its place in creation order.
    graveyard_.push_back(std::move(previous));
    i->on_create();
    i->created_ = true;
    return i;
}

void world::flush_destroyed() {
    // Moving out leaves null slots, which are erased before graveyard_ is cleared. Code elsewhere
    // dereferences the entries of instances_ unchecked, so no null may remain after this.
    for (auto& p : instances_)
        if (p->destroyed_) graveyard_.push_back(std::move(p));
    std::erase_if(instances_, [](const auto& p) { return !p; });
    graveyard_.clear();
}

template <class F> void world::each(F&& f) {
    // Instances created during a pass wait for the next pass; removed ones are skipped.
    const std::size_t n = instances_.size();
    // Indexes afresh on each turn because a handler's create may reallocate the list. An instance
    // swapped in by change_object at a later slot is still visited in this pass, since the slot
    // lies below n.
    for (std::size_t k = 0; k < n && k < instances_.size(); ++k) {
        instance* i = instances_[k].get();
        if (i && !i->destroyed_) f(*i);
    }
}

// --- collisions ---

bool world::overlapping(const instance& a, const instance& b) const {
    return overlaps(a.bbox(), b.bbox());
}

real world::gap(const instance& a, const instance& b) const { return box_gap(a.bbox(), b.bbox()); }

bool world::place_meeting_solid(const instance& i, real px, real py) const {
    // Only the tested box is placed at px, py; the instance itself does not move, and the others
    // are taken where they stand.
    const box b = i.bbox_at(px, py);
    for (const auto& o : instances_)
        if (o.get() != &i && !o->destroyed_ && o->solid && overlaps(b, o->bbox())) return true;
    return false;
}

bool world::place_meeting(const instance& i, real px, real py, int object_number) const {
    return instance_at(i, px, py, object_number) != nullptr;
}

instance* world::instance_at(const instance& i, real px, real py, int object_number) const {
    const box b = i.bbox_at(px, py);
    // With several matches the earliest in list order is returned.
    for (const auto& o : instances_)
        if (o.get() != &i && !o->destroyed_ && o->object_ == object_number &&
            overlaps(b, o->bbox()))
            return o.get();
    return nullptr;
}

std::vector<instance*> world::instances_at_point(real px, real py) const {
    std::vector<instance*> out;
    for (const auto& o : instances_) {
        if (o->destroyed_) continue;
        if (contains(o->bbox(), px, py)) out.push_back(o.get());
    }
    return out;
}

void world::move_contact_solid(instance& i, real max_dist, int direction_y) {
    const box b = i.bbox();
    if (b.empty()) return;
    // Starts as the limit and shrinks to the nearest solid. With a box bottom at 100, a solid top
    // at 130 and max_dist 50, the instance moves down 30; with max_dist 20 nothing qualifies and
    // it stays where it is.
    real best = max_dist;
    bool found = false;
    for (const auto& o : instances_) {
        if (o.get() == &i || o->destroyed_ || !o->solid) continue;
        const box s = o->bbox();
        if (s.empty() || !(s.left < b.right && b.left < s.right)) continue;
        // Stays -1 when the solid lies wholly behind the direction of travel. A solid already
        // overlapped gives 0 through the max, so the instance is held in place.
        real d = -1;
        if (direction_y > 0 && s.bottom > b.top) d = std::max<real>(0, s.top - b.bottom);
        if (direction_y < 0 && s.top < b.bottom) d = std::max<real>(0, b.top - s.bottom);
        if (d >= 0 && d <= best) {
            best = d;
            found = true;
        }
    }
    if (found) i.y += direction_y > 0 ? best : -best;
}

// --- rooms ---

void world::goto_room(int n) {
    if (!room_by_number(n)) {
        warn("no room " + std::to_string(n));
        return;
    }
    // A later request in the same frame replaces this one; an unknown room leaves an earlier
    // request standing.
    pending_room_ = n;
}

void world::restart() { pending_restart_ = true; }

void world::leave_room() {
    // Persistent instances get the room end handler too, though they then survive. Instances
    // created by these handlers are removed as well unless persistent.
    each([](instance& i) { i.on_room_end(); });
    for (auto& p : instances_)
        if (!p->persistent) p->destroyed_ = true; // removed without the destroy handler
    flush_destroyed();
}

void world::enter_room(int n, bool game_start) {
    const room_type* r = room_by_number(n);
    if (!r) return;
    // Set before the contents are created, so creation handlers that ask for the room's number or
    // size see the new room.
    room_ = n;
    // A copy, so changes made to the layers during play are gone when the room is entered again.
    layers_ = r->layers;
    for (const placement& p : r->contents)
        if (!create(p.object, p.x, p.y)) warn("room " + r->name + ": unknown object " +
                                             std::to_string(p.object));
    if (game_start) each([](instance& i) { i.on_game_start(); });
    each([](instance& i) { i.on_room_start(); });
    if (loader_ && room_images_) loader_->entered(room_images_(*this, n, true));
}

void world::prepare_room(int n) {
    if (loader_ && room_images_ && room_by_number(n)) loader_->prepare(room_images_(*this, n, false));
}

// Frees the old room's instances at once, so it must not be called from an instance's handler. An
// unknown room is ignored without a warning, and a request made through goto_room stays pending.
void world::change_room_now(int n) {
    if (!room_by_number(n)) return;
    flush_destroyed();
    leave_room();
    enter_room(n, false);
}

void world::start() {
    frame_ = 0;
    enter_room(0, true);
}

// --- sound ---

void world::play_sound(int sound, int priority, bool loop) {
    const sound_info* s = assets_.sound(sound);
    // The event is logged even when the sound number is unknown, with an empty name. The log grows
    // until take_sounds empties it.
    sounds_.push_back({frame_, sound, s ? s->name : std::string(), priority, loop});
    audio_->play(sound, priority, loop);
}

std::vector<sound_event> world::take_sounds() {
    std::vector<sound_event> out;
    out.swap(sounds_);
    return out;
}

// --- the frame ---

void world::collide() {
    // Handlers may add instances, but these lie past n and wait for the next frame. Nothing is
    // freed during the pass, so the stored indices stay valid.
    const std::size_t n = instances_.size();
    bool wanted = false;
    for (std::size_t k = 0; k < n && !wanted; ++k) wanted = !instances_[k]->collides_with.empty();
    if (!wanted) return;
    // Boxes as they stand when the pass begins; a handler's moves of its pair are seen by the
    // pairs that follow, as if every pair were tested in turn.
    auto& members = collide_members_; // object -> indices, in creation order
    auto& boxes = collide_boxes_;
    // The lists are emptied but kept in the map, so their storage is reused from frame to frame.
    for (auto& [obj, list] : members) list.clear();
    boxes.assign(n, box{});
    for (std::size_t k = 0; k < n; ++k) {
        instance* i = instances_[k].get();
        if (i->destroyed_) continue;
        boxes[k] = i->bbox();
        members[i->object_].push_back(k);
    }
    for (std::size_t ka = 0; ka < n; ++ka) {
        instance* a = instances_[ka].get();
        if (a->destroyed_ || a->collides_with.empty()) continue;
        // The handlers run inside this walk over the instance's own collides_with, so they must
        // not alter that list. Only a's handler is called for the pair; b's runs on its own turn
        // if it lists a's object.
        for (int obj : a->collides_with) {
            auto it = members.find(obj);
            if (it == members.end()) continue;
            for (std::size_t kb : it->second) {
                if (kb == ka) continue;
                const box& ab = boxes[ka];
                const box& bb = boxes[kb];
                const bool touching = ab.left < bb.right && bb.left < ab.right &&
                                      ab.top < bb.bottom && bb.top < ab.bottom && !ab.empty() &&
                                      !bb.empty();
                instance* b = instances_[kb].get();
                // A move withheld by the motion step leaves the boxes apart, yet the pair must
                // still collide. With a bottom at 98, vspeed 5 and a solid top at 100, the move to
                // 103 was refused, so the solid is found in blocked_by_ instead of by overlap.
                if (!touching && (a->blocked_by_.empty() ||
                                  std::find(a->blocked_by_.begin(), a->blocked_by_.end(), b) ==
                                      a->blocked_by_.end()))
                    continue;
                if (b->destroyed_) continue;
                const real ax = a->x, ay = a->y, bx = b->x, by = b->y;
                const int as = a->sprite, bs = b->sprite, af = a->facing, bf = b->facing;
                a->on_collision(obj, *b);
                // Only a change of position, sprite or facing refreshes a stored box; a box
                // altered in any other way is next read in the following frame's pass.
                if (a->x != ax || a->y != ay || a->sprite != as || a->facing != af)
                    boxes[ka] = a->bbox();
                if (b->x != bx || b->y != by || b->sprite != bs || b->facing != bf)
                    boxes[kb] = b->bbox();
                if (a->destroyed_) break;
            }
            if (a->destroyed_) break;
        }
    }
}

void world::deliver_pointer() {
    const pointer_state& p = input_.pointer(0);
    auto over = [&](const instance& i) { return contains(i.bbox(), p.x, p.y); };
    // One kind of handler after another, each for every instance under the pointer.
    if (p.pressed) each([&](instance& i) {
        if (over(i)) i.on_press();
    });
    if (p.released) each([&](instance& i) {
        if (over(i)) i.on_release();
    });
    each([&](instance& i) {
        const bool now = over(i);
        if (now == i.pointer_over_) return;
        // Remembered before the handler runs, so enter and leave fire once per crossing rather
        // than on each frame.
        i.pointer_over_ = now;
        if (now) i.on_enter();
        else i.on_leave();
    });
    if (p.pressed) each([](instance& i) { i.on_global_press(); });
    if (p.down) each([](instance& i) { i.on_global_held(); });
    if (p.released) each([](instance& i) { i.on_global_release(); });
}

void world::draw_layer(canvas& c, const background_layer& l) const {
    if (l.image < 0) return;
    real sx = l.xscale, sy = l.yscale;
    if (l.stretch) {
        if (const background_info* b = assets_.background(l.image)) {
            // Stretching replaces the layer's own scale: a 640 wide image in a 1280 wide room is
            // drawn at 2. An unknown image keeps xscale and yscale.
            sx = static_cast<real>(room_info().width) / b->width;
            sy = static_cast<real>(room_info().height) / b->height;
        }
    }
    c.draw_background(l.image, l.x, l.y, sx, sy, 1);
}

void world::draw_frame() {
    canvas& c = *canvas_;
    const room_type& r = room_info();
    c.begin_frame(r.width, r.height, r.clear);
    auto draw_layers = [&](bool foreground) {
        for (const background_layer& l : layers_)
            if (l.visible && l.foreground == foreground) draw_layer(c, l);
    };
    draw_layers(false);
    // The order is fixed before any handler draws, so instances created while drawing first appear
    // next frame. Those destroyed meanwhile are skipped by the checks in the loops below.
    std::vector<instance*>& order = draw_order_;
    order.clear();
    for (const auto& p : instances_)
        if (!p->destroyed_) order.push_back(p.get());
    // Depths rarely change: the order is nearly always sorted already, and stable_sort would
    // still take a buffer.
    const auto deeper = [](const instance* a, const instance* b) { return a->depth > b->depth; };
    // Greater depth is drawn first, so depth 0 covers depth 10. Equal depths keep list order,
    // which is why the sort has to be stable.
    if (!std::is_sorted(order.begin(), order.end(), deeper))
        std::stable_sort(order.begin(), order.end(), deeper);
    for (instance* i : order)
        if (!i->destroyed_ && i->visible) i->on_draw(c);
    draw_layers(true);
    c.begin_gui(gui_w_, gui_h_);
    for (instance* i : order)
        if (!i->destroyed_ && i->visible) i->on_draw_gui(c);
    for (instance* i : order)
        if (!i->destroyed_ && i->visible) i->on_draw_gui_end(c);
    ads_.draw(c, gui_w_, gui_h_);
    c.end_frame();
}

void world::run_frame() {
    ++frame_;
    // 1. input latch; an interstitial on show takes every tap and key until it is closed
    input_.latch();
    // The press that closes the card is read before the input is cleared, so it closes the card
    // without also reaching the instances.
    if (ads_.card_shown()) {
        bool any = input_.pointer(0).pressed;
        for (int k = 0; k < key_count && !any; ++k) any = input_.key_pressed(k);
        if (any) ads_.close_card();
        input_.clear();
    }
    ads_.tick(frame_);
    if (!rewards_.empty()) {
        std::vector<reward_event> events;
        // Swapped out first, so a reward queued by an on_reward handler waits for the next frame
        // and cannot disturb this loop.
        events.swap(rewards_);
        for (const reward_event& e : events) each([&](instance& i) { i.on_reward(e); });
    }

    // 2. begin step
    each([](instance& i) { i.on_begin_step(); });

    // 3. frame timers
    each([](instance& i) {
        for (int n : i.timer_order) {
            if (n < 0 || n >= timer_count || i.timers[n] <= 0) continue;
            if (--i.timers[n] == 0) {
                // Disarmed before the handler, so on_timer can set the same timer again. A timer
                // set to 2 drops to 1 on its first count and fires on the second; values of 0 or
                // below are idle.
                i.timers[n] = -1;
                i.on_timer(n);
                if (i.destroyed_) return;
            }
        }
    });

    // 4. keys, then the pointer
    for (int k = 0; k < key_count; ++k)
        if (input_.key_pressed(k)) each([k](instance& i) { i.on_key_press(k); });
    // Releases follow all presses, so a key that goes down and up within one frame reports its
    // press first.
    for (int k = 0; k < key_count; ++k)
        if (input_.key_released(k)) each([k](instance& i) { i.on_key_release(k); });
    deliver_pointer();

    // 5. step
    each([](instance& i) { i.on_step(); });

    // 6. motion: a vertical move into a solid is not made
    std::vector<instance*>& solids = solids_;
    solids.clear();
    for (const auto& p : instances_)
        if (!p->destroyed_ && p->solid) solids.push_back(p.get());
    each([&](instance& i) {
        // Cleared before the early return below; otherwise an instance at rest would go on
        // colliding with the solids that blocked it earlier.
        i.blocked_by_.clear();
        i.vspeed += i.gravity;
        if (i.vspeed == 0) return;
        const box b = i.bbox_at(i.x, i.y + i.vspeed);
        for (instance* o : solids)
            if (o != &i && !o->destroyed_ && overlaps(b, o->bbox())) i.blocked_by_.push_back(o);
        // The whole move is made or none of it; there is no partial move up to the solid. vspeed
        // is left as it is when blocked, so gravity keeps adding to it until something else resets
        // it.
        if (i.blocked_by_.empty()) i.y += i.vspeed;
    });

    // 7. collisions, against the boxes as they stand; a handler's moves of the pair are seen
    // by the pairs that follow
    collide();

    // 8. end step
    each([](instance& i) { i.on_end_step(); });

    // 9. animation
    each([](instance& i) {
        const int n = i.frame_count();
        if (n <= 0) return;
        i.frame = frame_snap(i.frame + i.frame_speed);
        // An infinite or NaN position restarts at 0 and does not count as the end of the
        // animation.
        if (!std::isfinite(i.frame)) i.frame = 0;
        const bool past_end = i.frame + frame_tolerance >= n, before_start = i.frame < -frame_tolerance;
        if (!past_end && !before_start) return;
        // Wrap keeping the fraction (once per frame, however far a set position lay).
        i.frame = frame_snap(std::fmod(i.frame, n));
        // fmod keeps the sign, so backward play needs n added. With 4 frames, 4.2 wraps to 0.2,
        // while -0.4 stays -0.4 and becomes 3.6 here.
        if (i.frame < -frame_tolerance) i.frame = frame_snap(i.frame + n);
        if (std::fabs(i.frame) < frame_tolerance || i.frame + frame_tolerance >= n) i.frame = 0;
        i.on_animation_end();
    });

    // 10. drawing; handlers run even when nothing is shown, since some of them act
    draw_frame();

    // 11. end of frame
    flush_destroyed();
    if (pending_restart_) {
        // A restart overrides a pending room change. It removes persistent instances too and runs
        // neither room end nor destroy handlers; the globals and the frame count carry on.
        pending_restart_ = false;
        pending_room_ = -1;
        for (auto& p : instances_) p->destroyed_ = true;
        flush_destroyed();
        enter_room(0, true);
    } else if (pending_room_ >= 0) {
        const int n = pending_room_;
        // Cleared before the change, so a goto_room made by a room end, creation or room start
        // handler is kept for the end of the next frame.
        pending_room_ = -1;
        leave_room();
        enter_room(n, false);
    }
}

} // namespace engine
