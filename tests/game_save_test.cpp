// The save file under hostile conditions: folders holding something other than a good file,
// a failing disk, several copies of the game at once, and a copy killed while it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/driver.hpp"
#include "engine/ini.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "game/shell/save.hpp"
#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

using test::temp_dir;
std::string operator/(const temp_dir& d, const std::string& name) { return d.str() + "/" + name; }

using test::slurp;
void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What a folder holds: "name" for a file, "name/" for a folder, "name|" for a named pipe and
// "name -> target" for a link; sorted, with the contents of folders.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string name = e.path().lexically_relative(dir).string();
        if (e.is_symlink()) name += " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) name += "/";
        else if (e.is_fifo()) name += "|";
        out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

unsigned mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

const std::string saved_text = "[save]\nscoins=\"250\"\nstavirelkicks=\"2\"\nsmission1=\"3\"\n"
                               "[other]\nkeep=me\n";
// The same after the game has earned 10 coins and bought fighter 1's third level.
const std::string written_text = "[save]\nscoins=\"260\"\nstavirelkicks=\"3\"\nsmission1=\"3\"\n"
                                 "[other]\nkeep=me\n";

// The game in this process, started on a save folder the way the program starts it.
struct game_on {
    engine::world w;
    std::unique_ptr<engine::driver> drv;
    explicit game_on(const std::string& dir) {
        game::install(w);
        w.assets().load_manifest(DOJO_ASSET_DIR);
        w.set_save_dir(dir);
        if (const std::string why = game::prepare_save_dir(dir); !why.empty()) w.warn(why);
        w.rng().set_fixed_seed(1);
        w.start();
        drv = std::make_unique<engine::driver>(w);
    }
    void run(const std::string& lines) {
        std::istringstream in(lines);
        std::string line, error;
        while (std::getline(in, line))
            ASSERT_TRUE(drv->run_line(line, error)) << line << ": " << error;
    }
    std::vector<std::string> save_warnings() const {
        std::vector<std::string> out;
        for (const auto& m : w.warnings())
            if (m.find("saved") != std::string::npos) out.push_back(m);
        return out;
    }
};

// --- hostile save folders ---

struct hostile_folder {
    const char* name;
    // Makes the folder; returns why that cannot be done here, or nothing.
    std::function<std::string(const temp_dir&)> make;
    double coins, level;            // what the game starts with
    std::vector<std::string> after; // what the folder holds afterwards; {pid}: this process
    std::map<std::string, std::string> texts; // files in it and what they hold afterwards
    unsigned mode;                  // save.ini's permission bits afterwards, or 0
    int warnings;                   // how many warnings about saving, each naming...
    const char* warning;            // ...this
};

void PrintTo(const hostile_folder& row, std::ostream* out) { *out << row.name; }

std::string saved_file(const temp_dir& d) {
    put(d / "save.ini", saved_text);
    return {};
}

ssize_t fail_read(int, void*, std::size_t) {
    errno = EIO;
    return -1;
}
ssize_t fail_write(int, const void*, std::size_t) {
    errno = ENOSPC;
    return -1;
}

// Past 1 MB of junk, with one more "scoins" cut in two by the limit: only the whole lines
// before the cut count, so the first balance stands.
std::string oversized_text() {
    std::string text = saved_text + "[junk]\n";
    while (text.size() < engine::ini_file::size_limit - 5) text += "junk_line=filler\n";
    text.resize(engine::ini_file::size_limit - 5);
    text += "\n[save]\nscoins=\"999999\"\n";
    for (int k = 0; k < 1000; ++k) text += "junk_line=filler\n";
    return text;
}

