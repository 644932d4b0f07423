/*
 * Runs the game in an SDL window with sound, or headless on a software renderer that draws into a
 * memory surface. Both constructors attach their canvas to the world, and the destructors detach
 * it before freeing it, since its textures must go while the renderer still lives. In the window,
 * run() drains the SDL events through handle(), which deals with window matters itself and passes
 * the rest to the event translator and on to the world's input queue. Once a frame is due, run()
 * uploads decoded images and lets the world run one frame. The translator keeps finger slots and
 * sizes between events, so the sizes have to be current before it translates.
 */
#include "sdl_backend.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <thread>

#include "sdl_audio.hpp"
#include "world.hpp"

namespace engine {

letterbox fit_letterbox(int window_w, int window_h, int logical_w, int logical_h) {
    // A minimised or not yet sized window gives an empty box, which window_to_gui tests for before
    // dividing.
    if (window_w <= 0 || window_h <= 0 || logical_w <= 0 || logical_h <= 0) return {};
    letterbox v;
    // Comparing cross products avoids fractions, and 64 bits keep them from overflowing. A
    // 1000x600 window for a 640x480 image gives 480000 against 384000, so the height is filled: h
    // = 600, w = 640 * 600 / 480 = 800 and x = 100.
    const long long wide = 1LL * window_w * logical_h, tall = 1LL * window_h * logical_w;
    if (wide >= tall) { // window wider than the image: bars left and right
        v.h = window_h;
        v.w = static_cast<int>(1LL * logical_w * window_h / logical_h);
        v.x = (window_w - v.w) / 2;
    } else {
        v.w = window_w;
        v.h = static_cast<int>(1LL * logical_h * window_w / logical_w);
        v.y = (window_h - v.h) / 2;
    }
    return v;
}

point window_to_gui(real wx, real wy, const letterbox& view, int gui_w, int gui_h) {
    // An empty view would divide by zero; such a point lands on the origin instead.
    if (view.w <= 0 || view.h <= 0) return {};
    // With a view at x = 100 that is 800 wide and a 640 wide GUI, window x 500 becomes (500 - 100)
    // * 640 / 800 = 320.
    return {(wx - view.x) * gui_w / view.w, (wy - view.y) * gui_h / view.h};
}

int key_code_for(std::int32_t k) {
    // SDL numbers letters, digits, F1 to F12 and keypad 1 to 9 in unbroken runs, so an offset is
    // enough. SDL's letter codes are the lower-case characters, while the engine's are the
    // upper-case ones: SDLK_c gives 'A' + 2 = 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + (k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return key_back;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    case SDLK_PAUSE: return 19;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_LEFT: return 37;
    case SDLK_UP: return 38;
    case SDLK_RIGHT: return 39;
    case SDLK_DOWN: return 40;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    // Keypad 0 comes after keypad 9 in SDL's numbering, so the range above cannot take it in.
    case SDLK_KP_0: return 96;
    default: return 0;
    }
}

// --- events ---

int event_translator::fingers_down() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(),
                                          [](std::int64_t s) { return s != free_slot; }));
}

