#include "ini.hpp"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "types.hpp"

namespace engine {

namespace {
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
std::string unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}
// The last occurrence wins, as a hand-edited file would expect.
template <class Lines>
auto* last_of(Lines& lines, const std::string& section, const std::string& key) {
    decltype(&lines.front()) found = nullptr;
    for (auto& l : lines)
        if (l.section == section && l.key == key) found = &l;
    return found;
}
} // namespace

void ini_file::open(const std::string& path) {
    path_ = path;
    lines_.clear();
    open_ = true;
    dirty_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string text, section;
    while (std::getline(in, text)) {
        line l;
        l.text = text;
        const std::string t = trim(text);
        if (!t.empty() && t.front() == '[' && t.back() == ']') {
            section = trim(t.substr(1, t.size() - 2));
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            const auto eq = t.find('=');
            if (eq != std::string::npos) {
                l.key = trim(t.substr(0, eq));
                l.value = unquote(trim(t.substr(eq + 1)));
            }
        }
        l.section = section;
        lines_.push_back(std::move(l));
    }
}

double ini_file::read_real(const std::string& section, const std::string& key, double def) const {
    const auto* found = last_of(lines_, section, key);
    if (!found) return def;
    double out = 0;
    return parse_real(found->value, out) ? out : def;
}

std::string ini_file::format(double v) {
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    return std::string(buf, ptr);
}

void ini_file::write_real(const std::string& section, const std::string& key, double value) {
    const std::string v = format(value), text = key + "=\"" + v + "\"";
    dirty_ = true;
    if (auto* found = last_of(lines_, section, key)) {
        found->value = v;
        found->text = text;
        return;
    }
    // Append after the section's last line, creating the section when missing.
    std::size_t insert_at = lines_.size();
    bool have_section = false;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].section == section) {
            have_section = true;
            insert_at = i + 1;
        }
    line l{text, section, key, v};
    if (!have_section) {
        lines_.push_back({"[" + section + "]", section, {}, {}});
        lines_.push_back(std::move(l));
    } else {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(l));
    }
}

bool ini_file::close(std::string* error) {
    if (!open_) return true;
    open_ = false;
    if (!dirty_) return true;
    dirty_ = false;
    const std::string tmp = path_ + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + tmp;
        return false;
    }
    std::string out;
    for (const auto& l : lines_) out += l.text + "\n";
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        std::remove(tmp.c_str());
        if (error) *error = "cannot write " + path_;
        return false;
    }
    return true;
}

} // namespace engine
