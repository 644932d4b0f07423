#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace test {

// A fresh folder of its own in the system temporary folder, named after the running test with a
// unique ending (two runs at once never share one), removed with its contents when it goes.
class temp_dir {
public:
    temp_dir() {
        std::string tag = "dojo";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            tag += std::string("_") + info->test_suite_name() + "_" + info->name();
        for (char& c : tag)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        tag.resize(std::min<std::size_t>(tag.size(), 120));
        std::string name = (std::filesystem::temp_directory_path() / (tag + "_XXXXXX")).string();
        if (!mkdtemp(name.data()))
            throw std::runtime_error("cannot make a temporary folder " + name + ": " +
                                     std::strerror(errno));
        path_ = name;
    }
    ~temp_dir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

} // namespace test