// Returns nothing for events that make no input. Finger events also update slots_, so they must
// come here in the order they happened and once each.
std::optional<input_event> event_translator::translate(const SDL_Event& e) {
    using k = input_event::kind;
    input_event out;
    auto mouse = [&](k type, int x, int y) {
        out.type = type;
        out.finger = 0;
        // The mouse position is in screen_width x screen_height units and the GUI may have another
        // size. The cast comes first so that the division keeps its fraction.
        out.x = static_cast<real>(x) * gui_w_ / screen_width;
        out.y = static_cast<real>(y) * gui_h_ / screen_height;
        return out;
    };
    auto touch = [&](k type, int slot) {
        point p{static_cast<real>(e.tfinger.x) * gui_w_, static_cast<real>(e.tfinger.y) * gui_h_};
        // Fractions of the picture need just the multiplication above. Fractions of the whole
        // window first become window pixels, and then the bars are taken off.
        if (!touch_logical_) {
            const letterbox v = fit_letterbox(win_w_, win_h_, gui_w_, gui_h_);
            p = window_to_gui(e.tfinger.x * win_w_, e.tfinger.y * win_h_, v, gui_w_, gui_h_);
        }
        out.type = type;
        out.finger = slot;
        out.x = p.x, out.y = p.y;
        return out;
    };
    // Searching for free_slot itself finds the lowest unused slot, which is how a new finger gets
    // its number.
    auto slot_of = [&](std::int64_t id) {
        auto it = std::find(slots_.begin(), slots_.end(), id);
        return it == slots_.end() ? -1 : static_cast<int>(it - slots_.begin());
    };

    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive on their own; SDL's mouse copies of them would press finger 0 twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        return mouse(e.type == SDL_MOUSEBUTTONDOWN ? k::pointer_down : k::pointer_up, e.button.x,
                     e.button.y);
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        return mouse(k::pointer_move, e.motion.x, e.motion.y);
    case SDL_FINGERDOWN: {
        // A finger that already holds a slot is not pressed a second time.
        if (slot_of(e.tfinger.fingerId) >= 0) break;
        const int slot = slot_of(free_slot);
        if (slot < 0) break; // more fingers than the game follows
        slots_[slot] = e.tfinger.fingerId;
        return touch(k::pointer_down, slot);
    }
    case SDL_FINGERMOTION: {
        const int slot = slot_of(e.tfinger.fingerId);
        // A finger refused at its press has no slot, so its moves and its release are dropped too,
        // even if a slot has come free since.
        if (slot < 0) break;
        return touch(k::pointer_move, slot);
    }
    case SDL_FINGERUP: {
        const int slot = slot_of(e.tfinger.fingerId);
        if (slot < 0) break;
        // The slot is freed before the event is built; touch() works from the slot number, so the
        // release still names the right finger.
        slots_[slot] = free_slot;
        return touch(k::pointer_up, slot);
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break; // held keys are the input state's business
        const int code = key_code_for(e.key.keysym.sym);
        // Code 0 means the game has no use for the key, so nothing is queued for it.
        if (code == 0) break;
        out.type = e.type == SDL_KEYDOWN ? k::key_down : k::key_up;
        out.code = code;
        return out;
    }
    default: break;
    }
    return std::nullopt;
}

// --- window ---

namespace {

// True when the renderer is OpenGL on a software rasteriser rather than a real GPU.
bool emulated_gpu(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
    const std::string name = info.name;
    // A prefix test, so the OpenGL ES renderers, whose names also begin with "opengl", are
    // examined as well.
    if (name.rfind("opengl", 0) != 0) return false;
    using get_string_fn = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so the program need not link to OpenGL. It needs a
    // current context, which SDL's OpenGL renderer has made by now.
    auto get_string = reinterpret_cast<get_string_fn>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    constexpr unsigned int gl_renderer = 0x1F01;
    const unsigned char* what = get_string(gl_renderer);
    if (!what) return false;
    const std::string gpu = reinterpret_cast<const char*>(what);
    for (const char* soft : {"llvmpipe", "softpipe", "SWR", "Software Rasterizer"})
        if (gpu.find(soft) != std::string::npos) return true;
    return false;
}

// True when there is plainly no GPU to drive (Linux without a DRM or NVIDIA device node): any
// OpenGL would be rasterised on the CPU, so trying it only costs start-up time and memory. A
// renderer the user names in SDL_RENDER_DRIVER is left to SDL.
bool no_gpu_device() {
#ifdef __linux__
    if (SDL_getenv("SDL_RENDER_DRIVER")) return false;
    std::error_code ec;
    // On a missing directory is_empty returns false and sets ec, so the first test alone would
    // take it for a filled one; the second test corrects that. The overloads taking ec report
    // errors without throwing.
    const bool dri = !std::filesystem::is_empty("/dev/dri", ec) && !ec;
    return !dri && !std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return false;
#endif
}

} // namespace

