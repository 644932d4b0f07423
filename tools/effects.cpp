// Sparks and the travelling special.
//
// The sparks are created 70 pixels above the struck fighter's feet; their art sits higher in
// the frame so the burst shows at chest height. hit_effect and block_effect run at one frame
// per game frame. A hit spark holds back the next one while it stands, and the travelling
// special's three hits come three and four frames apart, so hit_effect is a sharp 3-frame
// burst; block_effect, which the effect step's 10 frames pace anyway, plays 8.
//
// spr_special1_attack strikes at positions 1 or 2, 4 or 5 and 8 or 9 at one frame per game
// frame, so it needs 10 frames; it has 12. Its flight animation has 3 frames, so the hit
// animation, which keeps the flight's position, starts at 0, 1 or 2 and still meets its
// first hit, on the very frame it starts at 2.
//
// A flight stops where one pixel more would touch the dummy, at times edge to edge with it, so
// the hit animation's box reaches further ahead than the flight's to touch it at once. Its blast
// reaches deeper still: the first two hits push the dummy 30 pixels each, and a projectile that
// follows in 20-pixel steps can stop edge to edge again and never touch. Reaching 120 pixels
// ahead, 68 past the flight's box, the blast holds the dummy through both pushes from every
// throw distance.
#include "game/assets/sprites.hpp"
#include "tools/gen.hpp"

namespace gen {

namespace {

canvas hit_frame(int i, int n) {
    canvas c(200, 200);
    vec2 o{100, 100};
    float t = static_cast<float>(i) / (n - 1);
    float grow = 0.35f + 0.9f * std::sqrt(t);
    float fade = i < 2 ? 1.0f : 1.0f - (t - 0.2f) / 0.8f;
    // flash
    if (i < 3) {
        float r = 30 + i * 18;
        c.glow(
            circle_box(o, r), [&](vec2 p) { return sd_circle(p, o, r * 0.4f); },
            with_alpha(hex(0xffe08a), 0.9f), r);
    }
    auto s = star_points(o, 8, 78 * grow, 26 * grow, 0.2f + t * 0.3f);
    poly(c, s, with_alpha(hex(0xff7a1a), 0.9f * fade));
    auto s2 = star_points(o, 8, 54 * grow, 16 * grow, 0.6f + t * 0.3f);
    poly(c, s2, with_alpha(hex(0xffe14a), fade));
    if (i < n - 2) {
        float r = 16 * (1 - t) + 4;
        disc(c, o, r, with_alpha(hex(0xffffff), fade));
    }
    // streaks flying out
    rng rr(77);
    for (int k = 0; k < 10; ++k) {
        float a = rr.range(0, 2 * pi);
        float d0 = 30 + 70 * t, d1 = d0 + 18 * (1 - t) + 6;
        vec2 dir{std::cos(a), std::sin(a)};
        vec2 a0 = o + dir * d0, a1 = o + dir * d1;
        c.fill(
            capsule_box(a0, a1, 3), [&](vec2 p) { return sd_capsule(p, a0, a1, 2.5f, 0.8f); },
            with_alpha(hex(0xfff2b0), fade));
    }
    return c;
}

canvas block_frame(int i, int n) {
    canvas c(200, 200);
    vec2 o{100, 100};
    float t = static_cast<float>(i) / (n - 1);
    float fade = i < 2 ? 1.0f : 1.0f - (t - 0.15f) / 0.85f;
    float r = 52 + 26 * std::sqrt(t);
    // curved shield of light facing outward, a hex lattice inside
    auto shield = [&](vec2 p) {
        float ring = sd_ring(p, o, r, 8 + 6 * (1 - t));
        return ring;
    };
    c.glow(circle_box(o, r + 10), shield, with_alpha(hex(0x3aa8ff), 0.7f * fade), 16);
    c.fill(circle_box(o, r + 10), shield, with_alpha(hex(0xbfe8ff), fade));
    for (int k = 0; k < 6; ++k) {
        vec2 d = rotate({r * 0.55f, 0}, k * 60.0f + 30);
        std::vector<vec2> hexv;
        for (int j = 0; j < 6; ++j)
            hexv.push_back(o + d * (0.6f + 0.4f * t) + rotate({14, 0}, j * 60.0f));
        c.fill(
            bounds_of(hexv, 2), [&](vec2 p) { return std::fabs(sd_polygon(p, hexv)) - 1.5f; },
            with_alpha(hex(0x8fd4ff), 0.8f * fade));
    }
    if (i < 3) {
        c.glow(
            circle_box(o, 20), [&](vec2 p) { return sd_circle(p, o, 14); },
            with_alpha(hex(0xffffff), 0.9f), 24);
    }
    rng rr(31);
    for (int k = 0; k < 8; ++k) {
        float a = rr.range(0, 2 * pi);
        vec2 p0 = o + vec2{std::cos(a), std::sin(a)} * (r + 6 + 30 * t);
        disc(c, p0, 3 * (1 - t) + 1, with_alpha(hex(0xe8f8ff), fade));
    }
    return c;
}

canvas flame_frame(int i, int n) {
    canvas c(300, 300);
    vec2 o{150, 160};
    float t = static_cast<float>(i) / (n - 1);
    float grow = 0.4f + 0.8f * std::sqrt(t);
    float fade = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) / 0.5f;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            vec2 p{x + 0.5f, y + 0.5f};
            vec2 d = p - o;
            float r = length(d) / (120 * grow);
            // flames licking upward: noise pushes the edge out, more so above
            // tongues of flame: noise stretched upward and scrolling up, reaching further above
            float up = std::max(0.0f, -d.y / 140.0f);
            float nse = fbm(x * 0.045f, y * 0.016f + i * 0.45f, 5, 4);
            float edge = 0.5f + 0.55f * nse * (1 + 1.6f * up) + 0.25f * up;
            float v = edge - r;
            if (v <= 0) continue;
            float heat = std::clamp(v * 2.2f, 0.0f, 1.0f);
            rgba col = heat > 0.7f ? mix(hex(0xffd84a), hex(0xfff8d0), (heat - 0.7f) / 0.3f)
                                   : mix(hex(0xc8200a), hex(0xff8a1a), heat / 0.7f);
            c.put(x, y, col, std::min(1.0f, v * 4) * fade);
        }
    // embers
    rng rr(55);
    for (int k = 0; k < 24; ++k) {
        float a = rr.range(pi * 1.05f, pi * 1.95f);
        float d = rr.range(40, 130) * grow;
        vec2 p0 = o + vec2{std::cos(a), std::sin(a)} * d + vec2{0, -20 * t};
        disc(c, p0, 2.5f, with_alpha(hex(0xffe08a), fade));
    }
    return c;
}

