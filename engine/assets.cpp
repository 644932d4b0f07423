/*
 * Fills numbered tables of sprites, sounds, backgrounds and fonts from a text manifest and answers
 * lookups by number or by name. load_manifest checks each entry's ranges and duplicates before
 * storing it; verify_files then goes through the stored tables and tests the files they name, so
 * it has nothing to check until they are filled. Both throw asset_error at the first problem, and
 * entries stored before that point stay. Sprites are also reachable through a vector of pointers
 * into their map, which add_sprite keeps in step with it.
 */
#include "assets.hpp"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::string where(const std::string& file, int line) {
    return file + ":" + std::to_string(line);
}

// On failure `out` may hold its old contents or a partial read, so use it only after a true
// result.
bool read_file(const std::string& path, std::string& out) {
    std::error_code ec;
    // On some systems a directory opens like a file and only the read fails, so it is turned away
    // first. Passing ec keeps the test itself from throwing.
    if (std::filesystem::is_directory(path, ec)) return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // The stream was opened at its end (ios::ate), so the position is the file size; tellg gives
    // -1 on failure.
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    // A read that comes up short sets the stream's fail state and so returns false. An empty file
    // succeeds, and the format checks reject it later.
    return static_cast<bool>(in.read(out.data(), size));
}

// Unsigned fields of a file held in a string, in either byte order.
std::uint32_t byte(const std::string& d, std::size_t at) {
    // char may be signed: without the cast 0x89 would widen to 0xFFFFFF89 and spoil the bits that
    // the callers OR together.
    return static_cast<unsigned char>(d[at]);
}
std::uint32_t le16(const std::string& d, std::size_t at) {
    // Shifts bind tighter than |, so the bytes 34 12 give 0x34 | 0x1200 = 0x1234.
    return byte(d, at) | byte(d, at + 1) << 8;
}
std::uint32_t le32(const std::string& d, std::size_t at) {
    return le16(d, at) | le16(d, at + 2) << 16;
}
std::uint32_t be32(const std::string& d, std::size_t at) {
    return byte(d, at) << 24 | byte(d, at + 1) << 16 | byte(d, at + 2) << 8 | byte(d, at + 3);
}

// Walks the PNG's chunks and checks their CRCs, without inflating anything; returns the size
// its header gives, or a reason in `why`.
bool png_size(const std::string& d, std::uint32_t& w, std::uint32_t& h, std::string& why) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // Here and below, the comma expression stores the reason and then returns false.
    if (d.size() < 8 || d.compare(0, 8, signature, 8) != 0) return why = "not a PNG file", false;
    bool header = false, data = false;
    for (std::size_t at = 8;;) {
        // A chunk takes at least 12 bytes: length, type and CRC, four each. `at` never passes
        // d.size(), because the next test bounds every advance, so this subtraction cannot wrap.
        if (d.size() - at < 12) return why = "truncated", false;
        const std::uint32_t len = be32(d, at);
        // Comparing with what remains, rather than adding len to `at`, avoids overflow when a
        // damaged file gives a huge length.
        if (len > d.size() - at - 12) return why = "truncated", false;
        const std::string type = d.substr(at + 4, 4);
        const auto* bytes = reinterpret_cast<const Bytef*>(d.data() + at + 4);
        // The CRC covers the type and the data but not the length field: len + 4 bytes from at +
        // 4, with the stored value right behind them. The inner call supplies zlib's starting
        // value.
        if (crc32(crc32(0L, Z_NULL, 0), bytes, len + 4) != be32(d, at + 8 + len))
            return why = "damaged (" + type + " chunk fails its check)", false;
        // The first chunk has to be a 13-byte IHDR; its data starts at + 8 with the width, then
        // the height.
        if (!header) {
            if (type != "IHDR" || len != 13) return why = "no image header", false;
            w = be32(d, at + 8), h = be32(d, at + 12);
            if (w == 0 || h == 0) return why = "empty image", false;
            header = true;
        }
        if (type == "IDAT") data = true;
        // IEND ends the walk, so bytes after it are not looked at. Reaching it without an IDAT is
        // an error.
        if (type == "IEND") return data || (why = "no image data", false);
        // For example, the IHDR at 8 with length 13 puts the next chunk at 8 + 12 + 13 = 33.
        at += 12 + std::size_t{len};
    }
}

