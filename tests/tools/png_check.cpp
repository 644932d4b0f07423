// Checks that a screenshot shows something: the expected size, enough distinct colours, and no
// single colour covering nearly all of it. Exit 0 when it does, 1 (with the reason) when not.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

// The size, colour count and dominance tests share one status: a failure sets it to 1 and the
// later tests still run. A load or conversion failure returns 1 at once, a wrong argument count 2.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: png_check FILE [MIN_COLOURS [WIDTH HEIGHT]]\n");
        return 2;
    }
    const int min_colours = argc > 2 ? std::atoi(argv[2]) : 16;
    // The size counts only as a pair: with WIDTH alone argc is 4, and 1280x720 still applies.
    const int want_w = argc > 4 ? std::atoi(argv[3]) : 1280;
    const int want_h = argc > 4 ? std::atoi(argv[4]) : 720;
    SDL_Surface* raw = IMG_Load(argv[1]);
    if (!raw) {
        std::fprintf(stderr, "png_check: cannot read %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    // A fixed 32-bit layout lets the loop below read pixels as Uint32 whatever the file held.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!s) {
        std::fprintf(stderr, "png_check: cannot convert %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    int status = 0;
    if (s->w != want_w || s->h != want_h) {
        std::fprintf(stderr, "png_check: %s is %dx%d, not %dx%d\n", argv[1], s->w, s->h, want_w,
                     want_h);
        status = 1;
    }
    std::unordered_map<Uint32, long> counts;
    for (int y = 0; y < s->h; ++y) {
        // pitch is in bytes, so the row offset is added before the cast to Uint32.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          y * s->pitch);
        // The mask drops alpha, so pixels differing only there count as one colour.
        for (int x = 0; x < s->w; ++x) ++counts[row[x] & 0xffffff];
    }
    long top = 0;
    for (const auto& [c, n] : counts) top = n > top ? n : top;
    const long total = static_cast<long>(s->w) * s->h;
    const double top_share = total ? static_cast<double>(top) / total : 1;
    std::printf("png_check: %s: %dx%d, %zu colours, commonest covers %.1f%%\n", argv[1], s->w,
                s->h, counts.size(), top_share * 100);
    if (static_cast<int>(counts.size()) < min_colours) {
        std::fprintf(stderr, "png_check: %s looks blank: %zu colours, wanted %d or more\n",
                     argv[1], counts.size(), min_colours);
        status = 1;
    }
    // At 1280x720, 921600 pixels, this needs more than 903168 of one colour.
    if (top_share > 0.98) {
        std::fprintf(stderr, "png_check: %s is almost one colour\n", argv[1]);
        status = 1;
    }
    SDL_FreeSurface(s);
    return status;
}
