/*
 * Turns the command line into an options value, sets up the world from it, and runs the game with
 * or without a window. The seed, OS family and save folder go into the world before the game is
 * installed; then the assets are loaded, the backend decodes them, and only after that does the
 * world start. A headless run steps a number of frames or hands a script to the driver, while a
 * window run is left to the window backend. The exit status is 2 for a bad command line and 1 for
 * a failed load or an escaped exception.
 */
#include <cstdint>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/driver.hpp"
#include "engine/sdl_backend.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "game/shell/save.hpp"
#include "game/shell/startup.hpp"

namespace fs = std::filesystem;

namespace {

const char* const usage_text =
    "usage: dojoclash [options]\n"
    "  --headless               no window and no sound; needs --script or --frames\n"
    "  --script FILE|-          run driver commands from FILE (- for standard input)\n"
    "  --frames N               run N frames and stop\n"
    "  --seed N                 make every reseeding of the random generator repeatable\n"
    "  --os windows|ios|android|other\n"
    "                           the OS family the game behaves as (default windows)\n"
    "  --save-dir DIR           where save.ini lives (default $XDG_DATA_HOME/dojoclash)\n"
    "  --assets DIR             the asset folder with manifest.txt\n"
    "  --screenshot-after SECONDS FILE\n"
    "                           window only: save a screenshot after SECONDS and quit\n"
    "  --help                   this text\n"
    "In the window, F12 saves a screenshot to the save folder.\n";

// An empty optional means the option was not given, which keeps --frames 0 apart from no --frames
// at all. screenshot_after uses -1 for the same purpose, a value seconds() refuses to return.
struct options {
    bool headless = false;
    std::optional<std::string> script;
    std::optional<long> frames;
    std::optional<std::uint64_t> seed;
    engine::os_family os = engine::os_family::windows;
    std::optional<std::string> save_dir, assets;
    double screenshot_after = -1;
    std::string screenshot_file;
};

// A type of its own lets run() answer a bad command line with the usage text and status 2, while
// other exceptions pass on to main and end in status 1.
struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A whole number of T from lo up, in the strict form the driver reads too.
template <class T> T whole(const std::string& opt, const std::string& s, T lo) {
    T v{};
    if (!engine::parse_whole(s, v, lo))
        throw usage_error(opt + " needs a whole number from " + std::to_string(lo) + " to " +
                          std::to_string(std::numeric_limits<T>::max()) + ", not '" + s + "'");
    return v;
}

double seconds(const std::string& opt, const std::string& s) {
    engine::real v = 0;
    if (!engine::parse_real(s, v) || v < 0)
        throw usage_error(opt + " needs a number of seconds, 0 or more, not '" + s + "'");
    return v;
}

options parse(int argc, char** argv) {
    options o;
    // The next word as the value named what of option opt; never empty, and never the next
    // option (a file whose name starts with "--" can be given as ./--name).
    auto value = [&](const std::string& opt, int& i, const char* what) -> std::string {
        // Only a double dash is refused, so the single "-" that --script takes for standard input
        // still counts as a value.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).substr(0, 2) == "--")
            throw usage_error(opt + ": " + what + " is missing");
        // i belongs to the loop below; moving it here consumes the word, so the loop goes on with
        // the one after it.
        const std::string v = argv[++i];
        if (v.empty()) throw usage_error(opt + ": " + what + " is empty");
        return v;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--script") o.script = value(a, i, "FILE");
        else if (a == "--frames") o.frames = whole<long>(a, value(a, i, "N"), 0);
        else if (a == "--seed") o.seed = whole<std::uint64_t>(a, value(a, i, "N"), 0);
        else if (a == "--save-dir") o.save_dir = value(a, i, "DIR");
        else if (a == "--assets") o.assets = value(a, i, "DIR");
        else if (a == "--os") {
            const std::string v = value(a, i, "the OS family");
            const auto f = engine::parse_os(v);
            if (!f) throw usage_error("--os takes windows, ios, android or other, not '" + v + "'");
            o.os = *f;
        } else if (a == "--screenshot-after") {
            // Two statements, because each call to value() moves i: with "--screenshot-after 5
            // a.png" the first takes 5 and the second a.png.
            o.screenshot_after = seconds(a, value(a, i, "SECONDS"));
            o.screenshot_file = value(a, i, "FILE");
        } else {
            throw usage_error("unknown option '" + a + "'");
        }
    }
    // Combinations are checked after the loop, so the order of the options does not matter. Past
    // these checks, a headless run has exactly one of script and frames, and a window run has
    // neither.
    if (o.headless && !o.script && !o.frames)
        throw usage_error("--headless needs --script or --frames");
    if (o.script && o.frames) throw usage_error("--script and --frames do not go together");
    if (!o.headless && (o.script || o.frames))
        throw usage_error("--script and --frames need --headless");
    if (o.headless && o.screenshot_after >= 0)
        throw usage_error("--screenshot-after is for the window; scripts have `screenshot`");
    return o;
}

// On Linux /proc/self/exe links to the running binary, so the result does not depend on the
// working directory or on how the shell found the program. Where the link cannot be read, argv0 is
// resolved against the working directory.
fs::path exe_dir(const char* argv0) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    if (ec) p = fs::absolute(argv0, ec);
    return p.parent_path();
}

