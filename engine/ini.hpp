#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// The system calls the file code writes, reads and syncs through. Tests put their own in place
// to play a failing disk (a full one, an I/O error); the game never changes them.
struct file_io {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    ssize_t (*read)(int fd, void* data, std::size_t size);
    int (*fsync)(int fd);
};
file_io& io_calls();

// What reading the file found.
enum class ini_state {
    missing,    // no such file: every key reads as its default
    ok,
    truncated,  // larger than the size limit: the first size_limit bytes were read
    unreadable, // exists but could not be read (permission, I/O error, not a regular file)
};

// How a close that had something to write ended.
enum class ini_result {
    written,    // also when there was nothing to write
    busy,       // another copy of the game held the file: nothing was written, try again later
    unreadable, // the file on disk could not be read whole, so it was left as it is
    disk_full,
    failed,     // the folder cannot be written, or the like
};

// INI storage as the game uses it: open, read and write reals, close. Reading takes the file as
// it is on disk (a real file is a few hundred bytes; one past size_limit is read only that far).
// Closing after writes is one read-modify-write under a lock on the file's folder, so that
// several copies of the game keep each other's keys: the file is read again, the written keys
// are changed in it, and the result goes to a temporary file of a unique name in the same
// folder, is synced and renamed over the old one, and the folder is synced; a crash mid-write
// never leaves a torn file. A file that cannot be read whole is never replaced. A save.ini that
// is a link stays one: its target is the file that changes. Lines it does not understand are
// kept.
class ini_file {
public:
    static constexpr std::size_t size_limit = 1 << 20;
    // How long a close waits for another copy's write before giving up on this one.
    static constexpr std::chrono::milliseconds lock_wait{5};

    // Remembers the file; it is read at the first read, and again when a write is closed.
    void open(const std::string& path);
    // Missing file, section or key, or a value that is not a number: the default.
    double read_real(const std::string& section, const std::string& key, double def) const;
    void write_real(const std::string& section, const std::string& key, double value);
    // What reading found; problem() says why when it is not ok or missing.
    ini_state state() const;
    const std::string& problem() const;
    // Writes what changed. On anything but written, why (when given) names the file and the
    // reason; nothing is lost on disk.
    ini_result finish(std::string* why = nullptr);
    // finish() as a yes or no.
    bool close(std::string* error = nullptr) { return finish(error) == ini_result::written; }
    bool is_open() const { return open_; }

    // Formats a real the way the file stores it.
    static std::string format(double v);

private:
    struct match {
        std::size_t line_begin = std::string::npos, line_end = 0; // the key's line, end excluded
        std::string_view value;                                    // into text_
        std::size_t section_end = std::string::npos; // past the section's last line, if any
        bool found() const { return line_begin != std::string::npos; }
    };
    struct change {
        std::string section, key, value;
    };
    void load() const;
    match find(const std::string& section, const std::string& key) const;
    void apply(const change& c);
    ini_result write_locked(const std::string& target, int dir_fd, std::string* why);

    std::string path_;
    bool open_ = false;
    std::vector<change> changes_;
    // The file as last read, parsed.
    mutable bool loaded_ = false;
    mutable ini_state state_ = ini_state::missing;
    mutable std::string problem_;
    mutable unsigned mode_ = 0; // permission bits of the file read
    mutable std::string text_;
};

// Whether files can be made in the folder: a file of a unique name is written, synced and
// removed again, whatever happens. 0 when they can, else the errno of the failure.
int folder_write_error(const std::string& dir);
bool disk_is_full(int err); // ENOSPC or EDQUOT

} // namespace engine
