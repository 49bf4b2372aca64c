// Myers' O(ND) difference algorithm in its linear-space form ("An O(ND) Difference
// Algorithm and Its Variations", 1986, section 4b): strip the common prefix and suffix,
// find a middle snake by running the search from both ends at once, and solve the two
// sides of it the same way. Only the V arrays of one level are alive at a time.
#include "core/merge/unit_span.h"

#include <algorithm>
#include <cassert>
#include <span>

namespace zorv_core::merge::detail {

namespace {

using Ids = std::span<int const>;

// A diagonal run of equal units from (x0, y0) to (x1, y1), relative to the compared parts.
struct Snake {
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The furthest-reaching paths of one direction: x on each diagonal k (k = x - y), or -1
// when no path of the current number of edits stays inside the n by m grid there.
class Frontier {
public:
    Frontier(long n, long m) : m_n(n), m_m(m), m_offset(n + m + 2), m_x(static_cast<std::size_t>(2 * (n + m) + 5), -1) {}
    long at(long k) const { return m_x[static_cast<std::size_t>(k + m_offset)]; }
    void set(long k, long x) { m_x[static_cast<std::size_t>(k + m_offset)] = x; }
    // The furthest x on diagonal k after edit d: down from k+1 or right from k-1 of
    // round d-1, whichever stays in the grid and goes further; -1 when neither does.
    long step(long k, long d) const {
        if (d == 0)
            return 0;
        long best = -1;
        if (k + 1 <= d - 1 && at(k + 1) >= 0 && at(k + 1) - k <= m_m)
            best = at(k + 1);
        if (k - 1 >= -(d - 1) && at(k - 1) >= 0 && at(k - 1) + 1 <= m_n)
            best = std::max(best, at(k - 1) + 1);
        return best;
    }
private:
    long m_n, m_m;
    long m_offset;
    std::vector<long> m_x;
};

// Both parts are non-empty and differ in their first and in their last unit, so the
// snake found is never an empty one at a corner and both sides are smaller problems.
Snake middle_snake(Ids a, Ids b) {
    long const n = static_cast<long>(a.size());
    long const m = static_cast<long>(b.size());
    auto old_unit = [&](long x) { return a[static_cast<std::size_t>(x)]; };
    auto new_unit = [&](long y) { return b[static_cast<std::size_t>(y)]; };
    long const delta = n - m;
    bool const odd = (delta & 1) != 0;
    long const max = (n + m + 1) / 2;
    Frontier forward(n, m), reverse(n, m);
    for (long d = 0; d <= max; ++d) {
        for (long k = -d; k <= d; k += 2) {
            long x = forward.step(k, d);
            forward.set(k, x);
            if (x < 0)
                continue;
            long y = x - k;
            long const x0 = x, y0 = y;
            while (x < n && y < m && old_unit(x) == new_unit(y))
                ++x, ++y;
            forward.set(k, x);
            long const k2 = delta - k;  // the same diagonal, seen from the end
            if (odd && k2 >= -(d - 1) && k2 <= d - 1 && reverse.at(k2) >= 0 && x >= n - reverse.at(k2))
                return Snake{x0, y0, x, y};
        }
        for (long k = -d; k <= d; k += 2) {
            long x = reverse.step(k, d);  // x and y count from the ends of both parts
            reverse.set(k, x);
            if (x < 0)
                continue;
            long y = x - k;
            long const x0 = x, y0 = y;
            while (x < n && y < m && old_unit(n - 1 - x) == new_unit(m - 1 - y))
                ++x, ++y;
            reverse.set(k, x);
            long const k1 = delta - k;
            if (!odd && k1 >= -d && k1 <= d && forward.at(k1) >= 0 && forward.at(k1) >= n - x)
                return Snake{n - x, m - y, n - x0, m - y0};
        }
    }
    assert(false && "a middle snake exists within (n + m + 1) / 2 rounds");
    return Snake{0, 0, 0, 0};
}

class Runs {
public:
    void add(std::size_t old_at, std::size_t new_at, std::size_t length) {
        if (length == 0)
            return;
        if (!m_runs.empty()) {
            auto& last = m_runs.back();
            if (last.old_at + last.length == old_at && last.new_at + last.length == new_at) {
                last.length += length;
                return;
            }
        }
        m_runs.push_back(Match{old_at, new_at, length});
    }
    std::vector<Match> take() { return std::move(m_runs); }
private:
    std::vector<Match> m_runs;
};

// Solves old units [a0, a1) against new units [b0, b1), adding the equal runs in order.
void solve(Ids a, Ids b, std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1, Runs& runs) {
    std::size_t prefix = 0;
    while (a0 + prefix < a1 && b0 + prefix < b1 && a[a0 + prefix] == b[b0 + prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (a1 - suffix > a0 + prefix && b1 - suffix > b0 + prefix && a[a1 - 1 - suffix] == b[b1 - 1 - suffix])
        ++suffix;
    runs.add(a0, b0, prefix);
    std::size_t const x0 = a0 + prefix, x1 = a1 - suffix, y0 = b0 + prefix, y1 = b1 - suffix;
    if (x0 < x1 && y0 < y1) {
        auto const snake = middle_snake(a.subspan(x0, x1 - x0), b.subspan(y0, y1 - y0));
        auto const sx0 = x0 + static_cast<std::size_t>(snake.x0), sy0 = y0 + static_cast<std::size_t>(snake.y0);
        auto const sx1 = x0 + static_cast<std::size_t>(snake.x1), sy1 = y0 + static_cast<std::size_t>(snake.y1);
        solve(a, b, x0, sx0, y0, sy0, runs);
        runs.add(sx0, sy0, sx1 - sx0);
        solve(a, b, sx1, x1, sy1, y1, runs);
    }
    runs.add(x1, y1, suffix);
}

}

std::vector<Match> common_runs(std::vector<int> const& old_ids, std::vector<int> const& new_ids) {
    Runs runs;
    solve(old_ids, new_ids, 0, old_ids.size(), 0, new_ids.size(), runs);
    return runs.take();
}

}
