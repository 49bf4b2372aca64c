/*
 * Writes the given files to a folder, runs the TypeScript compiler there through a shell, and
 * returns its exit status with stdout and stderr merged.
 */
#include "tsc.h"

#include "fixtures/temp_path.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/wait.h>

namespace check_test {

TscRun tsc(std::map<std::string, std::string> const& files, std::string const& arguments) {
    TscRun run;
    std::string node = ZORV_NODE;
    std::string compiler = ZORV_TSC;
    // The run goes back with ran still false, so a caller can tell a missing tool from a failed
    // compile.
    if (node.empty() || !std::filesystem::exists(node) || !std::filesystem::exists(compiler))
        return run;
    // The counter gives each call in this process its own folder name.
    static int made = 0;
    auto folder = std::filesystem::path(zorv_test::temp_path("tsc-" + std::to_string(++made)));
    std::filesystem::remove_all(folder);
    for (auto const& [path, text] : files) {
        auto file = folder / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Paths come from this test alone; no outside input reaches the command.
    std::string command = "cd '" + folder.string() + "' && '" + node + "' '" + compiler + "' " + arguments + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        run.output.append(buffer, n);
    // release() keeps the deleter from closing the pipe a second time; closing by hand is what
    // yields the status.
    int status = ::pclose(pipe.release());
    run.ran = true;
    // A shell ended by a signal has no exit code and reports -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(folder);
    return run;
}

}
