/*
 * Paints images in memory as float pixels and moves them to and from PNG files. Pixel storage is
 * premultiplied: colour is kept already multiplied by alpha, while rgba values passed to put and
 * returned by get are straight, so each crossing between the two multiplies or divides by alpha.
 * Shapes are signed distance functions, negative inside and positive outside, which the drawing
 * helpers hand to fill with a bounding box and a colour. The random and noise functions stand
 * apart from the canvas and repeat exactly for the same state or seed.
 */
#include "tools/canvas.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

namespace gen {

// Reads 0xRRGGBB and ignores the top byte: 0xFF8000 gives r = 1, g = 128/255 and b = 0.
rgba hex(uint32_t rgb, float a) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
// t is not clamped, so values outside 0..1 extrapolate past the two colours.
rgba mix(rgba a, rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Up to k = 1 this scales towards black; above 1 it moves towards white, reaching it at k = 2. A
// channel of 0.4 becomes 0.2 at k = 0.5 and 0.7 at k = 1.5. Alpha is kept.
rgba shade(rgba c, float k) {
    if (k <= 1) return {c.r * k, c.g * k, c.b * k, c.a};
    float t = std::min(1.0f, k - 1);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
rgba with_alpha(rgba c, float a) {
    return {c.r, c.g, c.b, a};
}

// SplitMix64: the state only advances by an odd constant, so it passes through all 64-bit values
// before repeating, and the multiply-and-shift steps scramble a copy of it.
uint64_t rng::next() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
float rng::uniform() {
    // Keeps the top 24 bits, which a float holds exactly, so the result can be 0 but never rounds
    // up to 1.
    return static_cast<float>((next() >> 40) * (1.0 / 16777216.0));
}

static float hash2(int x, int y, uint32_t seed) {
    // The casts to unsigned make negative coordinates and overflow wrap in a defined way.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}
float noise2(float x, float y, uint32_t seed) {
    // floor rather than a plain cast keeps cells continuous below zero: x = -0.25 falls in cell -1
    // with fx = 0.75, where a cast would give cell 0.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // Smoothstep weights have zero slope at cell borders, which hides the lattice when the four
    // corner values are blended.
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    float a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
    float c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy;
}
// Each octave has half the weight and about twice the frequency of the one before. Dividing by the
// summed weights (0.875 for three octaves) keeps the result in 0..1; octaves must be at least 1,
// or this is 0/0.
float fbm(float x, float y, uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise2(x, y, seed + i * 1013);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Widening before the multiplication keeps the element count out of int range limits. Zero fill
// means a new canvas is fully transparent.
canvas::canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

void canvas::clear(rgba c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = c.r * c.a;
        px_[i + 1] = c.g * c.a;
        px_[i + 2] = c.b * c.a;
        px_[i + 3] = c.a;
    }
}

void canvas::put(int x, int y, rgba c, float a, blend b) {
    // Drawing off the canvas is silently dropped, so callers need not clip.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    float sa = std::clamp(c.a * a, 0.0f, 1.0f);
    if (b == blend::over) {
        float k = 1 - sa;
        p[0] = c.r * sa + p[0] * k;
        p[1] = c.g * sa + p[1] * k;
        p[2] = c.b * sa + p[2] * k;
        p[3] = sa + p[3] * k;
    } else {
        // Light adds up and saturates at 1, while alpha grows at 0.85 of the rate.
        p[0] = std::min(1.0f, p[0] + c.r * sa);
        p[1] = std::min(1.0f, p[1] + c.g * sa);
        p[2] = std::min(1.0f, p[2] + c.b * sa);
        p[3] = std::min(1.0f, p[3] + sa * 0.85f);
        // additive light must never be darker than its own colour where it is strong
        p[0] = std::min(p[0], p[3]);
        // Capping colour at alpha keeps the premultiplied form valid. Full white added to an empty
        // pixel gives colour 1 and alpha 0.85, then colour 0.85, which get reads back as white.
        p[1] = std::min(p[1], p[3]);
        p[2] = std::min(p[2], p[3]);
    }
}

rgba canvas::get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // Nearly transparent pixels return zero, avoiding a division by a tiny alpha.
    if (p[3] <= 1e-6f) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void canvas::draw(const canvas& src, float dx, float dy, float scale, float opacity, bool mirror) {
    // Rounding the size up keeps a partly covered last row or column.
    int w = static_cast<int>(std::ceil(src.w() * scale)),
        h = static_cast<int>(std::ceil(src.h() * scale));
    // The position snaps to whole pixels, so fractional offsets do not blur the image.
    int ox = static_cast<int>(std::floor(dx)), oy = static_cast<int>(std::floor(dy));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= w_ || ty >= h_) continue;
            rgba c;
            if (scale == 1.0f) {
                c = src.get(mirror ? src.w() - 1 - x : x, y);
            } else {
                // box filter over the source pixels this target pixel covers
                float sx0 = x / scale, sx1 = (x + 1) / scale, sy0 = y / scale,
                      sy1 = (y + 1) / scale;
                // Sums premultiplied values, so transparent pixels add no colour to the average.
                // At scale 0.5, target x = 3 covers source columns 6 and 7; at scale 2 it spans
                // 1.5 to 2 and reads column 1 alone, the max in the loop bounds guaranteeing at
                // least one.
                float r = 0, g = 0, b = 0, a = 0, n = 0;
                for (int sy = static_cast<int>(sy0);
                     sy < std::max(static_cast<int>(sy0) + 1, static_cast<int>(std::ceil(sy1)));
                     ++sy)
                    for (int sx = static_cast<int>(sx0);
                         sx < std::max(static_cast<int>(sx0) + 1, static_cast<int>(std::ceil(sx1)));
                         ++sx) {
                        int ux = mirror ? src.w() - 1 - sx : sx;
                        if (ux < 0 || sy < 0 || ux >= src.w() || sy >= src.h()) continue;
                        const float* p = &src.px_[(static_cast<size_t>(sy) * src.w() + ux) * 4];
                        r += p[0];
                        g += p[1];
                        b += p[2];
                        a += p[3];
                        n += 1;
                    }
                if (n == 0 || a <= 1e-6f) continue;
                // Dividing by summed alpha gives straight colour for put. Alpha is averaged over
                // n, which counts only pixels inside the source, so its borders do not fade.
                c = {r / a, g / a, b / a, a / n};
            }
            if (c.a <= 0) continue;
            put(tx, ty, c, opacity);
        }
}

// Scaling premultiplied colour is the same as scaling straight colour, so alpha can stay
// untouched; c.a is ignored.
void canvas::tint(rgba c) {
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] *= c.r;
        px_[i + 1] *= c.g;
        px_[i + 2] *= c.b;
    }
}

