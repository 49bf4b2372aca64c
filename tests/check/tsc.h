#pragma once
// The real TypeScript compiler, run by node, over a folder of files: an oracle for the
// declarations the checker writes.

#include <map>
#include <string>

namespace check_test {

struct TscRun {
    bool ran = false;  // node and tsc were found
    int status = -1;
    std::string output;
};

// Writes the files into a fresh folder and runs tsc there with the given arguments.
TscRun tsc(std::map<std::string, std::string> const& files, std::string const& arguments);

}
