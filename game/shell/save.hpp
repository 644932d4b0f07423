#pragma once
#include <string>

#include "engine/ini.hpp"
#include "engine/world.hpp"

namespace game {

using engine::real;

// The game's only persistent state: "save.ini", one section "save", every value a number.
// Each access opens the file, does its reads or writes and closes it again, so the file is
// never held open from one frame to the next and a write keeps every other key.
class save_file {
  public:
    static constexpr const char* file_name = "save.ini";
    static constexpr const char* section = "save";

    explicit save_file(engine::world& w);
    ~save_file(); // closes when close() was not called
    save_file(const save_file&) = delete;
    save_file& operator=(const save_file&) = delete;

    // A missing file, section or key, or a value that is not a number, reads as 0.
    real read(const std::string& key) const;
    void write(const std::string& key, real value);
    // Writes what changed. A save folder that cannot be written is reported once through the
    // world's warnings and the game plays on; returns false then.
    bool close();

  private:
    engine::world& w_;
    engine::ini_file ini_;
};

// One key in one open and close of the file.
real read_key(engine::world& w, const std::string& key);
bool write_key(engine::world& w, const std::string& key, real value);

// A whole number in 0..most: mends values a hand-edited or damaged file may hold (negative,
// fractional, absurdly large) so that counters and levels stay ones the game can show and use.
real whole_in_range(real v, real most);

} // namespace game
