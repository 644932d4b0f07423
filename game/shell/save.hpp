#pragma once
#include <string>

#include "engine/ini.hpp"
#include "engine/world.hpp"

namespace game {

using engine::real;
using engine::ini_result;

// The game's only persistent state: "save.ini", one section "save", every value a number.
// Each access opens the file, does its reads or writes and closes it again, so the file is
// never held open from one frame to the next and a write keeps every other key, also the keys
// other copies of the game write at the same time.
//
// The player's progress is never lost to a file that goes wrong: a save.ini that exists but
// cannot be read whole (no permission, an I/O error, not a regular file, past the size limit)
// reads as 0 (or as far as it could be read), is reported once, and is not written again while
// this copy runs. A write that does not reach the file (another copy holding it, a full disk, a
// folder that cannot be written) is kept and goes out with the next write; reads see it.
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
    // Writes what changed, with every write kept from before. A file that cannot be written or
    // is left alone is reported once through the world's warnings and the game plays on.
    ini_result finish();
    bool close() { return finish() == ini_result::written; }

  private:
    friend ini_result save_unsaved(engine::world& w);
    void check_read() const;

    engine::world& w_;
    std::string path_;
    engine::ini_file ini_;
    mutable bool checked_ = false;
    bool wrote_ = false;
    bool closed_ = false;
};

// One key in one open and close of the file.
real read_key(engine::world& w, const std::string& key);
bool write_key(engine::world& w, const std::string& key, real value);
// write_key, telling how it ended.
ini_result save_key(engine::world& w, const std::string& key, real value);
// Whether writes are kept that have not reached the file yet, and one try to write them.
bool has_unsaved(engine::world& w);
ini_result save_unsaved(engine::world& w);

// Makes the save folder and tries a write in it: the warning to give when it cannot be
// written, or empty.
std::string prepare_save_dir(const std::string& dir);

// A whole number in 0..most: mends values a hand-edited or damaged file may hold (negative,
// fractional, absurdly large) so that counters and levels stay ones the game can show and use.
real whole_in_range(real v, real most);

} // namespace game
