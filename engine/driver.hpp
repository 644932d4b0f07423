#pragma once
#include <cstdint>
#include <iosfwd>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "world.hpp"

namespace engine {

// The headless driver: runs a script of commands against a world (see the README for the
// commands). Tests use it directly; `dojoclash --headless --script FILE` runs it on the game.
class driver {
public:
    explicit driver(world& w) : w_(w) {}

    // Runs one script line. Returns false and sets error (without the line number) on an unknown
    // command or a bad argument. `quit` sets done().
    bool run_line(const std::string& line, std::string& error);
    // Runs a whole script; dumps go to out (unless the command names a file). Returns the exit
    // status: 0, or 1 after printing "line N: ..." to err.
    int run(std::istream& script, std::ostream& out, std::ostream& err);
    bool done() const { return done_; }

    void step(long n = 1);
    // One line of JSON: frame, room, globals, instances, sounds and ad calls since the last dump.
    std::string dump();

    // Where `dump` without a file writes; defaults to the stream given to run().
    void set_output(std::ostream* out) { out_ = out; }

private:
    world& w_;
    std::ostream* out_ = nullptr;
    bool done_ = false;
    std::array<std::pair<real, real>, max_fingers> finger_pos_{};
};

} // namespace engine
