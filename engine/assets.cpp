#include "assets.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

std::string where(const std::string& file, int line) {
    return file + ":" + std::to_string(line);
}

bool file_starts_with(const std::string& path, const char* magic, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string head(n, '\0');
    in.read(head.data(), static_cast<std::streamsize>(n));
    return in.gcount() == static_cast<std::streamsize>(n) && head.compare(0, n, magic, n) == 0;
}

} // namespace

std::string asset_registry::path_of(const std::string& file) const {
    if (dir_.empty()) return file;
    return dir_ + "/" + file;
}

void asset_registry::load_manifest(const std::string& dir) {
    dir_ = dir;
    const std::string manifest = path_of("manifest.txt");
    std::ifstream in(manifest);
    if (!in) throw asset_error("cannot read asset manifest " + manifest);
    std::string text;
    int lineno = 0;
    while (std::getline(in, text)) {
        ++lineno;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream ls(text);
        std::string kind;
        ls >> kind;
        auto bad = [&] {
            return asset_error("corrupt asset manifest " + where(manifest, lineno) + ": " + text);
        };
        if (kind == "sprite") {
            sprite_info s;
            if (!(ls >> s.number >> s.name >> s.file >> s.frames >> s.width >> s.height >>
                  s.xorigin >> s.yorigin >> s.bbox.left >> s.bbox.top >> s.bbox.right >>
                  s.bbox.bottom) ||
                s.frames < 1 || s.width < 1 || s.height < 1)
                throw bad();
            add_sprite(std::move(s));
        } else if (kind == "sound") {
            sound_info s;
            if (!(ls >> s.number >> s.name >> s.file)) throw bad();
            add_sound(std::move(s));
        } else if (kind == "background") {
            background_info b;
            if (!(ls >> b.number >> b.name >> b.file >> b.width >> b.height) || b.width < 1 ||
                b.height < 1)
                throw bad();
            add_background(std::move(b));
        } else if (kind == "font") {
            font_info f;
            if (!(ls >> f.number >> f.name >> f.file >> f.line_height)) throw bad();
            add_font(std::move(f));
        } else if (kind == "glyph") {
            int font = 0, code = 0;
            glyph g;
            if (!(ls >> font >> code >> g.x >> g.y >> g.w >> g.h >> g.xoff >> g.yoff >> g.advance))
                throw bad();
            auto it = fonts_.find(font);
            if (it == fonts_.end()) throw bad();
            it->second.glyphs[code] = g;
        } else {
            throw bad();
        }
    }
}

void asset_registry::verify_files() const {
    static const char png[] = "\x89PNG";
    auto check_png = [&](const std::string& file) {
        if (file.empty()) return;
        const std::string p = path_of(file);
        if (!file_starts_with(p, png, 4)) throw asset_error("missing or corrupt image " + p);
    };
    for (const auto& [n, s] : sprites_) check_png(s.file);
    for (const auto& [n, b] : backgrounds_) check_png(b.file);
    for (const auto& [n, f] : fonts_) check_png(f.file);
    for (const auto& [n, s] : sounds_) {
        const std::string p = path_of(s.file);
        if (!file_starts_with(p, "RIFF", 4)) throw asset_error("missing or corrupt sound " + p);
    }
}

void asset_registry::add_sprite(sprite_info s) {
    const int n = s.number;
    if (n < 0) return;
    sprites_[n] = std::move(s);
    if (static_cast<std::size_t>(n) >= sprite_index_.size()) sprite_index_.resize(n + 1, nullptr);
    sprite_index_[n] = &sprites_[n];
}
void asset_registry::add_sound(sound_info s) { sounds_[s.number] = std::move(s); }
void asset_registry::add_background(background_info b) { backgrounds_[b.number] = std::move(b); }
void asset_registry::add_font(font_info f) { fonts_[f.number] = std::move(f); }

template <class M> static auto* lookup(const M& m, int n) {
    auto it = m.find(n);
    return it == m.end() ? nullptr : &it->second;
}
template <class M> static int by_name(const M& m, const std::string& name) {
    for (const auto& [n, v] : m)
        if (v.name == name) return n;
    return -1;
}

const sprite_info* asset_registry::sprite(int n) const {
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
