#pragma once
// A small software canvas for the asset generator: premultiplied float RGBA, antialiased shapes
// drawn from signed distance functions, and PNG output through SDL_image.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace gen {

struct vec2 {
    float x = 0, y = 0;
};
inline vec2 operator+(vec2 a, vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline vec2 operator-(vec2 a, vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline vec2 operator*(vec2 a, float s) {
    return {a.x * s, a.y * s};
}
inline float dot(vec2 a, vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline float cross(vec2 a, vec2 b) {
    return a.x * b.y - a.y * b.x;
}
inline float length(vec2 a) {
    return std::sqrt(dot(a, a));
}
inline vec2 normalize(vec2 a) {
    float l = length(a);
    return l > 1e-6f ? a * (1.0f / l) : vec2{0, 0};
}
inline vec2 lerp(vec2 a, vec2 b, float t) {
    return a + (b - a) * t;
}
inline vec2 rotate(vec2 a, float deg) {
    float r = deg * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
    return {a.x * c - a.y * s, a.x * s + a.y * c};
}
constexpr float pi = 3.14159265358979f;

// Straight (not premultiplied) colour, components 0..1.
struct rgba {
    float r = 0, g = 0, b = 0, a = 1;
};
rgba hex(uint32_t rgb, float a = 1.0f);
rgba mix(rgba a, rgba b, float t);
rgba shade(rgba c, float k); // k < 1 darkens, k > 1 lightens toward white
rgba with_alpha(rgba c, float a);

struct box {
    float x0, y0, x1, y1;
};

// Deterministic random numbers (splitmix64), so every run writes the same bytes.
class rng {
  public:
    explicit rng(uint64_t seed) : s_(seed) {}
    uint64_t next();
    float uniform(); // 0..1
    float range(float a, float b) { return a + (b - a) * uniform(); }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }

  private:
    uint64_t s_;
};
// Smooth value noise in 0..1, for clouds, rock and water.
float noise2(float x, float y, uint32_t seed);
float fbm(float x, float y, uint32_t seed, int octaves);

enum class blend { over, add };

class canvas {
  public:
    canvas() = default;
    canvas(int w, int h);
    int w() const { return w_; }
    int h() const { return h_; }

    void clear(rgba c);
    // Composites colour c at pixel (x, y) with coverage a (0..1).
    void put(int x, int y, rgba c, float a = 1.0f, blend b = blend::over);
    rgba get(int x, int y) const; // straight colour

    // Fills the region where sdf(p) < 0, antialiased over one pixel, colour from col(p).
    template <class Sdf, class Col>
    void fill(box bounds, Sdf sdf, Col col, blend b = blend::over, float opacity = 1.0f) {
        int x0 = std::max(0, static_cast<int>(std::floor(bounds.x0 - 1)));
        int y0 = std::max(0, static_cast<int>(std::floor(bounds.y0 - 1)));
        int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(bounds.x1 + 1)));
        int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(bounds.y1 + 1)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                vec2 p{x + 0.5f, y + 0.5f};
                float d = sdf(p);
                float cov = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cov <= 0) continue;
                put(x, y, col(p), cov * opacity, b);
            }
    }
    template <class Sdf> void fill(box bounds, Sdf sdf, rgba c, blend b = blend::over) {
        fill(
            bounds, sdf, [c](vec2) { return c; }, b);
    }
    // Soft glow: coverage falls off smoothly over `soft` pixels outside the shape.
    template <class Sdf> void glow(box bounds, Sdf sdf, rgba c, float soft, blend b = blend::add) {
        box g{bounds.x0 - soft, bounds.y0 - soft, bounds.x1 + soft, bounds.y1 + soft};
        int x0 = std::max(0, static_cast<int>(g.x0)), y0 = std::max(0, static_cast<int>(g.y0));
        int x1 = std::min(w_ - 1, static_cast<int>(g.x1)),
            y1 = std::min(h_ - 1, static_cast<int>(g.y1));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float d = sdf(vec2{x + 0.5f, y + 0.5f});
                float k = d <= 0 ? 1.0f : std::max(0.0f, 1.0f - d / soft);
                if (k <= 0) continue;
                put(x, y, c, k * k, b);
            }
    }

    // Draws another canvas onto this one, top-left at (dx, dy), optionally scaled, with opacity.
    void draw(const canvas& src, float dx, float dy, float scale = 1.0f, float opacity = 1.0f,
              bool mirror = false);
    // Multiplies every pixel's colour by c (alpha kept).
    void tint(rgba c);
    // Copies an area into a new canvas.
    canvas crop(int x, int y, int w, int h) const;

    // Writes a PNG; throws std::runtime_error naming the file on failure.
    void save_png(const std::string& path) const;
    static canvas load_png(const std::string& path);

    const std::vector<float>& data() const { return px_; }

  private:
    int w_ = 0, h_ = 0;
    std::vector<float> px_; // premultiplied RGBA
};

// Distance functions; negative inside.
float sd_circle(vec2 p, vec2 c, float r);
float sd_segment(vec2 p, vec2 a, vec2 b); // distance to the segment itself
// Capsule between a and b with radius ra at a and rb at b.
float sd_capsule(vec2 p, vec2 a, vec2 b, float ra, float rb);
float sd_box(vec2 p, vec2 c, vec2 half, float round = 0);
float sd_ellipse(vec2 p, vec2 c, vec2 radii); // approximate, good near the edge
float sd_polygon(vec2 p, const std::vector<vec2>& v);
float sd_ring(vec2 p, vec2 c, float r, float thick);

box bounds_of(const std::vector<vec2>& v, float pad = 0);
inline box circle_box(vec2 c, float r) {
    return {c.x - r, c.y - r, c.x + r, c.y + r};
}
inline box capsule_box(vec2 a, vec2 b, float r) {
    return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r};
}

// Solid antialiased shapes.
void disc(canvas& c, vec2 centre, float r, rgba col);
void poly(canvas& c, const std::vector<vec2>& v, rgba col);
void rect(canvas& c, float x0, float y0, float x1, float y1, rgba col);
void line(canvas& c, vec2 a, vec2 b, float w, rgba col); // w wide, round ends
// Corners of a star: `points` tips at r_out, r_in between them, the first tip at angle turn.
std::vector<vec2> star_points(vec2 centre, int points, float r_out, float r_in, float turn = 0);

// Lays frames side by side into one strip.
canvas make_strip(const std::vector<canvas>& frames);

} // namespace gen
