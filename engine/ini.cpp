#include "ini.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "types.hpp"

namespace engine {

namespace {

ssize_t sys_write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
ssize_t sys_read(int fd, void* data, std::size_t size) { return ::read(fd, data, size); }
int sys_fsync(int fd) { return ::fsync(fd); }

struct fd_closer {
    int fd = -1;
    ~fd_closer() {
        if (fd >= 0) ::close(fd);
    }
};

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::string describe(int err) {
    return disk_is_full(err) ? "the disk is full" : std::strerror(err);
}

const char* not_a_file(mode_t m) {
    if (S_ISDIR(m)) return "it is a folder";
    if (S_ISFIFO(m)) return "it is a named pipe";
    if (S_ISCHR(m) || S_ISBLK(m)) return "it is a device";
    if (S_ISSOCK(m)) return "it is a socket";
    return "it is not a regular file";
}

std::string parent_of(const std::string& p) {
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : p.substr(0, slash);
}
std::string name_of(const std::string& p) {
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Where the file really is: a save.ini that is a link (or a chain of them) is written where it
// points, so the link stays. A dangling link gives the path the target will have.
bool follow_links(std::string& p, std::string& error) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string to(static_cast<std::size_t>(st.st_size) + 64, '\0');
        const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
        if (n < 0 || static_cast<std::size_t>(n) >= to.size()) {
            error = n < 0 ? std::strerror(errno) : "a link that keeps changing";
            return false;
        }
        to.resize(static_cast<std::size_t>(n));
        p = to.front() == '/' ? to : parent_of(p) + "/" + to;
    }
    error = std::strerror(ELOOP);
    return false;
}

// Reads a regular file, at most limit bytes of it; a file larger than that loses the partial
// line at the cut. Never opens anything but a regular file, and never waits on one.
ini_state read_file(const std::string& path, std::size_t limit, std::string& text,
                    unsigned& mode, std::string& problem) {
    text.clear();
    problem.clear();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ini_state::missing;
        problem = std::strerror(errno);
        return ini_state::unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = not_a_file(st.st_mode);
        return ini_state::unreadable;
    }
    fd_closer f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) {
        if (errno == ENOENT) return ini_state::missing;
        problem = std::strerror(errno);
        return ini_state::unreadable;
    }
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) { // replaced since the stat
        problem = not_a_file(st.st_mode);
        return ini_state::unreadable;
    }
    mode = st.st_mode & 07777;
    // One byte past the limit tells a file that is larger.
    const std::size_t cap = limit + 1;
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size) + 1, cap));
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got == cap) break;
            text.resize(std::min(cap, got * 2));
        }
        const ssize_t n = io_calls().read(f.fd, text.data() + got, text.size() - got);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = std::strerror(errno);
            text.clear();
            return ini_state::unreadable;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got <= limit) {
        text.resize(got);
        return ini_state::ok;
    }
    const auto last_eol = text.rfind('\n', limit - 1);
    text.resize(last_eol == std::string::npos ? 0 : last_eol + 1);
    problem = "it is larger than " + std::to_string(limit >> 20) + " MB";
    return ini_state::truncated;
}

// A new file of a unique name in the folder, never through a link planted at that name.
int create_unique(int dir_fd, const std::string& prefix, mode_t mode, std::string& name) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = ::openat(dir_fd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// 0, or the errno of the failure.
int write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = io_calls().write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Writes data to a new file of a unique name in the folder and syncs it; on failure removes
// it again and returns the errno.
int write_new(int dir_fd, const std::string& prefix, mode_t create_mode, const unsigned* mode,
              std::string_view data, std::string& name) {
    const int fd = create_unique(dir_fd, prefix, create_mode, name);
    if (fd < 0) return errno;
    int err = 0;
    // The kept bits, whatever the umask says.
    if (mode && ::fchmod(fd, *mode) != 0) err = errno;
    if (!err) err = write_all(fd, data);
    if (!err && io_calls().fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) ::unlinkat(dir_fd, name.c_str(), 0);
    return err;
}

} // namespace

bool disk_is_full(int err) {
    return err == ENOSPC || err == EDQUOT;
}

file_io& io_calls() {
    static file_io io{sys_write, sys_read, sys_fsync};
    return io;
}

void ini_file::open(const std::string& path) {
    path_ = path;
    open_ = true;
    changes_.clear();
    loaded_ = false;
}

void ini_file::load() const {
    if (loaded_) return;
    loaded_ = true;
    state_ = read_file(path_, size_limit, text_, mode_, problem_);
}

