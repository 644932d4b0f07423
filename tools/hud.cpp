// Fight controls and HUD: the three on-screen buttons, joystick ring and knob, pause button,
// portraits, the floor strip and the wall post.
#include "game/assets/sprites.hpp"
#include "tools/fighters.hpp"
#include "tools/gen.hpp"

namespace gen {

namespace {

// Glossy round button face.
void round_button(canvas& c, float cx, float cy, float r, rgba base) {
    // The shadow is the same disc 3 pixels lower, drawn first so that the face leaves only its
    // lower edge visible.
    disc(c, {cx, cy + 3}, r, with_alpha(hex(0x000000), 0.35f));
    c.fill(
        circle_box({cx, cy}, r),
        [&](vec2 p) {
            return sd_circle(p, {cx, cy}, r);
        },
        [&](vec2 p) {
            // Runs from 0 at the top of the disc to 1 at the bottom. With cy 48 and r 46 that is y
            // 2 to y 94.
            float t = (p.y - (cy - r)) / (2 * r);
            return mix(shade(base, 1.25f), shade(base, 0.6f), t);
        });
    c.fill(
        circle_box({cx, cy}, r),
        [&](vec2 p) {
            return sd_ring(p, {cx, cy}, r - 3, 4);
        },
        with_alpha(hex(0xffffff), 0.55f));
    // gloss
    c.fill(
        circle_box({cx, cy - r * 0.45f}, r),
        [&](vec2 p) {
            return sd_ellipse(p, {cx, cy - r * 0.45f}, {r * 0.62f, r * 0.32f});
        },
        with_alpha(hex(0xffffff), 0.22f));
}

// Measures are multiples of s around (cx, cy). The shapes are signed distances, negative inside,
// so subtracting grow widens each part by the same margin.
void fist_icon(canvas& c, float cx, float cy, float s, rgba col) {
    // four knuckles over a palm block, thumb across
    auto paint = [&](float grow, rgba k) {
        c.fill(
            {cx - 30 * s, cy - 30 * s, cx + 30 * s, cy + 30 * s},
            [&](vec2 p) {
                return sd_box(p, {cx, cy + 4 * s}, {17 * s, 13 * s}, 6 * s) - grow;
            },
            k);
        for (int i = 0; i < 4; ++i) {
            // Centres fall at -13.5, -4.5, 4.5 and 13.5 times s. They are 9 apart with radius 5.2,
            // so neighbours overlap and leave no holes.
            vec2 k0{cx - 13.5f * s + i * 9 * s, cy - 9 * s};
            c.fill(
                circle_box(k0, 8 * s), [&](vec2 p) { return sd_circle(p, k0, 5.2f * s) - grow; },
                k);
        }
        c.fill(
            {cx - 30 * s, cy - 30 * s, cx + 30 * s, cy + 30 * s},
            [&](vec2 p) {
                return sd_capsule(p, {cx - 14 * s, cy + 4 * s}, {cx + 6 * s, cy + 2 * s}, 4.5f * s,
                                  4.5f * s) -
                       grow;
            },
            k);
    };
    // The whole fist is painted dark and 2.5 pixels larger, then again at its own size. The
    // outline therefore shows round the joined shape and not between its parts. It is not scaled
    // by s, so small and large fists get the same line.
    paint(2.5f, hex(0x1a1a1a));
    paint(0, col);
    for (int i = 0; i < 3; ++i) {
        // The lines stand at -9, 0 and 9 times s, midway between neighbouring knuckle centres.
        float x = cx - 9 * s + i * 9 * s;
        c.fill(
            {x - 2, cy - 14 * s, x + 2, cy + 2 * s},
            [&](vec2 p) {
                return sd_segment(p, {x, cy - 8 * s}, {x, cy - 2 * s}) - 0.9f * s;
            },
            hex(0x1a1a1a));
    }
}

void burst_icon(canvas& c, float cx, float cy, float r, rgba col) {
    std::vector<vec2> v = star_points({cx, cy}, 10, r, r * 0.55f);
    // The bounds are widened by 3 to leave room for the 2.5 pixel outline, which would otherwise
    // be cut off.
    c.fill(
        bounds_of(v, 3), [&](vec2 p) { return sd_polygon(p, v) - 2.5f; }, hex(0x1a1a1a));
    poly(c, v, col);
}

void shield_icon(canvas& c, float cx, float cy, float s, rgba col) {
    std::vector<vec2> v;
    // The top edge runs from left to right and dips 4 units in the middle, as y grows downwards.
    // The second loop carries on from the right side through the lowest point at y 28 and back to
    // the left. Reversing either loop would make the polygon cross itself.
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        float x = -20 + 40 * t;
        float y = -22 + 4 * std::sin(t * pi);
        v.push_back({cx + x * s, cy + y * s});
    }
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f;
        float a = t * pi;
        v.push_back({cx + 20 * std::cos(a) * s, cy + (4 + 24 * std::sin(a)) * s});
    }
    c.fill(
        bounds_of(v, 3), [&](vec2 p) { return sd_polygon(p, v) - 2.5f; }, hex(0x1a1a1a));
    c.fill(
        bounds_of(v, 3), [&](vec2 p) { return sd_polygon(p, v); },
        [&](vec2 p) {
            return mix(shade(col, 1.3f), shade(col, 0.75f), (p.x - cx + 20 * s) / (40 * s));
        });
    // The larger of two distances is the overlap of two shapes: deeper than 5 * s inside the edge,
    // yet no deeper than 8 * s. That leaves an inner band 3 * s wide.
    c.fill(
        bounds_of(v, 3),
        [&](vec2 p) { return std::max(sd_polygon(p, v) + 5 * s, -sd_polygon(p, v) - 8 * s); },
        with_alpha(hex(0xffffff), 0.5f));
}

