// Fighter sprites.
//
// Geometry the game relies on:
// - The arena floor is a 1280x20 strip whose top is y = 700. A fighter's origin is its feet
//   centre, and every animation of a fighter has the same collision box whose bottom row is
//   the row just above the origin (bbox_bottom + 1 == yorigin). A fighter standing at y = 700
//   therefore touches the floor without overlapping it, whatever it shows, so the floor landing
//   runs only when a fall reaches the floor.
// - The fighters are created at (205, 700), fighter 4 at (205, 650): 0 and 50 pixels above the
//   floor top. A fall from rest covers 1.5, 3, 4.5 ... pixels a frame, so from up to 98 pixels
//   up it always meets the floor from within the 16-pixel landing reach.
// - The box is one per fighter, centred on x, 60-90 pixels wide and 200-260 tall: the same box
//   in every animation keeps a fighter from growing into a wall or the floor when its
//   animation changes.
//
// Frame counts, at the fighters' frame speed of 0.4 (0.5 for pelvane as a player):
// - An attack window only holds at positions its animation reaches, and the position wraps at
//   the frame count. So an animation with n frames reaches positions below n: a window
//   "exactly a or b" needs n > b (an opponent may start at an odd position and meet b), and
//   "strictly between a and b" needs n >= b. The largest demands are bauzeno's attack3
//   (between 3 and 6: 6 frames) and the heavy attacks exact at 3 or 4 (5 frames); every attack
//   here has 6-8 frames, so all windows of all three directions are met, with the strike pose
//   drawn where the window holds.
// - jump has 3 frames: frame 1 shows while rising, frame 2 while falling.
// - fall has 6 frames: 15 game frames at 0.4 (20 for the dummy's 0.3), well inside the 30
//   frames of hurt recovery.
// - block holds its first frame while the key is down, so every block frame is the guard.
#include "tools/fighters.hpp"

#include <array>
#include <functional>
#include <string>

#include "game/assets/sprites.hpp"
#include "tools/gen.hpp"

namespace gen {

// The kind picks more than hair. In solve a helmet shortens the arms, and in draw_fighter the same
// value chooses bracers, boots, bare hands, trouser width and the torso's decoration. A new
// fighter that reuses a kind inherits all of that.
enum class hair_kind { headband, bald, ponytail, helmet, white_knot, spiky };

// Filled by position in the styles table below, so a member added, removed or moved here needs the
// same change in all six rows. Two floats swapped by mistake would still compile and only show as
// a misshapen figure.
struct style {
    const char* name;
    float height;
    // lengths as fractions of the height
    float foot_h, shin, thigh, torso, neck, head;
    // radii in pixels
    float r_neck, r_chest, r_waist, r_hip, r_thigh, r_knee, r_ankle, r_uarm, r_elbow, r_wrist,
        r_fist, r_foot;
    // trim serves several purposes: the headband with its tails, lapels, sash, helmet,
    // breastplate, cuffs and the hem of the shorts. wraps colours the fists as well, except for
    // the bald kind, whose hands take the skin colour.
    rgba skin, hair, top, trim, belt, pants, shoes, wraps, eye;
    hair_kind hair_k;
    int sleeves; // 0 none, 1 to the elbow, 2 long
    // Also drops the belt and reverses the order of torso and pelvis in draw_fighter, so that the
    // waistband lies over the belly.
    bool shirtless;
    bool shorts;
    bool shoes_on; // else bare feet
    bool belt_tails;
    bool beard;
    // Used for the glow of the chakra animation, the tint of the afterimages and the halo of the
    // impact star.
    rgba aura;
    rgba swoosh;
    // Width of the collision box in pixels. It doesn't change the figure, but the ground shadow
    // takes its half-width from it: 0.65 of 68 is about 44 pixels.
    int box_w;
};

// Row order is the fighter number minus one. stand_pelvis finds a style's index from its address,
// so code here must pass references into this array and not copies of a row.
static const style styles[6] = {
    // tavirel: lean ninja in navy, red headband with long tails
    {"tavirel",
     232,
     0.045f,
     0.225f,
     0.225f,
     0.29f,
     0.035f,
     0.15f,
     7,
     21,
     16,
     17,
     11,
     8.5f,
     6,
     8,
     7,
     5.5f,
     8,
     6,
     hex(0xe8b48a),
     hex(0x1b1b22),
     hex(0x26335e),
     hex(0xc8302e),
     hex(0x15151a),
     hex(0x26335e),
     hex(0x18181f),
     hex(0xe9e4d8),
     hex(0x141418),
     hair_kind::headband,
     2,
     false,
     false,
     true,
     true,
     false,
     hex(0x5fb8ff),
     hex(0xdde8ff),
     68},
    // orlemko: heavy bald monk, saffron robe, bare arms
    {"orlemko",
     250,
     0.042f,
     0.215f,
     0.215f,
     0.30f,
     0.03f,
     0.145f,
     10,
     31,
     26,
     24,
     15,
     11.5f,
     8,
     12,
     10,
     8,
     11,
     7.5f,
     hex(0xd49a6c),
     hex(0x2a1a10),
     hex(0x8e1f2c),
     hex(0xf0a020),
     hex(0xf0a020),
     hex(0x7a1a26),
     hex(0x5a3a22),
     hex(0x6a4022),
     hex(0x160e08),
     hair_kind::bald,
     0,
     false,
     false,
     true,
     false,
     false,
     hex(0xff9a2a),
     hex(0xffd29a),
     90},
    // pelvane: slim and quick, teal top with gold trim, long black ponytail
    {"pelvane",
     214,
     0.045f,
     0.235f,
     0.23f,
     0.28f,
     0.04f,
     0.155f,
     5.5f,
     16,
     12.5f,
     14.5f,
     9,
     7,
     5,
     6,
     5.5f,
     4.5f,
     6.5f,
     5,
     hex(0xf2cfb2),
     hex(0x121016),
     hex(0x17a091),
     hex(0xe8c04a),
     hex(0xe8c04a),
     hex(0xefe9dc),
     hex(0x1a1a1a),
     hex(0xefe9dc),
     hex(0x2a1a14),
     hair_kind::ponytail,
     1,
     false,
     false,
     true,
     false,
     false,
     hex(0x6cffd0),
     hex(0xd8fff4),
     62},
    // drumelt: short and broad, horned helmet, red beard, steel breastplate, boots
    {"drumelt",
     206,
     0.05f,
     0.19f,
     0.19f,
     0.33f,
     0.02f,
     0.17f,
     10,
     30,
     27,
     24,
     14,
     12,
     10,
     12,
     11,
     10,
     12,
     9,
     hex(0xe3a688),
     hex(0xc8501e),
     hex(0x4d6b2e),
     hex(0x9aa4ac),
     hex(0x5a3518),
     hex(0x6b4a2b),
     hex(0x26201c),
     hex(0x7a5030),
     hex(0x1a120c),
     hair_kind::helmet,
     1,
     false,
     false,
     true,
     false,
     true,
     hex(0xffd24a),
     hex(0xfff0c0),
     86},
    // bauzeno: tall shirtless kickboxer, purple shorts, white hair in a knot, red hand wraps
    {"bauzeno",
     258,
     0.045f,
     0.24f,
     0.235f,
     0.28f,
     0.035f,
     0.14f,
     7.5f,
     22,
     15,
     16,
     11,
     8.5f,
     6,
     9,
     7.5f,
     6,
     8.5f,
     6.5f,
     hex(0x7b4a2f),
     hex(0xf2f2f2),
     hex(0x7b4a2f),
     hex(0xe8c04a),
     hex(0xe8c04a),
     hex(0x6a2c8e),
     hex(0x7b4a2f),
     hex(0xc8302e),
     hex(0x0c0806),
     hair_kind::white_knot,
     0,
     true,
     true,
     false,
     false,
     false,
     hex(0xc27bff),
     hex(0xf0dcff),
     74},
    // ruvo: street fighter, spiky orange hair, yellow jacket, jeans, white sneakers
    {"ruvo",
     224,
     0.05f,
     0.225f,
     0.22f,
     0.29f,
     0.035f,
     0.155f,
     6.5f,
     19,
     14.5f,
     15.5f,
     10,
     8,
     6,
     7.5f,
     6.5f,
     5.5f,
     7.5f,
     6.5f,
     hex(0xf0c29a),
     hex(0xf06a1e),
     hex(0xf2c230),
     hex(0x202020),
     hex(0x202020),
     hex(0x3b5b9c),
     hex(0xf4f4f4),
     hex(0x202020),
     hex(0x1d1410),
     hair_kind::spiky,
     2,
     false,
     false,
     true,
     false,
     false,
     hex(0xff5a3a),
     hex(0xffe0c8),
     70},
};

const style& fighter_style(int fighter) {
    // Fighter numbers run from 1 to 6. Nothing checks them, so 0 or 7 would read outside the
    // table.
    return styles[fighter - 1];
}

// Not clamped: a t outside 0..1 runs on past a or b. sample keeps t within that range.
static float lerpf(float a, float b, float t) {
    return a + (b - a) * t;
}

// Blends two poses. The copy of the nearer pose supplies what can't be blended, such as face,
// back, air and far_arm_front, which therefore switch at t = 0.5, where b already wins. A numeric
// field added to pose will jump there too until it gets a line below.
pose lerp(const pose& a, const pose& b, float t) {
    pose r = t < 0.5f ? a : b;
    r.x = lerpf(a.x, b.x, t);
    r.lift = lerpf(a.lift, b.lift, t);
    r.rot = lerpf(a.rot, b.rot, t);
    r.torso = lerpf(a.torso, b.torso, t);
    r.head = lerpf(a.head, b.head, t);
    // Angles blend as plain numbers, with no shortest way round. From 175 to 70 an arm comes down
    // through the front, passing 122.5 halfway, so the key poses decide which way a limb swings.
    r.an = {lerpf(a.an.sh, b.an.sh, t), lerpf(a.an.el, b.an.el, t)};
    r.af = {lerpf(a.af.sh, b.af.sh, t), lerpf(a.af.el, b.af.el, t)};
    r.ln = {lerpf(a.ln.hip, b.ln.hip, t), lerpf(a.ln.knee, b.ln.knee, t),
            lerpf(a.ln.foot, b.ln.foot, t)};
    r.lf = {lerpf(a.lf.hip, b.lf.hip, t), lerpf(a.lf.knee, b.lf.knee, t),
            lerpf(a.lf.foot, b.lf.foot, t)};
    r.hair = lerpf(a.hair, b.hair, t);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Skeleton

static vec2 down_dir(float deg) {
    // Angles are degrees away from straight down, turning toward +x, which is forward. As y grows
    // downward, 0 gives (0, 1), 90 gives (1, 0) and 180 points straight up. Arms, legs and feet
    // use this measure.
    float r = deg * pi / 180;
    return {std::sin(r), std::cos(r)};
}
// The same idea measured from straight up, for torso and head: 0 gives (0, -1) and a positive
// angle leans forward, so 90 gives (1, 0) and -90 points backward.
static vec2 up_dir(float deg) {
    float r = deg * pi / 180;
    return {std::sin(r), -std::cos(r)};
}

// Joint positions in unscaled pixels relative to the pelvis, y downward. solve leaves out the
// pose's x and lift, so users add those and pelvis_y themselves, as draw_fighter and effector_pos
// do. The suffix _n marks the near limb, _f the far one.
struct skeleton {
    vec2 pelvis, chest, shoulder, neck, head;
    float head_angle; // world angle of the head's up direction (+ forward)
    vec2 sh_n, el_n, wr_n, fist_n, sh_f, el_f, wr_f, fist_f;
    vec2 hip_n, kn_n, an_n, toe_n, heel_n, hip_f, kn_f, an_f, toe_f, heel_f;
    float fwd_angle; // torso angle, for cloth details
};

// Forward kinematics: starting at the pelvis, each joint is the previous one plus a direction
// times a segment length. The result depends only on the style and the pose, so solving twice for
// drawing and for effects gives the same points.
static skeleton solve(const style& s, const pose& p) {
    float H = s.height;
    skeleton k{};
    // The style's head value is the whole height of the head, hence the half for a radius: 0.15 of
    // 232 gives 34.8, a radius of 17.4. draw_head, lowest and fighter_face make the same reading.
    float torso_len = s.torso * H, neck = s.neck * H, head_r = s.head * H * 0.5f;
    float thigh = s.thigh * H, shin = s.shin * H, uarm = 0.165f * H, farm = 0.145f * H;
    if (s.hair_k == hair_kind::helmet) {
        uarm = 0.15f * H;
        farm = 0.14f * H;
    }
    // Foot length follows the foot's thickness: a radius of 6 gives 15.6 pixels from ankle to toe.
    float foot = s.r_foot * 2.6f;
    vec2 P{0, 0};
    // up and fwd form the torso's own right-angled frame. Upright they are (0, -1) and (1, 0), and
    // leaning forward by 90 they become (1, 0) and (0, 1).
    vec2 up = up_dir(p.torso), fwd{std::cos(p.torso * pi / 180), std::sin(p.torso * pi / 180)};
    k.pelvis = P;
    // The chest centre lies 0.55 of its radius below the top of the torso, so the round end of the
    // torso capsule rises only 0.45 of a radius past the base of the neck and leaves the neck
    // visible.
    k.chest = P + up * (torso_len - s.r_chest * 0.55f);
    k.shoulder = P + up * (torso_len - s.r_chest * 0.35f);
    k.neck = P + up * torso_len;
    // The head's angle adds to the torso's. A pose that leans the body but should keep its gaze
    // level needs an opposite head angle, as the run does with torso 16 and head -12.
    k.head_angle = p.torso + p.head;
    k.head = k.neck + up_dir(k.head_angle) * (neck + head_r * 0.9f);
    k.sh_n = k.shoulder + fwd * 2.0f;
    // The far shoulder sits a little behind and above the near one, so in side view the far arm
    // isn't hidden exactly behind the near arm.
    k.sh_f = k.shoulder - fwd * 5.0f + up * 2.0f;
    k.el_n = k.sh_n + down_dir(p.an.sh) * uarm;
    // The elbow angle is relative to the upper arm, and a positive one folds the forearm forward
    // and up. The jab's chamber {62, 70} puts the forearm at 132, while its hit {90, 2} gives an
    // almost straight, level arm.
    k.wr_n = k.el_n + down_dir(p.an.sh + p.an.el) * farm;
    k.fist_n = k.wr_n + down_dir(p.an.sh + p.an.el) * (s.r_fist * 0.7f);
    k.el_f = k.sh_f + down_dir(p.af.sh) * uarm;
    k.wr_f = k.el_f + down_dir(p.af.sh + p.af.el) * farm;
    k.fist_f = k.wr_f + down_dir(p.af.sh + p.af.el) * (s.r_fist * 0.7f);
    // Both hips lie 4 pixels below the pelvis and up to 3 to either side of it. Because the y is
    // negated in the subtraction below, the far hip also goes down and not up.
    vec2 hipoff{std::cos(p.torso * pi / 180) * 3, 4};
    k.hip_n = P + hipoff;
    k.hip_f = P - vec2{hipoff.x, -hipoff.y};
    // The knee is subtracted, so a positive knee folds the shin backward: {80, 120, 60} raises the
    // thigh nearly level and points the shin to -40. The foot angle isn't relative to the shin, so
    // 90 stays flat on the ground however the leg bends.
    auto legsolve = [&](const leg_pose& l, vec2 hip, vec2& kn, vec2& an, vec2& toe, vec2& heel) {
        kn = hip + down_dir(l.hip) * thigh;
        an = kn + down_dir(l.hip - l.knee) * shin;
        toe = an + down_dir(l.foot) * foot;
        heel = an - down_dir(l.foot) * (foot * 0.2f);
    };
    legsolve(p.ln, k.hip_n, k.kn_n, k.an_n, k.toe_n, k.heel_n);
    legsolve(p.lf, k.hip_f, k.kn_f, k.an_f, k.toe_f, k.heel_f);
    // Already includes the whole-body turn, unlike head_angle, which gets it in the branch below.
    // The chest decoration is placed along this angle and would slide off a lying body without it.
    k.fwd_angle = p.torso + p.rot;
    // whole-body rotation about the pelvis
    if (p.rot != 0) {
        // Turns about the pelvis at (0, 0), which is why the pelvis isn't in the list. A joint
        // added to skeleton has to be added here too, or it stays behind when the body falls. A
        // rot of -90 sends up to (-1, 0), laying the head toward the back.
        for (vec2* v :
             {&k.chest,  &k.shoulder, &k.neck, &k.head,   &k.sh_n,  &k.el_n,  &k.wr_n, &k.fist_n,
              &k.sh_f,   &k.el_f,     &k.wr_f, &k.fist_f, &k.hip_n, &k.kn_n,  &k.an_n, &k.toe_n,
              &k.heel_n, &k.hip_f,    &k.kn_f, &k.an_f,   &k.toe_f, &k.heel_f})
            *v = rotate(*v, p.rot);
        k.head_angle += p.rot;
    }
    return k;
}

// Lowest point of the figure below the pelvis, counting the limbs' thickness.
static float lowest(const style& s, const skeleton& k) {
    // y grows downward, so the lowest point is the largest y. Fists, elbows, head and chest count
    // too, because a lying figure may rest on them instead of on its feet. pelvis_y subtracts the
    // result to set the figure on the ground.
    float y = -1e9f;
    auto at = [&](vec2 v, float r) { y = std::max(y, v.y + r); };
    at(k.toe_n, s.r_foot);
    at(k.toe_f, s.r_foot);
    at(k.heel_n, s.r_foot + 1);
    // The heel's extra pixel lets a flat foot rest on its heel rather than its toe.
    at(k.heel_f, s.r_foot + 1);
    at(k.kn_n, s.r_knee);
    at(k.kn_f, s.r_knee);
    at(k.fist_n, s.r_fist);
    at(k.fist_f, s.r_fist);
    at(k.el_n, s.r_elbow);
    at(k.el_f, s.r_elbow);
    at(k.head, s.head * s.height * 0.5f);
    at(k.chest, s.r_chest);
    at(k.pelvis, s.r_hip);
    return y;
}

static pose stance();

// Height of the pelvis above the feet line in the fighting stance.
static float stand_pelvis(const style& s) {
    // Filled for all six fighters on the first call and under call_once, so a call from a second
    // thread waits for the full table. It depends only on constant styles and the stance, so it
    // can't go stale during a run.
    static std::array<float, 6> cache{};
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 6; ++i)
            cache[i] = lowest(styles[i], solve(styles[i], stance()));
    });
    // Index by address: valid only for a reference to an element of styles.
    return cache[&s - styles];
}

