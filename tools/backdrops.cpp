// The fifteen arena backdrops and the screens' own backgrounds, drawn at 1280x720. Every
// backdrop has its walking ground near the bottom: the fighters' feet and the floor strip
// meet at y = 700.
#include <functional>

#include "game/assets/backgrounds.hpp"
#include "game/assets/sprites.hpp"
#include "tools/gen.hpp"

namespace gen {

namespace {

// Most helpers below loop to W and H rather than to the canvas size, so scenes must be painted on
// a full 1280x720 canvas and scaled afterwards.
constexpr int W = 1280, H = 720, floor_y = 700;

// Fills whole rows, clipped to the canvas, blending by how far the row lies between y0 and y1:
// with 0 and 620, row 310 is an even mix. The divisor is at least 1, so a band of no height cannot
// divide by zero.
void vgrad(canvas& c, float y0, float y1, rgba top, rgba bottom) {
    for (int y = std::max(0, (int)y0); y < std::min(c.h(), (int)std::ceil(y1)); ++y) {
        rgba col = mix(top, bottom, (y - y0) / std::max(1.0f, y1 - y0));
        for (int x = 0; x < c.w(); ++x)
            c.put(x, y, col);
    }
}
// Stops are (y, colour) pairs from top to bottom, and at least one is needed because back() is
// read. Four stops ending at 520 make three gradients and a flat band from 520 to 720.
void sky(canvas& c, std::initializer_list<std::pair<float, uint32_t>> stops) {
    std::vector<std::pair<float, uint32_t>> s(stops);
    for (size_t i = 1; i < s.size(); ++i)
        vgrad(c, s[i - 1].first, s[i].first, hex(s[i - 1].second), hex(s[i].second));
    // the last colour carries on down to the ground, so no gap shows between the layers
    vgrad(c, s.back().first, H, hex(s.back().second), hex(s.back().second));
}
// The halo goes down first so that the solid disc covers its inner part and keeps a clean rim.
void sun(canvas& c, vec2 p, float r, rgba col, float glow) {
    c.glow(
        circle_box(p, r), [&](vec2 q) { return sd_circle(q, p, r); }, with_alpha(col, 0.35f), glow,
        blend::over);
    disc(c, p, r, col);
}
void clouds(canvas& c, float y0, float y1, rgba col, float cover, uint32_t seed,
            float sx = 0.004f) {
    for (int y = (int)y0; y < (int)y1; ++y)
        for (int x = 0; x < W; ++x) {
            // Half a sine wave, 0 at y0 and y1 and 1 midway, so the clouds fade out at both limits
            // instead of ending in a hard line.
            float band = std::sin((y - y0) / (y1 - y0) * pi);
            float n = fbm(x * sx, y * sx * 3.2f, seed, 5);
            // Noise must exceed 1 - cover to show. With cover 0.45 the threshold is 0.55, so noise
            // of 0.65 in mid-band gives (0.65 - 0.55) * 3.2 = 0.32 opacity.
            float v = (n - (1 - cover)) * 3.2f * band;
            if (v > 0) c.put(x, y, col, std::min(0.9f, v));
        }
}
// Mountain or hill ridge: filled below a noisy skyline. sharp > 1 gives peaks (ridged noise)
// with snow on the high ones; 1 gives rolling hills.
void ridge(canvas& c, float base, float amp, float freq, rgba col, uint32_t seed,
           rgba snow = {0, 0, 0, 0}, float sharp = 1.0f) {
    // Skyline height as a share of amp. The middle half of the noise range is stretched over 0 to
    // 1, so noise of 0.6 gives 0.7, and values outside 0.25 to 0.75 are clamped.
    auto height = [&](float x) {
        float n = std::clamp((fbm(x * freq, 0.5f, seed, 5) - 0.25f) / 0.5f, 0.0f, 1.0f);
        if (sharp <= 1) return n;
        // Folding the noise around 0.5 makes crests: 0.5 gives 1, while 0.3 and 0.7 both give 0.6.
        // The power in the next line then narrows the crests.
        float r = 1 - std::fabs(2 * fbm(x * freq * 2.2f, 3.5f, seed + 11, 4) - 1);
        return 0.7f * std::pow(r, sharp * 2.0f) + 0.3f * n;
    };
    for (int x = 0; x < W; ++x) {
        float h = height(static_cast<float>(x));
        float top = base - amp * h;
        // Snow thickens with height above the halfway mark: with amp 240 and h 0.9 it is 240 * 0.5
        // * 0.4 = 48 pixels deep. A snow colour with zero alpha turns it off.
        float snow_depth = snow.a > 0 && h > 0.5f ? amp * 0.5f * (h - 0.5f) : 0.0f;
        // The fill runs to the bottom of the canvas, so a ridge hides what was painted there; draw
        // far ridges first and the ground after them.
        for (int y = std::max(0, (int)top); y < H; ++y) {
            // Softens the skyline by partial cover: with top at 300.4, row 300 gets 0.6 and row
            // 301 is clamped to 1.
            float cov = std::clamp((float)y + 1 - top, 0.0f, 1.0f);
            float depth = y - top;
            // The shade depends on the row and not on the local skyline, so neighbouring columns
            // match. With base 420 and amp 240 it darkens from y 180 to y 680.
            rgba k = mix(shade(col, 1.08f), shade(col, 0.8f),
                         std::clamp((y - (base - amp)) / (amp + 260), 0.0f, 1.0f));
            if (depth < snow_depth)
                k = mix(snow, shade(snow, 0.9f), depth / std::max(1.0f, snow_depth));
            c.put(x, y, k, cov);
        }
    }
}
// Walking ground from y0 down, with a texture and a darker front edge at the floor line.
void ground(canvas& c, float y0, rgba far_col, rgba near_col, int kind, uint32_t seed) {
    // y0 must lie above H, since t divides by H - y0. t runs from 0 at the far edge towards 1 at
    // the front and drives colour and perspective alike.
    for (int y = (int)y0; y < H; ++y) {
        float t = (y - y0) / (H - y0);
        for (int x = 0; x < W; ++x) {
            rgba k = mix(far_col, near_col, t);
            // Dividing by 0.3 + t makes the grain finer at the far edge and coarser in front.
            float n = fbm(x * 0.02f / (0.3f + t), y * 0.05f, seed, 3);
            if (kind == 0) { // wooden planks running into the distance
                // Undoes the perspective around x = 640, so planks of 90 units are 22.5 pixels
                // wide at the far edge and nearly 90 at the front.
                float u = (x - W / 2.0f) / (0.25f + t * 0.75f);
                // fmod keeps the sign of its input. u can reach -2560 at the far left, so adding
                // 4000 keeps it positive; without that, seams would go missing on the left.
                float seam = std::fabs(std::fmod(u + 4000, 90.0f) - 45) < 1.4f ? 0.75f : 1.0f;
                k = shade(k, seam * (0.9f + 0.2f * n));
            } else if (kind == 1) { // stone flags
                float u = (x - W / 2.0f) / (0.25f + t * 0.75f);
                // Rows of flags deepen from 8 pixels at the back towards 38 in front. The row
                // number then shifts the upright joints by 37 units per row, so they do not line
                // up.
                float rowk = std::floor((y - y0) / (8 + 30 * t));
                float seam = (std::fabs(std::fmod(u + 4000 + rowk * 37, 120.0f) - 60) < 1.5f ||
                              std::fmod(y - y0, 8 + 30 * t) < 1.2f)
                                 ? 0.7f
                                 : 1.0f;
                k = shade(k, seam * (0.85f + 0.3f * n));
            } else if (kind == 2) { // grass
                k = shade(k, 0.8f + 0.4f * fbm(x * 0.08f, y * 0.3f, seed + 3, 3));
            } else if (kind == 3) { // sand or snow: soft ripples
                k = shade(k, 0.92f + 0.12f * std::sin(x * 0.03f + n * 6 + y * 0.4f) * (0.3f + t));
            } else if (kind == 4) { // wet street
                k = shade(k, 0.9f + 0.2f * n);
            } else if (kind == 5) { // cracked rock
                // Cracks lie where the noise passes through 0.5: a value within 0.02 of it is
                // painted orange in place of rock, which leaves thin winding lines.
                float cr = std::fabs(fbm(x * 0.01f, y * 0.04f, seed + 9, 4) - 0.5f);
                k = cr < 0.02f ? hex(0xff7a1a) : shade(k, 0.8f + 0.3f * n);
            }
            c.put(x, y, k);
        }
    }
    // front edge along the floor line
    vgrad(c, floor_y, H, shade(near_col, 0.7f), shade(near_col, 0.45f));
    // The highlight on row 700 has to follow the front edge above, which would otherwise paint
    // over it.
    for (int x = 0; x < W; ++x)
        c.put(x, floor_y, shade(near_col, 1.2f), 0.6f);
}
void particles(canvas& c, int n, uint32_t seed, rgba col, float r0, float r1, float ymax = H) {
    rng r(seed);
    for (int i = 0; i < n; ++i) {
        // Braces fix the evaluation order, x before y, so a seed gives the same layout whatever
        // the compiler.
        vec2 p{r.range(0, W), r.range(0, ymax)};
        float rr = r.range(r0, r1);
        disc(c, p, rr, col);
    }
}
void vignette(canvas& c, float k) {
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            float dx = (x - c.w() / 2.0f) / (c.w() / 2.0f),
                  dy = (y - c.h() / 2.0f) / (c.h() / 2.0f);
            float v = std::max(0.0f, dx * dx + dy * dy - 0.45f) * k;
            if (v > 0) c.put(x, y, hex(0x000000), std::min(0.8f, v));
        }
}
// Water: the picture above y0 mirrored, rippled and tinted.
void water(canvas& c, float y0, rgba tint, float amount) {
    // Call this after everything that should be mirrored and before whatever stands in front,
    // because it replaces the rows from y0 to the bottom.
    canvas copy = c;
    for (int y = (int)y0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float d = y - y0;
            // Sideways ripple that widens with distance from the waterline: one pixel either way
            // at y0, five pixels 100 rows below it.
            int sx = x + (int)(std::sin(y * 0.35f + x * 0.01f) * (1 + d * 0.04f));
            // Reads upwards from the waterline at nine tenths of the speed: for y0 440, row 540
            // shows row 349. Rows that would fall above the picture are clamped to row 0.
            int sy = (int)(y0 - d * 0.9f - 1);
            rgba k = copy.get(std::clamp(sx, 0, W - 1), std::clamp(sy, 0, H - 1));
            k = mix(k, tint, amount);
            // Glints: x / 9 is an integer division, so they are dashes of up to 9 pixels, one in
            // 23 along a row and shifted from row to row. The first rows below the waterline stay
            // plain.
            if (((y * 7 + x / 9) % 23 == 0) && d > 4) k = shade(k, 1.25f);
            c.put(x, y, with_alpha(k, 1));
        }
}
// Nine leaf clumps sit between 0.55 and 0.95 of h above the base. spread widens the crown and its
// clumps without raising their centres.
void tree(canvas& c, vec2 base, float h, rgba trunk, rgba leaf, uint32_t seed,
          float spread = 1.0f) {
    line(c, base, base + vec2{4, -h * 0.6f}, h * 0.07f, trunk);
    rng r(seed);
    for (int i = 0; i < 9; ++i) {
        vec2 p = base + vec2{r.range(-0.32f, 0.34f) * h * spread, -h * r.range(0.55f, 0.95f)};
        float rr = h * r.range(0.16f, 0.26f) * spread;
        // The dark disc, offset by (3, 4), goes first, so the lighter one leaves only a crescent
        // of shadow at the lower right.
        disc(c, p + vec2{3, 4}, rr, shade(leaf, 0.75f));
        disc(c, p, rr, mix(leaf, shade(leaf, 1.15f), r.uniform()));
    }
}
void pine(canvas& c, vec2 base, float h, rgba col) {
    line(c, base, base + vec2{0, -h * 0.25f}, h * 0.05f, shade(col, 0.6f));
    for (int i = 0; i < 4; ++i) {
        float y = base.y - h * (0.15f + i * 0.2f);
        float w = h * (0.32f - i * 0.06f);
        poly(c, {{base.x - w, y}, {base.x, y - h * 0.38f}, {base.x + w, y}}, col);
    }
}
// Curved east-Asian roof.
void roof(canvas& c, float cx, float y, float w, float h, rgba col) {
    // One closed outline: 21 points along the top from left to right, then the lower right and
    // lower left corners. Adding points out of that order would make the polygon cross itself.
    std::vector<vec2> v;
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.0f, x = cx - w / 2 + w * t;
        // eaves that sweep up at both ends
        float curve = std::pow(std::fabs(t - 0.5f) * 2, 3.0f);
        // curve is 0 in the middle and 1 at the ends, so the edge rises from 0.6 h to 0.75 h above
        // y.
        v.push_back({x, y - h * 0.6f - h * 0.15f * curve});
    }
    v.push_back({cx + w / 2 - w * 0.12f, y});
    v.push_back({cx - w / 2 + w * 0.12f, y});
    std::vector<vec2> top{{cx - w * 0.3f, y - h * 0.75f},
                          {cx + w * 0.3f, y - h * 0.75f},
                          {cx + w * 0.42f, y - h * 0.15f},
                          {cx - w * 0.42f, y - h * 0.15f}};
    // The darker slab goes first; the curved roof covers its lower part and leaves the ridge
    // showing above the middle.
    poly(c, top, shade(col, 0.85f));
    poly(c, v, col);
}
void pagoda(canvas& c, float cx, float base, float s, rgba wall, rgba roofc) {
    // Storeys are painted upwards, 70 units apart and 180, 144 and 108 wide before scaling. A roof
    // reaches 48 + 28.5 = 76.5 units above its storey's foot, so the next wall is painted over its
    // top.
    for (int i = 0; i < 3; ++i) {
        float y = base - i * 70 * s;
        float w = (180 - i * 36) * s;
        rect(c, cx - w * 0.32f, y - 52 * s, cx + w * 0.32f, y, wall);
        roof(c, cx, y - 48 * s, w, 38 * s, roofc);
    }
    // The top roof ends at 216.5 units, so a spire starting at 210 leaves no gap.
    line(c, {cx, base - 210 * s}, {cx, base - 260 * s}, 5 * s, roofc);
}
void torii(canvas& c, float cx, float base, float s, rgba col) {
    // The legs lean inwards, from 70 units off centre at the foot to 62 at the top.
    line(c, {cx - 70 * s, base}, {cx - 62 * s, base - 200 * s}, 16 * s, col);
    line(c, {cx + 70 * s, base}, {cx + 62 * s, base - 200 * s}, 16 * s, col);
    rect(c, cx - 90 * s, base - 175 * s, cx + 90 * s, base - 162 * s, col);
    poly(c,
         {{cx - 120 * s, base - 215 * s},
          {cx + 120 * s, base - 215 * s},
          {cx + 105 * s, base - 198 * s},
          {cx - 105 * s, base - 198 * s}},
         shade(col, 0.6f));
    // Starts 2 units above the lower edge of the dark lintel and is painted over it, so no
    // background shows between the two.
    poly(c,
         {{cx - 110 * s, base - 200 * s},
          {cx + 110 * s, base - 200 * s},
          {cx + 100 * s, base - 188 * s},
          {cx - 100 * s, base - 188 * s}},
         col);
}
void lantern(canvas& c, float cx, float base, float s, rgba stone, rgba light) {
    rect(c, cx - 8 * s, base - 60 * s, cx + 8 * s, base, stone);
    rect(c, cx - 22 * s, base - 6 * s, cx + 22 * s, base, stone);
    rect(c, cx - 18 * s, base - 92 * s, cx + 18 * s, base - 60 * s, stone);
    rect(c, cx - 10 * s, base - 86 * s, cx + 10 * s, base - 68 * s, light);
    // The halo follows the stone and the lit opening so that it tints both; the cap comes last and
    // stays untinted.
    c.glow(
        circle_box({cx, base - 77 * s}, 10 * s),
        [&](vec2 p) {
            return sd_circle(p, {cx, base - 77 * s}, 8 * s);
        },
        with_alpha(light, 0.3f), 40 * s, blend::over);
    poly(c,
         {{cx - 30 * s, base - 92 * s},
          {cx + 30 * s, base - 92 * s},
          {cx + 12 * s, base - 112 * s},
          {cx - 12 * s, base - 112 * s}},
         stone);
}
void skyline(canvas& c, float base, float hmin, float hmax, rgba col, rgba window, uint32_t seed,
             float lit) {
    rng r(seed);
    // Starts left of the canvas so that the first building is cut by the edge and no gap shows
    // there.
    float x = -20;
    while (x < W) {
        float w = r.range(50, 130), h = r.range(hmin, hmax);
        rect(c, x, base - h, x + w, base, col);
        // Roughly three buildings in ten get a mast, 30 pixels tall and a twentieth of the
        // building's width.
        if (r.uniform() < 0.3f) rect(c, x + w * 0.45f, base - h - 30, x + w * 0.5f, base - h, col);
        for (float wy = base - h + 10; wy < base - 10; wy += 16)
            for (float wx = x + 8; wx < x + w - 10; wx += 14)
                if (r.uniform() < lit)
                    rect(c, wx, wy, wx + 7, wy + 9, with_alpha(window, r.range(0.5f, 1.0f)));
        // Sizes, masts and windows draw from one random sequence, and a lit window takes an extra
        // number for its brightness. Changing lit or a height therefore also changes the buildings
        // further right.
        x += w + r.range(2, 14);
    }
}

