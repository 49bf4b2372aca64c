// scratch_folder: a fresh folder for one test, removed when the test ends.
#pragma once

#include "../../fixtures/temp_path.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace zorv_test {

// Gives a test a folder that starts empty, even when an earlier run left one behind at the same
// path, and takes it away on destruction. The paths given to write and read are relative to its
// root.
struct ScratchFolder {
    std::filesystem::path root;

    explicit ScratchFolder(std::string_view name) : root(temp_path(name)) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~ScratchFolder() {
        // With an error code the removal reports failure instead of throwing, since an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path write(std::string const& relative, std::string_view text) const {
        auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string read(std::string const& relative) const {
        std::ifstream in(root / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}