// Checks the RIFF/WAVE structure the way a loader reads it: a format chunk that describes
// samples, and a data chunk that lies within the file.
bool wav_ok(const std::string& d, std::string& why) {
    // The overall size stored at offset 4 is not compared with anything; only the chunks are held
    // against the real file length.
    if (d.size() < 12 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        return why = "not a WAV file", false;
    bool format = false;
    std::uint32_t align = 0;
    for (std::size_t at = 12;;) {
        if (d.size() - at < 8) return why = format ? "no sample data" : "no format chunk", false;
        const std::uint32_t len = le32(d, at + 4);
        const std::string type = d.substr(at, 4);
        if (len > d.size() - at - 8) return why = "truncated (" + type + " chunk)", false;
        if (type == "fmt ") {
            if (len < 16) return why = "short format chunk", false;
            const std::uint32_t tag = le16(d, at + 8), channels = le16(d, at + 10);
            const std::uint32_t rate = le32(d, at + 12), bits = le16(d, at + 22);
            align = le16(d, at + 20);
            // For tags 1 and 3 a block must hold one sample per channel, each rounded up to whole
            // bytes: 2 channels of 16 bits need align 4. Other tags only need nonzero fields. The
            // align test also protects the modulo further down.
            if (channels == 0 || rate == 0 || align == 0 || bits == 0 ||
                ((tag == 1 || tag == 3) && align != channels * ((bits + 7) / 8)))
                return why = "bad sample format", false;
            format = true;
        } else if (type == "data") {
            // Until a format chunk has been read align is 0, and the modulo below would divide by
            // zero.
            if (!format) return why = "sample data before the format chunk", false;
            // The samples must fill whole blocks: with align 4, a length of 10 is refused, while
            // an empty data chunk passes.
            if (len % align != 0) return why = "truncated sample data", false;
            return true;
        }
        at += 8 + std::size_t{len} + (len & 1);
    }
}

// Fields of a manifest line that must be within [lo, hi].
bool within(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }

} // namespace

std::string asset_registry::path_of(const std::string& file) const {
    // Joining an empty directory with "/" would turn a relative name into one at the file system
    // root.
    if (dir_.empty()) return file;
    return dir_ + "/" + file;
}