// ---------------------------------------------------------------------------------------------

void scene_dojo(canvas& c) {
    // interior: wooden wall, paper screens with warm light, a scroll, beams, polished floor
    vgrad(c, 0, 620, hex(0x5a3a22), hex(0x3a2416));
    // Five screens 200 wide, 240 apart: the first starts at 60 and the last ends at 1220, leaving
    // 60 on either side.
    for (int i = 0; i < 5; ++i) {
        float x0 = 60 + i * 240;
        rect(c, x0, 150, x0 + 200, 520, hex(0xf3e2bd));
        for (int g = 1; g < 4; ++g)
            rect(c, x0 + g * 50 - 2, 150, x0 + g * 50 + 2, 520, hex(0x6b4a2b));
        // Five bars 62 apart split the 370 pixel screen into six nearly equal rows.
        for (int g = 1; g < 6; ++g)
            rect(c, x0, 150 + g * 62 - 2, x0 + 200, 150 + g * 62 + 2, hex(0x6b4a2b));
        rect(c, x0 - 8, 140, x0 + 208, 152, hex(0x2e1c10));
        rect(c, x0 - 8, 518, x0 + 208, 530, hex(0x2e1c10));
        c.glow(
            {x0, 150, x0 + 200, 520},
            [&](vec2 p) {
                return sd_box(p, {x0 + 100, 335}, {100, 185});
            },
            with_alpha(hex(0xffd890), 0.18f), 40, blend::over);
    }
    rect(c, 0, 60, W, 100, hex(0x2e1c10));
    rect(c, 0, 0, W, 60, hex(0x22140a));
    // scroll with a brush circle
    rect(c, 590, 175, 690, 470, hex(0xefe6d2));
    rect(c, 580, 168, 700, 180, hex(0x3a2416));
    rect(c, 580, 466, 700, 478, hex(0x3a2416));
    c.fill(
        {600, 240, 680, 340},
        [&](vec2 p) {
            return sd_ring(p, {640, 290}, 30, 9);
        },
        hex(0x1a1010));
    // The box must take in the whole stroke: a capsule from y 360 to 440 that hangs below the
    // ring.
    c.fill(
        {600, 240, 680, 440},
        [&](vec2 p) {
            return sd_capsule(p, {640, 360}, {640, 440}, 5, 2);
        },
        hex(0x1a1010));
    rect(c, 0, 540, W, 620, hex(0x4a2e1a));
    ground(c, 600, hex(0x8a5a32), hex(0xb07840), 0, 11);
    // reflections of the screens on the floor
    for (int i = 0; i < 5; ++i) {
        // Repeats the spacing of the screen loop above, so move both together. It has to come
        // after the ground, which would cover the reflections.
        float x0 = 60 + i * 240;
        rect(c, x0 + 20, 620, x0 + 180, 690, with_alpha(hex(0xffe0a8), 0.12f));
    }
}

