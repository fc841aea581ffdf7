// The median of a benchmark's samples: one definition for the benchmarks of this folder and the
// Windows start-up driver (bench/startup/), which the Wine script compiles on its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The middle sample, or the mean of the two middle ones for an even count; 0 without samples.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