// Any icon value outside 0 to 2 gives a plain plate with its letter. The letter comes last so that
// the icon cannot cover it.
canvas button(rgba base, char letter, int icon) {
    canvas c(100, 100);
    round_button(c, 50, 48, 46, base);
    if (icon == 0) fist_icon(c, 50, 46, 1.15f, hex(0xffe2c4));
    if (icon == 1) {
        burst_icon(c, 50, 46, 32, hex(0xffd23a));
        fist_icon(c, 50, 47, 0.85f, hex(0xffe2c4));
    }
    if (icon == 2) shield_icon(c, 50, 45, 1.1f, hex(0x9fd8ff));
    text_at(c, std::string(1, letter), face::bold, 20, hex(0xffffff), 78, 78, 2, hex(0x101010));
    return c;
}

} // namespace

// Each number and name given to out.sprite() must agree with the sprite table, or write_manifest()
// throws at the end of the run.
void make_hud(output& out) {
    out.sprite(assets::spr_button_x, "spr_button_x", {button(hex(0xd8452c), 'X', 0)}, 0, 0);
    out.sprite(assets::spr_button_y, "spr_button_y", {button(hex(0xe09a1a), 'Y', 1)}, 0, 0);
    out.sprite(assets::spr_button_b, "spr_button_b", {button(hex(0x2f7fd8), 'B', 2)}, 0, 0);

    // joystick ring of radius 64 and knob of radius 10, both centred on their origin
    {
        canvas c(132, 132);
        vec2 o{66, 66};
        c.fill(
            circle_box(o, 64), [&](vec2 p) { return sd_circle(p, o, 64); },
            [&](vec2 p) {
                // The plate grows denser outwards, from alpha 0.35 in the centre to 0.5 at radius
                // 64.
                return with_alpha(hex(0x10131a), 0.35f + 0.15f * (length(p - o) / 64));
            });
        c.fill(
            circle_box(o, 64), [&](vec2 p) { return sd_ring(p, o, 62, 4); },
            with_alpha(hex(0xffffff), 0.8f));
        c.fill(
            circle_box(o, 64), [&](vec2 p) { return sd_ring(p, o, 54, 1.5f); },
            with_alpha(hex(0xffffff), 0.3f));
        for (int i = 0; i < 4; ++i) {
            // d points outwards and {d.y, -d.x} is at right angles to it. For the first arrow d is
            // (0, -1), giving the tip (66, 18) and the base corners (60, 26) and (72, 26).
            vec2 d = rotate({0, -1}, i * 90.0f);
            std::vector<vec2> tri{o + d * 48, o + d * 40 + vec2{d.y, -d.x} * 6,
                                  o + d * 40 - vec2{d.y, -d.x} * 6};
            poly(c, tri, with_alpha(hex(0xffffff), 0.7f));
        }
        out.sprite(assets::spr_joystick, "spr_joystick", {c}, 66, 66);
    }
    {
        canvas c(24, 24);
        vec2 o{12, 12};
        disc(c, o, 10.5f, hex(0x20242c));
        c.fill(
            circle_box(o, 10), [&](vec2 p) { return sd_circle(p, o, 9); },
            [&](vec2 p) { return mix(hex(0xffffff), hex(0xa8b4c8), (p.y - 3) / 18); });
        out.sprite(assets::spr_joystick_knob, "spr_joystick_knob", {c}, 12, 12);
    }
    {
        canvas c(72, 72);
        // The button's shadow reaches y 70 (35 + 3 + 32), which still fits the 72 pixel canvas.
        round_button(c, 36, 35, 32, hex(0x4a5568));
        for (float x : {27.0f, 45.0f})
            c.fill(
                {x - 6, 18, x + 6, 52},
                [&](vec2 p) {
                    // The half sizes give bars from x 22 to 32 and from 40 to 50, even about the
                    // centre at 36.
                    return sd_box(p, {x, 35}, {5, 14}, 2);
                },
                hex(0xffffff));
        out.sprite(assets::spr_pause, "spr_pause", {c}, 0, 0);
    }
    // portraits: one face per fighter, looking right, on a medallion
    {
        std::vector<canvas> frames;
        const uint32_t rims[6] = {0xc8302e, 0xe2861c, 0x17a091, 0x9aa4ac, 0x8a3cc0, 0xf2c230};
        for (int f = 1; f <= 6; ++f) {
            canvas c(120, 120);
            vec2 o{60, 60};
            disc(c, o, 57, hex(0x111318));
            c.fill(
                circle_box(o, 56), [&](vec2 p) { return sd_circle(p, o, 53); },
                [&](vec2 p) {
                    return mix(shade(hex(rims[f - 1]), 0.55f), shade(hex(rims[f - 1]), 0.25f),
                               (p.y - 7) / 106);
                });
            canvas face = fighter_face(f, 120);
            // keep the face inside the disc
            canvas clipped(120, 120);
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 120; ++x) {
                    float d = sd_circle({x + 0.5f, y + 0.5f}, o, 53);
                    // Coverage for a soft edge: 1 from half a pixel inside the circle, 0.5 on it
                    // and 0 from half a pixel outside.
                    float k = std::clamp(0.5f - d, 0.0f, 1.0f);
                    rgba q = face.get(x, y);
                    if (q.a > 0 && k > 0) clipped.put(x, y, q, k);
                }
            // The rings are drawn after the face so that they hide its clipped edge.
            c.draw(clipped, 0, 0);
            c.fill(
                circle_box(o, 58), [&](vec2 p) { return sd_ring(p, o, 55, 5); }, hex(rims[f - 1]));
            c.fill(
                circle_box(o, 58), [&](vec2 p) { return sd_ring(p, o, 57.5f, 1.5f); },
                hex(0x111318));
            frames.push_back(c);
        }
        out.sprite(assets::spr_portraits, "spr_portraits", frames, 60, 60);
    }
    // floor: a dark translucent lip over each backdrop's own ground, its top at the floor line
    {
        // Below the two light rows at the top, the black deepens from alpha 0.19 at y 2 to 0.275
        // at y 19.
        canvas c(1280, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 1280; ++x) {
                float a = y < 2 ? 0.55f : 0.18f + 0.1f * (y / 20.0f);
                c.put(x, y, y < 2 ? hex(0xfff4dc) : hex(0x000000), y < 2 ? 0.25f : a);
            }
        out.sprite(assets::spr_floor, "spr_floor", {c}, 0, 0);
    }
    // wall: a thin post as tall as the room; walls stand invisible at the room's edges
    {
        canvas c(16, 720);
        c.fill(
            {0, 0, 16, 720},
            [&](vec2 p) {
                return sd_box(p, {8, 360}, {7, 360}, 0);
            },
            [&](vec2 p) { return mix(hex(0x8a6a48), hex(0x4a3420), std::fabs(p.x - 8) / 8); });
        // The shading depends on the distance from x 8, light in the middle and dark at both
        // sides, which makes the flat post look round.
        out.sprite(assets::spr_wall, "spr_wall", {c}, 0, 0);
    }
}

} // namespace gen
