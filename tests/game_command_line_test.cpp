/*
 * Starts the built game as a child process with chosen command lines and checks its exit status
 * and what it printed. The fixture's run() sends the child's output to two files in a temporary
 * folder, waits for it to end and then loads them into out and err. Those two strings belong to
 * the latest run, so a test checks them before it calls run() again. An option that cannot be used
 * must end in status 2 with the usage text, a script that cannot be used in status 1.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "support/files.hpp"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Runs the real program in a fresh folder of its own, with no display and no sound device, and
// keeps what it printed.
struct command_line_test : ::testing::Test {
    // Declared before dir, because members are initialised in this order and dir takes its value
    // from tmp.
    test::temp_dir tmp;
    fs::path dir = tmp.path();
    std::string out, err;

    // The exit status of dojoclash ARGS; -1 if it had to be stopped.
    int run(const std::vector<std::string>& args) {
        // Emptied before anything can fail, so an early return of -1 does not leave the text of
        // the run before.
        out.clear();
        err.clear();
        std::vector<std::string> env_text = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        // SDL settings of the caller's own shell are dropped, since they could bring back a real
        // display or sound device. rfind with position 0 is a prefix test: it matches only at the
        // very start of the entry.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("SDL_", 0) != 0) env_text.push_back(*e);
        std::vector<char*> env, argv{const_cast<char*>(DOJO_BINARY)};
        // The pointers are taken only once env_text is complete; a later push_back could move the
        // strings and leave env pointing at freed memory.
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        // A copy, because argv needs writable characters and args is const. It has to live until
        // posix_spawn returns.
        std::vector<std::string> arg_text = args;
        for (auto& a : arg_text) argv.push_back(a.data());
        argv.push_back(nullptr);

        const fs::path out_file = dir / "stdout", err_file = dir / "stderr";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Relative names in the tests' arguments, such as shot.png, are then resolved inside the
        // temporary folder. The child changes folder before it executes the program, so
        // DOJO_BINARY has to be an absolute path.
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        // O_TRUNC matters when one test calls run() many times: without it a short message would
        // keep the tail of a longer earlier one.
        const int write = O_WRONLY | O_CREAT | O_TRUNC;
        posix_spawn_file_actions_addopen(&fa, 1, out_file.c_str(), write, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), write, 0600);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, DOJO_BINARY, &fa, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&fa);
        if (spawned != 0) return -1;
        // A command line that is taken when it should not be may start a game that never ends.
        int status = 0;
        // waitpid with WNOHANG returns 0 while the child still runs, so this polls every 10 ms.
        // After 30 seconds the child is killed, and the second, blocking waitpid collects it so
        // that no zombie stays behind; out and err are empty in that case.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Read only after the child has ended, when both files are complete.
        out = test::slurp(out_file);
        err = test::slurp(err_file);
        // A child ended by a signal has no exit status, so a crash gives -1 and cannot be taken
        // for an expected 1 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string save_dir() const { return (dir / "save").string(); }
};

TEST_F(command_line_test, bad_options_are_refused_with_the_usage_and_exit_2) {
    struct row {
        std::vector<std::string> args;
        const char* message;
    } rows[] = {
        {{"--screenshot-after", "3"}, "--screenshot-after: FILE is missing"},
        {{"--screenshot-after", "3", "--save-dir", "x"}, "--screenshot-after: FILE is missing"},
        {{"--screenshot-after", "nan", "shot.png"}, "--screenshot-after needs a number of seconds"},
        {{"--screenshot-after", "inf", "shot.png"}, "--screenshot-after needs a number of seconds"},
        {{"--screenshot-after", "-1", "shot.png"}, "--screenshot-after needs a number of seconds"},
        {{"--screenshot-after", "3", ""}, "--screenshot-after: FILE is empty"},
        {{"--headless", "--seed", " -1", "--frames", "1"}, "--seed needs a whole number"},
        {{"--headless", "--seed", "-1", "--frames", "1"}, "--seed needs a whole number"},
        {{"--headless", "--seed", "18446744073709551616", "--frames", "1"},
         "--seed needs a whole number from 0 to 18446744073709551615"},
        {{"--headless", "--frames", " 5"}, "--frames needs a whole number"},
        {{"--headless", "--frames", "5 "}, "--frames needs a whole number"},
        {{"--headless", "--frames", "+5"}, "--frames needs a whole number"},
        {{"--headless", "--frames", "5.0"}, "--frames needs a whole number"},
        {{"--headless", "--frames", "0x5"}, "--frames needs a whole number"},
        {{"--headless", "--save-dir", "", "--frames", "1"}, "--save-dir: DIR is empty"},
        {{"--headless", "--assets", "", "--frames", "1"}, "--assets: DIR is empty"},
        {{"--headless", "--script"}, "--script: FILE is missing"},
    };
    for (const auto& r : rows) {
        std::string shown;
        for (const auto& a : r.args) shown += "'" + a + "' ";
        // The save folder goes at the end of a headless row. The last row thus becomes --headless
        // --script --save-dir DIR, and the program must still report the missing FILE and not take
        // --save-dir for one.
        std::vector<std::string> args = r.args;
        if (r.args[0] == "--headless") args.insert(args.end(), {"--save-dir", save_dir()});
        EXPECT_EQ(run(args), 2) << shown << err;
        EXPECT_NE(err.find(r.message), std::string::npos) << shown << "gave " << err;
        EXPECT_NE(err.find("usage: dojoclash"), std::string::npos) << shown;
        EXPECT_FALSE(fs::exists(dir / "save.ini")) << shown;
    }
    // The largest numbers that fit are still taken.
    std::ofstream(dir / "script.txt") << "step 2\ndump\n";
    // 18446744073709551615 is 2^64 - 1, the largest unsigned 64-bit value; the table above refuses
    // the number one higher. The script steps two frames and dumps, so frame 2 in the output shows
    // that the run really took place.
    EXPECT_EQ(run({"--headless", "--seed", "18446744073709551615", "--save-dir", save_dir(),
                   "--script", (dir / "script.txt").string()}),
              0)
        << err;
    EXPECT_NE(out.find("\"frame\":2,"), std::string::npos) << out;
}

TEST_F(command_line_test, a_script_that_is_a_directory_or_has_a_bad_line_exits_1) {
    fs::create_directories(dir / "scripts");
    std::ofstream(dir / "wraps.txt") << "step\ngoto 4294967301\n"; // 2^32 + 5 is not room 5
    struct row {
        std::string script;
        const char* message;
    } rows[] = {
        {(dir / "scripts").string(), "is a directory"},
        {(dir / "wraps.txt").string(), "line 2: unknown room '4294967301'"},
    };
    for (const auto& r : rows) {
        // Status 1 and not 2: the command line itself is well formed, and the failure lies in the
        // script it names.
        EXPECT_EQ(run({"--headless", "--save-dir", save_dir(), "--script", r.script}), 1)
            << r.script;
        EXPECT_NE(err.find(r.message), std::string::npos) << r.script << " gave " << err;
    }
}

} // namespace