// Painted from far to near: sky, sun and clouds, then a tall skyline, a lower and darker one, and
// the roof in front.
void scene_rooftop(canvas& c) {
    sky(c, {{0, 0x2a1a4a}, {260, 0xa8406a}, {430, 0xf08a3a}, {520, 0xffc46a}});
    sun(c, {900, 470}, 60, hex(0xffe0a0), 90);
    clouds(c, 60, 320, hex(0xf0a0a0), 0.45f, 3);
    skyline(c, 560, 80, 300, hex(0x3a2244), hex(0xffd27a), 5, 0.25f);
    skyline(c, 610, 40, 180, hex(0x24142c), hex(0xffc860), 9, 0.35f);
    // rooftop: ledge, water tank, antenna
    rect(c, 0, 600, W, 640, hex(0x4a3a46));
    rect(c, 120, 430, 260, 600, hex(0x5a4650));
    rect(c, 110, 420, 270, 436, hex(0x3a2a34));
    // The legs cross the ledge, from the tank's bottom at 600 to 640, where the roof surface
    // starts.
    for (float x : {130.0f, 250.0f})
        line(c, {x, 600}, {x, 640}, 8, hex(0x2a1e26));
    line(c, {1060, 600}, {1060, 380}, 6, hex(0x2a1e26));
    line(c, {1030, 420}, {1090, 420}, 4, hex(0x2a1e26));
    line(c, {1040, 460}, {1080, 460}, 4, hex(0x2a1e26));
    disc(c, {1060, 378}, 5, hex(0xff4040));
    ground(c, 640, hex(0x5a4a52), hex(0x6e5a60), 1, 13);
}

