/*
 * Checks how ini_file reads and changes keys, using a real save.ini in a temporary folder. A test
 * opens the path, reads or writes by section and key, then closes; close() tells whether the
 * changes reached the disk, so it comes before any look at the file from outside. write() and
 * read() go around the class to set up exact text and to see what was left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ini.hpp"
#include "support/temp_dir.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;
using engine::ini_file;

namespace {

struct ini_test : ::testing::Test {
    test::temp_dir tmp;
    fs::path dir;
    fs::path path;
    void SetUp() override {
        dir = tmp.path();
        path = dir / "save.ini";
    }
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the next open().
    void write(const std::string& text) { std::ofstream(path) << text; }
    std::string read() const { return test::slurp(path); }
};

TEST_F(ini_test, missing_file_section_key_or_bad_value_reads_as_the_default) {
    ini_file f;
    f.open(path.string());
    EXPECT_EQ(f.read_real("save", "scoins", 7), 7);
    f.close();
    write("[save]\nscoins=\"120\"\nstavirelkicks=abc\nsruvokicks=\n[other]\nsmission1=3\n"
          "sorlemkokicks=2x\nspelvanekicks=inf\n");
    f.open(path.string());
    // A number followed by other text (2x) is refused whole, not read as 2, and inf is refused
    // too. smission1 exists just in [other], so asking [save] for it gives the default.
    struct row {
        const char* section;
        const char* key;
        double expected;
    } rows[] = {
        {"save", "scoins", 120},       {"save", "stavirelkicks", 0}, {"save", "sruvokicks", 0},
        {"save", "smission1", 0},      {"other", "smission1", 3},    {"nosuch", "scoins", 0},
        {"save", "sorlemkokicks", 0},  {"save", "spelvanekicks", 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(f.read_real(r.section, r.key, 0), r.expected) << r.section << "." << r.key;
    f.close();
}

TEST_F(ini_test, writing_one_key_keeps_every_other_line) {
    write("; player progress\n[save]\nscoins=\"50\"\nsmission2=\"1\"\n[extra]\nkeep=me\n");
    ini_file f;
    f.open(path.string());
    f.write_real("save", "scoins", 175);
    f.write_real("save", "sruvokicks", 2);
    f.write_real("new", "x", 0.5);
    ASSERT_TRUE(f.close());
    // Opened again so that the values come from the disk and not from memory.
    f.open(path.string());
    EXPECT_EQ(f.read_real("save", "scoins", 0), 175);
    EXPECT_EQ(f.read_real("save", "smission2", 0), 1);
    EXPECT_EQ(f.read_real("save", "sruvokicks", 0), 2);
    EXPECT_EQ(f.read_real("new", "x", 0), 0.5);
    f.close();
    const std::string text = read();
    EXPECT_NE(text.find("; player progress"), std::string::npos);
    EXPECT_NE(text.find("keep=me"), std::string::npos);
    EXPECT_LT(text.find("sruvokicks"), text.find("[extra]")); // stays in its section
}

TEST_F(ini_test, the_file_is_replaced_whole_and_an_unwritable_folder_loses_nothing) {
    write("[save]\nscoins=\"10\"\n");
    ini_file f;
    f.open(path.string());
    f.write_real("save", "scoins", 20);
    ASSERT_TRUE(f.close());
    // nothing but the file itself is left in the folder: no temporary file of the write
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"save.ini"});
    {
        ini_file g; // a folder that cannot be written: the write fails and says why
        const std::string nowhere = (dir / "missing" / "save.ini").string();
        // Opening a path in a missing folder is accepted; the failure shows up at close().
        g.open(nowhere);
        g.write_real("save", "scoins", 30);
        std::string why;
        EXPECT_FALSE(g.close(&why));
        EXPECT_NE(why.find("save.ini"), std::string::npos);
    }
    // a leftover temporary file from a crash never replaces the real one
    std::ofstream(path.string() + ".tmp") << "[save]\nscoins=\"9";
    f.open(path.string());
    // 20 is the value of the first close(); the cut-off .tmp file holds a 9.
    EXPECT_EQ(f.read_real("save", "scoins", 0), 20);
    f.close();
}

TEST_F(ini_test, reals_round_trip_exactly) {
    ini_file f;
    f.open(path.string());
    // Read back before close(), so pending writes are visible. -1 is not among the values, so a
    // failed read cannot pass.
    for (double v : {0.0, 1.0, 3000.0, -2.5, 0.1, 123456789.125}) {
        f.write_real("save", "v", v);
        EXPECT_EQ(f.read_real("save", "v", -1), v);
    }
    f.close();
}

} // namespace
