// Broken manifests and asset folders stop the game at start, naming what is wrong: each case is
// the real asset folder with one fault put in.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "engine/world.hpp"
#include "game/game.hpp"
#include "support/temp_dir.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;

namespace {

using test::slurp;

// Removing the old entry first matters because asset files in the folder are symbolic links:
// opening a link for writing would truncate and overwrite the real asset it points to. After the
// removal, the stream creates a new regular file.
void spit(const fs::path& p, const std::string& text) {
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder that links every generated asset and holds its own copy of the manifest.
class asset_folder {
public:
    // `manifest.txt` is neither linked nor created here; its text is only read into `manifest`. A
    // test therefore edits the string first and calls write_manifest() afterwards, or the folder
    // has no manifest at load time.
    asset_folder() : dir(tmp.path()) {
        for (const auto& e : fs::directory_iterator(DOJO_ASSET_DIR))
            if (e.path().filename() != "manifest.txt")
                fs::create_symlink(e.path(), dir / e.path().filename());
        manifest = slurp(fs::path(DOJO_ASSET_DIR) / "manifest.txt");
    }
    void write_manifest() const { spit(dir / "manifest.txt", manifest); }
    // Replaces the first match of `line`, a regex anchored at the start of a line.
    void edit(const std::string& line, const std::string& by) {
        // With `multiline`, `^` matches at the start of every line, and since `.` does not match a
        // newline, a trailing `.*` stops at the end of its line. Replacing an entry by "# gone"
        // thus keeps the line count, so later entries keep their line numbers.
        const std::regex re("^" + line, std::regex::multiline);
        // A pattern that matches nothing would leave the manifest intact and the case without its
        // fault, so it is a failure here. ASSERT_TRUE returns from the function, which is why
        // edit() must return void.
        ASSERT_TRUE(std::regex_search(manifest, re)) << line;
        // `by` is a format string, in which `$` is special.
        manifest = std::regex_replace(manifest, re, by, std::regex_constants::format_first_only);
    }
    // The line number of the first line starting with `prefix`.
    int line_of(const std::string& prefix) const {
        std::istringstream in(manifest);
        std::string l;
        // Counting starts at 1, and rfind with position 0 tests only the start of the line. An
        // empty prefix matches the first line, giving 1 unless the manifest is empty.
        for (int n = 1; std::getline(in, l); ++n)
            if (l.rfind(prefix, 0) == 0) return n;
        return -1;
    }
    // Rewrites an asset file (a real copy in place of the link).
    void corrupt(const std::string& file, const std::function<void(std::string&)>& f) const {
        // The read follows the link to the real asset; `f` then changes the bytes in memory, and
        // spit() swaps the link for the changed copy.
        std::string data = slurp(dir / file);
        f(data);
        spit(dir / file, data);
    }

    // Must stay declared before `dir`, which the constructor initialises from tmp.path(); members
    // are initialised in declaration order.
    test::temp_dir tmp;
    fs::path dir;
    std::string manifest;
};

// Returns the message of the asset_error that stopped the load, or "(loaded)" when nothing was
// thrown. Each call builds its own world, so no case sees assets from another. An exception of
// another type is not caught and fails the calling test.
std::string load_error(const fs::path& dir) {
    engine::world w;
    game::install(w);
    try {
        game::load_assets(w, dir.string());
    } catch (const engine::asset_error& e) {
        return e.what();
    }
    return "(loaded)";
}

struct broken_case {
    const char* name;
    // Runs before the manifest is written, so it may change the manifest text, the files in the
    // folder, or both.
    std::function<void(asset_folder&)> spoil;
    // What the message must hold; "LINE" stands for manifest.txt:<line of `line_prefix`>.
    std::string expect;
    // Looked up in the manifest after the fault is put in, so it must match the edited text:
    // "sprite -5 ", not "sprite 5 ". Left empty when `expect` holds no "LINE".
    std::string line_prefix;
};

// Faults that are one edit of the manifest (see asset_folder::edit).
std::function<void(asset_folder&)> edit(const std::string& line, const std::string& by) {
    // Captures by copy because the returned function outlives the strings passed in.
    return [=](asset_folder& a) { a.edit(line, by); };
}
// A fault that is one rewritten asset file (see asset_folder::corrupt).
std::function<void(asset_folder&)> corrupt(const std::string& file,
                                           std::function<void(std::string&)> f) {
    return [=](asset_folder& a) { a.corrupt(file, f); };
}

std::vector<broken_case> broken_cases() {
    return {
        {"sprite left out", edit("sprite 5 spr_pause .*", "# gone"),
         "sprite spr_pause (number 5) is missing", ""},
        {"sound left out", edit("sound 1 sfx_hit_light .*", "# gone"),
         "sound sfx_hit_light (number 1) is missing", ""},
        {"background left out", edit("background 19 bg_arena .*", "# gone"),
         "background bg_arena (number 19) is missing", ""},
        {"font left out", edit("font 2 ft_title .*", "# gone"), "LINE: no such font", "glyph 2 "},
        {"name changed", edit("sprite 5 spr_pause ", "sprite 5 spr_paws "),
         "number 5 to spr_paws, the game's spr_pause", ""},
        {"empty manifest", [](asset_folder& a) { a.manifest = "# nothing here\n\n"; },
         "lists no assets", ""},
        {"negative number", edit("sprite 5 ", "sprite -5 "), "LINE: sprite number out of range",
         "sprite -5 "},
        {"huge number", edit("sprite 5 ", "sprite 2000000000 "), "LINE: sprite number out of range",
         "sprite 2000000000 "},
        {"duplicate number", edit("sprite 4 spr_joystick_knob ", "sprite 3 spr_joystick_knob "),
         "LINE: sprite number 3 already used at line 6", "sprite 3 spr_joystick_knob "},
        {"duplicate name", edit("sound 3 sfx_click ", "sound 3 sfx_jump "),
         "LINE: sound name sfx_jump already used", "sound 3 sfx_jump "},
        {"frame count past int",
         edit("sprite 6 spr_portraits spr_portraits.png 6 120 120",
              "sprite 6 spr_portraits spr_portraits.png 2000000 2000000 120"),
         "LINE: image size out of range", "sprite 6 "},
        {"strip wider than any image",
         edit("sprite 6 spr_portraits spr_portraits.png 6 120 120",
              "sprite 6 spr_portraits spr_portraits.png 6 30000 30000"),
         "LINE: image size out of range", "sprite 6 "},
        {"background too large",
         edit("background 0 bg_menu bg_menu.png 1280 720",
              "background 0 bg_menu bg_menu.png 70000 70000"),
         "LINE: image size out of range", "background 0 "},
        {"collision box far outside",
         edit("sprite 5 spr_pause spr_pause.png 1 72 72 0 0 0 0 71 71",
              "sprite 5 spr_pause spr_pause.png 1 72 72 0 0 0 0 2147483647 71"),
         "LINE: origin or collision box out of range", "sprite 5 "},
        {"too few frames",
         edit("sprite 6 spr_portraits spr_portraits.png 6 ",
              "sprite 6 spr_portraits spr_portraits.png 5 "),
         "sprite spr_portraits has 5 frames", ""},
        {"image smaller than its strip",
         edit("sprite 5 spr_pause spr_pause.png 1 72 ", "sprite 5 spr_pause spr_pause.png 1 73 "),
         "spr_pause.png is 72x72, smaller than the manifest's 73x72", ""},
        {"manifest is a directory",
         [](asset_folder& a) {
             // The empty string tells the test to skip write_manifest(). Otherwise spit() would
             // remove the empty directory made below and put a file in its place.
             a.manifest.clear();
             fs::create_directory(a.dir / "manifest.txt");
         },
         "manifest.txt is a directory", ""},
        {"image damaged inside",
         corrupt("bg_arena.png", [](std::string& d) { d[d.size() / 2] ^= 0x55; }), "corrupt image",
         ""},
        {"image cut short",
         corrupt("spr_pause.png", [](std::string& d) { d.resize(d.size() / 2); }), "corrupt image",
         ""},
        {"sound cut short",
         corrupt("sfx_hit_light.wav", [](std::string& d) { d.resize(d.size() - 101); }),
         "corrupt sound", ""},
        {"sound with a damaged format",
         corrupt("sfx_jump.wav", [](std::string& d) { d.replace(12, 8, "junk\xff\xff\xff\x7f"); }),
         "corrupt sound", ""},
        {"sound file missing", [](asset_folder& a) { fs::remove(a.dir / "sfx_click.wav"); },
         "missing sound", ""},
    };
}

// Call this after the fault is put in, since the line number comes from the edited manifest. If
// line_of() gives 7, "LINE: image size out of range" becomes "manifest.txt:7: image size out of
// range". Text without "LINE" is returned unchanged.
std::string expected(const broken_case& k, const asset_folder& a) {
    std::string e = k.expect;
    if (auto at = e.find("LINE"); at != std::string::npos)
        e.replace(at, 4, "manifest.txt:" + std::to_string(a.line_of(k.line_prefix)));
    return e;
}

// The control for the cases below: linked assets with an unedited manifest must load, which shows
// that an error there comes from the fault and not from the way the folder is built.
TEST(asset_check, the_real_assets_pass) {
    asset_folder a;
    a.write_manifest();
    EXPECT_EQ(load_error(a.dir), "(loaded)");
}

TEST(asset_check, each_fault_stops_the_load_naming_it) {
    for (const broken_case& k : broken_cases()) {
        SCOPED_TRACE(k.name);
        // A new folder for each case keeps faults from adding up.
        asset_folder a;
        k.spoil(a);
        if (!a.manifest.empty()) a.write_manifest();
        // Guards the table itself: a non-empty prefix must be found, or the expected text would
        // hold line -1. With an empty prefix the comparison is with 0, which line_of() never
        // returns, so the check passes.
        EXPECT_NE(a.line_of(k.line_prefix), k.line_prefix.empty() ? 0 : -1);
        const std::string msg = load_error(a.dir);
        // Looks for a substring, so the message may carry more text around the expected part.
        EXPECT_NE(msg.find(expected(k, a)), std::string::npos) << msg;
    }
}

// The program itself: exit status 1 and the message on standard error, headless.
TEST(asset_check, the_program_exits_1_naming_the_fault) {
    for (const broken_case& k : broken_cases()) {
        const std::string name = k.name;
        // Cases are picked by their exact name, so renaming one in the table drops it from this
        // test without a failure. The three cover a missing entry, a bad manifest line and a
        // damaged file.
        if (name != "sprite left out" && name != "huge number" && name != "sound cut short")
            continue;
        SCOPED_TRACE(k.name);
        asset_folder a;
        k.spoil(a);
        // Written without a check for an empty manifest, which holds because none of the three
        // chosen cases clears it.
        a.write_manifest();
        const fs::path err = a.dir / "stderr.txt";
        // The command goes through a shell: the single quotes keep a path with spaces in one
        // piece, and `2>` sends standard error to the file read below.
        const std::string cmd = std::string(DOJO_BINARY) + " --headless --frames 1 --assets '" +
                                a.dir.string() + "' --save-dir '" + (a.dir / "save").string() +
                                "' 2> '" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status, and WEXITSTATUS has meaning only after a normal exit.
        // A program killed by a signal fails here, or at the next check if the shell reports it as
        // a status above 128.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // std::system has waited for the command to end, so the file is complete by now.
        const std::string msg = slurp(err);
        EXPECT_NE(msg.find(expected(k, a)), std::string::npos) << msg;
    }
}

} // namespace
