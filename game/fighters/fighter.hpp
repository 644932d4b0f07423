#pragma once
#include "engine/instance.hpp"
#include "engine/world.hpp"

namespace game {

using engine::real;

// One row of the fighter roster (fighters 1 to 6 in the fighter numbering).
struct roster_entry {
    int number;           // 1..6
    const char* name;     // "tavirel" ...
    int object;           // player fighter object
    int opponent;         // opponent object with this fighter's look
    real img_speed;       // the player fighter's frame speed
    int first_sprite;     // the fighter's block of animations starts here
    bool has_attack3;
    real create_x, create_y;
};

const roster_entry& roster(int n); // n in 1..6
// Fighter number (1..6) whose player fighter or opponent is this object; 0 for others.
int fighter_number_of_object(int object);

// The fighter record: every fighter of the game (player fighters, opponents, the dummy) carries
// it. Fields are reals so that other objects, the driver and tests read and write them alike.
class fighter : public engine::instance {
public:
    fighter();

    // Animation table (sprite numbers; -1 where the fighter has no such animation).
    real stay = -1, run = -1, jump = -1, land = -1, block = -1, chakra = -1, getup = -1,
         hurt1 = -1, hurt2 = -1, fall = -1, lay = -1, attack1 = -1, attack2 = -1, attack3 = -1,
         airattk = -1, hard = -1;
    // Voice table (sound numbers).
    real attack_sound = -1, jump_sound = -1, sfx_hurt1 = -1, sfx_hurt2 = -1, sfx_hurt3 = -1;
    // Tuning.
    real xspeed = 15, jump_speed = 30, fall_speed = 1.5, vlimit = 16, img_speed = 0.4;
    real damage = 3, laytime = 30;
    // Flags and state.
    real attacking = 0, blocking = 0, hurting = 0, special = 0, chackraup = 0, can_attack = 1;
    real next = 0, effect = 0, chackra = 0;

    // Fills the animation and voice tables with fighter n's numbers (1..6).
    void set_tables(int n);
    int look() const { return look_; }

    // State by animation: showing this fighter's own animation `anim`.
    bool in(real anim) const { return anim >= 0 && sprite == static_cast<int>(anim); }
    void show(real anim) { sprite = static_cast<int>(anim); }
    void show_at(real anim, real position) {
        sprite = static_cast<int>(anim);
        frame = position;
    }
    int last_frame() const { return frame_count() - 1; }

    // Surroundings, tested with the collision box.
    bool solid_below(real n) const { return w().place_meeting_solid(*this, x, y + n); }
    bool on_ground() const { return solid_below(2); }
    bool settled() const { return on_ground() && gravity == 0 && vspeed == 0; }

    void play(real sound) const;
    void lunge(real distance = 30) { x += facing * distance; }
    // Falling or lying: out of reach of strikes and facing rules.
    bool down() const { return in(fall) || in(lay); }
    void face(const engine::instance& other) { facing = x > other.x ? -1 : 1; }

    // Rules the player fighters, the opponents and the dummy share.
    void clamp_x(real margin);
    void airborne_rule();
    void jump_frames();
    // The floor landing: true when solid ground lay within vlimit and the landing ran.
    bool floor_landing();
    // The landing's first steps, shared with the dummy's own landing: with solid ground within
    // vlimit, stop and drop into contact (true); a fall not yet on its last frame is moved
    // there, returning that in settled_fall.
    bool drop_onto_floor(bool& settled_fall);
    // A fall that ran out lies, and tries to get up getup_delay frames later.
    void fall_end();
    static constexpr int getup_delay = 10;

    // Timer 3 ends a hurt, timer 4 gets up once resting (else tries again), timer 5 ends the
    // effect step.
    void on_timer(int n) override;

private:
    int look_ = 0;
};

// The player fighter the characterobj global names, or nullptr.
fighter* player_fighter_of(const engine::world& w);

} // namespace game
