#include "gui/headless/shadow_blur.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace gui::headless {

namespace {

// One box blur pass of radius r over an image of floats, horizontally then vertically.
void box_blur(std::vector<float>& a, int w, int h, int r) {
    if (r <= 0)
        return;
    std::vector<float> tmp(a.size());
    float inv = 1.f / (2 * r + 1);
    for (int y = 0; y < h; ++y) {
        float sum = 0;
        for (int x = -r; x <= r; ++x)
            sum += a[y * w + std::clamp(x, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            tmp[y * w + x] = sum * inv;
            sum += a[y * w + std::min(x + r + 1, w - 1)] - a[y * w + std::max(x - r, 0)];
        }
    }
    // Down the columns a row at a time: each column keeps its own running sum, so the reads
    // follow the image's rows in memory, while every column adds and takes away the same
    // values in the same order as a walk down one column would (the same floats out).
    std::vector<float> sums(static_cast<std::size_t>(w), 0.f);
    auto row = [&](int y) { return &tmp[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w]; };
    for (int y = -r; y <= r; ++y) {
        float const* from = row(y);
        for (int x = 0; x < w; ++x)
            sums[x] += from[x];
    }
    for (int y = 0; y < h; ++y) {
        float const* entering = row(y + r + 1);
        float const* leaving = row(y - r);
        float* to = &a[static_cast<std::size_t>(y) * w];
        for (int x = 0; x < w; ++x) {
            to[x] = sums[x] * inv;
            sums[x] += entering[x] - leaving[x];
        }
    }
}

// Lines (columns or rows) left out of the blur: the `left_out` lines after line `at` all
// equal it. The blurred image is narrower by that many lines; line `at` stands for them.
struct Squeeze {
    int at = 0;
    int left_out = 0;
    int original(int kept) const { return kept <= at ? kept : kept + left_out; }
    int kept(int original) const { return original <= at ? original : std::max(at, original - left_out); }
};

// The squeeze of the longest run of equal lines that touches neither end, keeping `keep` of
// them with line `at` in their middle; `same[i]` says line i equals line i - 1.
//
// Why the bytes stay the same: while a running sum's window lies inside the run, what
// enters equals what leaves, so the sum changes by exactly zero, and the lines of the run
// out of the window's reach of its ends come out equal to each other. Each pass narrows
// the equal part by the radius at both ends, and a pass's window reaches 2r + 1 lines from
// the line it writes; with `keep` = 8r + 4, after three passes line `at` still has 2r + 1
// equal lines on both sides, so leaving lines out of the run only leaves out zero steps.
Squeeze squeeze(std::vector<char> const& same, int keep) {
    int const n = static_cast<int>(same.size());
    int best_first = 0, best_count = 0;
    for (int first = 1; first < n - 1;) {
        int end = first + 1;
        while (end < n - 1 && same[end])
            ++end;
        if (end - first > best_count) {
            best_first = first;
            best_count = end - first;
        }
        first = end;
    }
    if (best_count <= keep)
        return {};
    return {best_first + keep / 2, best_count - keep};
}

Squeeze column_squeeze(unsigned char const* data, int stride, int w, int h, int keep) {
    std::vector<char> same(static_cast<std::size_t>(w), 1);
    same[0] = 0;
    for (int y = 0; y < h; ++y) {
        unsigned char const* line = data + static_cast<std::size_t>(y) * stride;
        for (int x = 1; x < w; ++x)
            same[x] = same[x] & (line[x] == line[x - 1]);
    }
    return squeeze(same, keep);
}

Squeeze row_squeeze(unsigned char const* data, int stride, int w, int h, int keep) {
    std::vector<char> same(static_cast<std::size_t>(h), 0);
    for (int y = 1; y < h; ++y)
        same[y] = std::memcmp(data + static_cast<std::size_t>(y) * stride, data + static_cast<std::size_t>(y - 1) * stride,
                              static_cast<std::size_t>(w)) == 0;
    return squeeze(same, keep);
}

}

void blur_mask(unsigned char* data, int stride, int width, int height, int radius, Repeats repeats) {
    if (width <= 0 || height <= 0)
        return;
    Squeeze columns, rows;
    if (repeats == Repeats::BlurOnce) {
        int const keep = 8 * radius + 4;
        columns = column_squeeze(data, stride, width, height, keep);
        rows = row_squeeze(data, stride, width, height, keep);
    }
    int const w = width - columns.left_out, h = height - rows.left_out;
    std::vector<float> a(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        unsigned char const* from = data + static_cast<std::size_t>(rows.original(y)) * stride;
        for (int x = 0; x < w; ++x)
            a[static_cast<std::size_t>(y) * w + x] = from[columns.original(x)];
    }
    for (int pass = 0; pass < 3; ++pass)
        box_blur(a, w, h, radius);
    // Each blurred row once in bytes, then copied to every row it stands for.
    std::vector<int> kept_column(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        kept_column[x] = columns.kept(x);
    std::vector<unsigned char> line(static_cast<std::size_t>(width));
    int made = -1;
    for (int y = 0; y < height; ++y) {
        int const kept = rows.kept(y);
        if (kept != made) {
            float const* from = &a[static_cast<std::size_t>(kept) * w];
            for (int x = 0; x < width; ++x)
                line[x] = static_cast<unsigned char>(std::clamp(from[kept_column[x]], 0.f, 255.f));
            made = kept;
        }
        std::memcpy(data + static_cast<std::size_t>(y) * stride, line.data(), line.size());
    }
}

}