// Pelvis height above the origin: grounded poses stand on the feet line, airborne ones keep the
// pelvis at its standing height.
static float pelvis_y(const style& s, const skeleton& k, const pose& p) {
    // Negative because up is negative y. On the ground, a lowest point 110 below the pelvis puts
    // the pelvis at -110, so bending the knees lowers the body with no further setting. In the air
    // that rule would make tucked legs pull the body down, hence the fixed standing height. lift
    // raises both cases.
    return p.air ? -stand_pelvis(s) - p.lift : -lowest(s, k) - p.lift;
}

// ---------------------------------------------------------------------------------------------
// Drawing

static const rgba ink = hex(0x17121c);
// Points from the figure toward the light, above and behind a fighter who faces right. Unit length
// matters: lit and poly use dot products with it as values from -1 to 1.
static const vec2 light = normalize(vec2{-0.55f, -0.85f});

// One tapered capsule in body coordinates, radius ra at a and rb at b. Limbs, torso, tails and
// horns are made of these.
struct piece {
    vec2 a, b;
    float ra, rb;
    rgba col;
};

// Turns body coordinates into canvas pixels and paints shapes with an ink outline. The outline
// comes from filling the same shape in ink, grown by ow, before the coloured fill. Later calls
// cover earlier ones, so call order is depth order.
struct painter {
    canvas& c;
    float ox, oy, sc, op;
    float ow; // outline width in pixels
    vec2 map(vec2 v) const { return {ox + v.x * sc, oy + v.y * sc}; }
    // Divides by sc, so the scale must not be zero.
    vec2 unmap(vec2 p) const { return {(p.x - ox) / sc, (p.y - oy) / sc}; }
    box map(box bb) const {
        return {ox + bb.x0 * sc, oy + bb.y0 * sc, ox + bb.x1 * sc, oy + bb.y1 * sc};
    }

    // Shaded capsule colour: lit toward the light, darker on the far side.
    static rgba lit(rgba col, vec2 p, vec2 a, vec2 b, float r) {
        // Finds the nearest point on the axis from a to b and takes the offset from it, divided by
        // r, as a surface normal, which makes the flat capsule look round. For a ball a equals b,
        // and the length test avoids dividing by zero.
        vec2 ba = b - a;
        float dd = dot(ba, ba);
        float h = dd > 1e-6f ? std::clamp(dot(p - a, ba) / dd, 0.0f, 1.0f) : 0.0f;
        vec2 n = (p - (a + ba * h)) * (1.0f / std::max(r, 1.0f));
        float l = dot(n, light);
        // On the axis the factor is 0.86, at the edge away from the light 0.60. Facing the light
        // it reaches 1.12, plus 0.225 from the highlight that starts at 0.55, so 1.345 in all.
        float k = 0.86f + 0.26f * l;
        if (l > 0.55f) k += (l - 0.55f) * 0.5f;
        return shade(col, k);
    }

    // Inks all the pieces first and colours them afterwards, so no outline shows at the joints
    // inside one group. Pieces passed in separate calls do get a line between them, which is how
    // cuffs, wraps and hems stand out.
    void group(const std::vector<piece>& ps) {
        for (auto& q : ps) {
            vec2 a = map(q.a), b = map(q.b);
            float ra = q.ra * sc + ow, rb = q.rb * sc + ow;
            c.fill(
                capsule_box(a, b, std::max(ra, rb)),
                [&](vec2 p) { return sd_capsule(p, a, b, ra, rb); }, [&](vec2) { return ink; },
                blend::over, op);
        }
        for (auto& q : ps) {
            vec2 a = map(q.a), b = map(q.b);
            float ra = q.ra * sc, rb = q.rb * sc;
            c.fill(
                capsule_box(a, b, std::max(ra, rb)),
                [&](vec2 p) { return sd_capsule(p, a, b, ra, rb); },
                [&](vec2 p) { return lit(q.col, p, a, b, std::max(ra, rb)); }, blend::over, op);
        }
    }
    void piece1(vec2 a, vec2 b, float ra, float rb, rgba col) { group({{a, b, ra, rb, col}}); }
    // Flat shape without outline, in body coordinates.
    template <class Sdf> void flat(box bb, Sdf sdf, rgba col) {
        // sdf works in body units, and multiplying its result by sc turns it back into pixels.
        // Without that the one-pixel antialiased edge of fill would be too soft or too hard at
        // other scales.
        c.fill(
            map(bb), [&](vec2 p) { return sdf(unmap(p)) * sc; }, [&](vec2) { return col; },
            blend::over, op);
    }
    // Outlined shape in body coordinates, lit as a ball of radius r round ctr.
    template <class Sdf> void rounded(box bb, Sdf sdf, rgba col, vec2 ctr, float r) {
        // Subtracting ow grows the shape by the outline's width. bb isn't enlarged for it, so
        // callers must leave room in their bounds.
        c.fill(
            map(bb), [&](vec2 p) { return sdf(unmap(p)) * sc - ow; }, [&](vec2) { return ink; },
            blend::over, op);
        c.fill(
            map(bb), [&](vec2 p) { return sdf(unmap(p)) * sc; },
            [&](vec2 p) { return lit(col, unmap(p), ctr, ctr, r); }, blend::over, op);
    }
    // Outlined flat polygon in body coordinates.
    void poly(const std::vector<vec2>& v, rgba col, bool outline = true) {
        // The corners are mapped first, so the distance is already in pixels and needs no scaling.
        // v must have at least one corner, as the shading below reads m[0].
        std::vector<vec2> m;
        for (auto& p : v)
            m.push_back(map(p));
        box bb = bounds_of(m, ow + 1);
        if (outline)
            c.fill(
                bb, [&](vec2 p) { return sd_polygon(p, m) - ow; }, [&](vec2) { return ink; },
                blend::over, op);
        c.fill(
            bb, [&](vec2 p) { return sd_polygon(p, m); },
            [&](vec2 p) {
                // Shades by direction from the first corner, between 0.85 and 1.05, so the order
                // in which a caller lists the corners changes where the shape looks lit.
                float k = 0.95f + 0.1f * dot(normalize(p - m[0]), light);
                return shade(col, k);
            },
            blend::over, op);
    }
    void disc(vec2 ctr, float r, rgba col, bool outline = true) {
        vec2 m = map(ctr);
        float R = r * sc;
        if (outline)
            c.fill(
                circle_box(m, R + ow), [&](vec2 p) { return sd_circle(p, m, R + ow); },
                [&](vec2) { return ink; }, blend::over, op);
        c.fill(
            circle_box(m, R), [&](vec2 p) { return sd_circle(p, m, R); },
            [&](vec2 p) { return lit(col, p, m, m, R); }, blend::over, op);
    }
};