void scene_bamboo(canvas& c) {
    sky(c, {{0, 0xcfe8c0}, {400, 0x8fc08a}, {640, 0x5a8a5a}});
    rng r(17);
    // Layers run from far to near: 22, 17 and 12 stems, 10, 19 and 28 pixels thick, with darker
    // colours in front.
    for (int layer = 0; layer < 3; ++layer) {
        rgba col = layer == 0 ? hex(0x9cc890) : (layer == 1 ? hex(0x5f9a5a) : hex(0x2f6a36));
        float w = 10.0f + layer * 9;
        for (int i = 0; i < 22 - layer * 5; ++i) {
            float x = r.range(-20, W + 20);
            float lean = r.range(-20, 20);
            // The foot at 660 lies below the ground's start at 640, so the ground painted last
            // hides the cut end.
            line(c, {x, 660}, {x + lean, -20}, w, col);
            for (float y = 600; y > 0; y -= r.range(70, 110)) {
                // Keeps the joint on the leaning stem: x at y 660 and x + lean at y 0. The stem is
                // drawn up to -20, a difference of less than one pixel.
                float xx = x + lean * (1 - y / 660);
                line(c, {xx - w * 0.6f, y}, {xx + w * 0.6f, y}, 3, shade(col, 0.7f));
                // The far layer gets no leaves, and because of the short circuit it draws no
                // random number for them either.
                if (layer > 0 && r.uniform() < 0.4f) {
                    vec2 a{xx, y};
                    float dir = r.uniform() < 0.5f ? -1.0f : 1.0f;
                    poly(c, {a, a + vec2{dir * 50, -10}, a + vec2{dir * 55, 0}}, shade(col, 1.15f));
                    poly(c, {a, a + vec2{dir * 40, 12}, a + vec2{dir * 46, 6}}, shade(col, 1.05f));
                }
            }
        }
    }
    // shafts of light
    for (int i = 0; i < 4; ++i) {
        // Slanting strips at 200, 480, 760 and 1040, laid over the stems and cut off at 640 by the
        // ground.
        float x = 200 + i * 280;
        poly(c, {{x, 0}, {x + 60, 0}, {x + 220, 650}, {x + 120, 650}},
             with_alpha(hex(0xffffe0), 0.08f));
    }
    ground(c, 640, hex(0x5a6a34), hex(0x6a7a3a), 2, 19);
}

