/*
 * Turns draw calls into a list of plain records that a test can read back. The drawing overrides
 * append to ops in call order, stamped with the in_gui flag that begin_gui raises and begin_frame
 * lowers. A new frame empties the list, so read it before the next begin_frame.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/canvas.hpp"

namespace test {

// A canvas that remembers what was drawn, for asserting on bars, overlays and sprites.
class recording_canvas : public engine::null_canvas {
public:
    struct op {
        std::string what; // "rect", "sprite", "background", "surface", "text"
        // For rects x2 and y2 are the opposite corner, for sprites and backgrounds the scale, for
        // surfaces the width and height.
        engine::real x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        engine::colour c = 0;
        engine::real alpha = 1;
        int id = -1;   // sprite, background or surface
        int frame = 0; // sprite frame
        bool gui = false;
    };
    std::vector<op> ops;
    bool in_gui = false;

    void begin_frame(int, int, engine::colour) override {
        ops.clear();
        in_gui = false;
    }
    void begin_gui(int, int) override { in_gui = true; }
    void fill_rect(engine::real x1, engine::real y1, engine::real x2, engine::real y2,
                   engine::colour c, engine::real alpha) override {
        ops.push_back({"rect", x1, y1, x2, y2, c, alpha, -1, 0, in_gui});
    }
    void draw_sprite(int sprite, int frame, engine::real x, engine::real y, engine::real xs,
                     engine::real ys, engine::real alpha) override {
        ops.push_back({"sprite", x, y, xs, ys, 0, alpha, sprite, frame, in_gui});
    }
    void draw_background(int b, engine::real x, engine::real y, engine::real xs, engine::real ys,
                         engine::real alpha) override {
        ops.push_back({"background", x, y, xs, ys, 0, alpha, b, 0, in_gui});
    }
    void draw_surface(int id, engine::real x, engine::real y, engine::real w, engine::real h,
                      engine::real alpha) override {
        ops.push_back({"surface", x, y, w, h, 0, alpha, id, 0, in_gui});
    }
    // Returns copies in draw order; a name that matches no record gives an empty list.
    std::vector<op> of(const std::string& what) const {
        std::vector<op> out;
        for (const auto& o : ops)
            if (o.what == what) out.push_back(o);
        return out;
    }
};

} // namespace test