// One pass over the text: the last line of the key in the section (the last occurrence wins,
// as a hand-edited file would expect) and where the section's last line ends.
ini_file::match ini_file::find(const std::string& section, const std::string& key) const {
    load();
    match m;
    const std::string_view text = text_;
    bool inside = section.empty(); // lines before the first header have no section
    for (std::size_t pos = 0; pos < text.size();) {
        const auto eol = std::min(text.find('\n', pos), text.size());
        const std::string_view t = trim(text.substr(pos, eol - pos));
        const std::size_t next = eol == text.size() ? eol : eol + 1;
        if (!t.empty() && t.front() == '[' && t.back() == ']') {
            inside = trim(t.substr(1, t.size() - 2)) == section;
        } else if (inside && !t.empty() && t.front() != ';' && t.front() != '#') {
            const auto eq = t.find('=');
            if (eq != std::string_view::npos && trim(t.substr(0, eq)) == key) {
                m.line_begin = pos;
                m.line_end = eol;
                m.value = unquote(trim(t.substr(eq + 1)));
            }
        }
        if (inside) m.section_end = next;
        pos = next;
    }
    return m;
}

double ini_file::read_real(const std::string& section, const std::string& key, double def) const {
    double out = 0;
    for (auto c = changes_.rbegin(); c != changes_.rend(); ++c)
        if (c->section == section && c->key == key) return parse_real(c->value, out) ? out : def;
    const match found = find(section, key);
    return found.found() && parse_real(found.value, out) ? out : def;
}

ini_state ini_file::state() const {
    load();
    return state_;
}

const std::string& ini_file::problem() const {
    load();
    return problem_;
}

std::string ini_file::format(double v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

void ini_file::write_real(const std::string& section, const std::string& key, double value) {
    changes_.push_back({section, key, format(value)});
}

void ini_file::apply(const change& c) {
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    const std::string line = c.key + "=\"" + c.value + "\"";
    const match m = find(c.section, c.key);
    if (m.found()) {
        std::size_t end = m.line_end;
        if (end > m.line_begin && text_[end - 1] == '\r') --end; // keeps a CRLF file's ends
        text_.replace(m.line_begin, end - m.line_begin, line);
    } else if (m.section_end != std::string::npos) {
        text_.insert(m.section_end, line + "\n"); // after the section's last line
    } else {
        text_ += "[" + c.section + "]\n" + line + "\n";
    }
}

ini_result ini_file::finish(std::string* why) {
    if (!open_) return ini_result::written;
    open_ = false;
    if (changes_.empty()) return ini_result::written;
    auto fail = [&](ini_result r, const std::string& reason) {
        changes_.clear();
        if (why) *why = reason;
        return r;
    };
    std::string target = path_, error;
    if (!follow_links(target, error))
        return fail(ini_result::failed, "cannot write " + path_ + " (" + error + ")");
    fd_closer dir{::open(parent_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0)
        return fail(ini_result::failed, "cannot write " + path_ + " (" + describe(errno) + ")");
    // The lock is on the folder the file is renamed in, so it outlives every rename of it.
    const auto give_up = std::chrono::steady_clock::now() + lock_wait;
    while (::flock(dir.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) break; // no locks on this file system: one copy is still safe
        if (std::chrono::steady_clock::now() >= give_up)
            return fail(ini_result::busy, path_ + " is being written by another copy of the game");
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    const ini_result r = write_locked(target, dir.fd, why);
    changes_.clear();
    return r;
}

ini_result ini_file::write_locked(const std::string& target, int dir_fd, std::string* why) {
    // Read again: another copy may have written its keys since this one last read.
    loaded_ = true;
    state_ = read_file(target, size_limit, text_, mode_, problem_);
    if (state_ == ini_state::unreadable || state_ == ini_state::truncated) {
        if (why) *why = "cannot read " + path_ + " (" + problem_ + ")";
        return ini_result::unreadable;
    }
    for (const change& c : changes_) apply(c);
    const bool existed = state_ == ini_state::ok;
    std::string tmp;
    int err = write_new(dir_fd, name_of(target), existed ? 0600 : 0666, existed ? &mode_ : nullptr,
                        text_, tmp);
    if (!err && ::renameat(dir_fd, tmp.c_str(), dir_fd, name_of(target).c_str()) != 0) {
        err = errno;
        ::unlinkat(dir_fd, tmp.c_str(), 0);
    }
    if (err) {
        if (why) *why = disk_is_full(err) ? "the disk is full (" + path_ + ")"
                                          : "cannot write " + path_ + " (" + describe(err) + ")";
        return disk_is_full(err) ? ini_result::disk_full : ini_result::failed;
    }
    // So the rename survives a power cut; a file system that cannot sync a folder has the file.
    io_calls().fsync(dir_fd);
    state_ = ini_state::ok;
    return ini_result::written;
}

int folder_write_error(const std::string& dir) {
    fd_closer d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd < 0) return errno;
    std::string name;
    const int err = write_new(d.fd, ".dojoclash-write-test", 0600, nullptr, "ok", name);
    if (!err) ::unlinkat(d.fd, name.c_str(), 0);
    return err;
}

} // namespace engine