canvas canvas::crop(int x, int y, int w, int h) const {
    canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            int sx = x + i, sy = y + j;
            // Parts of the rectangle outside this canvas stay transparent, so x and y may be
            // negative.
            if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) continue;
            for (int k = 0; k < 4; ++k)
                out.px_[(static_cast<size_t>(j) * w + i) * 4 + k] =
                    px_[(static_cast<size_t>(sy) * w_ + sx) * 4 + k];
        }
    return out;
}

void canvas::save_png(const std::string& path) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw std::runtime_error("cannot make a surface for " + path + ": " + SDL_GetError());
    for (int y = 0; y < h_; ++y) {
        // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes.
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < w_; ++x) {
            const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
            float a = std::clamp(p[3], 0.0f, 1.0f);
            uint8_t A = static_cast<uint8_t>(std::lround(a * 255));
            uint8_t* o = row + x * 4;
            // PNG stores straight colour, so the code below divides by alpha. Skipping pixels
            // whose alpha rounds to 0 keeps that divisor above zero.
            if (A == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            for (int k = 0; k < 3; ++k)
                o[k] = static_cast<uint8_t>(std::lround(std::clamp(p[k] / a, 0.0f, 1.0f) * 255));
            o[3] = A;
        }
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // The surface is released before the result is checked, so the throw does not leak it.
    SDL_FreeSurface(s);
    if (rc != 0) throw std::runtime_error("cannot write " + path + ": " + IMG_GetError());
}