// The tables are not cleared first, and duplicates are tracked only within one call. A second load
// therefore adds to the first and replaces entries that have the same number.
void asset_registry::load_manifest(const std::string& dir) {
    dir_ = dir;
    const std::string manifest = path_of("manifest.txt");
    std::error_code ec;
    if (std::filesystem::is_directory(manifest, ec))
        throw asset_error("asset manifest " + manifest + " is a directory, not a file");
    std::ifstream in(manifest);
    if (!in) throw asset_error("cannot read asset manifest " + manifest);
    std::string text;
    // Only once() raises `entries`, so glyph lines do not count as assets.
    int lineno = 0, entries = 0;
    // Where each number and name was first seen, per kind, to name both lines of a duplicate.
    std::map<std::pair<std::string, int>, int> seen_numbers;
    std::map<std::pair<std::string, std::string>, int> seen_names;
    while (std::getline(in, text)) {
        ++lineno;
        // Only a '#' in the first column starts a comment. A line of blanks is not empty: it
        // yields an empty kind and is reported as corrupt.
        if (text.empty() || text[0] == '#') continue;
        std::istringstream ls(text);
        std::string kind;
        ls >> kind;
        // Builds the error without throwing it, so callers write `throw bad(...)`. It captures by
        // reference and so quotes the current line.
        auto bad = [&](const std::string& why = {}) {
            return asset_error("corrupt asset manifest " + where(manifest, lineno) + ": " +
                               (why.empty() ? "" : why + ": ") + text);
        };
        // Run this before storing an entry. The kind is part of both keys, so sprite 3 and sound 3
        // can coexist. try_emplace leaves an existing entry alone, which is how the message can
        // name the line of first use.
        auto once = [&](int number, const std::string& name) {
            if (!within(number, 0, max_asset_number))
                throw bad(kind + " number out of range 0.." + std::to_string(max_asset_number));
            auto [n, fresh_n] = seen_numbers.try_emplace({kind, number}, lineno);
            if (!fresh_n)
                throw bad(kind + " number " + std::to_string(number) + " already used at line " +
                          std::to_string(n->second));
            auto [m, fresh_m] = seen_names.try_emplace({kind, name}, lineno);
            if (!fresh_m)
                throw bad(kind + " name " + name + " already used at line " +
                          std::to_string(m->second));
            ++entries;
        };
        // Frames side by side in one strip: the whole strip must fit the limits.
        auto image_size = [&](long long frames, long long w, long long h) {
            // The order matters: each factor is bounded before it is multiplied, so the long long
            // products cannot overflow. Four frames of 4096x4096 make a strip 16384 wide and 16384
            // * 4096 * 4 = 268435456 bytes, exactly the limit, and pass; one more row fails.
            if (!within(frames, 1, max_image_side) || !within(w, 1, max_image_side) ||
                !within(h, 1, max_image_side) || frames * w > max_image_side ||
                frames * w * h * 4 > max_image_bytes)
                throw bad("image size out of range");
        };
        if (kind == "sprite") {
            sprite_info s;
            // Fields are split at whitespace, so names and files cannot contain blanks. A missing
            // or non-numeric field, or a number too big for int, fails the whole chain; extra
            // words at the end are ignored.
            if (!(ls >> s.number >> s.name >> s.file >> s.frames >> s.width >> s.height >>
                  s.xorigin >> s.yorigin >> s.bbox.left >> s.bbox.top >> s.bbox.right >>
                  s.bbox.bottom))
                throw bad();
            once(s.number, s.name);
            image_size(s.frames, s.width, s.height);
            // Negative values are allowed, so an origin may lie outside the frame.
            for (int v : {s.xorigin, s.yorigin, s.bbox.left, s.bbox.top, s.bbox.right, s.bbox.bottom})
                if (!within(v, -max_image_side, max_image_side))
                    throw bad("origin or collision box out of range");
            add_sprite(std::move(s));
        } else if (kind == "sound") {
            sound_info s;
            if (!(ls >> s.number >> s.name >> s.file)) throw bad();
            once(s.number, s.name);
            add_sound(std::move(s));
        } else if (kind == "background") {
            background_info b;
            if (!(ls >> b.number >> b.name >> b.file >> b.width >> b.height)) throw bad();
            once(b.number, b.name);
            image_size(1, b.width, b.height);
            add_background(std::move(b));
        } else if (kind == "font") {
            font_info f;
            if (!(ls >> f.number >> f.name >> f.file >> f.line_height)) throw bad();
            once(f.number, f.name);
            if (!within(f.line_height, 1, max_image_side)) throw bad("line height out of range");
            add_font(std::move(f));
        } else if (kind == "glyph") {
            int font = 0, code = 0;
            glyph g;
            if (!(ls >> font >> code >> g.x >> g.y >> g.w >> g.h >> g.xoff >> g.yoff >> g.advance))
                throw bad();
            // A glyph is stored inside its font's entry, so the font line has to come before its
            // glyph lines.
            auto it = fonts_.find(font);
            if (it == fonts_.end()) throw bad("no such font");
            if (!within(g.x, 0, max_image_side) || !within(g.y, 0, max_image_side) ||
                !within(g.w, 0, max_image_side) || !within(g.h, 0, max_image_side))
                throw bad("glyph out of range");
            // A code given twice for the same font keeps the later glyph.
            it->second.glyphs[code] = g;
        } else {
            throw bad();
        }
    }
    // Catches a manifest that is empty or holds nothing but comments.
    if (entries == 0) throw asset_error("asset manifest " + manifest + " lists no assets");
}

