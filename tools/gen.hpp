#pragma once
// Shared parts of the asset generator: the output being assembled and the font helpers.
#include <mutex>
#include <string>
#include <vector>

#include "tools/canvas.hpp"

namespace gen {

struct sprite_record {
    int number = -1;
    std::string name, file;
    int frames = 1, w = 0, h = 0, xo = 0, yo = 0;
    int bl = 0, bt = 0, br = 0, bb = 0; // inclusive box in frame pixels
};
struct sound_record {
    int number = -1;
    std::string name, file;
};
struct background_record {
    int number = -1;
    std::string name, file;
    int w = 0, h = 0;
};
struct glyph_record {
    int code, x, y, w, h, xoff, yoff, advance;
};
struct font_record {
    int number = -1;
    std::string name, file;
    int line_height = 0;
    std::vector<glyph_record> glyphs;
};

// Everything written so far; jobs run on several threads and add their records here.
class output {
  public:
    explicit output(std::string dir) : dir_(std::move(dir)) {}
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& file) const { return dir_ + "/" + file; }

    // Writes frames as one strip FILE = NAME.png and records the sprite.
    void sprite(int number, const std::string& name, const std::vector<canvas>& frames, int xo,
                int yo, int bl, int bt, int br, int bb);
    // A sprite whose box is the whole frame.
    void sprite(int number, const std::string& name, const std::vector<canvas>& frames, int xo,
                int yo);
    void sound(int number, const std::string& name, const std::vector<float>& samples, int rate);
    void background(int number, const std::string& name, const canvas& img);
    void font(font_record f, const canvas& atlas);

    // Writes manifest.txt sorted by number; checks that every table entry was made.
    void write_manifest() const;

  private:
    std::string dir_;
    mutable std::mutex m_;
    std::vector<sprite_record> sprites_;
    std::vector<sound_record> sounds_;
    std::vector<background_record> backgrounds_;
    std::vector<font_record> fonts_;
};

// Text through SDL_ttf, serialised (FreeType is not shared across threads).
enum class face { bold, regular, condensed_bold, serif_bold };
canvas text(const std::string& s, face f, int px, rgba colour, int outline = 0,
            rgba outline_colour = {0, 0, 0, 1});
// Draws text centred on (cx, cy).
void text_at(canvas& c, const std::string& s, face f, int px, rgba colour, float cx, float cy,
             int outline = 0, rgba outline_colour = {0, 0, 0, 1});
std::string font_path(face f);
// Closes the fonts text() opened; before TTF_Quit.
void close_fonts();
// Held around every direct SDL_ttf call.
std::mutex& ttf_lock();

// Job entry points, one per kind of art.
void make_fighter(output& out, int fighter); // 1..6
void make_hud(output& out);
void make_effects(output& out);
void make_backdrop(output& out, int n); // 1..15
void make_screen_backgrounds(output& out);
void make_screens(output& out);
void make_sounds(output& out);
void make_fonts(output& out);
// Small fighter pictures for portraits, choice buttons and shop panels.
// fighter 1..6; pose: 0 stance, 1 attack, 2 victory.
canvas fighter_picture(int fighter, int pose, int w, int h, float scale);
canvas fighter_face(int fighter, int size);
// Backdrop n (1..15) drawn at any size.
canvas backdrop_image(int n, int w, int h);

} // namespace gen