// Head with hair, headgear and face, facing right.
static void draw_head(painter& pt, const style& s, const skeleton& k, const pose& p, float phase) {
    // Paints from back to front: hanging hair, neck, skull, face, then hair and headgear over the
    // brow. phase counts whole turns of the sway, so 0 and 1 give the same picture.
    float r = s.head * s.height * 0.5f;
    vec2 hc = k.head;
    float ang = k.head_angle;
    vec2 v = up_dir(ang);                                       // head up
    vec2 u{std::cos(ang * pi / 180), std::sin(ang * pi / 180)}; // head forward
    // Places a point in head units: x forward and y down, both in radii and tilted with the head.
    // L(0, -1) is the crown, L(1, 0) the front of the face. Features given this way fit each
    // fighter's head size.
    auto L = [&](float x, float y) { return hc + u * (x * r) + v * (-y * r); };
    rgba hair = s.hair;
    // fill skips pixels outside its bounds, so a feature placed more than two radii from the
    // head's centre would be cut off. Hair uses the wider hb further down.
    const box fb{hc.x - 2 * r, hc.y - 2 * r, hc.x + 2 * r, hc.y + 2 * r}; // face details

    // behind the head: tails, ponytail, knot strand
    if (s.hair_k == hair_kind::headband) {
        // The offsets below follow the canvas axes and not the head's tilt, so the tails hang down
        // whichever way the head leans. The pose's hair value lifts them: with no sway the first
        // joint is 0.2 radii below the root at 0 and 0.6 above it at 1.
        float w = std::sin(phase * 2 * pi) * 0.25f;
        vec2 root = L(-0.85f, -0.3f);
        vec2 m1 = root + vec2{-r * 1.1f, r * (0.2f + w) - p.hair * r * 0.8f};
        vec2 e1 = m1 + vec2{-r * 1.0f, r * (0.5f - w) - p.hair * r * 1.2f};
        vec2 e2 = m1 + vec2{-r * 0.7f, r * (0.9f + w) - p.hair * r};
        pt.group({{root, m1, 3.5f, 3.0f, s.trim},
                  {m1, e1, 3.0f, 2.0f, s.trim},
                  {m1, e2, 3.0f, 2.0f, shade(s.trim, 0.8f)}});
    } else if (s.hair_k == hair_kind::ponytail) {
        float w = std::sin(phase * 2 * pi);
        vec2 a = L(-0.35f, -0.95f);
        vec2 b = a + vec2{-r * 0.9f, r * 0.2f - p.hair * r};
        // The outer links lift by 1.4 times the hair value against 1.0 for the first, so the tip
        // flies highest when an aura blows the hair up.
        vec2 c2 = b + vec2{-r * 0.8f, r * (0.9f + 0.25f * w) - p.hair * r * 1.4f};
        vec2 d = c2 + vec2{-r * 0.5f, r * (0.9f - 0.3f * w) - p.hair * r * 1.4f};
        pt.group({{a, b, 6, 7, hair}, {b, c2, 7, 5, hair}, {c2, d, 5, 1.5f, hair}});
        pt.disc(a, 3.2f, s.trim);
    } else if (s.hair_k == hair_kind::white_knot) {
        float w = std::sin(phase * 2 * pi);
        vec2 a = L(-0.7f, -0.85f);
        vec2 b = a + vec2{-r * 0.9f, r * (0.8f + 0.2f * w) - p.hair * r};
        vec2 c2 = b + vec2{-r * 0.4f, r * (1.3f - 0.2f * w) - p.hair * r};
        vec2 d = c2 + vec2{-r * 0.1f, r * (1.0f + 0.2f * w) - p.hair * r};
        pt.group({{a, b, 6, 5, hair}, {b, c2, 5, 4, hair}, {c2, d, 4, 1.5f, hair}});
    }

    // ear side hair mass for long hair
    if (s.hair_k == hair_kind::ponytail)
        pt.group({{L(-0.2f, -0.4f), L(-0.75f, 0.35f), r * 0.75f, r * 0.5f, hair}});

    // neck
    pt.group({{k.neck + v * (-2.0f), hc + v * (-r * 0.4f), s.r_neck, s.r_neck * 0.9f, s.skin}});
    // head
    pt.disc(hc, r, s.skin);
    // jaw: a little forward chin
    pt.flat(
        fb, [&](vec2 q) { return sd_circle(q, L(0.42f, 0.55f), r * 0.48f); }, s.skin);

    // A turned head gets no features. For kinds with hair, a disc just smaller than the skull
    // hides the skin and leaves the skull's outline in place.
    if (p.back) {
        // turned away: hair covers the head
        if (s.hair_k != hair_kind::bald && s.hair_k != hair_kind::helmet)
            pt.flat(
                fb, [&](vec2 q) { return sd_circle(q, L(0.05f, -0.12f), r * 0.98f); }, hair);
    } else {
        // face
        rgba dark = s.eye;
        // As tested here and at the mouth, face 0 has open eyes and a closed mouth, 1 open eyes
        // and an open mouth, 2 shut eyes and an open mouth, and 3 shut eyes and a closed mouth.
        if (p.face == 2 || p.face == 3) {
            // squeezed shut
            pt.flat(
                fb,
                [&](vec2 q) {
                    return std::min(sd_segment(q, L(0.32f, -0.16f), L(0.66f, -0.06f)),
                                    sd_segment(q, L(0.32f, 0.02f), L(0.66f, -0.06f))) -
                           1.3f;
                },
                dark);
        } else {
            pt.flat(
                fb,
                [&](vec2 q) {
                    return sd_ellipse(q, L(0.54f, -0.06f), {r * 0.1f, r * 0.15f});
                },
                dark);
            pt.flat(
                fb, [&](vec2 q) { return sd_circle(q, L(0.57f, -0.11f), r * 0.035f); },
                hex(0xffffff));
        }
        // eyebrow, angry slant
        rgba brow = s.hair_k == hair_kind::bald
                        ? hex(0x3a2414)
                        : (s.hair_k == hair_kind::helmet ? s.hair : shade(hair, 0.9f));
        if (s.hair_k == hair_kind::white_knot) brow = hex(0xdddddd);
        float bw = s.hair_k == hair_kind::bald || s.hair_k == hair_kind::helmet ? 2.2f : 1.6f;
        pt.flat(
            fb, [&](vec2 q) { return sd_segment(q, L(0.3f, -0.36f), L(0.74f, -0.22f)) - bw; },
            brow);
        // nose
        pt.flat(
            fb,
            [&](vec2 q) {
                // The tip at 1.1 radii reaches over the ink line round the skull, so the profile
                // shows a nose although the shape has no outline of its own.
                return sd_polygon(q, {L(0.86f, -0.12f), L(1.1f, 0.16f), L(0.86f, 0.2f)});
            },
            shade(s.skin, 0.92f));
        // mouth
        if (p.face == 1 || p.face == 2) {
            pt.flat(
                fb,
                [&](vec2 q) {
                    return sd_ellipse(q, L(0.7f, 0.44f), {r * 0.14f, r * 0.12f});
                },
                hex(0x5a1010));
        } else {
            pt.flat(
                fb, [&](vec2 q) { return sd_segment(q, L(0.58f, 0.44f), L(0.84f, 0.4f)) - 1.1f; },
                shade(s.skin, 0.55f));
        }
        // ear
        pt.disc(L(-0.12f, 0.05f), r * 0.2f, shade(s.skin, 0.95f));
    }

    // hair and headgear on top
    box hb{hc.x - 3 * r, hc.y - 3 * r, hc.x + 3 * r, hc.y + 3 * r};
    auto cap = [&](float front_x, float front_y, float back_y) {
        // hair over the top and back of the head, cut by a line from forehead to nape
        vec2 a = L(front_x, front_y), b = L(-1.0f, back_y);
        // The hair is a disc cut by the straight line from a to b, and n is the normal of that
        // line.
        vec2 n = normalize(vec2{-(b - a).y, (b - a).x});
        // The test against the crown flips n when needed, so the part kept is the one holding the
        // crown for any choice of forehead and nape heights.
        if (dot(L(0, -1) - a, n) > 0) n = n * -1.0f; // n points away from the crown
        pt.rounded(
            hb,
            [&](vec2 q) {
                // Slightly larger than the skull and shifted up and back, so the hair stands out
                // over the crown instead of looking painted on.
                float dc = sd_circle(q, hc + v * (r * 0.06f) - u * (r * 0.04f), r * 1.08f);
                float dp = dot(q - a, n);
                // The larger of two distances is their intersection: inside the disc and on the
                // crown's side of the line. The outline drawn by rounded therefore follows the
                // hairline too.
                return std::max(dc, dp);
            },
            hair, hc, r * 1.1f);
    };

    switch (s.hair_k) {
    case hair_kind::headband: {
        cap(0.55f, -0.45f, 0.45f);
        // spiky tuft
        pt.poly({L(-0.2f, -0.9f), L(0.15f, -1.35f), L(0.3f, -0.85f)}, hair);
        pt.poly({L(-0.6f, -0.7f), L(-0.55f, -1.25f), L(-0.1f, -0.95f)}, hair);
        // band
        pt.flat(
            hb,
            [&](vec2 q) {
                float dc = sd_circle(q, hc, r * 1.06f);
                float y = dot(q - hc, v * -1.0f) / r; // local y (down)
                // Covers local y from -0.57 to -0.27, a strip above the eyes. y is in radii, so
                // the next line multiplies by r before comparing it with the disc's distance in
                // pixels.
                float band = std::fabs(y + 0.42f) - 0.15f;
                return std::max(dc, band * r);
            },
            s.trim);
        // Covers the place where the two tails, painted earlier behind the head, start.
        pt.disc(L(-0.95f, -0.35f), 3.2f, s.trim);
        break;
    }
    case hair_kind::bald: {
        // shine and a little stubble line at the back
        pt.flat(
            hb,
            [&](vec2 q) {
                return sd_ellipse(q, L(-0.05f, -0.62f), {r * 0.32f, r * 0.16f});
            },
            with_alpha(hex(0xffffff), 0.45f));
        pt.flat(
            hb,
            [&](vec2 q) {
                // A disc minus the same disc moved forward: what remains is a thin crescent along
                // the back of the skull.
                return std::max(sd_circle(q, hc, r * 1.0f),
                                -sd_circle(q, hc + u * (r * 0.25f), r * 1.02f));
            },
            with_alpha(s.hair, 0.5f));
        break;
    }
    case hair_kind::ponytail: {
        cap(0.7f, -0.35f, 0.55f);
        // fringe
        pt.poly({L(0.2f, -0.95f), L(0.85f, -0.55f), L(0.7f, -0.2f), L(0.45f, -0.45f)}, hair);
        break;
    }
    case hair_kind::helmet: {
        // beard first, over the jaw
        pt.poly({L(0.1f, 0.15f), L(0.95f, 0.25f), L(0.95f, 0.75f), L(0.5f, 1.55f), L(0.05f, 1.25f),
                 L(-0.35f, 0.6f)},
                s.hair);
        pt.poly({L(0.55f, 0.22f), L(1.05f, 0.18f), L(1.12f, 0.42f), L(0.7f, 0.4f)},
                shade(s.hair, 0.85f));
        // helmet dome
        pt.rounded(
            hb,
            [&](vec2 q) {
                // The two minus signs cancel, so the dome's centre moves up by 0.05 radii.
                float dc = sd_circle(q, hc - v * (r * -0.05f), r * 1.12f);
                float y = dot(q - hc, v * -1.0f) / r;
                // Cuts the dome off 0.28 radii above the head's centre. The rim drawn next lies at
                // 0.3 and hides the cut.
                return std::max(dc, (y + 0.28f) * r);
            },
            s.trim, hc, r * 1.1f);
        // rim
        pt.group({{L(-1.15f, -0.3f), L(1.05f, -0.3f), 3.2f, 3.2f, shade(s.trim, 0.8f)}});
        // horns
        pt.group({{L(-0.55f, -0.85f), L(-1.05f, -1.35f), 4.5f, 3.0f, hex(0xefe6cf)},
                  {L(-1.05f, -1.35f), L(-1.05f, -1.9f), 3.0f, 1.0f, hex(0xefe6cf)}});
        break;
    }
    case hair_kind::white_knot: {
        cap(0.5f, -0.5f, 0.35f);
        pt.disc(L(-0.62f, -0.88f), r * 0.34f, hair);
        break;
    }
    case hair_kind::spiky: {
        // Raises the tips only. The roots stay on the skull, so the spikes grow longer as the hair
        // lifts.
        float lift = p.hair * 0.35f;
        cap(0.72f, -0.4f, 0.4f);
        for (int i = 0; i < 6; ++i) {
            // spikes swept up and back, longest at the crown
            float a0 = 0.75f - i * 0.36f;
            vec2 base1 = L(a0 + 0.2f, -0.7f + i * 0.09f);
            vec2 base2 = L(a0 - 0.28f, -0.62f + i * 0.11f);
            float len = (i == 2 || i == 3) ? 0.95f : 0.75f;
            // Spikes run from the brow to the back. At rest the first tip is at (0.25, -1.65),
            // nearly upright, and the last at (-2.25, -0.95), pointing backward.
            vec2 tip = L(a0 - 0.5f - i * 0.14f, -0.9f - len + i * 0.14f - lift);
            pt.poly({base1, tip, base2}, hair);
        }
        pt.poly({L(0.3f, -0.9f), L(1.12f, -0.62f), L(0.62f, -0.38f)}, hair);
        break;
    }
    }
}