canvas canvas::load_png(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) throw std::runtime_error("cannot read " + path + ": " + IMG_GetError());
    // Converting to RGBA32 gives one byte order, R, G, B, A in memory, whatever the file's own
    // pixel format.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) throw std::runtime_error("cannot convert " + path + ": " + SDL_GetError());
    canvas out(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            uint8_t* o = row + x * 4;
            float a = o[3] / 255.0f;
            float* p = &out.px_[(static_cast<size_t>(y) * s->w + x) * 4];
            p[0] = o[0] / 255.0f * a;
            p[1] = o[1] / 255.0f * a;
            p[2] = o[2] / 255.0f * a;
            p[3] = a;
        }
    }
    SDL_FreeSurface(s);
    return out;
}

float sd_circle(vec2 p, vec2 c, float r) {
    return length(p - c) - r;
}

float sd_segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float dd = dot(ba, ba);
    // A segment of zero length is treated as the point a instead of dividing by zero.
    float h = dd > 1e-9f ? std::clamp(dot(pa, ba) / dd, 0.0f, 1.0f) : 0.0f;
    return length(pa - ba * h);
}

float sd_capsule(vec2 p, vec2 a, vec2 b, float ra, float rb) {
    // uneven capsule: the hull of two circles
    vec2 q0 = p - a, pb = b - a;
    float h = dot(pb, pb);
    float dr = ra - rb;
    // When one circle lies inside the other there are no tangent sides, so the nearer circle
    // decides. This also covers a == b.
    if (h <= dr * dr + 1e-4f) return std::min(length(p - a) - ra, length(p - b) - rb);
    // Axis coordinates scaled so that y is 0 at a and 1 at b; folding x uses the mirror symmetry.
    vec2 q{dot(q0, vec2{pb.y, -pb.x}) / h, dot(q0, pb) / h};
    q.x = std::fabs(q.x);
    // c is the normal of the slanted side, with length sqrt(h). k then measures along that side:
    // below 0 the cap at a is nearest, above c.x the cap at b, and between them the side itself.
    // For a = (0,0), b = (10,0), both radii 2 and p = (5,5), k = 5 and m = 5, giving distance 3.
    vec2 c{std::sqrt(h - dr * dr), dr};
    float k = c.x * q.y - c.y * q.x;
    float m = dot(c, q);
    float n = dot(q, q);
    if (k < 0) return std::sqrt(h * n) - ra;
    if (k > c.x) return std::sqrt(std::max(0.0f, h * (n + 1 - 2 * q.y))) - rb;
    return m - ra;
}