void scene_harbour(canvas& c) {
    sky(c, {{0, 0x4a6a9a}, {300, 0xe0a070}, {420, 0xffd8a0}});
    sun(c, {300, 400}, 40, hex(0xfff0c0), 70);
    clouds(c, 40, 300, hex(0xffe0c8), 0.4f, 23);
    ridge(c, 420, 60, 0.003f, hex(0x6a6a8a), 29);
    // cranes and ships
    for (float x : {820.0f, 1010.0f}) {
        // A crane is a mast, a jib reaching 40 pixels left and 160 right of it, and a hanging
        // cable.
        line(c, {x, 430}, {x, 250}, 10, hex(0x3a3040));
        line(c, {x - 40, 260}, {x + 160, 260}, 8, hex(0x3a3040));
        line(c, {x + 120, 260}, {x + 120, 330}, 2, hex(0x3a3040));
    }
    poly(c, {{560, 420}, {760, 420}, {740, 446}, {580, 446}}, hex(0x3a2a30));
    rect(c, 610, 392, 700, 420, hex(0x4a3a40));
    line(c, {650, 392}, {650, 330}, 4, hex(0x3a2a30));
    poly(c, {{654, 334}, {700, 380}, {654, 380}}, hex(0xefe6d2));
    vgrad(c, 430, 620, hex(0x5a7aa0), hex(0x2a4a6a));
    // Comes after sun, hills, cranes and ship so that they are mirrored. The hull reaches 446, so
    // its last 16 rows are replaced by water and the ship seems to float.
    water(c, 430, hex(0x2a5a80), 0.45f);
    // wooden dock in front
    rect(c, 0, 610, W, 628, hex(0x4a3220));
    for (float x = 40; x < W; x += 180)
        rect(c, x, 580, x + 16, 628, hex(0x3a2618));
    ground(c, 628, hex(0x7a5234), hex(0x9a6a40), 0, 31);
}

void scene_snow(canvas& c) {
    sky(c, {{0, 0x8aa8c8}, {400, 0xdde8f0}});
    ridge(c, 420, 240, 0.0025f, hex(0x8a9ab8), 37, hex(0xffffff), 1.3f);
    ridge(c, 520, 160, 0.004f, hex(0x6a7a98), 41, hex(0xf4f8ff), 1.2f);
    pagoda(c, 900, 600, 1.05f, hex(0x8a2a22), hex(0x2a2a36));
    for (int i = 0; i < 3; ++i) {
        // Snow on the pagoda's roofs. This repeats the x, base and scale of the call above and the
        // 70, 48 and 36 from pagoda(), so change them together. For i 0 it gives 600 - 50.4 - 30 =
        // 519.6, right at the roof's top edge.
        float y = 600 - i * 70 * 1.05f - 48 * 1.05f - 30;
        rect(c, 900 - (180 - i * 36) * 0.42f, y, 900 + (180 - i * 36) * 0.42f, y + 8,
             hex(0xffffff));
    }
    for (float x : {150.0f, 260.0f, 1160.0f})
        pine(c, {x, 630}, 170, hex(0x2a4a40));
    ground(c, 620, hex(0xdde6f0), hex(0xf4f8ff), 3, 43);
    // Painted last so that flakes also fall in front of the ground, with centres no lower than
    // 690.
    particles(c, 260, 47, with_alpha(hex(0xffffff), 0.85f), 1.5f, 3.5f, 690);
}

void scene_desert(canvas& c) {
    sky(c, {{0, 0x4a8ad0}, {300, 0xa8d0f0}, {440, 0xf8e0b0}});
    sun(c, {1050, 120}, 46, hex(0xfffbe0), 80);
    ridge(c, 470, 70, 0.002f, hex(0xd8a868), 53);
    ridge(c, 540, 60, 0.003f, hex(0xc89050), 59);
    // broken pillars and an arch
    for (float x : {220.0f, 330.0f, 880.0f, 1140.0f}) {
        // Gives the pillars uneven but fixed heights from their position: x 220 gives 1540 mod 130
        // = 110, so 230 pixels, and x 880 gives 50, so 170.
        float h = 120 + std::fmod(x * 7, 130.0f);
        rect(c, x, 620 - h, x + 46, 620, hex(0xc8a070));
        rect(c, x - 8, 620 - h - 12, x + 54, 620 - h, hex(0xb08858));
        for (float y = 620 - h + 20; y < 610; y += 24)
            rect(c, x + 6, y, x + 10, y + 14, hex(0xa87e50));
    }
    rect(c, 560, 380, 600, 620, hex(0xb89060));
    rect(c, 720, 380, 760, 620, hex(0xb89060));
    c.fill(
        {560, 330, 760, 420},
        [&](vec2 p) {
            // max(outer, -inner) cuts one circle from another. Radii 100 and 60 around x 660 span
            // 560 to 600 and 720 to 760, exactly the two pillars beneath.
            return std::max(sd_circle(p, {660, 420}, 100), -sd_circle(p, {660, 420}, 60));
        },
        hex(0xb89060));
    ground(c, 620, hex(0xe0b070), hex(0xf0c888), 3, 61);
}

void scene_night_city(canvas& c) {
    sky(c, {{0, 0x05061a}, {400, 0x1a1a4a}, {560, 0x3a2a5a}});
    // Stars come before the skylines so that buildings hide those behind them.
    particles(c, 120, 67, with_alpha(hex(0xffffff), 0.7f), 0.6f, 1.4f, 300);
    skyline(c, 560, 200, 460, hex(0x12122a), hex(0x9ad8ff), 71, 0.3f);
    skyline(c, 610, 100, 280, hex(0x1c1a34), hex(0xffe08a), 73, 0.4f);
    // neon signs
    const uint32_t neon[4] = {0xff3a8a, 0x3affd8, 0xffd23a, 0x8a6aff};
    for (int i = 0; i < 4; ++i) {
        // Signs start at x 140, 440, 740 and 1040, alternating between y 380 and 450.
        float x = 140 + i * 300, y = 380 + (i % 2) * 70;
        rgba col = hex(neon[i]);
        c.glow(
            {x, y, x + 110, y + 40},
            [&](vec2 p) {
                // The absolute distance less 2 turns the filled box into an outline, 2 pixels to
                // either side of its edge. The same shape is used for the halo and the tube
                // painted over it.
                return std::fabs(sd_box(p, {x + 55, y + 20}, {55, 20}, 6)) - 2;
            },
            with_alpha(col, 0.6f), 14, blend::add);
        c.fill(
            {x, y, x + 110, y + 40},
            [&](vec2 p) {
                return std::fabs(sd_box(p, {x + 55, y + 20}, {55, 20}, 6)) - 2;
            },
            col);
    }
    ground(c, 630, hex(0x1a1a2a), hex(0x2a2a3a), 4, 79);
    // street lights reflected on the wet ground
    for (int i = 0; i < 4; ++i) {
        // The same x as the sign's centre, 55 in from its left edge; keep it in step with the loop
        // above.
        float x = 140 + i * 300 + 55;
        rect(c, x - 30, 640, x + 30, 698, with_alpha(hex(neon[i]), 0.18f));
    }
}