// The folder fixed at build time wins only while it exists as a directory; otherwise the assets
// are looked for beside the executable.
std::string default_asset_dir(const char* argv0) {
#ifdef DOJO_DEFAULT_ASSET_DIR
    std::error_code ec;
    if (fs::is_directory(DOJO_DEFAULT_ASSET_DIR, ec)) return DOJO_DEFAULT_ASSET_DIR;
#endif
    return (exe_dir(argv0) / "assets").string();
}

std::string default_save_dir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative path is to be ignored, so a value without a leading slash falls
    // through to HOME, and without HOME the working directory is used.
    if (xdg && *xdg == '/') return (fs::path(xdg) / "dojoclash").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "dojoclash").string();
    return ".";
}

int run(int argc, char** argv) {
    options o;
    try {
        o = parse(argc, argv);
    } catch (const usage_error& e) {
        std::cerr << "dojoclash: " << e.what() << "\n" << usage_text;
        return 2;
    }

    engine::world w;
    // Set ahead of install and start, so random draws made there come under the fixed seed too.
    if (o.seed) w.rng().set_fixed_seed(*o.seed);
    w.set_os(o.os);
    const std::string save_dir = o.save_dir ? *o.save_dir : default_save_dir();
    w.set_save_dir(save_dir);
    // A save folder that cannot be prepared is only a warning; the game goes on without stopping.
    if (const std::string why = game::prepare_save_dir(save_dir); !why.empty()) w.warn(why);

    game::install(w);
    // The advertising identifiers are settings; the environment may put real ones in place.
    game::set_ad_config(game::ad_settings_from_env());
    const std::string assets = o.assets ? *o.assets : default_asset_dir(argv[0]);
#ifdef __GLIBC__
    // Decoded images come and go with the rooms; mapped one by one, their memory goes back to
    // the system when they are let go instead of staying in the allocator's pools.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    try {
        game::load_assets(w, assets);
    } catch (const engine::asset_error& e) {
        std::cerr << "dojoclash: " << e.what() << "\n";
        return 1;
    }

    // Images and sounds are decoded by the backend; a bad file stops the game, naming it.
    auto load = [](auto& backend) {
        try {
            backend.load_assets();
            return true;
        } catch (const engine::asset_error& e) {
            std::cerr << "dojoclash: " << e.what() << "\n";
            return false;
        }
    };
    if (o.headless) {
        engine::headless_backend backend(w);
        if (!load(backend)) return 1;
        w.start();
        if (o.frames) {
            for (long i = 0; i < *o.frames; ++i) w.run_frame();
            return 0;
        }
        // With no frame count, parse() guarantees a script, so o.script can be dereferenced from
        // here on.
        engine::driver d(w);
        if (*o.script == "-") return d.run(std::cin, std::cout, std::cerr);
        std::error_code ec;
        // Opening a directory for reading can succeed on Linux, so the stream test below would not
        // catch it.
        if (fs::is_directory(*o.script, ec)) {
            std::cerr << "dojoclash: the script " << *o.script << " is a directory\n";
            return 1;
        }
        std::ifstream script(*o.script);
        if (!script) {
            std::cerr << "dojoclash: cannot read script " << *o.script << "\n";
            return 1;
        }
        return d.run(script, std::cout, std::cerr);
    }

    engine::window_backend::options wo;
    wo.screenshot_after = o.screenshot_after;
    wo.screenshot_file = o.screenshot_file;
    wo.screenshot_dir = save_dir;
    engine::window_backend backend(w, wo);
    if (!load(backend)) return 1;
    w.start();
    return backend.run();
}

} // namespace

int main(int argc, char** argv) {
    // Looked for before any parsing, so --help works next to options that are wrong: "--frames
    // --help" prints the usage and returns 0 instead of complaining about a missing N.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::cout << usage_text;
            return 0;
        }
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "dojoclash: " << e.what() << "\n";
        return 1;
    }
}