float sd_box(vec2 p, vec2 c, vec2 half, float round) {
    // The box is shrunk by round and the result grown by it again, so rounded corners leave the
    // outer size unchanged.
    vec2 d{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
    vec2 m{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return length(m) + std::min(std::max(d.x, d.y), 0.0f) - round;
}

float sd_ellipse(vec2 p, vec2 c, vec2 radii) {
    // distance to the nearest point of the outline, by Newton steps on its angle
    float px = std::fabs(p.x - c.x), py = std::fabs(p.y - c.y);
    float a = radii.x, b = radii.y;
    // Starts at the outline point in the same direction from the centre as p, after folding p into
    // the first quadrant.
    float t = std::atan2(a * py, b * px);
    for (int i = 0; i < 5; ++i) {
        float ct = std::cos(t), st = std::sin(t);
        float ex = a * ct, ey = b * st;
        float dx = ex - px, dy = ey - py;
        // f and df are half the first and second derivatives of the squared distance over the
        // angle t; the nearest point has f = 0. Clamping t keeps the search in the folded
        // quadrant.
        float f = dx * (-a * st) + dy * (b * ct);
        float df = (-a * st) * (-a * st) + (b * ct) * (b * ct) + dx * (-a * ct) + dy * (-b * st);
        if (std::fabs(df) < 1e-6f) break;
        t = std::clamp(t - f / df, 0.0f, pi / 2);
    }
    float ex = a * std::cos(t), ey = b * std::sin(t);
    float d = std::sqrt((ex - px) * (ex - px) + (ey - py) * (ey - py));
    bool inside = (px * px) / (a * a) + (py * py) / (b * b) < 1;
    return inside ? -d : d;
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge crossing, so
// either winding works. At least one vertex is needed, and j starts at the last one to close the
// outline.
float sd_polygon(vec2 p, const std::vector<vec2>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        vec2 e = v[j] - v[i], w = p - v[i];
        float dd = dot(e, e);
        vec2 b = w - e * (dd > 1e-9f ? std::clamp(dot(w, e) / dd, 0.0f, 1.0f) : 0.0f);
        d = std::min(d, dot(b, b));
        // One comparison includes equality and the other does not, so a vertex shared by two edges
        // is not counted twice.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// r is the middle of the band: with r = 10 and thick = 4 the edges lie at 8 and 12.
float sd_ring(vec2 p, vec2 c, float r, float thick) {
    return std::fabs(length(p - c) - r) - thick * 0.5f;
}

box bounds_of(const std::vector<vec2>& v, float pad) {
    // Starts inverted so the first point sets all four sides; an empty list returns it still
    // inverted.
    box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (auto& p : v) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

void disc(canvas& c, vec2 centre, float r, rgba col) {
    c.fill(
        circle_box(centre, r), [&](vec2 q) { return sd_circle(q, centre, r); }, col);
}
void poly(canvas& c, const std::vector<vec2>& v, rgba col) {
    c.fill(
        bounds_of(v, 1), [&](vec2 p) { return sd_polygon(p, v); }, col);
}
// Expects x0 <= x1 and y0 <= y1, since the half sizes come from the differences.
void rect(canvas& c, float x0, float y0, float x1, float y1, rgba col) {
    c.fill(
        {x0, y0, x1, y1},
        [&](vec2 p) {
            return sd_box(p, {(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2});
        },
        col);
}
// w is the full width, halved into the capsule radius. Ends are round and reach w / 2 past a and
// b, and a == b draws a dot.
void line(canvas& c, vec2 a, vec2 b, float w, rgba col) {
    c.fill(
        capsule_box(a, b, w), [&](vec2 p) { return sd_capsule(p, a, b, w * 0.5f, w * 0.5f); }, col);
}

// Alternates outer and inner vertices, beginning with an outer one at angle turn. Five points give
// ten vertices 36 degrees apart.
std::vector<vec2> star_points(vec2 centre, int points, float r_out, float r_in, float turn) {
    std::vector<vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = i * pi / points + turn;
        float r = i % 2 ? r_in : r_out;
        v.push_back(centre + vec2{std::cos(a) * r, std::sin(a) * r});
    }
    return v;
}

canvas make_strip(const std::vector<canvas>& frames) {
    if (frames.empty()) return canvas(1, 1);
    // The first frame sets the cell size for the whole strip. A wider frame spills into the next
    // cell, and a taller one is cut off at the bottom.
    int w = frames[0].w(), h = frames[0].h();
    canvas out(w * static_cast<int>(frames.size()), h);
    for (size_t i = 0; i < frames.size(); ++i)
        out.draw(frames[i], static_cast<float>(w * i), 0);
    return out;
}

} // namespace gen