void scene_waterfall(canvas& c) {
    sky(c, {{0, 0x7ac0e8}, {400, 0xd0ecf4}});
    ridge(c, 380, 200, 0.0035f, hex(0x5a7a5a), 83);
    // cliff and falling water
    rect(c, 480, 120, 800, 560, hex(0x6a6a60));
    for (int y = 130; y < 560; ++y)
        for (int x = 520; x < 760; ++x) {
            // The noise changes six times faster across than down, which draws it out into falling
            // streaks; the small x term staggers them.
            float n = noise2(x * 0.12f, y * 0.02f - x * 0.01f, 89);
            c.put(x, y, mix(hex(0xc8eaf8), hex(0xffffff), n), 0.9f);
        }
    // Spray discs 18 pixels apart, centred from 520 to 754, hide the straight lower edge of the
    // fall. The pool painted from 560 then covers their lower parts.
    for (int i = 0; i < 14; ++i) {
        vec2 p{520 + i * 18.0f, 550 + (i % 3) * 8.0f};
        disc(c, p, 30, with_alpha(hex(0xffffff), 0.5f));
    }
    // Using x as the seed gives the trees different crowns that stay the same on each run.
    for (float x : {80.0f, 300.0f, 960.0f, 1180.0f})
        tree(c, {x, 600}, 230, hex(0x4a3420), hex(0x3a7a3a), (uint32_t)x);
    vgrad(c, 560, 630, hex(0x5aa8c8), hex(0x3a7aa0));
    ground(c, 630, hex(0x6a7060), hex(0x7a8068), 1, 97);
}

void scene_volcano(canvas& c) {
    sky(c, {{0, 0x1a0a0a}, {300, 0x6a1a10}, {500, 0xc04a1a}});
    // volcano with a glowing crater and lava streams
    poly(c, {{300, 620}, {560, 200}, {720, 200}, {980, 620}}, hex(0x2a1a18));
    c.glow(
        {560, 160, 720, 240},
        [&](vec2 p) {
            return sd_ellipse(p, {640, 200}, {80, 14});
        },
        with_alpha(hex(0xff8a2a), 0.7f), 60, blend::add);
    for (int i = 0; i < 3; ++i) {
        // A stream is two lines sharing the point at y 420. The starts 600, 640 and 680 spread to
        // 460, 610 and 760 at the foot, inside the cone.
        float x0 = 600 + i * 40;
        line(c, {x0, 205}, {x0 - 80 + i * 60, 420}, 9, hex(0xff6a1a));
        line(c, {x0 - 80 + i * 60, 420}, {x0 - 140 + i * 110, 620}, 7, hex(0xff8a2a));
    }
    clouds(c, 20, 220, hex(0x3a2020), 0.55f, 101);
    // Painted after the cone and its lava so that the dark ridge hides their straight lower ends.
    ridge(c, 600, 90, 0.005f, hex(0x1a1010), 103);
    particles(c, 160, 107, with_alpha(hex(0xffa040), 0.8f), 1, 2.5f, 680);
    ground(c, 630, hex(0x2a1c18), hex(0x3a2620), 5, 109);
}

void scene_cherry(canvas& c) {
    sky(c, {{0, 0x9ac8f0}, {450, 0xf8e0ec}});
    ridge(c, 470, 120, 0.003f, hex(0xa8b8d8), 113);
    pagoda(c, 640, 560, 0.9f, hex(0xd8d0c0), hex(0x5a3a4a));
    for (float x : {120.0f, 330.0f, 950.0f, 1170.0f})
        tree(c, {x, 610}, 260, hex(0x4a3030), hex(0xf4a8c8), (uint32_t)x * 3, 1.2f);
    lantern(c, 470, 640, 1.0f, hex(0x9a9a96), hex(0xffe0a0));
    lantern(c, 820, 640, 1.0f, hex(0x9a9a96), hex(0xffe0a0));
    ground(c, 630, hex(0x7aa860), hex(0x8ab868), 2, 127);
    // Petals follow the ground so that they lie on it as well, with centres kept above the floor
    // line at 700.
    particles(c, 140, 131, with_alpha(hex(0xffc0d8), 0.9f), 2, 4, 695);
}

void scene_moon_lake(canvas& c) {
    sky(c, {{0, 0x050a20}, {420, 0x1a2a5a}});
    particles(c, 160, 137, with_alpha(hex(0xffffff), 0.8f), 0.6f, 1.6f, 380);
    sun(c, {850, 170}, 70, hex(0xf4f0dc), 120);
    disc(c, {830, 155}, 12, with_alpha(hex(0xd8d4c0), 0.8f));
    disc(c, {870, 195}, 8, with_alpha(hex(0xd8d4c0), 0.8f));
    ridge(c, 430, 110, 0.004f, hex(0x14203a), 139);
    // Fourteen pines stand on the waterline at 440, with h cycling through 90, 120 and 150, so the
    // water call mirrors them.
    for (int i = 0; i < 14; ++i)
        pine(c, {i * 100.0f + 20, 440}, 90 + (i % 3) * 30, hex(0x0a1424));
    vgrad(c, 440, 640, hex(0x1a2a50), hex(0x0a1430));
    // Only rows 440 to 639 stay visible, which mirror the picture up to about y 260. The ridge and
    // pines show, but the moon's disc, ending at 240, does not.
    water(c, 440, hex(0x0a1a3a), 0.35f);
    ground(c, 640, hex(0x2a3040), hex(0x3a4050), 1, 149);
}

void scene_mountain(canvas& c) {
    sky(c, {{0, 0x6aa0e0}, {420, 0xe8f0f8}});
    clouds(c, 80, 300, hex(0xffffff), 0.5f, 151);
    ridge(c, 360, 220, 0.0022f, hex(0x8aa0c0), 157, hex(0xffffff), 1.4f);
    ridge(c, 460, 160, 0.003f, hex(0x6a82a6), 163, hex(0xe8f0ff), 1.2f);
    // Mist between the far ridges and the near one: the ridge painted next covers its lower part.
    clouds(c, 380, 520, hex(0xffffff), 0.55f, 167, 0.003f);
    ridge(c, 560, 120, 0.004f, hex(0x4a6a52), 173);
    for (float x : {90.0f, 210.0f, 1080.0f, 1200.0f})
        pine(c, {x, 630}, 190, hex(0x2a4a36));
    ground(c, 625, hex(0x8a8070), hex(0x9a9080), 1, 179);
}