// Draws one pose with the feet line at oy and the body centred on ox. solve gives the joints,
// pelvis_y the height, and the painter places the parts. Outline width grows with scale, so large
// portraits keep the look of the sprites. fighter must be 1 to 6.
void draw_fighter(canvas& c, int fighter, const pose& p0, float ox, float oy, float scale,
                  float opacity) {
    const style& s = styles[fighter - 1];
    pose p = p0;
    skeleton k = solve(s, p);
    float py = pelvis_y(s, k, p);
    painter pt{c, ox + p.x * scale, oy + py * scale, scale, opacity, 2.2f * scale};

    // Far limbs get the same colours at 0.74 brightness, which keeps them apart from the near ones
    // where they cross.
    auto far = [](rgba c0) { return shade(c0, 0.74f); };

    // arm pieces: sleeve over the upper arm and perhaps the forearm, fist in wraps
    auto arm = [&](vec2 sh, vec2 el, vec2 wr, vec2 fist, bool is_far) {
        auto F = [&](rgba c0) { return is_far ? far(c0) : c0; };
        rgba upper = (s.sleeves > 0 && !s.shirtless) ? s.top : s.skin;
        rgba lower = s.sleeves > 1 ? s.top : s.skin;
        if (s.hair_k == hair_kind::helmet) lower = s.wraps; // leather bracers
        // Upper arm, forearm and fist go into one list and so into one group call, which leaves no
        // ink line across the elbow or wrist.
        std::vector<piece> ps{{sh, el, s.r_uarm, s.r_elbow, F(upper)},
                              {el, wr, s.r_elbow, s.r_wrist, F(lower)}};
        if (s.sleeves == 2) {
            // skin at the wrist below a cuff
            vec2 cuff = lerp(el, wr, 0.78f);
            // Ends the sleeve at 78% of the forearm and fills the rest with skin. It relies on the
            // forearm being the second piece of the list above.
            ps[1].b = cuff;
            ps.push_back({cuff, wr, s.r_wrist, s.r_wrist, F(s.skin)});
        }
        ps.push_back({wr, fist, s.r_fist * 0.85f, s.r_fist, F(s.wraps)});
        // Bare hands for the bald kind. back() is the fist only because it was pushed just before,
        // so nothing may be pushed between the two lines.
        if (s.hair_k == hair_kind::bald) ps.back().col = F(s.skin);
        pt.group(ps);
        if (s.sleeves == 2)
            pt.group({{lerp(el, wr, 0.7f), lerp(el, wr, 0.8f), s.r_wrist + 2.5f, s.r_wrist + 2.5f,
                       F(s.trim)}});
        if (s.hair_k == hair_kind::bald) // wrist guards
            pt.group({{lerp(el, wr, 0.55f), lerp(el, wr, 0.95f), s.r_wrist + 2, s.r_wrist + 1.5f,
                       F(s.wraps)}});
    };
    auto leg = [&](vec2 hip, vec2 kn, vec2 an, vec2 toe, vec2 heel, bool is_far) {
        auto F = [&](rgba c0) { return is_far ? far(c0) : c0; };
        rgba foot = s.shoes_on ? s.shoes : s.skin;
        if (s.shorts) {
            // The shorts reach 55% of the way from hip to knee, with the bare leg already painted
            // beneath them.
            vec2 hem = lerp(hip, kn, 0.55f);
            pt.group({{hip, kn, s.r_thigh, s.r_knee, F(s.skin)},
                      {kn, an, s.r_knee, s.r_ankle, F(s.skin)},
                      {heel, toe, s.r_foot, s.r_foot * 0.8f, F(foot)}});
            pt.group({{hip, hem, s.r_thigh + 3, s.r_thigh + 2.5f, F(s.pants)}});
            pt.group({{lerp(kn, an, 0.78f), lerp(kn, an, 1.0f), s.r_ankle + 1.5f, s.r_ankle + 1.5f,
                       F(s.wraps)}});
            // A short, wider capsule at the hem in the trim colour. The next group repaints the
            // shorts down to 85% of their length, so the trim is left as a band at the bottom.
            pt.group({{lerp(hem, hip, 0.02f), hem, s.r_thigh + 3.2f, s.r_thigh + 2.7f, F(s.trim)}});
            pt.group({{lerp(hip, hem, 0.0f), lerp(hip, hem, 0.85f), s.r_thigh + 2.8f,
                       s.r_thigh + 2.3f, F(s.pants)}});
        } else {
            // Extra width for loose trousers. At the ankle only 0.6 of it is added, so the cloth
            // narrows toward the foot.
            float wide = s.belt_tails ? 2.5f : (s.hair_k == hair_kind::bald ? 4.0f : 0.0f);
            pt.group({{hip, kn, s.r_thigh + wide, s.r_knee + wide, F(s.pants)},
                      {kn, an, s.r_knee + wide, s.r_ankle + wide * 0.6f, F(s.pants)},
                      {heel, toe, s.r_foot, s.r_foot * 0.8f, F(foot)}});
            if (s.shoes_on && s.hair_k == hair_kind::spiky) // sneaker sole stripe
                pt.group({{heel, toe, s.r_foot * 0.45f, s.r_foot * 0.35f, F(hex(0xd8322a))}});
            if (s.hair_k == hair_kind::helmet) // boots
                pt.group({{lerp(kn, an, 0.55f), an, s.r_ankle + 3, s.r_ankle + 3, F(s.shoes)},
                          {heel, toe, s.r_foot + 1, s.r_foot, F(s.shoes)}});
            if (s.belt_tails) // wrapped shins
                pt.group(
                    {{lerp(kn, an, 0.65f), an, s.r_ankle + 2.5f, s.r_ankle + 1.5f, F(s.wraps)}});
        }
    };

    // torso pieces
    vec2 P = k.pelvis, C = k.chest;
    // Paints the torso capsule and then the clothing on top. Decorations take the larger of their
    // own distance and inside, so they can't spill past the body. The number added to inside is
    // how many pixels they keep from its edge.
    auto torso = [&]() {
        rgba top = (s.shirtless || s.hair_k == hair_kind::bald) ? s.skin : s.top;
        pt.group({{P, C, s.r_waist, s.r_chest, top}});
        box tb{std::min(P.x, C.x) - 45, std::min(P.y, C.y) - 45, std::max(P.x, C.x) + 45,
               std::max(P.y, C.y) + 45};
        auto inside = [&](vec2 q) { return sd_capsule(q, P, C, s.r_waist, s.r_chest); };
        vec2 up = normalize(C - P);
        // forward of the spine, in the torso's own frame
        float ta = k.fwd_angle * pi / 180;
        // The torso's forward direction, body turn included. Details placed with fw and up stay on
        // the chest when the fighter leans or lies down.
        vec2 fw{std::cos(ta), std::sin(ta)};
        if (s.shirtless) {
            // pecs and abs
            pt.flat(
                tb,
                [&](vec2 q) {
                    return std::max(
                        inside(q) + 1.5f,
                        sd_segment(q, C + fw * (s.r_chest * 0.25f) - up * (s.r_chest * 0.55f),
                                   C + fw * (s.r_chest * 0.95f) - up * (s.r_chest * 0.35f)) -
                            1.2f);
                },
                shade(s.skin, 0.7f));
            for (int i = 0; i < 3; ++i) {
                // Three short lines at 0.25, 0.42 and 0.59 of the way from pelvis to chest.
                float t = 0.25f + i * 0.17f;
                vec2 a = lerp(P, C, t) + fw * (s.r_waist * 0.45f);
                pt.flat(
                    tb,
                    [&](vec2 q) {
                        return std::max(inside(q) + 1, sd_segment(q, a, a + fw * 7.0f) - 1.0f);
                    },
                    shade(s.skin, 0.72f));
            }
        } else if (s.hair_k == hair_kind::headband || s.hair_k == hair_kind::ponytail) {
            // gi lapel / trim: a V from the neck down the front
            vec2 n0 = k.neck + fw * 2.0f, v1 = lerp(P, C, 0.35f) + fw * (s.r_waist * 0.75f);
            pt.flat(
                tb,
                [&](vec2 q) {
                    // Two lines from either side of the neck meet at v1 and form the V. Clipped by
                    // inside, they follow the body's outline.
                    return std::max(inside(q) + 0.5f, std::min(sd_segment(q, n0 - fw * 6.0f, v1),
                                                               sd_segment(q, n0 + fw * 9.0f, v1)) -
                                                          2.2f);
                },
                s.trim);
            if (s.hair_k == hair_kind::headband)
                pt.flat(
                    tb,
                    [&](vec2 q) {
                        return std::max(inside(q) + 0.5f,
                                        sd_polygon(q, {n0 - fw * 5.0f, n0 + fw * 8.0f, v1}));
                    },
                    hex(0x15151a));
        } else if (s.hair_k == hair_kind::bald) {
            // bare chest, a robe wrapped round the waist and a sash over one shoulder
            float tl = length(k.neck - P);
            // The dot product is the height above the pelvis along the spine, so this keeps the
            // lowest 34% of the torso, cut square to its lean.
            pt.flat(
                tb, [&](vec2 q) { return std::max(inside(q) + 0.3f, dot(q - P, up) - tl * 0.34f); },
                s.top);
            vec2 a = C - fw * (s.r_chest * 0.9f) + up * (s.r_chest * 0.55f);
            vec2 b = lerp(P, C, 0.3f) + fw * (s.r_waist * 1.1f);
            pt.flat(
                tb, [&](vec2 q) { return std::max(inside(q) + 0.3f, sd_segment(q, a, b) - 9.0f); },
                s.trim);
            pt.flat(
                tb,
                [&](vec2 q) {
                    // Taking the absolute value of the sash's distance leaves a stroke 3 pixels
                    // wide along its edge, a dark border on a band 18 pixels wide.
                    return std::max(inside(q) + 0.3f, std::fabs(sd_segment(q, a, b) - 9.0f) - 1.5f);
                },
                shade(s.trim, 0.6f));
            for (int i = 0; i < 8; ++i) {
                float t2 = i / 7.0f;
                vec2 bead = lerp(k.neck + fw * 3.0f - up * 3.0f,
                                 C + fw * (s.r_chest * 0.85f) - up * 4.0f, t2);
                // The necklace sags by half a sine wave. The end beads stay at their anchors and
                // the middle hangs about 5 pixels lower.
                bead = bead - up * (std::sin(t2 * pi) * 5.0f);
                pt.disc(bead, 2.8f, hex(0x5a2e14));
            }
        } else if (s.hair_k == hair_kind::helmet) {
            // breastplate
            pt.flat(
                tb,
                [&](vec2 q) {
                    return std::max(
                        inside(q) + 2.0f,
                        sd_circle(q, C + fw * (s.r_chest * 0.2f) - up * 3.0f, s.r_chest * 0.95f));
                },
                s.trim);
            pt.flat(
                tb,
                [&](vec2 q) {
                    return std::max(
                        inside(q) + 2.0f,
                        sd_segment(q, C + fw * (s.r_chest * 0.2f) + up * (s.r_chest * 0.6f),
                                   C + fw * (s.r_chest * 0.2f) - up * (s.r_chest * 0.8f)) -
                            1.2f);
                },
                shade(s.trim, 0.7f));
            pt.disc(C + fw * (s.r_chest * 0.55f) - up * 2.0f, 3, hex(0xd8d8d8));
        } else if (s.hair_k == hair_kind::spiky) {
            // open jacket over a white tee, black stripe on the jacket
            vec2 n0 = k.neck + fw * 5.0f, v1 = lerp(P, C, 0.1f) + fw * (s.r_waist * 0.9f);
            pt.flat(
                tb,
                [&](vec2 q) {
                    // The shape reaches 30 pixels ahead of the jacket's edge on purpose: inside
                    // cuts it, so the shirt ends exactly at the body's front.
                    return std::max(inside(q) + 0.5f,
                                    sd_polygon(q, {n0, n0 + fw * 30.0f, v1 + fw * 30.0f, v1}));
                },
                hex(0xf2f2f2));
            pt.flat(
                tb,
                [&](vec2 q) { return std::max(inside(q) + 0.5f, sd_segment(q, n0, v1) - 2.5f); },
                s.trim);
            pt.flat(
                tb,
                [&](vec2 q) {
                    return std::max(inside(q) + 0.5f, sd_segment(q, lerp(P, C, 0.9f) - fw * 14.0f,
                                                                 lerp(P, C, 0.2f) - fw * 10.0f) -
                                                          3.0f);
                },
                s.trim);
        }
        // belt
        vec2 bc = lerp(P, C, s.hair_k == hair_kind::bald ? 0.3f : 0.16f);
        if (!s.shirtless) {
            pt.flat(
                tb,
                [&](vec2 q) {
                    // A strip square to the spine, 9 pixels high, or 12 for the helmet kind.
                    // inside trims its ends to the waist.
                    float band =
                        std::fabs(dot(q - bc, up)) - (s.hair_k == hair_kind::helmet ? 6.0f : 4.5f);
                    return std::max(inside(q) + 0.2f, band);
                },
                s.belt);
            if (s.hair_k == hair_kind::helmet)
                pt.disc(bc + fw * (s.r_waist * 0.7f), 4.5f, hex(0xe8c04a));
        }
    };
    auto pelvis = [&]() {
        rgba pc = s.pants;
        pt.group({{k.hip_f, k.hip_n, s.r_hip, s.r_hip, pc}});
        if (s.shorts) {
            vec2 up = normalize(C - P);
            pt.group({{P + up * (s.r_hip * 0.6f) - vec2{s.r_hip * 0.8f, 0},
                       P + up * (s.r_hip * 0.6f) + vec2{s.r_hip * 0.8f, 0}, 3.5f, 3.5f, s.trim}});
        }
    };

    // draw order: far arm, far leg, pelvis, torso, near leg, head, near arm
    if (!p.far_arm_front) arm(k.sh_f, k.el_f, k.wr_f, k.fist_f, true);
    leg(k.hip_f, k.kn_f, k.an_f, k.toe_f, k.heel_f, true);
    // Shorts go over a bare belly, while a jacket or tunic hangs over the trousers, hence the two
    // orders.
    if (s.shirtless) {
        torso();
        pelvis();
    } else {
        pelvis();
        torso();
    }
    leg(k.hip_n, k.kn_n, k.an_n, k.toe_n, k.heel_n, false);
    if (s.hair_k == hair_kind::bald || s.hair_k == hair_kind::ponytail ||
        s.hair_k == hair_kind::headband) {
        // jacket skirt / robe flap over the near thigh
        vec2 up = normalize(C - P);
        vec2 a = P + up * 6.0f;
        vec2 b = lerp(k.hip_n, k.kn_n, s.hair_k == hair_kind::bald ? 0.55f : 0.35f);
        // Drawn after the near leg so that the cloth covers the top of the thigh. It runs part of
        // the way to the knee and thus swings with the leg.
        pt.group({{a, b, s.r_waist * 0.85f, s.r_thigh + 2.0f, s.top}});
    }
    // The sway comes from the pose's angles and not from a frame number, so the same pose gives
    // the same picture and the hair moves when the body does. Ten degrees of torso shift the sway
    // by 0.13 of a turn.
    draw_head(pt, s, k, p, p0.head * 0.01f + p0.torso * 0.013f + p0.an.sh * 0.004f);
    // The far arm is drawn either first or here, over torso and head. It stays in its darker
    // shade. The near arm comes last in both cases.
    if (p.far_arm_front) arm(k.sh_f, k.el_f, k.wr_f, k.fist_f, true);
    arm(k.sh_n, k.el_n, k.wr_n, k.fist_n, false);
}

