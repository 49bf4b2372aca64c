// The median of a benchmark's timings, for the benchmarks that time two sides in turn.
#pragma once

#include <algorithm>
#include <vector>

namespace zorv_bench {

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

}