void scene_autumn(canvas& c) {
    sky(c, {{0, 0x8ab8e0}, {440, 0xf8e8c8}});
    ridge(c, 450, 120, 0.003f, hex(0xc88a5a), 181);
    // The seed is the position times 7, so moving a tree also changes its crown.
    for (float x : {100.0f, 320.0f, 960.0f, 1180.0f})
        tree(c, {x, 610}, 250, hex(0x4a2a1a), hex(0xe06a1a), (uint32_t)x * 7, 1.1f);
    torii(c, 640, 640, 1.5f, hex(0xd8321e));
    torii(c, 640, 600, 0.8f, hex(0xb82a1a));
    lantern(c, 430, 640, 0.9f, hex(0x8a8a86), hex(0xffd890));
    lantern(c, 850, 640, 0.9f, hex(0x8a8a86), hex(0xffd890));
    ground(c, 630, hex(0xa89878), hex(0xb8a888), 1, 191);
    particles(c, 110, 193, with_alpha(hex(0xe8701a), 0.9f), 2, 4.5f, 695);
}

void scene_beach(canvas& c) {
    sky(c, {{0, 0x3a4a8a}, {260, 0xe07a6a}, {430, 0xffc87a}});
    sun(c, {640, 440}, 80, hex(0xffe8a0), 110);
    clouds(c, 60, 300, hex(0xffb0a0), 0.42f, 197);
    vgrad(c, 440, 630, hex(0xe08a6a), hex(0x4a5a8a));
    // The waterline runs through the sun's centre at 440, so the lower half of the disc is
    // replaced by a reflection of the upper half.
    water(c, 440, hex(0x3a4a7a), 0.3f);
    // palms
    for (float x : {140.0f, 1130.0f}) {
        // Both palms lean towards the middle of the picture.
        float dir = x < 640 ? 1.0f : -1.0f;
        // Twelve joined pieces, 30 high and 4 sideways each, thinning from 18 to 11.4. They end 48
        // across at y 280, the point that top repeats; change both together.
        for (int i = 0; i < 12; ++i)
            line(c, {x + dir * i * 4, 640 - i * 30.0f},
                 {x + dir * (i + 1) * 4, 640 - (i + 1) * 30.0f}, 18 - i * 0.6f, hex(0x5a3a22));
        vec2 top{x + dir * 48, 280};
        for (int k = 0; k < 6; ++k) {
            // Six fronds in steps of 30 from -160 to -10. The third corner, 0.6 of the way out and
            // 30 lower, makes them sag.
            vec2 d = rotate({130, 0}, -160 + k * 30.0f);
            poly(c, {top, top + d, top + d * 0.6f + vec2{0, 30}}, hex(0x1a4a2a));
        }
    }
    ground(c, 630, hex(0xe8c088), hex(0xf0d098), 3, 211);
}

void scene_arena(canvas& c) {
    sky(c, {{0, 0x5a8ad0}, {300, 0xb0d0f0}});
    // tiers of the crowd behind a stone wall
    for (int t = 0; t < 4; ++t) {
        float y0 = 180 + t * 90;
        rect(c, 0, y0, W, y0 + 90, shade(hex(0x9a8a78), 0.75f + t * 0.08f));
        // A seed for each tier keeps the rows of spectators from repeating one another.
        rng r(223 + t);
        for (float x = 10; x < W; x += 22) {
            rgba shirt = hex(0xc84a3a + (r.below(6) * 0x102030));
            disc(c, {x + r.range(-4, 4), y0 + 40}, 9, hex(0xe8b48a));
            rect(c, x - 10 + r.range(-3, 3), y0 + 50, x + 10, y0 + 90, shirt);
        }
    }
    // The wall starts at 540, exactly where the fourth tier ends (180 + 3 * 90 + 90).
    rect(c, 0, 540, W, 620, hex(0x8a7a66));
    for (float x = 0; x < W; x += 64)
        rect(c, x, 540, x + 3, 620, hex(0x6a5a48));
    // Five banners from x 120 to 1160, blue for even i and red for odd.
    for (int i = 0; i < 5; ++i) {
        float x = 120 + i * 260;
        rect(c, x, 80, x + 8, 200, hex(0x3a2a1a));
        poly(c, {{x + 8, 80}, {x + 80, 90}, {x + 70, 150}, {x + 8, 140}},
             hex(i % 2 ? 0xd8321e : 0x2a5ad8));
    }
    ground(c, 620, hex(0xd8b888), hex(0xe8c898), 3, 227);
}

using scene_fn = void (*)(canvas&);
// The order is the backdrop number: entry n - 1 is backdrop n. The menu and fight screens ask for
// 12 and 1 by number, so reordering changes them as well.
const scene_fn scenes[15] = {scene_dojo,    scene_rooftop, scene_bamboo,     scene_harbour,
                             scene_snow,    scene_desert,  scene_night_city, scene_waterfall,
                             scene_volcano, scene_cherry,  scene_moon_lake,  scene_mountain,
                             scene_autumn,  scene_beach,   scene_arena};

// Builds one 240x140 button image from a 224x126 picture. The picture is drawn over the filled rim
// at (8, 7), so a border of 4 pixels at the sides and 3 above and below stays visible.
canvas thumb_frame(const canvas& pic, bool chosen) {
    canvas c(240, 140);
    rgba rim = chosen ? hex(0xffd23a) : hex(0x2a2e38);
    if (chosen)
        c.glow(
            {0, 0, 240, 140},
            [&](vec2 p) {
                return sd_box(p, {120, 70}, {114, 64}, 10);
            },
            with_alpha(hex(0xffd23a), 0.8f), 6, blend::over);
    c.fill(
        {0, 0, 240, 140},
        [&](vec2 p) {
            return sd_box(p, {120, 70}, {116, 66}, 10);
        },
        rim);
    c.draw(pic, 8, 7);
    // The frame that is not chosen is dimmed by 12 percent over the picture area alone, leaving
    // the rim as it is.
    if (!chosen) {
        for (int y = 7; y < 133; ++y)
            for (int x = 8; x < 232; ++x)
                c.put(x, y, hex(0x000000), 0.12f);
    } else {
        c.fill(
            {196, 100, 232, 136},
            [&](vec2 p) {
                return sd_circle(p, {214, 116}, 16);
            },
            hex(0x2a9a3a));
        c.fill(
            {196, 100, 232, 136},
            [&](vec2 p) {
                // Taking the smaller of two distances joins the strokes into one tick; subtracting
                // 2.5 makes them 5 pixels thick with round ends.
                return std::min(sd_segment(p, {206, 116}, {212, 123}),
                                sd_segment(p, {212, 123}, {223, 108})) -
                       2.5f;
            },
            hex(0xffffff));
    }
    return c;
}

} // namespace