// The projectile: a spinning blue energy star with a tail.
void projectile(canvas& c, vec2 o, float spin, float size, float tail) {
    for (int k = 5; k >= 1; --k) {
        vec2 p0 = o - vec2{tail * k * 0.18f, 0};
        float r = size * (0.55f - k * 0.06f);
        disc(c, p0, r, with_alpha(hex(0x4ab8ff), 0.16f * (6 - k)));
    }
    c.glow(
        circle_box(o, size), [&](vec2 p) { return sd_circle(p, o, size * 0.45f); },
        with_alpha(hex(0x3a9cff), 0.8f), size * 0.6f);
    auto s = star_points(o, 4, size, size * 0.28f, spin);
    c.fill(
        bounds_of(s, 2), [&](vec2 p) { return sd_polygon(p, s) - 2; }, hex(0x0e2a50));
    c.fill(
        bounds_of(s, 2), [&](vec2 p) { return sd_polygon(p, s); },
        [&](vec2 p) {
            return mix(hex(0xffffff), hex(0x6cc8ff), std::min(1.0f, length(p - o) / size));
        });
    disc(c, o, size * 0.16f, hex(0x0e2a50));
}

// The hit animation's blast: a cone of light from the projectile to a shock front `reach`
// pixels ahead.
void blast(canvas& c, vec2 o, float reach, float strength, float spin) {
    const vec2 tip = o + vec2{reach - 18, 0};
    std::vector<vec2> cone{o + vec2{8, -16},       tip + vec2{-6, -40}, tip + vec2{14, -20},
                           o + vec2{reach - 1, 0}, tip + vec2{14, 20},  tip + vec2{-6, 40},
                           o + vec2{8, 16}};
    c.glow(
        bounds_of(cone, 12), [&](vec2 p) { return sd_polygon(p, cone); },
        with_alpha(hex(0x3a9cff), 0.45f * strength), 12);
    poly(c, cone, with_alpha(hex(0x9fe0ff), 0.35f * strength));
    // the shock front: the leading half of a ring about the tip
    auto front = [&](vec2 p) { return std::max(sd_ring(p, tip, 16, 4), tip.x - p.x); };
    c.fill(circle_box(tip, 22), front, with_alpha(hex(0xffffff), 0.9f * strength));
    rng rr(613);
    for (int k = 0; k < 6; ++k) {
        float y = rr.range(-30, 30);
        vec2 a = o + vec2{rr.range(20, 40), y * 0.4f}, b = tip + vec2{rr.range(-10, 8), y};
        b = b + vec2{std::cos(spin + k) * 3, 0};
        line(c, a, b, 2.5f, with_alpha(hex(0xe0f6ff), 0.8f * strength));
    }
}

