/*
 * Turns finished canvases and samples into asset files and a manifest. The output methods save a
 * PNG or WAV first and then append a record under a mutex, so jobs on several threads can share
 * one object. write_manifest() checks those records against the asset tables and has to run after
 * the jobs are done. The text half renders strings through SDL_ttf, where text() and close_fonts()
 * share a font cache behind one global lock.
 */
#include "tools/gen.hpp"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "game/assets/backgrounds.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/sounds.hpp"
#include "game/assets/sprites.hpp"

namespace gen {

void output::sprite(int number, const std::string& name, const std::vector<canvas>& frames, int xo,
                    int yo, int bl, int bt, int br, int bb) {
    if (frames.empty()) throw std::runtime_error("sprite " + name + " has no frames");
    // The record holds a single width and height for the whole strip, so frames of mixed sizes
    // could not be described by it.
    for (auto& f : frames)
        if (f.w() != frames[0].w() || f.h() != frames[0].h())
            throw std::runtime_error("sprite " + name + " has frames of different sizes");
    std::string file = name + ".png";
    make_strip(frames).save_png(path(file));
    sprite_record r{number,
                    name,
                    file,
                    static_cast<int>(frames.size()),
                    frames[0].w(),
                    frames[0].h(),
                    xo,
                    yo,
                    bl,
                    bt,
                    br,
                    bb};
    // The lock covers the list alone, so threads save their PNG files side by side. A throw above
    // leaves no record.
    std::lock_guard<std::mutex> lock(m_);
    sprites_.push_back(r);
}

void output::sprite(int number, const std::string& name, const std::vector<canvas>& frames, int xo,
                    int yo) {
    // Box edges are inclusive: a frame 100 pixels wide gets right edge 99. An empty list already
    // throws std::out_of_range from at(0) here.
    sprite(number, name, frames, xo, yo, 0, 0, frames.at(0).w() - 1, frames.at(0).h() - 1);
}

// WAV fields are little-endian, so the low byte goes first whatever the machine's order: 0x1234 is
// written as 34 12.
static void put16(std::ofstream& f, uint16_t v) {
    char b[2] = {static_cast<char>(v & 255), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
static void put32(std::ofstream& f, uint32_t v) {
    char b[4] = {static_cast<char>(v & 255), static_cast<char>((v >> 8) & 255),
                 static_cast<char>((v >> 16) & 255), static_cast<char>(v >> 24)};
    f.write(b, 4);
}

void output::sound(int number, const std::string& name, const std::vector<float>& samples,
                   int rate) {
    std::string file = name + ".wav";
    std::ofstream f(path(file), std::ios::binary);
    if (!f) throw std::runtime_error("cannot write " + path(file));
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 for WAVE, 24 for the fmt chunk, 8 for the
    // data header and then the samples.
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1); // PCM
    put16(f, 1); // mono
    put32(f, static_cast<uint32_t>(rate));
    // Bytes per second; the next two fields are bytes per sample frame and bits per sample.
    put32(f, static_cast<uint32_t>(rate * 2));
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (float s : samples) {
        // Clamping before scaling makes loud samples saturate instead of wrapping round in 16
        // bits. A sample of 0.5 gives 16383.5, rounded to 16384, and 3.0 gives 32767.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(f, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    if (!f) throw std::runtime_error("cannot write " + path(file));
    std::lock_guard<std::mutex> lock(m_);
    sounds_.push_back({number, name, file});
}

void output::background(int number, const std::string& name, const canvas& img) {
    std::string file = name + ".png";
    img.save_png(path(file));
    std::lock_guard<std::mutex> lock(m_);
    backgrounds_.push_back({number, name, file, img.w(), img.h()});
}

void output::font(font_record fr, const canvas& atlas) {
    atlas.save_png(path(fr.file));
    std::lock_guard<std::mutex> lock(m_);
    fonts_.push_back(std::move(fr));
}

// Sorts recs in place and compares them with the table both ways. A repeated number, an entry
// nobody made, a wrong name or a surplus asset throws, with the kind in the message.
template <class Rec, class Table>
static void check(const char* kind, std::vector<Rec>& recs, const Table& table) {
    std::sort(recs.begin(), recs.end(),
              [](const Rec& a, const Rec& b) { return a.number < b.number; });
    std::map<int, std::string> made;
    for (auto& r : recs) {
        if (!made.emplace(r.number, r.name).second)
            throw std::runtime_error(std::string(kind) + " " + std::to_string(r.number) +
                                     " made twice");
    }
    for (const auto& e : table) {
        auto it = made.find(e.number);
        if (it == made.end())
            throw std::runtime_error(std::string(kind) + " " + e.name + " (" +
                                     std::to_string(e.number) + ") was not made");
        if (it->second != e.name)
            throw std::runtime_error(std::string(kind) + " " + std::to_string(e.number) + " is " +
                                     it->second + ", the table says " + e.name);
    }
    // The table's entries were all found above, so a larger count here means some number was made
    // that the table lacks.
    if (made.size() != std::size(table))
        throw std::runtime_error(std::string(kind) + ": made " + std::to_string(made.size()) +
                                 ", the table has " + std::to_string(std::size(table)));
}

void output::write_manifest() const {
    std::lock_guard<std::mutex> lock(m_);
    // check() sorts what it is given, which a const method cannot do to the members, so it works
    // on copies. A failed check throws before manifest.txt is opened.
    auto sprites = sprites_;
    auto sounds = sounds_;
    auto backgrounds = backgrounds_;
    auto fonts = fonts_;
    check("sprite", sprites, assets::sprite_table);
    check("sound", sounds, assets::sound_table);
    check("background", backgrounds, assets::background_table);
    check("font", fonts, assets::font_table);

    std::ofstream f(path("manifest.txt"));
    if (!f) throw std::runtime_error("cannot write " + path("manifest.txt"));
    f << "# Dojo Clash assets, written by asset_gen. Files are relative to this folder.\n";
    f << "# sprite number name file frames frame_w frame_h xorigin yorigin bbox_left bbox_top "
         "bbox_right bbox_bottom\n";
    for (auto& s : sprites)
        f << "sprite " << s.number << ' ' << s.name << ' ' << s.file << ' ' << s.frames << ' '
          << s.w << ' ' << s.h << ' ' << s.xo << ' ' << s.yo << ' ' << s.bl << ' ' << s.bt << ' '
          << s.br << ' ' << s.bb << '\n';
    f << "# sound number name file\n";
    for (auto& s : sounds)
        f << "sound " << s.number << ' ' << s.name << ' ' << s.file << '\n';
    f << "# background number name file width height\n";
    for (auto& b : backgrounds)
        f << "background " << b.number << ' ' << b.name << ' ' << b.file << ' ' << b.w << ' ' << b.h
          << '\n';
    f << "# font number name atlas line_height, then its glyphs: font code x y w h xoff yoff "
         "advance\n";
    for (auto& ft : fonts) {
        f << "font " << ft.number << ' ' << ft.name << ' ' << ft.file << ' ' << ft.line_height
          << '\n';
        for (auto& g : ft.glyphs)
            f << "glyph " << ft.number << ' ' << g.code << ' ' << g.x << ' ' << g.y << ' ' << g.w
              << ' ' << g.h << ' ' << g.xoff << ' ' << g.yoff << ' ' << g.advance << '\n';
    }
    if (!f) throw std::runtime_error("cannot write " + path("manifest.txt"));
}

// ---------------------------------------------------------------------------------------------

static std::mutex ttf_mutex;
// This is the mutex that text() and close_fonts() take themselves. It is not recursive, so calling
// either while holding it would deadlock.
std::mutex& ttf_lock() {
    return ttf_mutex;
}

std::string font_path(face f) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    switch (f) {
    case face::bold:
        return dir + "DejaVuSans-Bold.ttf";
    case face::regular:
        return dir + "DejaVuSans.ttf";
    case face::condensed_bold:
        return dir + "DejaVuSansCondensed-Bold.ttf";
    case face::serif_bold:
        return dir + "DejaVuSerif-Bold.ttf";
    }
    return dir + "DejaVuSans.ttf";
}

// Each face and size is opened once and kept for the whole run.
static std::map<std::pair<int, int>, TTF_Font*> font_cache;

// The caller must hold ttf_mutex, since the cache is shared. The cache owns the returned font,
// which stays valid until close_fonts(); a failed open is not cached.
static TTF_Font* open_font(face f, int px) {
    auto k = std::make_pair(static_cast<int>(f), px);
    auto it = font_cache.find(k);
    if (it != font_cache.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(font_path(f).c_str(), px);
    if (!font)
        throw std::runtime_error("cannot open font " + font_path(f) +
                                 " (install fonts-dejavu-core): " + TTF_GetError());
    font_cache[k] = font;
    return font;
}

void close_fonts() {
    std::lock_guard<std::mutex> lock(ttf_mutex);
    for (auto& [key, font] : font_cache) TTF_CloseFont(font);
    font_cache.clear();
}

// Keeps only the coverage of the rendered text and paints it in colour. The caller still owns s
// and frees it.
static canvas from_surface(SDL_Surface* s, rgba colour) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    canvas out(c->w, c->h);
    for (int y = 0; y < c->h; ++y) {
        // Rows are pitch bytes apart, which can be more than four bytes per pixel times the width.
        auto* row = static_cast<uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch;
        for (int x = 0; x < c->w; ++x) {
            float a = row[x * 4 + 3] / 255.0f;
            if (a > 0) out.put(x, y, colour, a);
        }
    }
    SDL_FreeSurface(c);
    return out;
}

canvas text(const std::string& s, face f, int px, rgba colour, int outline, rgba outline_colour) {
    // SDL_ttf reports an error for text of zero width. price_button() depends on this case when it
    // asks menu_button() for an empty label.
    if (s.empty()) return canvas(1, 1);
    std::lock_guard<std::mutex> lock(ttf_mutex);
    TTF_Font* font = open_font(f, px);
    SDL_Color white{255, 255, 255, 255};
    TTF_SetFontOutline(font, 0);
    SDL_Surface* inner = TTF_RenderUTF8_Blended(font, s.c_str(), white);
    if (!inner) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    canvas body = from_surface(inner, colour);
    SDL_FreeSurface(inner);
    if (outline <= 0) return body;
    TTF_SetFontOutline(font, outline);
    SDL_Surface* outer = TTF_RenderUTF8_Blended(font, s.c_str(), white);
    // The outline setting belongs to the cached font, so it is reset before the error test and a
    // throw cannot leave it on.
    TTF_SetFontOutline(font, 0);
    if (!outer) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    canvas out = from_surface(outer, outline_colour);
    SDL_FreeSurface(outer);
    // The outlined rendering is larger by outline pixels on each side, so the body moves in by
    // that much to line up.
    out.draw(body, static_cast<float>(outline), static_cast<float>(outline));
    return out;
}

void text_at(canvas& c, const std::string& s, face f, int px, rgba colour, float cx, float cy,
             int outline, rgba outline_colour) {
    canvas t = text(s, f, px, colour, outline, outline_colour);
    // Rounding keeps the corner on whole pixels: a text 45 wide centred on 100 would start at 77.5
    // and is moved to 78.
    c.draw(t, std::round(cx - t.w() * 0.5f), std::round(cy - t.h() * 0.5f));
}

} // namespace gen