// ---------------------------------------------------------------------------------------------
// Poses and moves

static pose stance() {
    // The defaults of pose are the fighting stance. Changing them moves the many poses that start
    // from here and, through stand_pelvis, the height of airborne ones.
    return pose{};
}

static pose breathe(float ph) {
    pose p = stance();
    float s = std::sin(ph * 2 * pi);
    p.torso += 1.5f * s;
    // Knee and near hip change together: the thigh turns by 2 and the shin by the opposite 2, so
    // the near foot hardly slides while the body sinks. pelvis_y turns the bend into that sinking.
    p.ln.knee += 4 * s;
    p.ln.hip += 2 * s;
    p.lf.knee += 4 * s;
    p.an.sh += 3 * s;
    p.af.sh += 3 * s;
    p.head -= 1.0f * s;
    return p;
}

// Either fn or keys must be set. Key times are in frames and must rise, because sample takes the
// first key that isn't earlier than t.
struct anim {
    int frames = 1;
    std::vector<key> keys;
    fx f;
    std::function<pose(int)> fn; // procedural frames, when set
};

static pose sample(const anim& a, float t) {
    // Procedural animations know only whole frames, so a time of 2.7 gives frame 2. Keyed ones can
    // be asked for any moment, which trails and afterimages use.
    if (a.fn) return a.fn(static_cast<int>(t));
    const auto& ks = a.keys;
    if (t <= ks.front().t) return ks.front().p;
    for (size_t i = 1; i < ks.size(); ++i)
        if (t <= ks[i].t) {
            // The lower limit avoids a division by zero when two keys share a time.
            float u = (t - ks[i - 1].t) / std::max(1e-4f, ks[i].t - ks[i - 1].t);
            // Eases in and out of each key: a quarter of the way in time is only 0.156 of the way
            // in pose. At a key's own time the result is exactly that key's pose.
            u = u * u * (3 - 2 * u);
            return lerp(ks[i - 1].p, ks[i].p, u);
        }
    return ks.back().p;
}

// Position of a limb end in body space (relative to the figure's own placement).
static vec2 effector_pos(const style& s, const pose& p, effector e) {
    // Solves the pose and adds the placement draw_fighter uses, at scale 1. Trails and stars
    // therefore land on the drawn hand or foot, but only on canvases drawn unscaled. For feet the
    // point is the toe.
    skeleton k = solve(s, p);
    vec2 off{p.x, pelvis_y(s, k, p)};
    switch (e) {
    case effector::near_fist:
        return k.fist_n + off;
    case effector::far_fist:
        return k.fist_f + off;
    case effector::near_foot:
        return k.toe_n + off;
    case effector::far_foot:
        return k.toe_f + off;
    case effector::both_fists:
        return lerp(k.fist_n, k.fist_f, 0.5f) + off;
    default:
        return off;
    }
}

// Anatomy of one strike: ready pose, chamber, hit, follow-through, back to the stance.
static anim strike(int frames, float peak, float hold, pose chamber, pose hit, pose follow,
                   effector e) {
    // Builds the keys and effect windows the ordinary attacks share. With 6 frames, peak 2 and
    // hold 1 the keys fall at 0, 1, 2, 3 and 5. peak + hold must not exceed frames - 1, or the
    // last keys would be out of order.
    anim a;
    a.frames = frames;
    pose ready = stance();
    float tc = std::max(0.6f, peak - 1);
    a.keys = {
        {0, ready}, {tc, chamber}, {peak, hit}, {peak + hold, follow}, {(float)frames - 1, ready}};
    // With so early a peak the chamber, held at 0.6 or later, would fall on or after the hit, so
    // the strike starts straight from the stance.
    if (peak <= 0.6f) a.keys.erase(a.keys.begin() + 1);
    a.f.strike = e;
    // The 0.01 margins make comparisons with whole frame numbers reliable in floating point. For
    // peak 2 and hold 1 the trail's window is 1.99 to 2.51, which holds frame 2 alone.
    a.f.swoosh_from = peak - 0.01f;
    a.f.swoosh_to = peak + hold * 0.5f + 0.01f;
    a.f.flash_from = peak - 0.01f;
    a.f.flash_to = peak + 0.01f;
    return a;
}

static pose jab_hit() {
    pose p = stance();
    p.torso = 12;
    p.x = 8;
    p.an = {90, 2};
    p.af = {28, 120};
    p.ln = {28, 10, 90};
    p.lf = {-26, 4, 100};
    p.face = 1;
    return p;
}
static pose jab_chamber() {
    pose p = stance();
    p.torso = 9;
    p.an = {62, 70};
    p.ln.knee = 20;
    return p;
}
static pose cross_hit() {
    pose p = stance();
    p.torso = 22;
    p.x = 14;
    p.af = {92, 0};
    p.an = {20, 125};
    p.ln = {34, 14, 90};
    p.lf = {-34, 2, 110};
    p.face = 1;
    // Puts the punching far arm over the chest. Behind the body most of it would be hidden.
    p.far_arm_front = true;
    return p;
}
static pose cross_chamber() {
    pose p = stance();
    p.torso = 4;
    p.af = {10, 120};
    p.an = {50, 90};
    return p;
}
static pose front_kick_chamber() {
    pose p = stance();
    p.torso = -2;
    p.ln = {80, 120, 60};
    p.lf = {-8, 6, 95};
    p.an = {40, 100};
    p.af = {10, 110};
    return p;
}
// height is the angle of the thigh, 90 being level. The knee is straight, and the foot at height +
// 60 points the toes upward so that the heel leads.
static pose front_kick_hit(float height = 85) {
    pose p = stance();
    p.torso = -14;
    p.x = 6;
    p.ln = {height, 0, height + 60};
    p.lf = {-12, 4, 95};
    p.an = {30, 100};
    p.af = {-20, 70};
    p.face = 1;
    return p;
}
static pose roundhouse_hit(float height = 110) {
    pose p = stance();
    p.torso = -28;
    p.x = 4;
    // At 110 the leg rises above level. With the knee at 4 the shin points to 106, the same angle
    // as the foot, so the toes stretch in line with the leg.
    p.ln = {height, 4, height - 4};
    p.lf = {-10, 6, 100};
    p.an = {-30, 60};
    p.af = {60, 80};
    p.far_arm_front = true;
    p.face = 1;
    return p;
}
static pose roundhouse_chamber() {
    pose p = stance();
    p.torso = -10;
    p.ln = {95, 130, 50};
    p.lf = {-10, 6, 100};
    p.an = {10, 80};
    p.af = {60, 90};
    return p;
}
static pose back_kick_chamber() {
    pose p = stance();
    // Turns the face away for the wind-up. As a flag it doesn't blend: it goes off halfway to the
    // hit, whose pose leaves it unset.
    p.back = true;
    p.torso = 20;
    p.lf = {60, 120, 40};
    p.ln = {-5, 15, 90};
    p.an = {40, 90};
    p.af = {40, 90};
    return p;
}
static pose spin_kick_hit(float height = 112) {
    pose p = stance();
    p.torso = -32;
    p.x = 6;
    p.lf = {height, 2, height - 6};
    p.ln = {-8, 10, 95};
    p.an = {-40, 50};
    p.af = {50, 70};
    p.face = 1;
    return p;
}
static pose uppercut_hit() {
    pose p = stance();
    p.torso = -4;
    p.x = 10;
    p.lift = 6;
    // The forearm ends at 185, just past straight up.
    p.an = {165, 20};
    p.af = {30, 115};
    p.ln = {14, 4, 90};
    p.lf = {-22, 0, 120};
    p.head = -12;
    p.face = 1;
    return p;
}
static pose uppercut_chamber() {
    pose p = stance();
    p.torso = 18;
    p.an = {10, 80};
    p.ln = {35, 60, 90};
    p.lf = {-28, 40, 110};
    return p;
}
// depth runs from 0 to 1. Nothing lowers the body here: the bent legs bring the feet closer to the
// pelvis, and pelvis_y then sets the figure down on the line. At 0.5 the torso leans 17 and the
// near leg is {42.5, 56.5, 90}.
static pose crouch(float depth) {
    pose p = stance();
    p.torso = 6 + 22 * depth;
    p.ln = {20 + 45 * depth, 14 + 85 * depth, 90};
    p.lf = {-18 + 30 * depth, 6 + 80 * depth, 100};
    p.an = {55 - 10 * depth, 85 + 10 * depth};
    p.af = {25 + 20 * depth, 115 - 20 * depth};
    return p;
}

// --- per-fighter move sets ---------------------------------------------------------------

static anim jab(int frames, float peak) {
    // The hit pose also serves as follow-through, so the arm stays out for the whole hold.
    return strike(frames, peak, 1, jab_chamber(), jab_hit(), jab_hit(), effector::near_fist);
}
static anim cross(int frames, float peak) {
    pose f = cross_hit();
    f.af.sh = 88;
    return strike(frames, peak, 1, cross_chamber(), cross_hit(), f, effector::far_fist);
}
static anim front_kick(int frames, float peak, float hold = 1) {
    return strike(frames, peak, hold, front_kick_chamber(), front_kick_hit(), front_kick_hit(80),
                  effector::near_foot);
}
static anim roundhouse(int frames, float peak, float hold = 1, float height = 110) {
    return strike(frames, peak, hold, roundhouse_chamber(), roundhouse_hit(height),
                  roundhouse_hit(height - 6), effector::near_foot);
}
static anim low_kick(int frames, float peak, float hold) {
    pose c = roundhouse_chamber();
    c.ln = {60, 110, 40};
    pose h = roundhouse_hit(62);
    h.torso = -16;
    return strike(frames, peak, hold, c, h, roundhouse_hit(58), effector::near_foot);
}
static anim spin_kick(int frames, float peak, float hold) {
    anim a = strike(frames, peak, hold, back_kick_chamber(), spin_kick_hit(), spin_kick_hit(104),
                    effector::far_foot);
    // Starts the trail a frame before the hit to show the leg coming round: with peak 2 it covers
    // frames 1 and 2.
    a.f.swoosh_from = peak - 1.0f;
    return a;
}
static anim uppercut(int frames, float peak) {
    return strike(frames, peak, 1, uppercut_chamber(), uppercut_hit(), uppercut_hit(),
                  effector::near_fist);
}
static anim headbutt(int frames, float peak) {
    pose c = stance();
    c.torso = -14;
    c.head = -10;
    c.an = {40, 110};
    c.af = {40, 110};
    pose h = stance();
    h.torso = 38;
    h.head = 10;
    h.x = 16;
    h.an = {70, 60};
    h.af = {80, 50};
    h.ln = {40, 30, 90};
    h.lf = {-36, 4, 110};
    h.face = 1;
    h.far_arm_front = true;
    anim a = strike(frames, peak, 1, c, h, h, effector::both_fists);
    // No limb trail for a blow with the head. The star remains, and render_frame places it from
    // the fists, shifted upward, when the effector is none.
    a.f.strike = effector::none;
    a.f.flash_from = peak - 0.01f;
    return a;
}
static anim sweep(int frames, float peak) {
    pose c = crouch(1);
    c.ln = {60, 120, 90};
    // The supporting leg is folded almost double while the other stretches out level, which brings
    // the pelvis down near the floor.
    c.lf = {-10, 120, 100};
    pose h = crouch(1);
    h.torso = 30;
    h.ln = {88, 0, 150};
    h.lf = {-20, 125, 100};
    h.an = {100, 40};
    h.af = {120, 30};
    h.far_arm_front = true;
    h.face = 1;
    pose f = h;
    f.ln.hip = 80;
    anim a = strike(frames, peak, 1, c, h, f, effector::near_foot);
    a.f.swoosh_from = peak - 1.0f;
    return a;
}
static anim teep(int frames, float peak) {
    return strike(frames, peak, 1, front_kick_chamber(), front_kick_hit(92), front_kick_hit(92),
                  effector::near_foot);
}

