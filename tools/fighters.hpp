#pragma once
// Articulated fighter figures: a skeleton posed by keyframes, limbs drawn as outlined,
// shaded capsules. Shared by the fighter sprites and the small pictures of the screens.
#include <vector>

#include "tools/canvas.hpp"

namespace gen {

struct arm_pose {
    float sh = 0, el = 0; // upper arm angle from straight down (+ forward), elbow bend (+ forward)
};
struct leg_pose {
    float hip = 0, knee = 0,
          foot = 90; // thigh from down (+ forward), knee bend (+ back), foot angle
};

enum class effector { none, near_fist, far_fist, near_foot, far_foot, both_fists };

struct pose {
    float x = 0;      // pelvis offset forward from the origin
    float lift = 0;   // grounded: lowest point this far above the feet line; airborne: pelvis raise
    bool air = false; // airborne: the pelvis keeps its standing height plus lift
    float rot = 0;    // whole-body rotation about the pelvis, + pitches forward
    float torso = 6, head = -4;
    arm_pose an{55, 85}, af{25, 115}; // near (drawn on top) and far arm
    leg_pose ln{20, 14, 90}, lf{-18, 6, 95};
    float face = 0;    // 0 calm, 1 shout, 2 pain, 3 eyes shut
    bool back = false; // turned away mid-spin: no face
    bool far_arm_front = false;
    float hair = 0; // hair and cloth blown upward (charging) 0..1
};

pose lerp(const pose& a, const pose& b, float t);

struct key {
    float t;
    pose p;
};

struct style; // defined in fighters.cpp
const style& fighter_style(int fighter);

struct fx {
    effector strike = effector::none;            // limb whose path leaves a swoosh
    float swoosh_from = 1e9f, swoosh_to = -1e9f; // frames that show it
    float flash_from = 1e9f, flash_to = -1e9f;   // frames with an impact star
    bool afterimage = false;
    float aura = 0; // chakra glow
    bool hurt_tint = false;
    int dust_frame = -1; // frame with a dust puff at the feet
    bool shadow = true;
};

// Renders fighter (1..6) in pose p into c with the feet origin at (ox, oy), scaled.
void draw_fighter(canvas& c, int fighter, const pose& p, float ox, float oy, float scale = 1.0f,
                  float opacity = 1.0f);

} // namespace gen
