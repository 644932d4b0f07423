#include "game/shell/save.hpp"

#include <algorithm>
#include <cmath>

namespace game {

save_file::save_file(engine::world& w) : w_(w) {
    ini_.open(w.save_path(file_name));
}

save_file::~save_file() {
    close();
}

real save_file::read(const std::string& key) const {
    return ini_.read_real(section, key, 0);
}

void save_file::write(const std::string& key, real value) {
    ini_.write_real(section, key, value);
}

bool save_file::close() {
    if (!ini_.is_open()) return true;
    std::string why;
    if (ini_.close(&why)) return true;
    w_.warn("progress is not being saved: " + why);
    return false;
}

real read_key(engine::world& w, const std::string& key) {
    save_file f(w);
    const real v = f.read(key);
    f.close();
    return v;
}

bool write_key(engine::world& w, const std::string& key, real value) {
    save_file f(w);
    f.write(key, value);
    return f.close();
}

real whole_in_range(real v, real most) {
    if (!std::isfinite(v)) return 0;
    // A value a hair below a whole number is that number, not the one below it.
    return std::clamp<real>(std::floor(v + 1e-6), 0, most);
}

} // namespace game