const hostile_folder hostile_folders[] = {
    {"unreadable_for_want_of_permission",
     [](const temp_dir& d) -> std::string {
         saved_file(d);
         ::chmod((d / "save.ini").c_str(), 0);
         if (const int fd = ::open((d / "save.ini").c_str(), O_RDONLY); fd >= 0) {
             ::close(fd);
             return "permission bits do not stop this user's reads (root)";
         }
         return {};
     },
     0, 0, {"save.ini"}, {{"save.ini", saved_text}}, 0, 1, "cannot be read (Permission denied)"},
    {"unreadable_for_an_io_error",
     [](const temp_dir& d) {
         engine::io_calls().read = fail_read;
         return saved_file(d);
     },
     0, 0, {"save.ini"}, {{"save.ini", saved_text}}, 0644, 1,
     "cannot be read (Input/output error)"},
    {"a_named_pipe",
     [](const temp_dir& d) -> std::string {
         ::mkfifo((d / "save.ini").c_str(), 0644);
         return {};
     },
     0, 0, {"save.ini|"}, {}, 0, 1, "cannot be read (it is a named pipe)"},
    {"a_link_to_a_device",
     [](const temp_dir& d) -> std::string {
         fs::create_symlink("/dev/zero", d / "save.ini");
         return {};
     },
     0, 0, {"save.ini -> /dev/zero"}, {}, 0, 1, "cannot be read (it is a device)"},
    {"a_folder",
     [](const temp_dir& d) -> std::string {
         fs::create_directory(d / "save.ini");
         return {};
     },
     0, 0, {"save.ini/"}, {}, 0, 1, "cannot be read (it is a folder)"},
    {"larger_than_the_limit",
     [](const temp_dir& d) -> std::string {
         put(d / "save.ini", oversized_text());
         return {};
     },
     250, 2, {"save.ini"}, {{"save.ini", oversized_text()}}, 0644, 1, "first 1 MB"},
    {"a_planted_temporary_link",
     [](const temp_dir& d) -> std::string {
         put(d / "victim", "untouched\n");
         fs::create_symlink("victim", d / "save.ini.tmp");
         // and at the names this process would pick first
         for (int n = 0; n < 3; ++n)
             fs::create_symlink("victim", d / ("save.ini." + std::to_string(::getpid()) + "-" +
                                               std::to_string(n) + ".tmp"));
         return saved_file(d);
     },
     250, 2,
     {"save.ini", "save.ini.tmp -> victim", "save.ini.{pid}-0.tmp -> victim",
      "save.ini.{pid}-1.tmp -> victim", "save.ini.{pid}-2.tmp -> victim", "victim"},
     {{"save.ini", written_text}, {"victim", "untouched\n"}}, 0644, 0, ""},
    {"a_linked_save_file",
     [](const temp_dir& d) -> std::string {
         fs::create_directory(d / "real");
         put(d / "real/target.ini", saved_text);
         fs::create_symlink("real/target.ini", d / "save.ini");
         return {};
     },
     250, 2, {"real/", "real/target.ini", "save.ini -> real/target.ini"},
     {{"real/target.ini", written_text}}, 0644, 0, ""},
    {"a_file_only_its_owner_may_read",
     [](const temp_dir& d) {
         saved_file(d);
         ::chmod((d / "save.ini").c_str(), 0600);
         return std::string();
     },
     250, 2, {"save.ini"}, {{"save.ini", written_text}}, 0600, 0, ""},
    {"a_full_disk",
     [](const temp_dir& d) {
         saved_file(d);
         engine::io_calls().write = fail_write;
         return std::string();
     },
     // the folder check at start and the write each say so
     250, 2, {"save.ini"}, {{"save.ini", saved_text}}, 0644, 2, "is full"},
};

struct save_folder_test : ::testing::TestWithParam<hostile_folder> {
    engine::file_io calls = engine::io_calls();
    void SetUp() override {
        ::umask(022);
        ::alarm(60); // a start-up that blocks fails rather than holding up the run
    }
    void TearDown() override {
        ::alarm(0);
        engine::io_calls() = calls;
    }
};

