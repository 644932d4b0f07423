#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "input.hpp"
#include "sdl_canvas.hpp"
#include "types.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace engine {

class world;
class sdl_audio;

// Where a logical image of lw x lh shows in a window of ww x wh: as large as fits, centred, with
// bars on the two sides that are left over.
struct letterbox {
    int x = 0, y = 0, w = 0, h = 0;
};
letterbox fit_letterbox(int window_w, int window_h, int logical_w, int logical_h);

struct point {
    real x = 0, y = 0;
};
// Window pixel to GUI coordinates; points in the bars map outside [0, gui).
point window_to_gui(real wx, real wy, const letterbox& view, int gui_w, int gui_h);

// The engine key code of an SDL key code, 0 for keys the game has no code for.
int key_code_for(std::int32_t sdl_key);

// Turns SDL events into engine input. The mouse is finger 0; touch fingers take the lowest free
// slot when they go down, so a lone finger is the primary pointer too.
class event_translator {
public:
    // Window size, for touch coordinates given as fractions of the window.
    void set_window_size(int w, int h) { win_w_ = w, win_h_ = h; }
    // A renderer with a logical size makes SDL give touches as fractions of the letterboxed
    // picture instead; then no letterbox is taken off here.
    void set_touch_logical(bool on) { touch_logical_ = on; }
    void set_gui_size(int w, int h) { gui_w_ = w, gui_h_ = h; }
    // The input event an SDL event makes, if any. Mouse coordinates are taken as already in
    // the logical size (SDL_RenderSetLogicalSize maps them).
    std::optional<input_event> translate(const SDL_Event& e);
    int fingers_down() const;

private:
    static constexpr std::int64_t free_slot = -1;
    std::array<std::int64_t, max_fingers> slots_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int win_w_ = screen_width, win_h_ = screen_height;
    int gui_w_ = screen_width, gui_h_ = screen_height;
    bool touch_logical_ = false;
};

// The game in a resizable window with sound, at the room speed.
class window_backend {
public:
    struct options {
        std::string title = "Dojo Clash";
        int width = screen_width, height = screen_height;
        // Dev aid: after this many seconds save a screenshot to screenshot_file and quit.
        double screenshot_after = -1;
        std::string screenshot_file;
        // F12 saves screenshots here.
        std::string screenshot_dir = ".";
    };

    // Opens the window and the audio device and attaches them to the world; throws
    // std::runtime_error when there is no display.
    window_backend(world& w, options o);
    ~window_backend();
    window_backend(const window_backend&) = delete;
    window_backend& operator=(const window_backend&) = delete;

    // Loads the sounds; throws asset_error naming the file at fault. Images load per room.
    void load_assets();
    // Runs frames until the window closes; returns the exit status.
    int run();
    sdl_canvas& gfx() { return *canvas_; }

private:
    void handle(const SDL_Event& e, bool& quit);
    void screenshot(const std::string& path);

    world& w_;
    options o_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl_canvas> canvas_;
    std::unique_ptr<sdl_audio> audio_;
    event_translator events_;
    bool failed_ = false;
};

// The game without a window or sound: the same drawing, on a software renderer, for the
// headless driver and tests. Frames are drawn only when something looks at them (a screenshot,
// read_frame, a transition's copy), unless draw_every_frame; the pictures are the same.
class headless_backend {
public:
    explicit headless_backend(world& w, bool draw_every_frame = false);
    ~headless_backend();
    headless_backend(const headless_backend&) = delete;
    headless_backend& operator=(const headless_backend&) = delete;

    void load_assets(); // nothing: images load on first draw
    sdl_canvas& gfx() { return *canvas_; }

private:
    world& w_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl_canvas> canvas_;
};

} // namespace engine
