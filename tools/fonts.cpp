// Bitmap fonts: white glyphs of ASCII 32..126 packed into one atlas per font.
#include <SDL_ttf.h>

#include <cmath>
#include <stdexcept>

#include "game/assets/fonts.hpp"
#include "tools/gen.hpp"

namespace gen {

namespace {

// Input for one atlas: px is the size the font is opened at, and outline is a radius in pixels
// that widens and heightens each inked glyph by twice its value.
struct recipe {
    int number;
    const char* name;
    face f;
    int px;
    int outline; // baked dark outline keeps the digits readable over any backdrop
};

// Works in three passes: rasterise each character into a cropped cell, assign shelf positions,
// then draw the cells into an atlas whose height is known only after packing. Any failure to open,
// measure or render throws, so no partial font reaches out.
void bake(output& out, const recipe& sp) {
    // Held across the SDL_ttf work from opening the font to closing it; the destructor releases it
    // if something throws.
    std::unique_lock<std::mutex> lock(ttf_lock());
    TTF_Font* font = TTF_OpenFont(font_path(sp.f).c_str(), sp.px);
    if (!font)
        throw std::runtime_error("cannot open " + font_path(sp.f) +
                                 " (install fonts-dejavu-core): " + TTF_GetError());
    const int atlas_w = 512;
    struct cell {
        int code;
        canvas img;
        int xoff, yoff, advance;
    };
    std::vector<cell> cells;
    for (int ch = 32; ch <= 126; ++ch) {
        int minx, maxx, miny, maxy, adv;
        if (TTF_GlyphMetrics(font, static_cast<Uint16>(ch), &minx, &maxx, &miny, &maxy, &adv) != 0)
            throw std::runtime_error(std::string("no glyph metrics in ") + sp.name);
        // A space keeps this 1x1 placeholder and zero offsets; only its advance matters.
        cell c{ch, canvas(1, 1), 0, 0, adv};
        if (ch != ' ') {
            SDL_Color white{255, 255, 255, 255};
            SDL_Surface* s = TTF_RenderGlyph_Blended(font, static_cast<Uint16>(ch), white);
            if (!s) throw std::runtime_error(std::string("cannot render a glyph of ") + sp.name);
            SDL_Surface* r = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            // Starts as an inverted box, so x1 stays -1 when no pixel has ink.
            SDL_FreeSurface(s);
            // tight box of the inked pixels
            int x0 = r->w, y0 = r->h, x1 = -1, y1 = -1;
            // RGBA32 stores alpha as the fourth byte of each pixel. Rows are stepped by pitch
            // because they may be padded beyond w * 4.
            auto alpha = [&](int x, int y) {
                return static_cast<uint8_t*>(
                    r->pixels)[static_cast<size_t>(y) * r->pitch + x * 4 + 3];
            };
            for (int y = 0; y < r->h; ++y)
                for (int x = 0; x < r->w; ++x)
                    if (alpha(x, y)) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
            if (x1 >= 0) {
                int o = sp.outline;
                // Ink spanning columns 10 to 19 with an outline of 2 gives a width of 10 + 4 = 14.
                canvas g(x1 - x0 + 1 + 2 * o, y1 - y0 + 1 + 2 * o);
                // outline first: the glyph's alpha spread by o pixels, in black
                if (o > 0)
                    for (int y = y0 - o; y <= y1 + o; ++y)
                        for (int x = x0 - o; x <= x1 + o; ++x) {
                            float best = 0;
                            for (int dy = -o; dy <= o; ++dy)
                                for (int dx = -o; dx <= o; ++dx) {
                                    int sx = x + dx, sy = y + dy;
                                    // The loops run o pixels past the ink box, so samples can fall
                                    // outside the surface.
                                    if (sx < 0 || sy < 0 || sx >= r->w || sy >= r->h) continue;
                                    float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                                    // Full strength up to o - 0.5, then a one-pixel fade that
                                    // rounds the corners. With o = 2, distance 2 gives 0.5 and the
                                    // diagonal 2.83 gives 0.
                                    float k = std::clamp(o + 0.5f - d, 0.0f, 1.0f);
                                    best = std::max(best, alpha(sx, sy) / 255.0f * k);
                                }
                            if (best > 0)
                                g.put(x - x0 + o, y - y0 + o, hex(0x000000), best * 0.85f);
                        }
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        if (alpha(x, y))
                            g.put(x - x0 + o, y - y0 + o, hex(0xffffff), alpha(x, y) / 255.0f);
                // the rendered surface starts at the pen, or at minx when the glyph reaches left
                c.img = g;
                // With x0 = 0, minx = -2 and o = 2 this gives -4. Subtracting o keeps the white
                // glyph in place whatever the outline width.
                c.xoff = x0 + std::min(0, minx) - o;
                c.yoff = y0 - o;
            }
            SDL_FreeSurface(r);
        }
        cells.push_back(std::move(c));
    }
    // shelf packing
    int x = 1, y = 1, shelf = 0;
    // Runs parallel to cells: entry i is the top-left corner of cell i.
    std::vector<std::pair<int, int>> pos;
    for (auto& c : cells) {
        int w = c.code == ' ' ? 0 : c.img.w(), h = c.code == ' ' ? 0 : c.img.h();
        // Keeps a free column at the right edge: a 20-wide glyph fits at x = 491 but wraps at 492.
        if (x + w + 1 > atlas_w) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        pos.push_back({x, y});
        x += w + 1;
        // The tallest glyph sets how far down the next shelf starts.
        shelf = std::max(shelf, h);
    }
    int atlas_h = y + shelf + 1;
    canvas atlas(atlas_w, atlas_h);
    font_record fr;
    fr.number = sp.number;
    fr.name = sp.name;
    fr.file = std::string(sp.name) + ".png";
    // Must be read before the font is closed below.
    fr.line_height = TTF_FontLineSkip(font);
    for (size_t i = 0; i < cells.size(); ++i) {
        auto& c = cells[i];
        bool blank = c.code == ' ';
        if (!blank)
            atlas.draw(c.img, static_cast<float>(pos[i].first), static_cast<float>(pos[i].second));
        fr.glyphs.push_back({c.code, pos[i].first, pos[i].second, blank ? 0 : c.img.w(),
                             blank ? 0 : c.img.h(), c.xoff, c.yoff, c.advance});
    }
    TTF_CloseFont(font);
    // Rendering is finished, so the output step does not hold up other users of SDL_ttf.
    lock.unlock();
    out.font(std::move(fr), atlas);
}

} // namespace

// Bakes the fonts one after another; an exception from one skips those after it.
void make_fonts(output& out) {
    const recipe recipes[] = {
        // ft_coins is drawn with its top at y 685: at 32 px its digits end above the screen's foot
        {assets::ft_coins, "ft_coins", face::bold, 32, 2},
        {assets::ft_ui, "ft_ui", face::bold, 24, 0},
        {assets::ft_title, "ft_title", face::bold, 48, 2},
        {assets::ft_small, "ft_small", face::regular, 18, 0},
    };
    for (auto& s : recipes)
        bake(out, s);
}

} // namespace gen