canvas smoke_frame(int i, int n, bool side, uint32_t seed) {
    canvas c(side ? 200 : 160, side ? 120 : 160);
    float t = static_cast<float>(i) / (n - 1);
    float fade = 1 - t * t;
    rng rr(seed);
    int puffs = side ? 10 : 12;
    for (int k = 0; k < puffs; ++k) {
        float a = rr.range(0, 2 * pi);
        float spread = rr.range(0.3f, 1.0f);
        vec2 base = side ? vec2{100, 90} : vec2{80, 100};
        vec2 dir = side ? vec2{std::cos(a) * 1.0f, -std::fabs(std::sin(a)) * 0.35f}
                        : vec2{std::cos(a), std::sin(a) * 0.7f - 0.3f};
        vec2 p0 = base + dir * ((side ? 80 : 55) * spread * (0.25f + t));
        float r = (side ? 14 : 18) * (0.5f + t) * rr.range(0.7f, 1.2f);
        float g = rr.range(0.82f, 1.0f);
        disc(c, p0, r + 2, with_alpha(hex(0x4a4e58), 0.5f * fade));
        c.fill(
            circle_box(p0, r), [&](vec2 p) { return sd_circle(p, p0, r); },
            [&](vec2 p) {
                return with_alpha(mix(shade(hex(0xe8eaf0), g), hex(0x9aa0ac),
                                      std::clamp((p.y - p0.y + r) / (2 * r), 0.0f, 1.0f)),
                                  0.9f * fade);
            });
    }
    return c;
}

} // namespace

void make_effects(output& out) {
    {
        std::vector<canvas> f;
        for (int i = 0; i < 3; ++i)
            f.push_back(hit_frame(i, 3));
        out.sprite(assets::spr_hit_effect, "spr_hit_effect", f, 100, 180);
    }
    {
        std::vector<canvas> f;
        for (int i = 0; i < 8; ++i)
            f.push_back(block_frame(i, 8));
        out.sprite(assets::spr_block_effect, "spr_block_effect", f, 100, 180);
    }
    {
        std::vector<canvas> f;
        for (int i = 0; i < 10; ++i)
            f.push_back(flame_frame(i, 10));
        out.sprite(assets::spr_orlemko_hard_effect, "spr_orlemko_hard_effect", f, 150, 260);
    }
    // the projectile flies at chest height of the one who throws it; its box is its core
    {
        std::vector<canvas> f;
        for (int i = 0; i < 3; ++i) {
            canvas c(140, 80);
            projectile(c, {92, 40}, i * pi / 6, 30, 90);
            f.push_back(c);
        }
        out.sprite(assets::spr_special1_flight, "spr_special1_flight", f, 70, 40, 50, 14, 121, 65);
    }
    {
        constexpr int back = 34, reach = 120; // the box, from the projectile's centre
        std::vector<canvas> f;
        for (int i = 0; i < 12; ++i) {
            canvas c(80 + reach + 10, 160);
            vec2 o{80, 80};
            bool hit = i == 1 || i == 2 || i == 4 || i == 5 || i == 8 || i == 9;
            bool first = i == 1 || i == 4 || i == 8;
            float spin = i * pi / 5;
            float strength = hit       ? (first ? 1.0f : 0.7f)
                             : i >= 10 ? 0.3f - (i - 10) * 0.12f
                                       : 0.35f;
            blast(c, o, reach, strength, spin);
            if (hit) {
                auto s = star_points(o, 10, first ? 78 : 60, 22, spin);
                poly(c, s, with_alpha(hex(0x9fe0ff), first ? 0.9f : 0.6f));
            }
            float size = i >= 10 ? 34 - (i - 9) * 8 : 34;
            projectile(c, o, spin, size, 20);
            if (i >= 10) {
                for (int k = 0; k < 8; ++k) {
                    vec2 d = rotate({40.0f + (i - 9) * 14, 0}, k * 45.0f + i * 10);
                    disc(c, o + d, 4, with_alpha(hex(0xbfeaff), 0.8f));
                }
            }
            f.push_back(c);
        }
        out.sprite(assets::spr_special1_attack, "spr_special1_attack", f, 80, 80, 80 - back, 46,
                   80 + reach - 1, 113);
    }
    {
        std::vector<canvas> f;
        for (int i = 0; i < 8; ++i)
            f.push_back(smoke_frame(i, 8, false, 401));
        out.sprite(assets::spr_special1_smoke, "spr_special1_smoke", f, 80, 120);
    }
    {
        std::vector<canvas> f;
        for (int i = 0; i < 8; ++i)
            f.push_back(smoke_frame(i, 8, true, 907));
        out.sprite(assets::spr_special1_sidesmoke, "spr_special1_sidesmoke", f, 100, 100);
    }
}

} // namespace gen
