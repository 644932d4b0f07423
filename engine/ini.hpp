#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

// INI storage as the game uses it: open, read and write reals, close. Closing writes the file
// only when something changed, by writing a temporary file, flushing it and renaming it over the
// old one, so a crash mid-write never leaves a torn file. Lines it does not understand are kept.
class ini_file {
public:
    // Reads the file if it exists; a missing or unreadable file is empty.
    void open(const std::string& path);
    // Missing file, section or key, or a value that is not a number: the default.
    double read_real(const std::string& section, const std::string& key, double def) const;
    void write_real(const std::string& section, const std::string& key, double value);
    // Returns false (with a reason) when the file could not be written; nothing is lost on disk.
    bool close(std::string* error = nullptr);
    bool is_open() const { return open_; }

    // Formats a real the way the file stores it.
    static std::string format(double v);

private:
    struct line {
        std::string text;    // raw text for lines kept as they are
        std::string section; // section this line belongs to
        std::string key;     // non-empty for key=value lines
        std::string value;
    };
    std::string path_;
    std::vector<line> lines_;
    bool open_ = false;
    bool dirty_ = false;
};

} // namespace engine
