#pragma once
// How a reader's time grows with its input, as a ratio that holds on a slow
// or loaded machine and in a sanitizer build alike: the time at 2n over the
// time at n, each the fastest of a few runs, at an n large enough to time
// (doubled until one run takes long enough). A linear reader gives about 2,
// a quadratic one about 4.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <limits>

namespace growth {

// Seconds the call takes.
inline double Seconds(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The fastest of `runs` answers of timed(n) (each the seconds it measured,
// so that making the input is not counted).
inline double Best(const std::function<double(int)>& timed, int n, int runs) {
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) best = std::min(best, timed(n));
    return best;
}

// The time at 2n over the time at n. n starts at `start` and is doubled
// while a run takes less than `floor` seconds and 2n stays within `limit`.
// A ratio above `accept` is measured again, up to `attempts` times in all
// (a machine busy with other work slows single runs, never all of them), and
// the smallest is answered.
inline double DoublingRatio(const std::function<double(int)>& timed, int start, int limit,
                            double accept = 2.6, double floor = 0.03, int runs = 3,
                            int attempts = 4) {
    int n = start;
    while (2 * n <= limit / 2 && Best(timed, n, 1) < floor) n *= 2;
    double ratio = std::numeric_limits<double>::max();
    for (int a = 0; a < attempts && ratio > accept; ++a) {
        const double small = Best(timed, n, runs);
        const double large = Best(timed, 2 * n, runs);
        ratio = std::min(ratio, large / std::max(small, 1e-9));
        // GROWTH_TRACE=1 prints the times measured, for tuning a test.
        if (std::getenv("GROWTH_TRACE")) std::fprintf(stderr, "growth n=%d %.4f %.4f\n", n, small, large);
    }
    return ratio;
}

// The largest ratio a linear reader may show: doubles and a bit.
constexpr double kLinear = 2.6;

}  // namespace growth
