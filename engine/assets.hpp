#pragma once
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Collision box in image pixels, relative to the top-left of a frame; inclusive like the art
// tools that draw it (right and bottom name the last pixel inside).
struct pixel_box {
    int left = 0, top = 0, right = -1, bottom = -1;
};

struct sprite_info {
    int number = -1;
    std::string name;
    std::string file; // PNG strip, frames side by side; empty for sprites made in code
    int frames = 1;
    int width = 0, height = 0; // of one frame
    int xorigin = 0, yorigin = 0;
    pixel_box bbox;
};

struct sound_info {
    int number = -1;
    std::string name;
    std::string file;
};

struct background_info {
    int number = -1;
    std::string name;
    std::string file;
    int width = 0, height = 0;
};

struct glyph {
    int x = 0, y = 0, w = 0, h = 0; // in the atlas
    int xoff = 0, yoff = 0;         // from the pen position, yoff from the line top
    int advance = 0;
};

struct font_info {
    int number = -1;
    std::string name;
    std::string file; // atlas PNG, white glyphs on transparent
    int line_height = 0;
    std::map<int, glyph> glyphs;
};

// Thrown when an asset is missing or corrupt; the message names the file.
struct asset_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Asset numbers a manifest may use; the registry indexes sprites by number.
constexpr int max_asset_number = 65535;
// Largest image side a manifest may give, and largest decoded image (bytes of ARGB).
constexpr int max_image_side = 32768;
constexpr long long max_image_bytes = 256LL << 20;

// Numbered asset tables. Loaded from the generator's manifest, or filled in code by tests.
class asset_registry {
public:
    // Reads DIR/manifest.txt; throws asset_error naming the file, or manifest.txt:LINE, at fault.
    void load_manifest(const std::string& dir);
    // Checks every file the manifest names without decoding it: PNGs chunk by chunk (CRCs, and
    // the size in the header against the manifest's), WAVs by their RIFF structure.
    void verify_files() const;

    void add_sprite(sprite_info s);
    void add_sound(sound_info s);
    void add_background(background_info b);
    void add_font(font_info f);

    const sprite_info* sprite(int number) const;
    const sound_info* sound(int number) const;
    const background_info* background(int number) const;
    const font_info* font(int number) const;
    int sprite_number(const std::string& name) const; // -1 when unknown
    int sound_number(const std::string& name) const;
    int background_number(const std::string& name) const;
    int font_number(const std::string& name) const;

    const std::map<int, sprite_info>& sprites() const { return sprites_; }
    const std::map<int, sound_info>& sounds() const { return sounds_; }
    const std::map<int, background_info>& backgrounds() const { return backgrounds_; }
    const std::map<int, font_info>& fonts() const { return fonts_; }
    const std::string& dir() const { return dir_; }
    std::string path_of(const std::string& file) const;

private:
    std::string dir_;
    std::map<int, sprite_info> sprites_;
    std::vector<const sprite_info*> sprite_index_; // by number, for the per-frame lookups
    std::map<int, sound_info> sounds_;
    std::map<int, background_info> backgrounds_;
    std::map<int, font_info> fonts_;
};

} // namespace engine