// Heavy attacks: a longer wind-up, a big committed strike, afterimages.
static anim heavy_roundhouse(int frames, float peak, float hold) {
    pose w = roundhouse_chamber();
    w.torso = 10;
    w.back = false;
    w.ln = {30, 90, 60};
    w.an = {70, 60};
    anim a =
        strike(frames, peak, hold, w, roundhouse_hit(118), roundhouse_hit(96), effector::near_foot);
    // Adds a crouch before the chamber. Its time must lie between 0 and peak - 1, so peak has to
    // be above 1.6. With peak 3 and hold 1.6 the keys are 0, 1.4, 2, 3, 4.6 and 7.
    a.keys.insert(a.keys.begin() + 1, {peak - 1.6f, crouch(0.5f)});
    a.f.afterimage = true;
    // Trail and star last through the hold here, not just at the peak. In that example they cover
    // frames 3 and 4.
    a.f.swoosh_to = peak + hold + 0.01f;
    a.f.flash_to = peak + hold + 0.01f;
    return a;
}
static anim double_palm(int frames, float peak, float hold) {
    pose g = crouch(0.7f);
    g.torso = 0;
    g.an = {-30, 100};
    g.af = {-20, 100};
    g.face = 3;
    pose g2 = g;
    g2.an = {-40, 110};
    g2.af = {-30, 110};
    pose h = stance();
    h.torso = 20;
    h.x = 24;
    h.an = {92, -8};
    h.af = {86, -8};
    h.ln = {44, 34, 90};
    h.lf = {-40, 0, 115};
    h.face = 1;
    h.far_arm_front = true;
    anim a;
    a.frames = frames;
    // The gather runs from frame 1 to peak - 1 with the arms drawing back a little more, so peak
    // must be above 2. For 8 frames with peak 4 and hold 1 the times are 0, 1, 3, 4, 5 and 7.
    a.keys = {{0, stance()}, {1, g},           {peak - 1, g2},
              {peak, h},     {peak + hold, h}, {(float)frames - 1, stance()}};
    a.f.strike = effector::both_fists;
    a.f.swoosh_from = peak - 0.01f;
    a.f.swoosh_to = peak + 0.01f;
    a.f.flash_from = peak - 0.01f;
    a.f.flash_to = peak + hold + 0.01f;
    a.f.afterimage = true;
    return a;
}
static anim hammer(int frames, float peak, float hold) {
    pose w = stance();
    w.torso = -12;
    w.an = {175, 30};
    w.af = {168, 35};
    w.ln = {25, 20, 90};
    w.head = -14;
    w.face = 1;
    w.far_arm_front = true;
    // A crouch for the hit, so the body drops with the arms as they come down.
    pose h = crouch(0.6f);
    h.torso = 40;
    h.x = 18;
    h.an = {70, 5};
    h.af = {66, 8};
    h.face = 1;
    h.far_arm_front = true;
    anim a;
    a.frames = frames;
    a.keys = {
        {0, stance()}, {peak - 1, w}, {peak, h}, {peak + hold, h}, {(float)frames - 1, stance()}};
    a.f.strike = effector::both_fists;
    a.f.swoosh_from = peak - 0.01f;
    a.f.swoosh_to = peak + 0.01f;
    a.f.flash_from = peak - 0.01f;
    a.f.flash_to = peak + 0.01f;
    a.f.afterimage = true;
    // Dust needs a whole frame to match, so the fraction of the peak is cut off.
    a.f.dust_frame = static_cast<int>(peak);
    return a;
}
static anim flurry(int frames) {
    // a storm of kicks: frames 1 to 4 each land one
    anim a;
    a.frames = frames;
    pose hi = roundhouse_hit(118), mid = front_kick_hit(88), lo = roundhouse_hit(70);
    pose hi2 = spin_kick_hit(110);
    // The blows sit on whole frames, so each of frames 1 to 4 shows a finished kick and not a
    // blend of two. The last key needs at least 6 frames to stay in order.
    a.keys = {{0, roundhouse_chamber()},
              {1, mid},
              {2, hi},
              {3, lo},
              {4, hi2},
              {5, roundhouse_chamber()},
              {(float)frames - 1, stance()}};
    a.f.strike = effector::near_foot;
    a.f.swoosh_from = 0.99f;
    a.f.swoosh_to = 4.01f;
    a.f.flash_from = 0.99f;
    a.f.flash_to = 4.01f;
    a.f.afterimage = true;
    return a;
}
static anim axe_kick(int frames, float peak, float hold) {
    pose up = stance();
    up.torso = -22;
    // At 170 the leg is almost vertical. The blend down to 80 passes through the front, which
    // gives the chop its arc.
    up.ln = {170, 5, 170};
    up.lf = {-6, 4, 100};
    up.an = {-20, 60};
    up.af = {70, 70};
    up.far_arm_front = true;
    pose h = stance();
    h.torso = 10;
    h.x = 10;
    h.ln = {80, 0, 120};
    h.lf = {-14, 8, 100};
    h.an = {30, 90};
    h.af = {20, 100};
    h.face = 1;
    anim a;
    a.frames = frames;
    a.keys = {
        {0, stance()}, {peak - 1, up}, {peak, h}, {peak + hold, h}, {(float)frames - 1, stance()}};
    a.f.strike = effector::near_foot;
    a.f.swoosh_from = peak - 0.01f;
    a.f.swoosh_to = peak + hold + 0.01f;
    a.f.flash_from = peak - 0.01f;
    a.f.flash_to = peak + hold + 0.01f;
    a.f.afterimage = true;
    return a;
}
static anim dragon_uppercut(int frames, float peak, float hold) {
    pose c = uppercut_chamber();
    c.torso = 24;
    c.ln = {45, 90, 90};
    c.lf = {-24, 80, 110};
    pose h = uppercut_hit();
    // lift is measured from the lowest point of the pose, so the feet clear the ground by 34
    // pixels although the pose doesn't count as airborne.
    h.lift = 34;
    h.ln = {40, 80, 60};
    h.lf = {-10, 20, 40};
    h.an = {172, 10};
    pose f = h;
    f.lift = 40;
    f.an = {178, 4};
    anim a;
    a.frames = frames;
    // The crouch 1.5 frames after the hold has no lift of its own, so it brings the fighter back
    // down before the stance. peak + hold + 1.5 must stay within frames - 1: with 8 frames, peak 2
    // and hold 1 it falls at 4.5.
    a.keys = {{0, stance()},
              {peak - 1, c},
              {peak, h},
              {peak + hold, f},
              {peak + hold + 1.5f, crouch(0.5f)},
              {(float)frames - 1, stance()}};
    a.f.strike = effector::near_fist;
    a.f.swoosh_from = peak - 0.01f;
    a.f.swoosh_to = peak + hold + 0.01f;
    a.f.flash_from = peak - 0.01f;
    a.f.flash_to = peak + 0.01f;
    a.f.afterimage = true;
    return a;
}

// Air attacks: airborne pose, held around the peak.
static pose air_base() {
    pose p;
    // Keeps the pelvis at its standing height while the legs are tucked. The game moves the
    // origin, so the drawing mustn't sink or rise with the legs.
    p.air = true;
    p.torso = 0;
    p.ln = {70, 110, 40};
    p.lf = {20, 120, 60};
    p.an = {60, 90};
    p.af = {40, 100};
    return p;
}
// from and to bound the span in which the strike pose shows, and kind selects the pose. Starting
// from air_base keeps each of them airborne.
static anim flying_kick(int frames, float from, float to, int kind) {
    pose c = air_base();
    pose h = air_base();
    h.face = 1;
    switch (kind) {
    case 0: // flying side kick
        h.torso = -24;
        h.ln = {82, 0, 150};
        h.lf = {10, 130, 60};
        h.an = {-30, 70};
        h.af = {70, 90};
        break;
    case 1: // dive kick, angled down
        h.torso = -10;
        h.ln = {55, 0, 120};
        h.lf = {-10, 110, 60};
        h.an = {100, 20};
        h.af = {-20, 60};
        break;
    case 2: // flying knee, the rear leg trailing
        h.torso = -12;
        h.ln = {105, 135, 70};
        h.lf = {-45, 25, 150};
        h.an = {-40, 70};
        h.af = {130, 50};
        h.far_arm_front = true;
        break;
    case 3: // diving hammer
        h.torso = 50;
        h.ln = {-20, 40, 80};
        h.lf = {-40, 30, 80};
        h.an = {110, 0};
        h.af = {104, 4};
        h.far_arm_front = true;
        break;
    case 4: // high flying kick
        h.torso = -30;
        h.ln = {100, 0, 170};
        h.lf = {0, 120, 60};
        h.an = {-40, 60};
        h.af = {80, 70};
        break;
    }
    anim a;
    a.frames = frames;
    float mid = (from + to) * 0.5f;
    // The strike pose is keyed twice, so it stands still between the two keys. For 1.2 to 3.6 they
    // lie at 1.2 and 3.1, and frames 2 and 3 show the full strike. In a span under one frame the
    // middle replaces to - 0.5, so the second key doesn't come before the first.
    a.keys = {
        {0, c}, {std::max(0.5f, from), h}, {std::max(mid, to - 0.5f), h}, {(float)frames - 1, c}};
    // When the strike begins almost at once the tucked pose is dropped, and frame 0 already shows
    // the blow.
    if (from < 0.6f) a.keys.erase(a.keys.begin());
    a.f.strike =
        kind == 2 ? effector::near_foot : (kind == 3 ? effector::both_fists : effector::near_foot);
    a.f.swoosh_from = from - 0.01f;
    a.f.swoosh_to = to + 0.01f;
    a.f.flash_from = from - 0.01f;
    a.f.flash_to = from + 0.01f;
    a.f.shadow = false;
    return a;
}

// --- shared animations -------------------------------------------------------------------

