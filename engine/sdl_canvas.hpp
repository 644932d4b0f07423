#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets.hpp"
#include "canvas.hpp"
#include "world.hpp"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// The size screenshots and the window's logical output have.
constexpr int screen_width = 1280;
constexpr int screen_height = 720;

struct sdl_canvas_options {
    bool present = false;  // show each finished frame on the renderer's output
    bool prefetch = false; // decode the next room's images on a worker thread
    bool lazy = false;     // draw a frame's calls only when something looks at it
};

// A canvas on an SDL_Renderer. The room pass draws into a room-sized target texture; the GUI
// pass draws over it (into a GUI-sized copy only when the two sizes differ); end_frame shows the
// result on the renderer's output (when `present`) and keeps it as the last finished frame.
// Images load from the asset registry on first draw; a number without an image draws nothing.
// Font -1 is the registry's first font, for engine text such as the ad cards. As an image
// loader it lets go of images a new room does not show and, with prefetching on, decodes the
// next room's images on a worker thread, to be uploaded between frames (upload_ready).
//
// A lazy canvas keeps the draw calls instead of drawing them, and draws them only when something
// looks at the frame (a screenshot, read_frame, a copy into a surface): a frame nobody looks at
// costs no drawing, and one that is looked at comes out exactly as if drawn at once.
class sdl_canvas final : public canvas, public image_loader {
public:
    // The renderer stays the caller's and must outlive the canvas.
    sdl_canvas(SDL_Renderer* renderer, const asset_registry& assets,
               sdl_canvas_options o = {});
    ~sdl_canvas() override;
    sdl_canvas(const sdl_canvas&) = delete;
    sdl_canvas& operator=(const sdl_canvas&) = delete;

    // Loads every sprite, background and font image the registry names; throws asset_error
    // naming the file that is missing or corrupt.
    void load_all();
    void prepare(const image_set& next) override;
    void entered(const image_set& now) override;
    // Uploads what the worker has decoded, for about `budget_ms`; main thread, between frames.
    void upload_ready(double budget_ms = 6);
    int images_loaded() const { return static_cast<int>(images_.size()); }

    // The graphics system discarded render targets (device true: every texture).
    void targets_reset(bool device);

    void begin_frame(int room_w, int room_h, colour clear) override;
    void begin_gui(int gui_w, int gui_h) override;
    void end_frame() override;

    void draw_sprite(int sprite, int frame, real x, real y, real xscale, real yscale,
                     real alpha) override;
    void draw_background(int background, real x, real y, real xscale, real yscale,
                         real alpha) override;
    // Covers [x1, x2) x [y1, y2).
    void fill_rect(real x1, real y1, real x2, real y2, colour c, real alpha) override;
    void draw_rect_outline(real x1, real y1, real x2, real y2, colour c, real alpha) override;
    void fill_circle(real cx, real cy, real r, colour c, real alpha) override;
    real draw_text(int font, real x, real y, const std::string& text, colour c, real alpha,
                   int halign = 0) override;
    real text_width(int font, const std::string& text) const override;

    int create_surface(int w, int h) override;
    bool surface_exists(int id) const override;
    void free_surface(int id) override;
    void copy_frame_to_surface(int id) override;
    void draw_surface(int id, real x, real y, real w, real h, real alpha) override;
    void lose_surfaces() override;

    bool save_screenshot(const std::string& path, std::string& error) override;

    // Pixels of the last finished frame as ARGB8888, scaled to w x h (the screenshot size by
    // default). False before the first frame ends.
    bool read_frame(std::vector<std::uint32_t>& argb, int w = screen_width,
                    int h = screen_height);
    // Draws the calls a lazy canvas still holds.
    void flush();
    // The pixel format of render targets; the window's own, so showing a frame converts nothing.
    void set_target_format(std::uint32_t format) { target_format_ = format; }

private:
    enum class kind { sprite, background, font };
    enum class pass { none, room, gui };
    struct target {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    // One canvas call, kept for drawing later or again.
    struct command {
        enum class op {
            begin_frame, begin_gui, end_frame, sprite, background, fill, outline, circle, text,
            surface
        } what = op::end_frame;
        int a = 0, b = 0; // image or font number, sprite frame or alignment; sizes for frames
        real x = 0, y = 0, x2 = 0, y2 = 0, alpha = 1;
        colour c = 0;
        std::uint32_t text_at = 0, text_len = 0; // into the list's text
        bool operator==(const command&) const = default;
    };
    struct command_list {
        std::vector<command> cmds;
        std::string text;
        void add(command c, std::string_view t);
        void reset();
    };
    struct image {
        // Mirrored draws go through RenderCopyEx: a mirrored copy of each strip would save the
        // software renderer about 5% of a fight frame's drawing for some 10 MB.
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool opaque = false; // copied without blending when drawn at full opacity
    };

