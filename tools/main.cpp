// asset_gen OUTDIR              writes every sprite, sound, background and font, and
// OUTDIR/manifest.txt asset_gen --sheet OUT ASSETDIR [FILTER[,FILTER...] [CELL_HEIGHT]]
//                               renders every sprite of ASSETDIR (names containing FILTER), all
//                               frames, labelled, with its collision box and origin, to OUT.png
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

#include "tools/gen.hpp"
#include "tools/sheet.hpp"

namespace {

// Returns 1 if any job failed, and then writes no manifest. What write_manifest() throws goes on
// to the handler in main().
int generate(const std::string& dir) {
    std::filesystem::create_directories(dir);
    gen::output out(dir);
    std::vector<std::function<void()>> jobs;
    for (int f = 1; f <= 6; ++f)
        jobs.push_back([&out, f] { gen::make_fighter(out, f); });
    for (int n = 1; n <= 15; ++n)
        jobs.push_back([&out, n] { gen::make_backdrop(out, n); });
    jobs.push_back([&out] { gen::make_screen_backgrounds(out); });
    jobs.push_back([&out] { gen::make_hud(out); });
    jobs.push_back([&out] { gen::make_effects(out); });
    jobs.push_back([&out] { gen::make_screens(out); });
    jobs.push_back([&out] { gen::make_sounds(out); });
    jobs.push_back([&out] { gen::make_fonts(out); });

    std::atomic<size_t> next{0};
    // One slot per job, sized before the threads start: a worker writes only the slot of the job
    // it took, so no lock is needed.
    std::vector<std::string> errors(jobs.size());
    // hardware_concurrency() may return 0 when the count is unknown, so at least one worker is
    // forced.
    unsigned n = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i)
        pool.emplace_back([&] {
            // The atomic increment hands each index to exactly one worker; an index past the end
            // stops that worker.
            for (size_t j; (j = next++) < jobs.size();) {
                try {
                    jobs[j]();
                } catch (const std::exception& e) {
                    // An exception that left the thread function would end the program, so its
                    // text is kept and the worker takes the next job.
                    errors[j] = e.what();
                }
            }
        });
    // Joining makes the workers' writes visible here, so errors and the records are complete when
    // they are read below.
    for (auto& t : pool)
        t.join();
    int rc = 0;
    for (auto& e : errors)
        if (!e.empty()) {
            std::fprintf(stderr, "asset_gen: %s\n", e.c_str());
            rc = 1;
        }
    if (rc) return rc;
    out.write_manifest();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    auto usage = [] {
        std::fprintf(
            stderr,
            "usage: asset_gen OUTDIR\n"
            "       asset_gen --sheet OUT.png ASSETDIR [NAME_FILTER[,FILTER...] [CELL_HEIGHT]]\n");
        return 2;
    };
    if (argc < 2) return usage();
    std::string a1 = argv[1];
    bool sheet = a1 == "--sheet";
    if (sheet && argc < 4) return usage();
    // A leading dash is refused so that a mistyped option does not become a folder name.
    if (!sheet && (argc != 2 || a1.empty() || a1[0] == '-')) return usage();

    if (TTF_Init() != 0) {
        std::fprintf(stderr, "asset_gen: cannot start SDL_ttf: %s\n", TTF_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    auto t0 = std::chrono::steady_clock::now();
    int rc = 0;
    try {
        if (sheet)
            gen::render_sheet(argv[2], argv[3], argc > 4 ? argv[4] : "",
                              argc > 5 ? std::atoi(argv[5]) : 200);
        else
            rc = generate(a1);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "asset_gen: %s\n", e.what());
        rc = 1;
    }
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    if (rc == 0)
        std::printf("asset_gen: %s in %.2f s\n", sheet ? "contact sheet" : "assets", ms / 1000.0);
    // Reached after a failure too, since the handler above only sets rc. The cached fonts must be
    // closed while SDL_ttf is still running.
    gen::close_fonts();
    IMG_Quit();
    TTF_Quit();
    return rc;
}