static anim anim_stay() {
    anim a;
    a.frames = 8;
    // Eight equal steps of one turn. Frame 8 would equal frame 0, so the loop closes without
    // showing a pose twice.
    a.fn = [](int i) { return breathe(i / 8.0f); };
    return a;
}
static anim anim_run() {
    anim a;
    a.frames = 8;
    a.fn = [](int i) {
        float ph = i / 8.0f * 2 * pi;
        pose p = stance();
        p.torso = 16;
        p.head = -12;
        float sn = std::sin(ph), cs = std::cos(ph);
        // The legs move half a turn apart: when one hip is 38 ahead of the middle, the other is 38
        // behind.
        p.ln.hip = 38 * sn + 6;
        p.lf.hip = -38 * sn + 6;
        // The cosine is positive while the near leg swings forward, and only then does the knee
        // fold beyond 30, up to 85, to bring the foot past the other leg.
        p.ln.knee = 30 + 55 * std::max(0.0f, cs);
        p.lf.knee = 30 + 55 * std::max(0.0f, -cs);
        p.ln.foot = 90 + (sn < 0 ? 30 * -sn : 0);
        p.lf.foot = 90 + (sn > 0 ? 30 * sn : 0);
        // Each arm swings against the leg on its own side.
        p.an = {-38 * sn + 25, 95};
        p.af = {38 * sn + 25, 95};
        // Rises twice per cycle, by 5 as the legs pass each other and by 0 when they are furthest
        // apart.
        p.lift = 5 * std::fabs(cs);
        return p;
    };
    // Matches no frame number, so a run raises no dust.
    a.f.dust_frame = -1;
    return a;
}
static anim anim_jump() {
    anim a;
    a.frames = 3;
    pose t0 = stance(); // take-off: legs driving, arms thrown up
    t0.torso = 2;
    t0.ln = {30, 60, 80};
    t0.lf = {-6, 4, 150};
    t0.an = {150, 30};
    t0.af = {130, 40};
    t0.head = -10;
    pose up = air_base(); // rising: tucked
    up.ln = {95, 140, 60};
    up.lf = {70, 140, 60};
    up.an = {70, 100};
    up.af = {50, 110};
    up.torso = 8;
    pose dn = air_base(); // falling: legs reaching for the ground, arms out
    dn.torso = 2;
    dn.ln = {26, 30, 100};
    dn.lf = {-12, 20, 110};
    dn.an = {110, 30};
    dn.af = {80, 40};
    dn.head = 4;
    // Key times equal frame numbers, so the three poses show as written with nothing between them.
    // The take-off is still grounded, the other two airborne.
    a.keys = {{0, t0}, {1, up}, {2, dn}};
    a.f.shadow = false;
    return a;
}
static anim anim_land() {
    anim a;
    a.frames = 3;
    pose d = crouch(1);
    d.an = {80, 40};
    d.af = {60, 50};
    // The crouch opens from 1 to 0.35 over the three frames, leaving little to make up when the
    // stance follows.
    a.keys = {{0, d}, {1, crouch(0.8f)}, {2, crouch(0.35f)}};
    a.f.dust_frame = 0;
    return a;
}
static anim anim_block() {
    anim a;
    a.frames = 4;
    a.fn = [](int i) {
        pose p = crouch(0.35f);
        // Only a slight tremble: the torso moves by 1 degree on frame 2 and the near knee by 2 on
        // odd frames, which leaves the guard the same throughout.
        p.torso = -6 + (i == 2 ? 1 : 0);
        p.head = 8;
        p.an = {35, 140}; // near forearm upright before the chin
        p.af = {95, 60};  // far forearm slanting across the face
        p.far_arm_front = true;
        p.x = -3;
        p.face = 0;
        if (i % 2) p.ln.knee += 2;
        return p;
    };
    return a;
}
static anim anim_chakra() {
    anim a;
    a.frames = 6;
    a.fn = [](int i) {
        // low horse stance, palms pressed together before the chest, eyes shut
        pose p = stance();
        float s = std::sin(i / 6.0f * 2 * pi);
        p.torso = 0;
        p.head = 0;
        p.ln = {58, 78, 90};
        p.lf = {38, 70, 90};
        // The shoulder and elbow angles of both arms add up to 126 plus the same sway, so the
        // forearms stay parallel and the hands together as they breathe. Change the two arms as a
        // pair.
        p.an = {22 + 2 * s, 104};
        p.af = {28 + 2 * s, 98};
        p.far_arm_front = true;
        p.face = 3;
        // Swings between 0.6 and 1.0, so the hair stays lifted for the whole animation.
        p.hair = 0.6f + 0.4f * (0.5f + 0.5f * s);
        return p;
    };
    // render_frame only tests for a value above 0, and this doesn't set a strength.
    a.f.aura = 1;
    return a;
}
static anim anim_hurt1() {
    anim a;
    a.frames = 4;
    pose h = stance();
    h.torso = -18;
    h.head = -26;
    h.an = {-10, 40};
    h.af = {10, 60};
    h.ln = {26, 24, 90};
    h.lf = {-12, 12, 100};
    h.x = -6;
    h.face = 2;
    pose h2 = h;
    h2.torso = -10;
    h2.head = -14;
    h2.x = -3;
    h2.an = {10, 60};
    h2.face = 3;
    a.keys = {{0, h}, {1, h2}, {2, h}, {3, h2}};
    // Makes the second jolt weaker than the first: the torso goes -18, -10, -14, -10, so the
    // shaking dies down.
    a.keys[2].p.torso = -14;
    a.keys[2].p.head = -20;
    a.f.hurt_tint = true;
    return a;
}
static anim anim_hurt2() {
    anim a;
    a.frames = 4;
    pose h = crouch(0.4f);
    h.torso = 40;
    h.head = 18;
    // A negative elbow folds the forearm back toward the body: 20 - 110 points it level to the
    // rear, against the bent torso.
    h.an = {20, -110}; // both hands clutching the belly
    h.af = {10, -100};
    h.x = -8;
    h.far_arm_front = true;
    h.face = 2;
    pose h2 = h;
    h2.torso = 32;
    h2.head = 10;
    h2.face = 3;
    a.keys = {{0, h}, {1, h2}, {2, h}, {3, h2}};
    a.keys[2].p.torso = 36;
    a.f.hurt_tint = true;
    return a;
}
static pose flat_on_back(float breath) {
    pose p = stance();
    // Lies on the back with the head toward the rear. Limb angles are still given relative to the
    // upright body and turn with it. The pose is grounded, so pelvis_y rests its lowest part on
    // the floor.
    p.rot = -90;
    p.torso = 0;
    p.head = 6;
    p.ln = {8, 30, 70};
    p.lf = {2, 8, 60};
    p.an = {-60 - breath * 4, 20};
    p.af = {40, 30};
    p.face = 3;
    return p;
}
static anim anim_fall() {
    anim a;
    a.frames = 6;
    pose f0 = stance(); // struck: arched back, feet leaving the ground
    f0.rot = -14;
    f0.torso = -14;
    f0.head = -24;
    f0.an = {-30, 30};
    f0.af = {20, 40};
    f0.ln = {30, 20, 90};
    f0.lf = {10, 30, 100};
    f0.face = 2;
    f0.lift = 8;
    // Each pose starts as a copy and states only what changes. The turn goes -14, -38, -62, -80,
    // -90, while lift climbs from 8 to 48 and falls back to 0.
    pose f1 = f0; // flying back
    f1.rot = -38;
    f1.lift = 40;
    f1.x = -14;
    f1.ln = {60, 50, 100};
    f1.lf = {40, 60, 100};
    f1.an = {-60, 40};
    f1.af = {-20, 50};
    pose f2 = f1;
    f2.rot = -62;
    f2.lift = 48;
    f2.x = -26;
    pose f3 = f1;
    f3.rot = -80;
    f3.lift = 24;
    f3.x = -34;
    f3.ln = {40, 40, 90};
    pose f4 = flat_on_back(0);
    f4.lift = 6;
    f4.x = -38;
    f4.ln = {40, 60, 80};
    f4.face = 2;
    pose f5 = flat_on_back(0);
    // Ends 40 pixels behind the origin. anim_lay and the first pose of anim_getup use the same
    // offset, so the body doesn't jump when the animation changes. Change all three together.
    f5.x = -40;
    a.keys = {{0, f0}, {1, f1}, {2, f2}, {3, f3}, {4, f4}, {5, f5}};
    a.f.dust_frame = 5;
    a.f.hurt_tint = true;
    a.f.shadow = false;
    return a;
}
static anim anim_lay() {
    anim a;
    a.frames = 4;
    a.fn = [](int i) {
        pose p = flat_on_back(std::sin(i / 4.0f * 2 * pi));
        p.x = -40;
        // Zero at frame 0, which therefore matches the last frame of the fall exactly.
        p.torso = 1.5f * std::sin(i / 4.0f * 2 * pi);
        return p;
    };
    return a;
}
static anim anim_getup() {
    anim a;
    a.frames = 8;
    pose g0 = flat_on_back(0);
    g0.x = -40;
    pose g1 = g0; // up on an elbow
    g1.rot = -70;
    g1.x = -38;
    g1.af = {-10, 10};
    g1.an = {-40, 60};
    g1.ln = {40, 90, 80};
    g1.face = 0;
    pose g2 = g1; // sitting up
    g2.rot = -40;
    g2.x = -30;
    g2.torso = 0;
    g2.ln = {70, 140, 80};
    g2.lf = {50, 120, 80};
    g2.an = {20, 60};
    g2.af = {-30, 30};
    pose g3 = crouch(1); // kneeling
    g3.torso = 30;
    g3.ln = {70, 100, 90};
    g3.lf = {-10, 120, 170};
    g3.x = -16;
    g3.an = {60, 60};
    g3.af = {40, 70};
    pose g4 = crouch(0.7f);
    g4.x = -8;
    pose g5 = crouch(0.3f);
    // g1 appears at 1 and 2 to hold that pose for a frame. x comes back from -40 to 0 on the way
    // up, so the last frame stands on the origin like the stance.
    a.keys = {{0, g0}, {1, g1}, {2, g1}, {3, g2}, {4, g3}, {5, g4}, {6, g5}, {7, stance()}};
    return a;
}

// Attack animations by fighter, timed so the strike pose falls where its windows hold.
struct move_set {
    anim attack1, attack2, attack3, hard, airattk;
    // When false, attack3 is an empty anim with neither keys nor function, which sample can't
    // handle. make_fighter checks this before it adds the entry.
    bool has_attack3;
};

static move_set moves_of(int fighter) {
    // The braces below fill move_set by position: the three attacks, the heavy one, the air
    // attack, then has_attack3. A number outside 1 to 5 gets the last set.
    switch (fighter) {
    case 1: // tavirel: jab, roundhouse, spinning kick; heavy roundhouse strictly 2-5 / at 4
        return {jab(6, 2),
                roundhouse(6, 2, 1, 100),
                spin_kick(7, 2, 1),
                heavy_roundhouse(8, 3, 1.6f),
                flying_kick(6, 1.2f, 3.6f, 0),
                true};
    case 2: // orlemko: palm jab, cross, uppercut; double palm at 4
        return {jab(6, 2),
                cross(6, 2),
                uppercut(7, 2),
                double_palm(8, 4, 1),
                flying_kick(6, 0.6f, 2.8f, 2),
                true};
    case 3: // pelvane (0.5): quick front kick, high roundhouse; axe kick strictly 1-4
        return {front_kick(6, 1, 1.5f), roundhouse(6, 1.5f, 1.5f, 118), {},
                axe_kick(8, 2, 1),      flying_kick(6, 0.6f, 2.5f, 4),  false};
    case 4: // drumelt: hook, cross, headbutt; hammer smash at 2
        return {
            jab(6, 2), cross(6, 2), headbutt(7, 2), hammer(8, 2, 1), flying_kick(6, 0.6f, 2.8f, 3),
            true};
    case 5: // bauzeno: teep, low kick, spinning kick strictly 3-6; kick storm strictly 0-5
        return {teep(6, 2), low_kick(6, 2, 0.8f),          spin_kick(8, 4, 1.4f),
                flurry(8),  flying_kick(6, 2.4f, 4.6f, 2), true};
    default: // ruvo: jab, sweep, rising uppercut at 2
        return {jab(6, 2), sweep(6, 2), {}, dragon_uppercut(8, 2, 1), flying_kick(6, 1.2f, 3.6f, 1),
                false};
    }
}

// ---------------------------------------------------------------------------------------------
// Frame rendering

constexpr int frame_w = 400, frame_h = 340, origin_x = 200, origin_y = 320;

static void swoosh(canvas& c, const style& s, const anim& a, float t, effector e, float ox,
                   float oy) {
    // Samples the limb at 11 moments over the last 0.9 of a frame and joins them with ten
    // capsules. Whole poses are sampled, so the trail includes the body's own movement.
    const int n = 10;
    std::vector<vec2> path;
    for (int i = 0; i <= n; ++i) {
        float tt = t - 0.9f + 0.9f * i / n;
        // Times before the start are held at 0, so an early trail begins from one point.
        path.push_back(effector_pos(s, sample(a, std::max(0.0f, tt)), e) + vec2{ox, oy});
    }
    for (int i = 0; i < n; ++i) {
        // Toward the limb the trail grows from 1 to 10 pixels in radius, and its opacity from 0.16
        // to 0.52, which makes the tail look older.
        float k = (i + 1.0f) / n;
        vec2 p0 = path[i], p1 = path[i + 1];
        float r0 = 1 + 9 * (i / (float)n), r1 = 1 + 9 * k;
        c.fill(
            capsule_box(p0, p1, std::max(r0, r1)),
            [&](vec2 p) { return sd_capsule(p, p0, p1, r0, r1); },
            with_alpha(s.swoosh, 0.12f + 0.4f * k), blend::over);
    }
}

static void impact_star(canvas& c, vec2 at, float r, rgba col) {
    std::vector<vec2> v = star_points(at, 8, r, r * 0.42f, 0.2f);
    box b = bounds_of(v, 2);
    c.glow(
        b, [&](vec2 p) { return sd_polygon(p, v); }, with_alpha(col, 0.5f), 8);
    poly(c, v, with_alpha(hex(0xffffff), 0.95f));
}

