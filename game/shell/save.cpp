#include "game/shell/save.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace game {

namespace {

constexpr const char* not_saved = "progress is not being saved: ";

// What this run of the game knows of each save file, across restarts of the game: the writes
// that have not reached it yet, and, for a file found unreadable, the warning that keeps it as
// it is until the game ends.
struct file_memory {
    std::map<std::string, real> unsaved;
    std::string left_alone;
};
file_memory& memory(const std::string& path) {
    static std::map<std::string, file_memory> files;
    return files[path];
}

} // namespace

save_file::save_file(engine::world& w) : w_(w), path_(w.save_path(file_name)) {
    ini_.open(path_);
}

save_file::~save_file() {
    close();
}

void save_file::check_read() const {
    if (checked_) return;
    checked_ = true;
    const engine::ini_state s = ini_.state();
    if (s != engine::ini_state::unreadable && s != engine::ini_state::truncated) return;
    std::string& warning = memory(path_).left_alone;
    if (warning.empty())
        warning = not_saved + path_ +
                  (s == engine::ini_state::unreadable
                       ? " cannot be read (" + ini_.problem() + "), so the game starts from 0"
                       : " is read only as far as its first 1 MB (" + ini_.problem() + ")") +
                  " and the file is left as it is";
    w_.warn(warning);
}

real save_file::read(const std::string& key) const {
    check_read();
    const file_memory& m = memory(path_);
    if (auto kept = m.unsaved.find(key); kept != m.unsaved.end()) return kept->second;
    return ini_.read_real(section, key, 0);
}

void save_file::write(const std::string& key, real value) {
    memory(path_).unsaved[key] = value;
    wrote_ = true;
}

ini_result save_file::finish() {
    if (closed_) return ini_result::written;
    closed_ = true;
    file_memory& m = memory(path_);
    if (!wrote_ || m.unsaved.empty()) return ini_.finish();
    if (!m.left_alone.empty()) {
        w_.warn(m.left_alone);
        ini_.finish();
        return ini_result::unreadable;
    }
    for (const auto& [key, value] : m.unsaved) ini_.write_real(section, key, value);
    std::string why;
    const ini_result r = ini_.finish(&why);
    switch (r) {
    case ini_result::written: m.unsaved.clear(); break;
    case ini_result::busy: break; // another copy is writing; the next write takes these along
    case ini_result::unreadable: w_.warn(not_saved + why + ", so it is left as it is"); break;
    case ini_result::disk_full:
    case ini_result::failed: w_.warn(not_saved + why); break;
    }
    return r;
}

real read_key(engine::world& w, const std::string& key) {
    save_file f(w);
    const real v = f.read(key);
    f.close();
    return v;
}

ini_result save_key(engine::world& w, const std::string& key, real value) {
    save_file f(w);
    f.write(key, value);
    return f.finish();
}

bool write_key(engine::world& w, const std::string& key, real value) {
    return save_key(w, key, value) == ini_result::written;
}

bool has_unsaved(engine::world& w) {
    const file_memory& m = memory(w.save_path(save_file::file_name));
    return !m.unsaved.empty() && m.left_alone.empty();
}

ini_result save_unsaved(engine::world& w) {
    save_file f(w);
    f.wrote_ = true; // nothing new: the close writes what is kept
    return f.finish();
}

std::string prepare_save_dir(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const int err = ec ? ec.value() : engine::folder_write_error(dir);
    if (!err) return {};
    if (engine::disk_is_full(err))
        return "the disk that holds the save folder " + dir +
               " is full; progress will not be saved";
    return "cannot write to the save folder " + dir + " (" + std::strerror(err) +
           "); progress will not be saved";
}

real whole_in_range(real v, real most) {
    if (!std::isfinite(v)) return 0;
    // A value a hair below a whole number is that number, not the one below it.
    return std::clamp<real>(std::floor(v + 1e-6), 0, most);
}

} // namespace game
