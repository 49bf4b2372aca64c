// python_oracle: numbers computed by python3 in double precision, as an independent check
// of the motion arithmetic. The script prints one number a line.
#pragma once

#include "fixtures/temp_path.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace zorv_test {

inline std::vector<double> python_numbers(std::string const& script, std::string const& name) {
    auto const path = temp_path(name + ".py");
    std::ofstream(path) << script;
    std::vector<double> out;
    auto const command = std::string(ZORV_PYTHON3) + " " + path;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    double value = 0;
    while (std::fscanf(pipe, "%lf", &value) == 1)
        out.push_back(value);
    ::pclose(pipe);
    return out;
}

}