// n must be 1 to 15, as it is not checked. Scenes are painted at full size and then scaled by w /
// W alone, so h should keep the 16:9 shape: 640x360 gives a scale of 0.5.
canvas backdrop_image(int n, int w, int h) {
    canvas c(W, H);
    c.clear(hex(0x000000));
    scenes[n - 1](c);
    if (w == W && h == H) return c;
    canvas s(w, h);
    s.draw(c, 0, 0, static_cast<float>(w) / W);
    return s;
}

void make_backdrop(output& out, int n) {
    canvas img = backdrop_image(n, W, H);
    out.background(assets::backdrop(n), assets::background_table[assets::backdrop(n)].name, img);
    // its choice button, frame 0 normal and 1 chosen
    canvas pic(224, 126);
    // 224 / 1280 is 0.175, and 720 * 0.175 is 126, so the picture fills the canvas exactly.
    pic.draw(img, 0, 0, 224.0f / W);
    std::string name = "spr_select_bg" + std::to_string(n);
    // 120, 70 is the middle of the 240x140 frames. The order of the two frames carries their
    // meaning.
    out.sprite(assets::spr_select_bg(n), name, {thumb_frame(pic, false), thumb_frame(pic, true)},
               120, 70);
}

void make_screen_backgrounds(output& out) {
    // Shared recipe: gradient, rays, clouds, then the vignette last so that it darkens them all.
    // The seed changes only the clouds.
    auto pattern = [](uint32_t top, uint32_t bottom, uint32_t motif, uint32_t seed) {
        canvas c(W, H);
        vgrad(c, 0, H, hex(top), hex(bottom));
        // faint diagonal brush bands and rising sun rays
        for (int i = 0; i < 14; ++i) {
            // Fourteen rays from -80 to 76, 12 apart and 5 wide. They start 100 pixels below the
            // canvas, and the farthest corner is about 1040 away, so a length of 1400 runs past
            // the edges.
            float a = -80 + i * 12.0f;
            vec2 d = rotate({0, -1400}, a);
            poly(c,
                 {{640, 820},
                  {640 + d.x, 820 + d.y},
                  {640 + rotate({0, -1400}, a + 5).x, 820 + rotate({0, -1400}, a + 5).y}},
                 with_alpha(hex(motif), 0.09f));
        }
        clouds(c, 420, 720, with_alpha(hex(motif), 1), 0.45f, seed, 0.003f);
        vignette(c, 0.7f);
        return c;
    };
    canvas menu = backdrop_image(12, W, H);
    {
        // A dark blue veil at 35 percent over the mountain scene, followed by the vignette.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                menu.put(x, y, hex(0x0a0a20), 0.35f);
        vignette(menu, 1.0f);
    }
    out.background(assets::bg_menu, "bg_menu", menu);
    out.background(assets::bg_select, "bg_select", pattern(0x2a4272, 0x0e1830, 0x6a9aff, 301));
    out.background(assets::bg_upgrades, "bg_upgrades", pattern(0x6a4018, 0x24140a, 0xffb04a, 303));
    {
        canvas c = pattern(0x4a2a62, 0x140a24, 0xffd23a, 305);
        text_at(c, "STORE", face::bold, 72, hex(0xffd23a), 640, 150, 4, hex(0x1a1010));
        text_at(c, "Coin packs are on their way.", face::regular, 30, hex(0xffffff), 640, 300, 2,
                hex(0x000000));
        text_at(c, "Earn coins with rewards meanwhile.", face::regular, 30, hex(0xffffff), 640, 350,
                2, hex(0x000000));
        out.background(assets::bg_store, "bg_store", c);
    }
    {
        canvas c = pattern(0x2a2a2a, 0x0a0a0a, 0xe8e0c8, 307);
        c.fill(
            {240, 100, 1040, 620},
            [&](vec2 p) {
                // Half sizes of 400 and 260 around the centre fill 240 to 1040 by 100 to 620; the
                // rods drawn next reach 20 pixels further on both sides.
                return sd_box(p, {640, 360}, {400, 260}, 12);
            },
            hex(0xefe6d2));
        rect(c, 220, 90, 1060, 110, hex(0x5a3a22));
        rect(c, 220, 610, 1060, 630, hex(0x5a3a22));
        text_at(c, "DOJO CLASH", face::serif_bold, 64, hex(0x8a1a12), 640, 190);
        const char* lines[] = {"Six fighters. Fifteen arenas. One dojo.",
                               "Move with the joystick on the left,",
                               "attack, heavy attack and block on the right.",
                               "Hold down to charge your chakra.", "Made by a small studio team."};
        // The count must match the array. Lines are 52 apart, from 290 to 498, and the paper ends
        // at 620.
        for (int i = 0; i < 5; ++i)
            text_at(c, lines[i], face::regular, 28, hex(0x2a1a10), 640, 290 + i * 52.0f);
        out.background(assets::bg_about, "bg_about", c);
    }
    {
        // a fight room before any backdrop is chosen: the dojo, dimmed
        canvas c = backdrop_image(1, W, H);
        out.background(assets::bg_fight, "bg_fight", c);
    }
    out.background(assets::bg_mode, "bg_mode", pattern(0x7a1c14, 0x240806, 0xff8a4a, 309));
    out.background(assets::bg_singleplayer, "bg_singleplayer",
                   pattern(0x184a6a, 0x081a28, 0x4affd8, 311));
    out.background(assets::bg_details, "bg_details", pattern(0x4a3018, 0x180e06, 0xffd890, 313));
}

} // namespace gen