window_backend::window_backend(world& w, options o) : w_(w), o_(std::move(o)) {
    // With this hint Android's back button arrives as a key event, SDLK_AC_BACK, which
    // key_code_for turns into key_back, instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    auto fail = [&](const char* what) {
        // The message is fetched first because the clean-up calls may replace it. The clean-up is
        // done here since a constructor that throws does not get its destructor run.
        const std::string why = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string(what) + why);
    };
    auto open_window = [&] {
        window_ = SDL_CreateWindow(o_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, o_.width, o_.height,
                                   SDL_WINDOW_RESIZABLE);
        if (!window_) fail("cannot open a window: ");
    };
    const bool software_only = no_gpu_device();
    // Without this hint SDL may put a software-drawn window on screen through an accelerated
    // texture, which would bring OpenGL back in.
    if (software_only) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    open_window();
    // Tried from best to plainest: paced by the display, accelerated without pacing, then drawn on
    // the CPU. run() keeps its own time, so the loss of vsync does not change the game's speed.
    const Uint32 tries[] = {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC,
                            SDL_RENDERER_ACCELERATED, SDL_RENDERER_SOFTWARE};
    for (Uint32 flags : tries) {
        if (software_only && flags != SDL_RENDERER_SOFTWARE) continue;
        // Target textures are required because the canvas draws its frames into textures before
        // showing them.
        renderer_ = SDL_CreateRenderer(window_, -1, flags | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_) break;
    }
    // An "accelerated" renderer on a CPU-emulated GPU (Mesa's llvmpipe in a VM or under Xvfb)
    // costs a whole core; SDL's own software renderer draws this game for a fraction of it.
    // The window is made again, so that nothing of the GL context stays behind it.
    if (renderer_ && emulated_gpu(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        open_window();
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) fail("cannot draw in the window: ");
    SDL_RenderSetLogicalSize(renderer_, screen_width, screen_height);
    canvas_ = std::make_unique<sdl_canvas>(
        renderer_, w_.assets(),
        sdl_canvas_options{.present = true, .prefetch = true, .lazy = true});
    // Frames in the window's own format are shown without a conversion; an alpha channel the
    // window does not have changes no blend (a surface keeps its own).
    if (SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_RGB888)
        canvas_->set_target_format(SDL_PIXELFORMAT_RGB888);
    // A missing audio device does not throw here: sdl_audio warns and stays silent, and the game
    // starts anyway.
    audio_ = std::make_unique<sdl_audio>(w_.assets());
    w_.set_canvas(canvas_.get());
    w_.set_image_loader(canvas_.get());
    w_.set_audio(audio_.get());
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    events_.set_window_size(ww, wh);
    events_.set_touch_logical(true); // SDL_RenderSetLogicalSize above
    events_.set_gui_size(w_.gui_width(), w_.gui_height());
}

window_backend::~window_backend() {
    // The world lets go of the canvas and the audio first, so it holds no pointer to them while
    // they are destroyed.
    w_.set_canvas(nullptr);
    w_.set_image_loader(nullptr);
    w_.set_audio(nullptr);
    // The canvas destroys textures that belong to renderer_, so it has to go before the renderer,
    // and the renderer before its window.
    canvas_.reset();
    audio_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit(); // the last user of SDL: this also closes SDL's D-Bus connection
}

// Images load per room as the game goes (the files were checked at start).
void window_backend::load_assets() { audio_->load_all(); }

void window_backend::screenshot(const std::string& path) {
    std::string error;
    if (canvas_->save_screenshot(path, error)) {
        std::cout << "dojoclash: screenshot saved to " << path << std::endl;
    } else {
        std::cerr << "dojoclash: screenshot failed: " << error << "\n";
        // A failed screenshot does not stop the game, but it makes run() return 1, so a script
        // that asked for the picture can tell.
        failed_ = true;
    }
}

// Window, render-reset and F12 key-down events end here. What falls out of the switch is offered
// to the translator.
void window_backend::handle(const SDL_Event& e, bool& quit) {
    switch (e.type) {
    case SDL_QUIT: quit = true; return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            events_.set_window_size(e.window.data1, e.window.data2);
        return;
    // The flag tells the canvas how much was lost: false for the contents of target textures, true
    // for the textures themselves.
    case SDL_RENDER_TARGETS_RESET: canvas_->targets_reset(false); return;
    case SDL_RENDER_DEVICE_RESET: canvas_->targets_reset(true); return;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F12) {
            if (!e.key.repeat)
                screenshot(o_.screenshot_dir + "/screenshot-" + std::to_string(w_.frame()) +
                           ".png");
            return;
        }
        break;
    default: break;
    }
    // The GUI size can change as the game runs, so it is read again before each translation.
    events_.set_gui_size(w_.gui_width(), w_.gui_height());
    if (auto ev = events_.translate(e)) w_.input().queue(*ev);
}