    struct decoded {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        std::string error; // when surface is null
    };

    class prefetcher;
    using image_key = std::pair<int, int>; // (kind, number)

    image* find_image(kind k, int number);
    const std::string* file_of(image_key key) const;
    void check_size(image_key key, const std::string& path, const SDL_Surface* s) const;
    static decoded decode(const std::string& path);
    // Checks the decoded image against the manifest and makes its texture; frees the surface.
    image upload(image_key key, const std::string& path, decoded& d);
    // Uploads d as key's image; one that fails is warned of once and not tried again.
    image* add_image(image_key key, const std::string& path, decoded& d);
    void add_keys(std::set<image_key>& out, const image_set& s) const;
    void free_image(image& img);
    const font_info* resolve_font(int font) const;
    void ensure_target(target& t, int w, int h, bool smooth, bool keeps_alpha = false);
    void free_target(target& t);
    void set_target(SDL_Texture* t, int w, int h);
    // The clear of a room pass waits for its first drawing, which may cover the whole target.
    void settle_clear(const SDL_Rect* opaque_cover);
    void set_colour(colour c, real alpha);
    // Draws src of tex so that image pixel (ox, oy) lands on (x, y), scaled and mirrored.
    void blit(image& img, int sx, int sy, int sw, int sh, real x, real y, real ox, real oy,
              real xscale, real yscale, real alpha);
    static command call(command::op what, int a, int b, real x, real y, real x2, real y2,
                        colour c, real alpha);
    // Records the call; draws it at once unless lazy.
    void submit(const command& c, std::string_view text = {});
    // The begin_frame call of frame_; null before the first frame.
    const command* frame_start() const;
    void run(const command& c, std::string_view text);
    void run_begin_frame(int room_w, int room_h, colour clear);
    void run_begin_gui(int gui_w, int gui_h);
    void run_end_frame();
    // Copies the whole of tex over the render target, opaque, scaled to fit.
    void copy_over(SDL_Texture* tex);
    void show(const target& frame); // on the renderer's output
    void run_text(int font, real x, real y, std::string_view text, colour c, real alpha,
                  int halign);
    void run_surface(int id, real x, real y, real w, real h, real alpha);
    // Draws the room pass of frame_ into s again.
    void draw_room_pass_into(target& s);

    SDL_Renderer* r_;
    const asset_registry& assets_;
    bool present_;
    std::map<image_key, image> images_;
    std::set<image_key> failed_;           // warned once, not retried
    std::unique_ptr<prefetcher> prefetch_; // null: every image loads on first draw
    target room_;
    target gui_;                        // only when the GUI size is not the room's
    target scratch_;                    // a room pass for a surface of another size
    const target* finished_ = nullptr; // the last finished frame
    pass pass_ = pass::none;           // as drawn
    pass asked_ = pass::none;          // as called; ahead of pass_ while lazy calls wait
    SDL_Texture* target_now_ = nullptr;
    int target_w_ = 0, target_h_ = 0;
    bool clear_due_ = false;
    colour clear_colour_ = 0;
    bool lazy_;
    // The calls of the frame under way, or of the last one between frames. Its room pass
    // (from the begin_frame call to room_end_) is drawn again for copy_frame_to_surface.
    command_list frame_;
    std::size_t drawn_upto_ = 0; // frame_'s calls before this one are drawn
    std::size_t room_end_ = 0;
    command_list drawn_;     // the calls of the last frame drawn whole
    bool repeat_ok_ = false; // drawing drawn_ again would make finished_ as it is
    std::uint32_t target_format_;
    std::map<int, target> surfaces_;
    int next_surface_ = 1;
};

} // namespace engine
