#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

namespace engine {

using real = double;

// Colours pack blue, green and red from the high byte down: 0xBBGGRR.
using colour = std::uint32_t;
constexpr colour make_colour(int r, int g, int b) {
    return static_cast<colour>((b & 255) << 16 | (g & 255) << 8 | (r & 255));
}
constexpr int colour_red(colour c) { return static_cast<int>(c & 255); }
constexpr int colour_green(colour c) { return static_cast<int>((c >> 8) & 255); }
constexpr int colour_blue(colour c) { return static_cast<int>((c >> 16) & 255); }

// Axis-aligned box; right and bottom are exclusive.
struct box {
    real left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

inline bool overlaps(const box& a, const box& b) {
    return !a.empty() && !b.empty() && a.left < b.right && b.left < a.right && a.top < b.bottom &&
           b.top < a.bottom;
}

// Whether a point lies on a box: right and bottom exclusive, as the pointer's hit test.
inline bool contains(const box& b, real x, real y) {
    return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

// Distance between two boxes, 0 while they overlap or touch.
inline real box_gap(const box& a, const box& b) {
    real dx = 0, dy = 0;
    if (a.right < b.left) dx = b.left - a.right;
    else if (b.right < a.left) dx = a.left - b.right;
    if (a.bottom < b.top) dy = b.top - a.bottom;
    else if (b.bottom < a.top) dy = a.top - b.bottom;
    return std::sqrt(dx * dx + dy * dy);
}

// The whole of s as a finite real, a leading '+' allowed; false for anything else.
inline bool parse_real(std::string_view s, real& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The whole of s as a whole number of T within [lo, hi]: decimal digits, a leading '-' only where
// T is signed; no '+', no spaces, no fraction or exponent. False for anything else.
template <class T>
bool parse_whole(std::string_view s, T& out, T lo = std::numeric_limits<T>::min(),
                 T hi = std::numeric_limits<T>::max()) {
    static_assert(std::is_integral_v<T>);
    T v{};
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Frame positions are sums of frame speeds; compare with whole numbers to a tolerance far
// below one step so that ten steps of 0.4 count as exactly 4.
constexpr real frame_tolerance = 1e-6;
inline bool frame_eq(real p, real n) { return std::fabs(p - n) < frame_tolerance; }
inline bool frame_gt(real p, real n) { return p > n + frame_tolerance; }
inline bool frame_lt(real p, real n) { return p < n - frame_tolerance; }
inline bool frame_between(real p, real a, real b) { return frame_gt(p, a) && frame_lt(p, b); }
// Snap accumulated positions so they stay clean multiples of the step.
inline real frame_snap(real p) { return std::round(p * 1e6) / 1e6; }

} // namespace engine