static void dust(canvas& c, float cx, float gy, float spread, uint64_t seed) {
    // The same seed gives the same cloud. Each random number is drawn in a statement of its own,
    // which fixes the order of the draws. A call added between them would shift all later puffs.
    rng r(seed);
    for (int i = 0; i < 9; ++i) {
        float x = cx + r.range(-spread, spread);
        float rad = r.range(6, 14);
        // The centre is 0.6 of the radius above the ground or slightly higher, so the lower part
        // of a puff may dip below the floor line.
        float y = gy - rad * 0.6f - r.range(0, 6);
        disc(c, {x, y}, rad, with_alpha(hex(0xd8cbb4), 0.55f));
    }
}

static void aura(canvas& c, const style& s, int fighter, const pose& p, int frame, float ox,
                 float oy) {
    // a flickering glow round the figure that streams upward like flame, a light between the
    // palms and sparks rising
    canvas mask(c.w(), c.h());
    // A full drawing of the fighter serves as a silhouette: the search below asks it which pixels
    // belong to the body.
    draw_fighter(mask, fighter, p, ox, oy);
    float pulse = 0.8f + 0.2f * std::sin(frame / 6.0f * 2 * pi);
    canvas glow(c.w(), c.h());
    const int R = 30;
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            float best = 0;
            if (mask.get(x, y).a > 0.5f) {
                best = 1;
            } else {
                // Looks outward in rings 3 pixels apart, ten points each, and stops at the first
                // ring that meets the body. The nearest ring sets the brightness: 1 - 3/33 is
                // about 0.91, and the last ring at 30 leaves 0.09.
                for (int rr = 3; rr <= R && best == 0; rr += 3)
                    for (int k = 0; k < 10; ++k) {
                        // Each ring is turned a little further, so the ten directions don't show
                        // as spokes in the glow.
                        float ang = k * pi / 5 + rr * 0.37f;
                        // look further down than sideways, so the glow rises above the body
                        int sx = x + static_cast<int>(std::cos(ang) * rr * 0.8f);
                        // The points lie 0.4 to 1.4 of the ring's size below the pixel and at most
                        // 0.8 to the side. The glow can thus reach about 42 pixels above the body
                        // but only 24 beside it.
                        int sy = y + static_cast<int>(std::sin(ang) * rr * 0.5f + rr * 0.9f);
                        if (mask.get(sx, sy).a > 0.5f) {
                            best = 1 - static_cast<float>(rr) / (R + 3);
                            break;
                        }
                    }
            }
            if (best <= 0) continue;
            // Moves the noise up by 18 pixels per frame, giving the upward stream. The result
            // varies between 0.55 and 1.
            float flick = 0.55f + 0.45f * fbm(x * 0.05f, (y + frame * 18) * 0.045f, 7, 3);
            float v = best * flick * pulse;
            glow.put(x, y, mix(s.aura, hex(0xffffff), v * v * 0.6f), std::min(1.0f, v * 1.3f),
                     blend::over);
        }
    c.draw(glow, 0, 0, 1, 0.85f);
    skeleton k = solve(s, p);
    // The same midpoint effector_pos gives for both fists, computed from the joints solved above.
    vec2 palms = lerp(k.fist_n, k.fist_f, 0.5f) + vec2{ox + p.x, oy + pelvis_y(s, k, p)};
    float r = 9 + 3 * std::sin(frame / 6.0f * 2 * pi);
    c.glow(
        circle_box(palms, r), [&](vec2 q) { return sd_circle(q, palms, r); },
        with_alpha(s.aura, 0.9f), 22);
    // Seeded by fighter and not by frame, so each spark keeps its column, size and starting height
    // while only its y changes with the frame.
    rng rg(1234 + fighter * 17);
    for (int i = 0; i < 22; ++i) {
        float x = ox + rg.range(-80, 80);
        float base = rg.range(0, 1);
        // Each spark rises 30 pixels per frame and starts again at the feet after 280.
        float y = oy - std::fmod(base * 280 + frame * 30.0f, 280.0f);
        float rad = rg.range(1.5f, 3.5f);
        c.glow(
            circle_box({x, y}, rad),
            [&](vec2 q) {
                return sd_circle(q, {x, y}, rad);
            },
            with_alpha(s.aura, 0.8f), 6);
        disc(c, {x, y}, rad * 0.6f, hex(0xffffff));
    }
}

// Layers one frame from back to front: shadow, aura, afterimages, fighter, trail, star, dust, and
// the red flash over all of it. The frame number doubles as the time t for the keys and the effect
// windows.
static canvas render_frame(int fighter, const anim& a, int i, uint64_t seed) {
    const style& s = styles[fighter - 1];
    canvas c(frame_w, frame_h);
    float ox = origin_x, oy = origin_y;
    pose p = sample(a, static_cast<float>(i));
    float t = static_cast<float>(i);
    if (a.f.shadow) {
        c.fill(
            {ox - 70, oy - 8, ox + 70, oy + 8},
            [&](vec2 q) {
                // Follows half of the body's shift, so a fighter leaning into a blow keeps the
                // shadow under the feet as well.
                return sd_ellipse(q, {ox + p.x * 0.5f, oy - 1}, {s.box_w * 0.65f, 6});
            },
            with_alpha(hex(0x000000), 0.28f));
    }
    if (a.f.aura > 0) aura(c, s, fighter, p, i, ox, oy);
    // Shared by afterimages and trails, so an effector of none turns both off. The star has its
    // own window.
    bool striking = a.f.strike != effector::none && t >= a.f.swoosh_from && t <= a.f.swoosh_to;
    if (a.f.afterimage && striking) {
        // Two earlier moments, 0.9 and 0.45 of a frame back, the older one first and fainter. Each
        // is drawn on its own canvas so that it can be tinted and faded as a whole, without
        // overlapping limbs showing through.
        for (int g = 2; g >= 1; --g) {
            canvas ghost(frame_w, frame_h);
            draw_fighter(ghost, fighter, sample(a, std::max(0.0f, t - 0.45f * g)), ox, oy);
            ghost.tint(s.aura);
            c.draw(ghost, 0, 0, 1, g == 1 ? 0.38f : 0.2f);
        }
    }
    draw_fighter(c, fighter, p, ox, oy);
    if (striking) {
        if (a.f.strike == effector::both_fists) {
            // both hands: swoosh each
            swoosh(c, s, a, t, effector::near_fist, ox, oy);
            swoosh(c, s, a, t, effector::far_fist, ox, oy);
        } else {
            swoosh(c, s, a, t, a.f.strike, ox, oy);
        }
    }
    if (t >= a.f.flash_from && t <= a.f.flash_to) {
        effector e = a.f.strike == effector::none ? effector::both_fists : a.f.strike;
        vec2 at = effector_pos(s, p, e) + vec2{ox, oy};
        // With no striking limb the star starts from the fists and moves 10 ahead and 60 up, to
        // about the height of the head.
        if (a.f.strike == effector::none) at = at + vec2{10, -60};
        impact_star(c, at, a.f.afterimage ? 22 : 14, s.aura);
    }
    if (a.f.dust_frame == i) dust(c, ox + p.x, oy, a.f.afterimage ? 60 : 45, seed + i);
    if (a.f.hurt_tint && i == 0) {
        // a red flash on the frame of the hit
        for (int y = 0; y < c.h(); ++y)
            for (int x = 0; x < c.w(); ++x) {
                rgba q = c.get(x, y);
                if (q.a <= 0) continue;
                // Scaled by the pixel's own alpha, so soft edges take less red. Empty pixels are
                // skipped above, which keeps the flash off the background and out of the area trim
                // measures.
                c.put(x, y, hex(0xff3030), q.a * 0.24f);
            }
    }
    return c;
}

// A single figure without trails or stars: which 1 shows the middle of the heavy attack, 2 a
// raised arm, other values the stance. The feet stand 6 pixels above the bottom edge.
canvas fighter_picture(int fighter, int which, int w, int h, float scale) {
    canvas c(w, h);
    pose p = stance();
    if (which == 1) {
        const anim hard = moves_of(fighter).hard;
        // Half the frame count, 4 for the eight-frame heavy attacks.
        p = sample(hard, hard.frames / 2.0f);
    }
    if (which == 2) {
        p.an = {160, 30};
        p.face = 1;
    }
    draw_fighter(c, fighter, p, w * 0.5f, h - 6.0f, scale);
    return c;
}

canvas fighter_face(int fighter, int size) {
    // the head and shoulders, drawn large
    const style& s = styles[fighter - 1];
    // head times height is the diameter of the head, so the picture is 3.1 heads high: at a size
    // of 310 the head measures 100 pixels.
    float sc = size / (s.head * s.height * 3.1f);
    canvas big(size, size);
    pose p = stance();
    p.an = {10, 20};
    p.af = {10, 20};
    skeleton k = solve(s, p);
    // Repeats the height draw_fighter will compute for this pose, which holds while the stance is
    // grounded and has no lift.
    float py = -lowest(s, k);
    vec2 head = k.head + vec2{0, py};
    // Works backward from where the head should be: the origin is chosen so that the head's centre
    // lands at 46% of the width and 48% of the height.
    draw_fighter(big, fighter, p, size * 0.46f - head.x * sc, size * 0.48f - head.y * sc, sc);
    return big;
}

// Frames are posed on a generous canvas so that no kick runs off it; the strips keep only what
// some frame of the animation inks, and the collision box, which saves most of the memory the
// images take once decoded. The origin and the box move with the cut, so nothing shifts.
struct trimmed {
    // dx and dy are the cut's top-left corner on the full canvas. Subtract them from the origin
    // and the box, or the sprite shifts in the game.
    std::vector<canvas> frames;
    int dx = 0, dy = 0;
};

static trimmed trim(const std::vector<canvas>& frames, int bl, int bt, int br, int bb) {
    // Starting from the box, and only ever growing, the cut contains it even where no frame has
    // ink.
    int x0 = bl, y0 = bt, x1 = br, y1 = bb;
    // All frames must share the size of the first. at(0) throws if there are none.
    const int w = frames.at(0).w(), h = frames.at(0).h();
    for (const canvas& f : frames)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (f.get(x, y).a > 0) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
    // Leaves a clear pixel on each side, unless the canvas ends there.
    x0 = std::max(0, x0 - 1), y0 = std::max(0, y0 - 1);
    x1 = std::min(w - 1, x1 + 1), y1 = std::min(h - 1, y1 + 1);
    trimmed t;
    t.dx = x0;
    t.dy = y0;
    // The same rectangle for all frames, so the figure doesn't jitter between them. The corners
    // are inclusive, hence the + 1.
    for (const canvas& f : frames) t.frames.push_back(f.crop(x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    return t;
}

// Renders, trims and hands over all the animations of one fighter: moves_of supplies its attacks,
// the shared functions the rest. f must be 1 to 6, as it indexes both styles and the asset
// numbers.
void make_fighter(output& out, int f) {
    {
        const style& s = styles[f - 1];
        move_set m = moves_of(f);
        const auto& A = assets::fighter_anims[f - 1];
        // one box per fighter, centred on the feet, its bottom row right above the feet line
        int box_h = std::clamp(static_cast<int>(std::lround(s.height * 0.94f)), 200, 260);
        // br and bb are inclusive. A width of 68 gives columns 166 to 233, and a height of 218
        // gives rows 102 to 319, with the origin's row at 320.
        int bl = origin_x - s.box_w / 2, br = bl + s.box_w - 1;
        int bb = origin_y - 1, bt = origin_y - box_h;
        // number is the sprite's asset number and entry the end of its name, as in
        // spr_tavirel_run.
        struct item {
            int number;
            const char* entry;
            anim a;
        };
        std::vector<item> items = {
            {A.attack1, "attack1", m.attack1}, {A.attack2, "attack2", m.attack2},
            {A.block, "block", anim_block()},  {A.jump, "jump", anim_jump()},
            {A.land, "land", anim_land()},     {A.run, "run", anim_run()},
            {A.stay, "stay", anim_stay()},     {A.hard, "hard", m.hard},
            {A.hurt1, "hurt1", anim_hurt1()},  {A.hurt2, "hurt2", anim_hurt2()},
            {A.fall, "fall", anim_fall()},     {A.lay, "lay", anim_lay()},
            {A.getup, "getup", anim_getup()},  {A.chakra, "chakra", anim_chakra()},
            {A.airattk, "airattk", m.airattk},
        };
        if (m.has_attack3) items.push_back({A.attack3, "attack3", m.attack3});
        for (auto& it : items) {
            std::vector<canvas> frames;
            // The seed depends only on the fighter and the sprite number, so a new run draws the
            // same dust and reordering the list changes nothing.
            for (int i = 0; i < it.a.frames; ++i)
                frames.push_back(render_frame(f, it.a, i, 977u * f + it.number * 31u));
            const trimmed t = trim(frames, bl, bt, br, bb);
            // Origin and box are both moved by the cut. If trim removed 120 columns on the left,
            // the origin's x goes from 200 to 80 and still marks the feet.
            out.sprite(it.number, std::string("spr_") + s.name + "_" + it.entry, t.frames,
                       origin_x - t.dx, origin_y - t.dy, bl - t.dx, bt - t.dy, br - t.dx,
                       bb - t.dy);
        }
    }
}

} // namespace gen