int window_backend::run() {
    using clock = std::chrono::steady_clock;
    const auto started = clock::now();
    auto next = started;
    bool quit = false;
    // A developer's aid: DOJO_FRAME_LOG=FILE writes each frame's time (and when the first one
    // was shown, as wall-clock seconds) for measuring start-up and room changes.
    std::FILE* log = nullptr;
    // An unset or empty variable leaves log null, as does a file that cannot be opened; frames
    // then go unlogged.
    if (const char* path = std::getenv("DOJO_FRAME_LOG"); path && *path) log = std::fopen(path, "w");
    auto log_frame = [&](std::FILE* f, clock::time_point begun) {
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - begun).count();
        if (w_.frame() == 1) {
            const auto wall = std::chrono::system_clock::now().time_since_epoch();
            std::fprintf(f, "first_frame_shown %.6f\n", std::chrono::duration<double>(wall).count());
        }
        long pages = 0, resident = 0;
        // The second number in statm is the resident size in pages, counted here as 4096 bytes
        // each: 25600 pages print as 100.0. Where the file is missing the figure is 0.
        if (std::FILE* m = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(m, "%ld %ld", &pages, &resident) != 2) resident = 0;
            std::fclose(m);
        }
        std::fprintf(f, "frame %ld room %d ms %.2f images %d rss_mb %.1f\n", w_.frame(), w_.room(),
                     ms, canvas_->images_loaded(), resident * 4096.0 / (1 << 20));
    };
    while (!quit) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e, quit);
        if (quit) break;
        // A room speed of zero or less would give no usable step, so 30 frames a second stands in.
        // The step is worked out on each pass, so a new room's speed takes effect at once.
        const int speed = w_.room_info().speed > 0 ? w_.room_info().speed : 30;
        const auto step = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(1.0 / speed));
        const auto now = clock::now();
        if (now < next) {
            // Waits are cut into pieces of at most 4 ms, after which the loop polls events again,
            // so input is not left lying for a whole frame.
            std::this_thread::sleep_for(std::min<clock::duration>(next - now,
                                                                  std::chrono::milliseconds(4)));
            continue;
        }
        const auto begun = clock::now();
        // Done before the frame so that images the worker has finished are at hand when the frame
        // draws them.
        canvas_->upload_ready();
        w_.run_frame();
        if (log) log_frame(log, begun);
        // The next frame is due one step after the last due time, not after now, so small delays
        // do not add up. At 30 frames a second a frame that ends 5 ms late leaves a wait 5 ms
        // shorter.
        next += step;
        // Far behind (a stall, a debugger): drop the lost time rather than race to catch up.
        if (clock::now() - next > 5 * step) next = clock::now();
        // Checked after a frame has run, so even a delay of 0 has a picture to save. A negative
        // value turns the feature off.
        if (o_.screenshot_after >= 0 &&
            std::chrono::duration<double>(clock::now() - started).count() >= o_.screenshot_after) {
            screenshot(o_.screenshot_file);
            quit = true;
        }
    }
    if (log) std::fclose(log);
    return failed_ ? 1 : 0;
}

// --- headless ---

headless_backend::headless_backend(world& w, bool draw_every_frame) : w_(w) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, screen_width, screen_height, 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    // The renderer draws straight into surface_, so the surface must outlive it; the destructor
    // frees them in that order.
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    // Covers a failure of either step. The surface is freed here because the destructor does not
    // run after a throw.
    if (!renderer_) {
        const std::string why = SDL_GetError();
        if (surface_) SDL_FreeSurface(surface_);
        throw std::runtime_error("cannot make the software renderer: " + why);
    }
    canvas_ = std::make_unique<sdl_canvas>(renderer_, w_.assets(),
                                           sdl_canvas_options{.lazy = !draw_every_frame});
    w_.set_canvas(canvas_.get());
    w_.set_image_loader(canvas_.get());
}

headless_backend::~headless_backend() {
    w_.set_canvas(nullptr);
    w_.set_image_loader(nullptr);
    canvas_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

// Nothing to decode ahead: an image loads when a frame first draws it.
void headless_backend::load_assets() {}

} // namespace engine
