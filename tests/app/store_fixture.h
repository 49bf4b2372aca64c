// Helpers for the tests of the small records kept in the data root and of the services: a
// temporary root, file bytes, a command's output, python3's json.dumps(indent=2) as the
// oracle of the pretty form, and a save run under a small file-size limit, as when the
// disk fills up.
#pragma once

#include "fixtures/command_output.h"
#include "fixtures/temp_folder.h"
#include "fixtures/temp_path.h"

#include "core/result.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zorv_test {

// A data root of its own for one test.
using TempRoot = TempFolder;

inline std::string file_bytes(std::filesystem::path const& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void put_file(std::filesystem::path const& file, std::string const& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Puts at `file` a link to itself: a file that is there and can't be read, also by root,
// whom no permission bits stop; a rename onto it replaces it, as it would a real file.
inline void put_unreadable(std::filesystem::path const& file) {
    std::filesystem::remove(file);
    std::filesystem::create_symlink(file.filename(), file);
}

// Whether a program is on the search path (the tests that check against one skip without it).
inline bool have_tool(std::string const& tool) { return !command_output("command -v '" + tool + "'").empty(); }

// The file re-encoded by python3: json.dumps(json.load(f), indent=2).
inline std::string python_pretty(std::filesystem::path const& file) {
    return command_output(std::string(ZORV_PYTHON3) +
                          " -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1])), indent=2))' '" +
                          file.string() + "'");
}

// Whether `change` wrote `file`: the file is removed first, so only a write brings it back.
template<class F>
bool writes(std::filesystem::path const& file, F&& change) {
    std::filesystem::remove(file);
    change();
    return std::filesystem::exists(file);
}

// Runs `save` in a child whose files may grow to at most `limit` bytes; answers whether
// the save reported a failure.
inline bool save_fails_with_limit(rlim_t limit, std::function<zorv_core::Result<void>()> const& save) {
    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

}