TEST_P(save_folder_test, starts_plays_and_keeps_what_the_folder_holds) {
    const hostile_folder& row = GetParam();
    temp_dir d;
    if (const std::string cannot = row.make(d); !cannot.empty()) GTEST_SKIP() << cannot;
    game_on g(d.str());
    EXPECT_EQ(g.w.global("coins"), row.coins);
    EXPECT_EQ(g.w.global("tavirel_kicks"), row.level);
    g.run("goto rm_store\nstep\nreward rewarded coins 10\nstep 3");
    game::write_key(g.w, "stavirelkicks", row.level + 1); // as the shop does
    g.run("step 40");
    EXPECT_EQ(g.w.global("coins"), row.coins + 10) << "the game plays on";
    engine::io_calls() = calls;
    if (row.mode) {
        EXPECT_EQ(mode_of(d / "save.ini"), row.mode);
    } else if (fs::is_regular_file(d / "save.ini")) {
        ::chmod((d / "save.ini").c_str(), 0644); // so the test can read it
    }

    std::vector<std::string> expected;
    for (std::string name : row.after) {
        if (auto at = name.find("{pid}"); at != std::string::npos)
            name.replace(at, 5, std::to_string(::getpid()));
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(d.str()), expected);
    for (const auto& [file, text] : row.texts) {
        EXPECT_EQ(slurp(d / file), text) << file;
    }
    const auto warnings = g.save_warnings();
    EXPECT_EQ(warnings.size(), static_cast<std::size_t>(row.warnings))
        << ::testing::PrintToString(warnings);
    for (const auto& m : warnings) EXPECT_NE(m.find(row.warning), std::string::npos) << m;
}

INSTANTIATE_TEST_SUITE_P(hostile, save_folder_test, ::testing::ValuesIn(hostile_folders),
                         [](const auto& info) { return std::string(info.param.name); });



// --- another copy of the game writing ---

// Holds the lock that a copy of the game takes on the save folder while it writes.
struct other_copy_writing {
    int fd;
    explicit other_copy_writing(const std::string& dir)
        : fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    }
    ~other_copy_writing() { ::close(fd); }
};

TEST(save_lock_test, a_write_that_finds_another_copy_writing_goes_out_later_and_loses_nothing) {
    temp_dir d;
    put(d / "save.ini", saved_text);
    game_on g(d.str());
    {
        other_copy_writing other(d.str());
        g.run("goto rm_store\nstep\nreward rewarded coins 10\nstep 3");
        EXPECT_EQ(g.w.global("savecoins"), 0) << "the balance is not written yet";
        EXPECT_FALSE(game::write_key(g.w, "stavirelkicks", 3));
        EXPECT_EQ(slurp(d / "save.ini"), saved_text);
        EXPECT_EQ(game::read_key(g.w, "stavirelkicks"), 3) << "the game sees its own writes";
        // a restart reads back what this copy has not written yet
        g.w.restart();
        g.run("step 2");
        EXPECT_EQ(g.w.global("coins"), 260);
        EXPECT_EQ(g.w.global("tavirel_kicks"), 3);
        EXPECT_EQ(slurp(d / "save.ini"), saved_text);
    }
    g.run("step");
    EXPECT_EQ(slurp(d / "save.ini"), written_text);
    EXPECT_EQ(g.w.global("savecoins"), 260);
    {
        // with the balance unchanged, a purchase that could not be written still goes out
        other_copy_writing other(d.str());
        EXPECT_FALSE(game::write_key(g.w, "sruvokicks", 4));
        g.run("step 3");
    }
    g.run("step");
    EXPECT_EQ(game::read_key(g.w, "sruvokicks"), 4);
    engine::ini_file f;
    f.open(d / "save.ini");
    EXPECT_EQ(f.read_real("save", "sruvokicks", 0), 4);
    EXPECT_TRUE(g.save_warnings().empty()) << "another copy writing is no fault";
}

// --- syncing ---

// What each sync found: a folder or a file, and what save.ini held at that moment.
std::vector<std::pair<bool, std::string>> syncs;
std::string synced_save;
int record_sync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    syncs.emplace_back(S_ISDIR(st.st_mode), slurp(synced_save));
    return ::fsync(fd);
}

TEST(save_sync_test, the_new_file_is_synced_before_its_rename_and_the_folder_after_it) {
    temp_dir d;
    put(d / "save.ini", saved_text);
    game_on g(d.str());
    const engine::file_io calls = engine::io_calls();
    synced_save = d / "save.ini";
    syncs.clear();
    engine::io_calls().fsync = record_sync;
    const bool written = game::write_key(g.w, "smission1", 2);
    engine::io_calls() = calls;
    ASSERT_TRUE(written);
    const std::string after = slurp(d / "save.ini");
    ASSERT_NE(after, saved_text);
    const std::vector<std::pair<bool, std::string>> expected = {{false, saved_text},
                                                                {true, after}};
    EXPECT_EQ(syncs, expected);
}

// --- the game program itself ---

