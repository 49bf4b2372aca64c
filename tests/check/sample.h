#pragma once
// The sample app under tests/fixtures/check/sample: its files' bytes by their path in the
// folder, as the checker is given an app.

#include "fixtures/folder.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace check_test {

inline std::map<std::string, std::string> sample() {
    std::map<std::string, std::string> out;
    auto root = std::filesystem::path(zorv_fixtures::folder()) / "check" / "sample";
    for (auto const& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            out[std::filesystem::relative(entry.path(), root).generic_string()] = bytes.str();
        }
    return out;
}

}
