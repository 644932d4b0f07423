/*
 * Derives an instance's frame count, collision box and default drawing from sprite data held in
 * the world's assets. Without a sprite nothing is drawn and the box shrinks to a point.
 */
#include "instance.hpp"

#include <cmath>

#include "canvas.hpp"
#include "world.hpp"

namespace engine {

int instance::frame_count() const {
    if (!world_ || sprite < 0) return 0;
    const sprite_info* s = world_->assets().sprite(sprite);
    return s ? s->frames : 0;
}

box instance::bbox_at(real px, real py) const {
    const sprite_info* s = (world_ && sprite >= 0) ? world_->assets().sprite(sprite) : nullptr;
    if (!s) return {px, py, px, py};
    // The +1 turns the inclusive right pixel into an outer edge. With left 0, right 9 and origin 2
    // the edges are -2 and 8; mirrored at scale 1 they swap, giving px-8 to px+2.
    const real l = s->bbox.left - s->xorigin, r = s->bbox.right + 1 - s->xorigin;
    const real t = s->bbox.top - s->yorigin, b = s->bbox.bottom + 1 - s->yorigin;
    const real sx = facing * xscale, sy = yscale;
    box out;
    out.left = px + (sx >= 0 ? l * sx : r * sx);
    out.right = px + (sx >= 0 ? r * sx : l * sx);
    out.top = py + (sy >= 0 ? t * sy : b * sy);
    out.bottom = py + (sy >= 0 ? b * sy : t * sy);
    return out;
}

box instance::bbox() const { return bbox_at(x, y); }

void instance::draw_self(canvas& c) const {
    const int n = frame_count();
    if (n <= 0) return;
    int f = static_cast<int>(std::floor(frame + frame_tolerance)) % n;
    // A negative frame leaves a negative remainder: -1 of 4 frames wraps to 3.
    if (f < 0) f += n;
    c.draw_sprite(sprite, f, x, y, facing * xscale, yscale, alpha);
}

void instance::on_draw(canvas& c) { draw_self(c); }

real* instance::find_var(const std::string& name) {
    for (auto& [n, p] : vars_)
        if (n == name) return p;
    return nullptr;
}

} // namespace engine
