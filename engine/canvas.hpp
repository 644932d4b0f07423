#pragma once
#include <memory>
#include <string>

#include "assets.hpp"
#include "types.hpp"

namespace engine {

// Everything the game draws goes through a canvas. The room pass draws into the room image
// (room-sized); the GUI pass draws over it at the GUI layer's size (1280x720); the backend then
// shows the result letterboxed. Off-screen surfaces are numbered and may be lost at any time
// (the graphics system can discard them), which surface_exists reports.
class canvas {
public:
    virtual ~canvas() = default;

    // Frame structure, called by the world.
    virtual void begin_frame(int room_w, int room_h, colour clear) = 0;
    virtual void begin_gui(int gui_w, int gui_h) = 0;
    virtual void end_frame() = 0;

    // Sprites: frame is the whole frame index; xscale -1 mirrors about the origin.
    virtual void draw_sprite(int sprite, int frame, real x, real y, real xscale, real yscale,
                             real alpha) = 0;
    // Background image at (x, y) scaled by (xscale, yscale).
    virtual void draw_background(int background, real x, real y, real xscale, real yscale,
                                 real alpha) = 0;
    virtual void fill_rect(real x1, real y1, real x2, real y2, colour c, real alpha) = 0;
    virtual void draw_rect_outline(real x1, real y1, real x2, real y2, colour c, real alpha) = 0;
    virtual void fill_circle(real cx, real cy, real r, colour c, real alpha) = 0;
    // Text in a bitmap font; halign 0 left, 1 centre, 2 right. Returns the width drawn.
    virtual real draw_text(int font, real x, real y, const std::string& text, colour c,
                           real alpha, int halign = 0) = 0;
    virtual real text_width(int font, const std::string& text) const = 0;

    // Off-screen surfaces.
    virtual int create_surface(int w, int h) = 0; // returns an id > 0
    virtual bool surface_exists(int id) const = 0;
    virtual void free_surface(int id) = 0;
    // Copy the room's drawn frame (the room pass alone, without the GUI layer) into the
    // surface, opaque: the frame under way once its room pass is drawn, else the last one.
    virtual void copy_frame_to_surface(int id) = 0;
    virtual void draw_surface(int id, real x, real y, real w, real h, real alpha) = 0;
    // Simulates the graphics system discarding every surface.
    virtual void lose_surfaces() = 0;

    // PNG of the last finished frame, as the window shows it. Returns false with a reason.
    virtual bool save_screenshot(const std::string& path, std::string& error) = 0;
};

// Draws nothing, keeps surface ids: for tests and for drawing-free benchmarks.
class null_canvas : public canvas {
public:
    void begin_frame(int, int, colour) override {}
    void begin_gui(int, int) override {}
    void end_frame() override {}
    void draw_sprite(int, int, real, real, real, real, real) override {}
    void draw_background(int, real, real, real, real, real) override {}
    void fill_rect(real, real, real, real, colour, real) override {}
    void draw_rect_outline(real, real, real, real, colour, real) override {}
    void fill_circle(real, real, real, colour, real) override {}
    real draw_text(int, real, real, const std::string&, colour, real, int) override { return 0; }
    real text_width(int, const std::string&) const override { return 0; }
    int create_surface(int, int) override;
    bool surface_exists(int id) const override;
    void free_surface(int id) override;
    void copy_frame_to_surface(int) override {}
    void draw_surface(int, real, real, real, real, real) override {}
    void lose_surfaces() override;
    bool save_screenshot(const std::string&, std::string& error) override {
        error = "nothing is drawn in this mode";
        return false;
    }

private:
    int next_ = 1;
    std::vector<int> live_;
};

} // namespace engine
