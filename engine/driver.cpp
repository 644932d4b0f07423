/*
 * Runs a line-based script against the world: commands step frames, queue input, change state and
 * write JSON snapshots. run reads the lines and hands each to run_line, which splits it into
 * words, checks them and acts; the first error ends the run with its line number. dump walks the
 * world and writes one line of JSON through json_line, which places the commas. The quit command
 * sets done_, which run tests before reading another line.
 */
#include "driver.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Any run of whitespace separates words, including the '\r' of a CRLF file; a blank line gives an
// empty vector.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// A whole value as an integer ("100000", never "1e+05"), any other as the shortest text that
// reads back the same; NaN and the infinities, which JSON cannot hold, as null.
void json_number(std::string& out, real v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) v = 0; // no "-0"
    char buf[400];     // the fixed form of the largest double has 309 digits
    // Without a format, to_chars picks the shorter of fixed and scientific form, so 0.0000001
    // becomes 1e-07, which is still valid JSON. Whole values are forced to the fixed form.
    const auto r = std::trunc(v) == v
                       ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed)
                       : std::to_chars(buf, buf + sizeof buf, v);
    // If the conversion failed the range is empty and nothing is appended.
    out.append(buf, r.ec == std::errc() ? r.ptr : buf);
}

// Bytes that are not UTF-8 become U+FFFD, so the line stays JSON whatever a name holds. Plain
// printable ASCII, nearly every name, needs no escaping and skips the library's set-up.
void json_string(std::string& out, const std::string& s) {
    // An empty string counts as plain and comes out as a pair of quotes.
    const bool plain = std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

bool valid_utf8(const std::string& s) {
    // The library's default error handling is strict: dump throws type_error on malformed UTF-8,
    // and that serves as the test here.
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Letters map to their upper-case code, so "a" and "A" both give 65. Anything else is read as a
// numeric code, so "5" means code 5 and not the character '5'. Returns -1 for an unknown key.
int key_code(const std::string& name) {
    if (name == "BACK") return key_back;
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    int code = 0;
    return parse_whole(name, code, 0, key_count - 1) ? code : -1;
}

// One line of JSON, written in order; commas go where they belong.
class json_line {
public:
    // The bracket is itself an item of its parent and may need a comma before it; its own first
    // child must not get one.
    json_line& begin(char bracket) {
        item();
        out_ += bracket;
        fresh_ = true;
        return *this;
    }
    // No comma goes before a closing bracket, but whatever follows it in the parent needs one,
    // hence fresh_ = false.
    json_line& end(char bracket) {
        out_ += bracket;
        fresh_ = false;
        return *this;
    }
    // Setting fresh_ again stops the value after the colon from getting a comma.
    json_line& key(const std::string& k) {
        item();
        json_string(out_, k);
        out_ += ':';
        fresh_ = true;
        return *this;
    }
    json_line& num(real v) {
        item();
        json_number(out_, v);
        return *this;
    }
    json_line& str(const std::string& v) {
        item();
        json_string(out_, v);
        return *this;
    }
    json_line& field(const std::string& k, real v) { return key(k).num(v); }
    json_line& field(const std::string& k, const std::string& v) { return key(k).str(v); }
    // Moves the text out, so call it once, after the last bracket is closed.
    std::string take() { return std::move(out_); }

private:
    // Called before each key, value and opening bracket. For {"a":1,"b":2}, '{' sets fresh_, so
    // "a" gets no comma; the colon sets it again for 1; writing 1 leaves it false, so "b" is
    // preceded by a comma.
    void item() {
        if (!fresh_) out_ += ',';
        fresh_ = false;
    }
    std::string out_;
    // One flag is enough without a stack of levels: once a bracket closes, its parent holds at
    // least that item, so the state to return to is known.
    bool fresh_ = true;
};

} // namespace

void driver::step(long n) {
    for (long k = 0; k < n; ++k) w_.run_frame();
}

// Returns a single line without a newline; run_line adds that. Members appear in the order of the
// calls below.
std::string driver::dump() {
    json_line j;
    j.begin('{').field("frame", static_cast<real>(w_.frame())).field("room", w_.room());
    j.field("room_name", w_.room_info().name);
    j.key("globals").begin('{');
    for (const auto& [name, value] : w_.globals()) j.field(name, value);
    j.end('}');
    j.key("instances").begin('[');
    for (const auto& p : w_.instances()) {
        const instance& i = *p;
        // Destroyed instances can still be in the world's list, so they are filtered out here.
        if (i.destroyed()) continue;
        // Null when the registry has no such sprite; sprite_name is then written as an empty
        // string.
        const sprite_info* s = w_.assets().sprite(i.sprite);
        j.begin('{').field("object", i.object_name()).field("object_index", i.object());
        j.field("id", i.id()).field("x", i.x).field("y", i.y).field("facing", i.facing);
        j.field("sprite", i.sprite).field("sprite_name", s ? s->name : std::string());
        j.field("frame", i.frame).field("frame_speed", i.frame_speed).field("vspeed", i.vspeed);
        j.field("gravity", i.gravity).field("alpha", i.alpha).field("depth", i.depth);
        const box b = i.bbox();
        j.key("bbox").begin('[').num(b.left).num(b.top).num(b.right).num(b.bottom).end(']');
        j.key("timers").begin('[');
        // Every timer that is not running shows as -1, whether it holds 0 or a negative number.
        // The set command stores them the same way.
        for (int t = 0; t < timer_count; ++t) j.num(i.timers[t] > 0 ? i.timers[t] : -1);
        j.end(']');
        j.key("vars").begin('{');
        for (const auto& [name, ptr] : i.vars()) j.field(name, *ptr);
        j.end('}').end('}');
    }
    j.end(']');
    j.key("sounds").begin('[');
    for (const sound_event& e : w_.take_sounds())
        j.begin('{').field("frame", static_cast<real>(e.frame)).field("sound", e.sound)
            .field("name", e.name).end('}');
    j.end(']');
    j.key("ads").begin('[');
    for (const ad_call& c : w_.ads().take_calls())
        j.begin('{').field("frame", static_cast<real>(c.frame)).field("call", c.call)
            .field("id", c.id).field("code", c.code).end('}');
    j.end(']').end('}');
    return j.take();
}

// Returns false with the reason in `error`. Arguments are checked before anything is queued or
// stepped, so a malformed press or step leaves the world as it was.
bool driver::run_line(const std::string& raw, std::string& error) {
    std::string line = raw;
    // A '#' cuts the line wherever it stands, so no argument, not even a file name, can contain
    // one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    const std::vector<std::string> a = split(line);
    // Blank and comment-only lines succeed without doing anything.
    if (a.empty()) return true;
    const std::string& cmd = a[0];
    // The counts include the command word: need(3, 4) means two or three arguments.
    auto need = [&](std::size_t lo, std::size_t hi) {
        if (a.size() < lo || a.size() > hi) {
            error = "wrong number of arguments for '" + cmd + "'";
            return false;
        }
        return true;
    };
    auto number = [&](const std::string& s, real& out) {
        if (!parse_real(s, out)) {
            error = "not a number: '" + s + "'";
            return false;
        }
        return true;
    };
    // The finger is optional and defaults to 0. The range matters because f goes on to index
    // finger_pos_.
    auto finger = [&](std::size_t at, int& f) {
        f = 0;
        if (a.size() <= at || parse_whole(a[at], f, 0, max_fingers - 1)) return true;
        error = "bad finger '" + a[at] + "' (0 to " + std::to_string(max_fingers - 1) + ")";
        return false;
    };

    if (cmd == "step") {
        if (!need(1, 2)) return false;
        long n = 1;
        if (a.size() == 2 && !parse_whole(a[1], n, 0L)) {
            error = "bad frame count '" + a[1] + "'";
            return false;
        }
        step(n);
    } else if (cmd == "press" || cmd == "move") {
        if (!need(3, 4)) return false;
        real x = 0, y = 0;
        int f = 0;
        if (!number(a[1], x) || !number(a[2], y) || !finger(3, f)) return false;
        input_event e;
        e.type = cmd == "press" ? input_event::kind::pointer_down : input_event::kind::pointer_move;
        e.finger = f;
        e.x = x;
        e.y = y;
        // Remembered because release takes no coordinates: the finger lifts where its last press
        // or move put it.
        finger_pos_[f] = {x, y};
        w_.input().queue(e);
    } else if (cmd == "release") {
        if (!need(1, 2)) return false;
        int f = 0;
        if (!finger(1, f)) return false;
        input_event e;
        e.type = input_event::kind::pointer_up;
        e.finger = f;
        e.x = finger_pos_[f].first;
        e.y = finger_pos_[f].second;
        w_.input().queue(e);
    } else if (cmd == "key") {
        if (!need(3, 3)) return false;
        if (a[1] != "down" && a[1] != "up") {
            error = "key needs 'down' or 'up', not '" + a[1] + "'";
            return false;
        }
        const int code = key_code(a[2]);
        if (code < 0) {
            error = "unknown key '" + a[2] + "'";
            return false;
        }
        input_event e;
        e.type = a[1] == "down" ? input_event::kind::key_down : input_event::kind::key_up;
        e.code = code;
        w_.input().queue(e);
    } else if (cmd == "reward") {
        if (!need(4, 4)) return false;
        real amount = 0;
        if (!number(a[3], amount)) return false;
        w_.queue_reward({a[1], a[2], amount});
    } else if (cmd == "goto") {
        if (!need(2, 2)) return false;
        int n = -1;
        // A number is tried first, then a room name. The test below covers both an unknown name
        // and a number without a room.
        if (!parse_whole(a[1], n)) n = w_.room_number(a[1]);
        if (n < 0 || !w_.room_by_number(n)) {
            error = "unknown room '" + a[1] + "'";
            return false;
        }
        w_.change_room_now(n);
    } else if (cmd == "set") {
        if (!need(3, 3)) return false;
        const std::string& target = a[1];
        // Without a dot the target is a global; otherwise the first dot separates the object, by
        // number or name, from the field.
        const auto dot = target.find('.');
        if (dot == std::string::npos) {
            // The name becomes a key of the dump, which must stay JSON.
            if (!valid_utf8(target)) {
                error = "the global name '" + target + "' is not UTF-8";
                return false;
            }
            real v = 0;
            if (!number(a[2], v)) return false;
            w_.global(target) = v;
            return true;
        }
        const std::string oname = target.substr(0, dot), field = target.substr(dot + 1);
        int onum = -1;
        if (!parse_whole(oname, onum)) onum = w_.object_number(oname);
        if (onum < 0 || !w_.object(onum)) {
            error = "unknown object '" + oname + "'";
            return false;
        }
        // Accepts exactly timer0 to timer5, so the digit can be used directly as an index further
        // down.
        const bool timer = field.size() == 6 && field.compare(0, 5, "timer") == 0 &&
                           field[5] >= '0' && field[5] <= '5';
        // These fields hold whole numbers and are read into n; the rest are read into v. Only one
        // of the two is meaningful after this.
        const bool whole = field == "sprite" || timer;
        real v = 0;
        int n = 0;
        if (!whole) {
            if (!number(a[2], v)) return false;
        } else if (!parse_whole(a[2], n)) {
            // Not a name (sprite names are not numbers): a fraction, or past what the field holds.
            if (field != "sprite" || parse_real(a[2], v)) {
                error = "value out of range for '" + field + "': '" + a[2] +
                        "' (whole numbers from -2147483648 to 2147483647)";
                return false;
            }
            n = w_.assets().sprite_number(a[2]);
            if (n < 0) {
                error = "unknown sprite '" + a[2] + "'";
                return false;
            }
        }
        const auto targets = w_.all(onum);
        // Reported as an error so that a script does not carry on after a set that changed
        // nothing.
        if (targets.empty()) {
            error = "no instance of '" + oname + "'";
            return false;
        }
        // Applies to every matching instance. Built-in fields are tried before find_var, so a
        // variable sharing one of their names cannot be reached from here. facing is reduced to a
        // sign, with 0 giving 1, and a timer of 0 or less is stored as -1, meaning stopped.
        for (instance* i : targets) {
            if (field == "x") i->x = v;
            else if (field == "y") i->y = v;
            else if (field == "facing") i->facing = v < 0 ? -1 : 1;
            else if (field == "sprite") i->sprite = n;
            else if (field == "frame") i->frame = v;
            else if (field == "frame_speed") i->frame_speed = v;
            else if (field == "vspeed") i->vspeed = v;
            else if (field == "gravity") i->gravity = v;
            else if (field == "alpha") i->alpha = v;
            else if (timer)
                i->timers[field[5] - '0'] = n > 0 ? n : -1;
            else if (real* p = i->find_var(field)) *p = v;
            else {
                error = "'" + oname + "' has no field '" + field + "'";
                return false;
            }
        }
    } else if (cmd == "dump") {
        if (!need(1, 2)) return false;
        // With a file name the line is appended, so repeated dumps collect there one per line.
        // Without one it goes to out_, and is dropped if no stream has been set.
        const std::string text = dump();
        if (a.size() == 2) {
            std::ofstream f(a[1], std::ios::app);
            // Flushing inside the test brings out a write error, such as a full disk, while this
            // command can still report it.
            if (!(f << text << "\n" << std::flush)) {
                error = "cannot write '" + a[1] + "'";
                return false;
            }
        } else if (out_ && !(*out_ << text << "\n")) {
            error = "cannot write the dump";
            return false;
        }
    } else if (cmd == "screenshot") {
        if (!need(2, 2)) return false;
        std::string why;
        if (!w_.gfx().save_screenshot(a[1], why)) {
            error = "screenshot failed: " + why;
            return false;
        }
    } else if (cmd == "quit") {
        if (!need(1, 1)) return false;
        // Only sets the flag; the loop in run stops before it reads another line.
        done_ = true;
    } else {
        error = "unknown command '" + cmd + "'";
        return false;
    }
    return true;
}

// Returns 0 on success and 1 after writing the reason to `err`.
int driver::run(std::istream& script, std::ostream& out, std::ostream& err) {
    // A stream that is already set takes precedence over `out`. The pointer is kept after run
    // returns, so `out` must outlive any later dump.
    if (!out_) out_ = &out;
    std::string line;
    int lineno = 0;
    while (!done_ && std::getline(script, line)) {
        ++lineno;
        std::string error;
        if (!run_line(line, error)) {
            err << "line " << lineno << ": " << error << "\n";
            return 1;
        }
    }
    // getline also stops at the normal end of the script; bad() singles out a real read error. The
    // line that could not be read is one past the last one counted.
    if (script.bad()) {
        err << "line " << lineno + 1 << ": cannot read the script\n";
        return 1;
    }
    // Output may still be buffered, so a failed write can first show up here.
    if (!out_->flush()) {
        err << "cannot write the dumps\n";
        return 1;
    }
    return 0;
}

} // namespace engine