// A run of the game program on a save folder, its output going to a file.
struct game_run {
    pid_t pid = -1;
    // as_user: a user id to run as (when root), or -1.
    game_run(const std::string& save_dir, const std::string& script, const std::string& out,
             int as_user = -1) {
        const std::vector<std::string> args = {DOJO_BINARY, "--headless", "--script", script,
                                               "--save-dir", save_dir};
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            if (as_user >= 0 && (::setgid(as_user) != 0 || ::setuid(as_user) != 0)) ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    bool running() const { return ::waitpid(pid, nullptr, WNOHANG) == 0; }
    int wait() {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

std::string script_file(const temp_dir& d, const std::string& name, const std::string& text) {
    put(d / name, text);
    return d / name;
}

// A script that earns a coin on every frame.
std::string earning_script(int frames) {
    std::string s = "goto rm_store\nstep 2\n";
    for (int i = 0; i < frames; ++i) s += "reward rewarded coins 1\nstep\n";
    return s + "quit\n";
}

const std::string seeded_text =
    "[save]\nsmission2=\"2\"\nscoins=\"0\"\n[other]\nkeep=me\n; the end\n";

// Why a save file read while copies of the game write it is not one that a copy wrote whole.
std::string torn(const std::string& text) {
    const std::string tail = "\n[other]\nkeep=me\n; the end\n";
    if (text.rfind("[save]\n", 0) != 0) return "does not start with its section";
    if (text.size() < tail.size() || text.compare(text.size() - tail.size(), tail.size(), tail))
        return "does not end with the last line";
    if (text.find("\nsmission2=\"2\"\n") == std::string::npos) return "lost smission2";
    static const std::regex line(R"([a-z0-9]+="[0-9.e+-]+")");
    std::istringstream in(text.substr(7, text.size() - 7 - tail.size()));
    std::map<std::string, int> seen;
    for (std::string l; std::getline(in, l);) {
        if (!std::regex_match(l, line)) return "a broken line: " + l;
        if (++seen[l.substr(0, l.find('='))] > 1) return "a key twice: " + l;
    }
    return seen.count("scoins") ? "" : "lost scoins";
}

// A key's value in a file's text in section "save"; 0 when it is not there.
double value_in(const std::string& text, const std::string& key) {
    const std::string head = "\n" + key + "=\"";
    const auto at = text.find(head);
    return at == std::string::npos ? 0 : std::atof(text.c_str() + at + head.size());
}

TEST(save_copies_test, three_copies_saving_every_frame_never_tear_the_file_or_lose_a_key) {
    temp_dir save, work;
    put(save / "save.ini", seeded_text);
    const std::string keys[] = {"stavirelkicks", "sorlemkokicks", "spelvanekicks"};
    std::vector<game_run> copies;
    for (int k = 0; k < 3; ++k) {
        // Each copy buys its own fighter's levels (and, at the top, writes the level again on
        // every tap) while the balance changes on every frame.
        std::string s = "goto rm_upgrades\nstep 2\npress 640 60\nstep\nrelease\nstep\n";
        const std::string button = std::to_string(205 + 435 * k) + " 556";
        for (int i = 0; i < 400; ++i)
            s += "set coins " + std::to_string(100000 + i) + "\npress " + button +
                 "\nstep\nrelease\nstep\n";
        const std::string n = std::to_string(k);
        copies.emplace_back(save.str(), script_file(work, "copy" + n + ".txt", s + "quit\n"),
                            work / ("out" + n + ".txt"));
    }
    std::map<std::string, double> highest;
    int reads = 0;
    std::string problem;
    auto still_running = [&] {
        return std::any_of(copies.begin(), copies.end(), [](const game_run& c) {
            return c.running();
        });
    };
    while (problem.empty() && still_running()) {
        const std::string text = slurp(save / "save.ini");
        ++reads;
        problem = torn(text);
        for (const auto& key : keys) {
            const double v = value_in(text, key);
            if (v < highest[key]) problem = key + " went back from " + std::to_string(highest[key]);
            highest[key] = std::max(highest[key], v);
        }
        if (!problem.empty()) problem += " in read " + std::to_string(reads) + ":\n" + text;
    }
    for (auto& c : copies) EXPECT_EQ(c.wait(), 0);
    EXPECT_EQ(problem, "");
    EXPECT_GT(reads, 10);
    const std::string last = slurp(save / "save.ini");
    EXPECT_EQ(torn(last), "") << last;
    for (const auto& key : keys) EXPECT_EQ(value_in(last, key), 5) << key << " in\n" << last;
    EXPECT_EQ(listing(save.str()), std::vector<std::string>{"save.ini"});
}

TEST(save_kill_test, a_copy_killed_while_it_saves_leaves_the_old_file_or_the_new_one_whole) {
    temp_dir save, work;
    put(save / "save.ini", seeded_text);
    const std::string script = script_file(work, "earn.txt", earning_script(100000));
    std::mt19937 rng(11);
    double coins = 0;
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        game_run g(save.str(), script, work / "out.txt");
        // Kill it at some moment of its saving: once the balance has moved on, a little later.
        const std::string before = slurp(save / "save.ini");
        for (int k = 0; k < 2000 && slurp(save / "save.ini") == before && g.running(); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(g.pid, SIGKILL);
        EXPECT_EQ(g.wait(), 128 + SIGKILL);
        const std::string text = slurp(save / "save.ini");
        ASSERT_EQ(torn(text), "") << text;
        const double now = value_in(text, "scoins");
        EXPECT_GT(now, coins) << "each run starts from the balance saved and adds to it";
        coins = now;
    }
}

// Permission bits stop only a user other than root, so as root the game runs as nobody.
TEST(save_kill_test, a_save_file_the_player_cannot_read_is_never_replaced) {
    temp_dir save, work;
    put(save / "save.ini", saved_text);
    const bool root = ::geteuid() == 0;
    const int nobody = 65534;
    if (root) {
        ::chmod(save.str().c_str(), 0777); // the folder can be written by the player...
        ::chmod(work.str().c_str(), 0777);
        ::chmod((save / "save.ini").c_str(), 0600); // ...and the file is root's
    } else {
        ::chmod((save / "save.ini").c_str(), 0);
    }
    game_run g(save.str(), script_file(work, "earn.txt", earning_script(5)), work / "out.txt",
               root ? nobody : -1);
    EXPECT_EQ(g.wait(), 0) << slurp(work / "out.txt");
    ::chmod((save / "save.ini").c_str(), 0644);
    EXPECT_EQ(slurp(save / "save.ini"), saved_text);
    EXPECT_EQ(listing(save.str()), std::vector<std::string>{"save.ini"});
    const std::string out = slurp(work / "out.txt");
    EXPECT_NE(out.find("save.ini cannot be read (Permission denied), so the game starts from 0"),
              std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one warning:\n" << out;
}

// A real full disk: a small memory file system mounted where only this test sees it. Where
// that cannot be done the row is skipped; the failing-disk row of the table stands in for it.
TEST(save_kill_test, a_full_disk_leaves_nothing_behind_and_says_it_is_full) {
    temp_dir save, work;
    const std::string script = script_file(work, "earn.txt", earning_script(5));
    const std::string shell =
        "mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 0; echo mounted; "
        "printf '[save]\\nscoins=\"250\"\\n' > \"$1/save.ini\"; "
        "head -c 1048576 /dev/zero > \"$1/filler\" 2>/dev/null; "
        "\"$2\" --headless --script \"$3\" --save-dir \"$1\" >\"$4\" 2>&1; echo \"exit $?\"; "
        "ls -A \"$1\"; cat \"$1/save.ini\"";
    const std::string command = "unshare --map-root-user --mount sh -c '" +
                                std::regex_replace(shell, std::regex("'"), "'\\''") + "' sh " +
                                save.str() + " " + DOJO_BINARY + " " + script + " " +
                                (work / "out.txt") + " 2>/dev/null";
    std::string seen;
    if (std::FILE* p = ::popen(command.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) seen += buf;
        ::pclose(p);
    }
    if (seen.rfind("mounted\n", 0) != 0) GTEST_SKIP() << "no small file system can be made here";
    EXPECT_EQ(seen, "mounted\nexit 0\nfiller\nsave.ini\n[save]\nscoins=\"250\"\n");
    const std::string out = slurp(work / "out.txt");
    EXPECT_NE(out.find("the disk that holds the save folder " + save.str() + " is full"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("progress is not being saved: the disk is full"), std::string::npos)
        << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
}

} // namespace