void asset_registry::verify_files() const {
    // One buffer serves all the files in turn, so its contents last only until the next read.
    std::string data, why;
    auto check_png = [&](const std::string& file, long long need_w, long long need_h) {
        // Sprites made in code have no file to check.
        if (file.empty()) return;
        const std::string p = path_of(file);
        std::uint32_t w = 0, h = 0;
        if (!read_file(p, data)) throw asset_error("missing image " + p);
        if (!png_size(data, w, h, why)) throw asset_error("corrupt image " + p + ": " + why);
        // An image smaller than the manifest says would draw frames that are not there.
        if (w < need_w || h < need_h)
            throw asset_error("image " + p + " is " + std::to_string(w) + "x" +
                              std::to_string(h) + ", smaller than the manifest's " +
                              std::to_string(need_w) + "x" + std::to_string(need_h));
    };
    // 1LL makes the product long long. Sprites added in code skip the manifest's limits, so an int
    // product could overflow.
    for (const auto& [n, s] : sprites_)
        check_png(s.file, 1LL * s.frames * s.width, s.height);
    for (const auto& [n, b] : backgrounds_) check_png(b.file, b.width, b.height);
    // The manifest gives no atlas size, so any size that png_size accepts will do.
    for (const auto& [n, f] : fonts_) check_png(f.file, 0, 0);
    for (const auto& [n, s] : sounds_) {
        const std::string p = path_of(s.file);
        if (!read_file(p, data)) throw asset_error("missing sound " + p);
        if (!wav_ok(data, why)) throw asset_error("corrupt sound " + p + ": " + why);
    }
}

// Adding a number again overwrites the entry in place. Map nodes do not move when others are
// inserted, so pointers already in the index stay valid. Negative numbers are dropped.
void asset_registry::add_sprite(sprite_info s) {
    const int n = s.number;
    if (n < 0) return;
    sprites_[n] = std::move(s);
    if (n > max_asset_number) return; // found through the map: the index stays small
    // Gaps are filled with null: adding sprites 0 and 5 gives six slots, with 1 to 4 empty.
    if (static_cast<std::size_t>(n) >= sprite_index_.size()) sprite_index_.resize(n + 1, nullptr);
    sprite_index_[n] = &sprites_[n];
}
void asset_registry::add_sound(sound_info s) { sounds_[s.number] = std::move(s); }
void asset_registry::add_background(background_info b) { backgrounds_[b.number] = std::move(b); }
void asset_registry::add_font(font_info f) { fonts_[f.number] = std::move(f); }

// Null means no such number. Otherwise the pointer leads into the map and is not disturbed by
// later insertions.
template <class M> static auto* lookup(const M& m, int n) {
    auto it = m.find(n);
    return it == m.end() ? nullptr : &it->second;
}
// A linear search in ascending order of number, so the lowest number wins if entries added in code
// share a name.
template <class M> static int by_name(const M& m, const std::string& name) {
    for (const auto& [n, v] : m)
        if (v.name == name) return n;
    return -1;
}

// Numbers up to max_asset_number cost one vector access; larger ones, which add_sprite leaves out
// of the index, go through the map. Gaps, negatives and numbers past the end give null.
const sprite_info* asset_registry::sprite(int n) const {
    if (n > max_asset_number) return lookup(sprites_, n);
    if (n < 0 || static_cast<std::size_t>(n) >= sprite_index_.size()) return nullptr;
    return sprite_index_[n];
}
const sound_info* asset_registry::sound(int n) const { return lookup(sounds_, n); }
const background_info* asset_registry::background(int n) const { return lookup(backgrounds_, n); }
const font_info* asset_registry::font(int n) const { return lookup(fonts_, n); }
int asset_registry::sprite_number(const std::string& name) const { return by_name(sprites_, name); }
int asset_registry::sound_number(const std::string& name) const { return by_name(sounds_, name); }
int asset_registry::background_number(const std::string& name) const {
    return by_name(backgrounds_, name);
}
int asset_registry::font_number(const std::string& name) const { return by_name(fonts_, name); }

} // namespace engine
