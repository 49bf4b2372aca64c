#include "ui/graphics/ink.h"

#include "core/json.h"

#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace zorv_ui::graphics;
using ink::CanvasPoint;
using Points = std::vector<CanvasPoint>;

TEST(Ink, FinishedPoints) {
    // A straight drag at constant speed keeps its two ends.
    Points straight;
    for (int i = 0; i <= 20; ++i)
        straight.push_back({i * 5.0f, i * 2.0f});
    EXPECT_EQ(ink::finished(straight, 0.6f), (Points{{0, 0}, {100, 40}}));
    // Two points are neither smoothed nor simplified; one point stays one point.
    EXPECT_EQ(ink::finished(Points{{0, 0}, {0.1f, 0}}, 0.6f), (Points{{0, 0}, {0.1f, 0}}));
    EXPECT_EQ(ink::finished(Points{{3, 4}}, 0.6f), (Points{{3, 4}}));
    // Doubling back keeps the turn (smoothed: (5 + 2 × 10 + 5) / 4 = 7.5).
    EXPECT_EQ(ink::finished(Points{{0, 0}, {5, 0}, {10, 0}, {5, 0}, {0, 0}}, 0.6f), (Points{{0, 0}, {7.5f, 0}, {0, 0}}));
    // Smoothing uses the unsmoothed neighbours.
    EXPECT_EQ(ink::smoothed(Points{{0, 0}, {4, 4}, {8, 0}, {12, 4}}), (Points{{0, 0}, {4, 2}, {8, 2}, {12, 4}}));
    // Equal neighbours collapse after smoothing.
    EXPECT_EQ(ink::finished(Points{{1, 1}, {1, 1}, {1, 1}}, 0.6f), (Points{{1, 1}}));
}

TEST(Ink, SimplificationAtTheExactTolerance) {
    // The middle point lies exactly 1 from the chord: kept only above the tolerance.
    Points const bump{{0, 0}, {5, 1}, {10, 0}};
    EXPECT_EQ(ink::simplified(bump, 1), (Points{{0, 0}, {10, 0}}));
    EXPECT_EQ(ink::simplified(bump, 0.999f), bump);
    // Of equally far points the first wins, then each half is examined.
    Points const twin{{0, 0}, {2, 3}, {5, 0}, {8, 3}, {10, 0}};
    EXPECT_EQ(ink::simplified(twin, 1), twin);
    // A chord of length 0: distances to its start.
    EXPECT_EQ(ink::simplified(Points{{0, 0}, {0, 5}, {0, 0}}, 1), (Points{{0, 0}, {0, 5}, {0, 0}}));
}

TEST(Ink, StrokeRecordText) {
    auto const record = ink::stroke_record(Points{{2.5551f, 2.5549f}, {-1.005f, 10}}, "#C8371E", 3, false, {});
    EXPECT_EQ(zorv_core::json::compact(record),
              R"({"points":[[2.56,2.55],[-1.0,10.0]],"color":"#C8371E","width":3.0,"erase":false,"erased":[]})");
    auto const eraser = ink::stroke_record(Points{{0, 0}}, "nonsense", 20, true,
                                           {zorv_core::json::Value(std::int64_t{7}), zorv_core::json::Value("a")});
    EXPECT_EQ(zorv_core::json::compact(eraser),
              R"({"points":[[0.0,0.0]],"color":"nonsense","width":20.0,"erase":true,"erased":[7,"a"]})");
    // The width is written in the float's own shortest digits, as the ink prop gave it.
    auto const thin = ink::stroke_record(Points{{0, 0}}, "ink", 2.2f, false, {});
    EXPECT_EQ(zorv_core::json::compact(*thin.object()->find("width")), "2.2");
    EXPECT_TRUE(ink::rounded(std::nanf("")).is_null());
    EXPECT_TRUE(ink::rounded(INFINITY).is_null());
}

// Generated paths simplified by python3-shapely (tests/fixtures/graphics/simplify_oracle.py).
TEST(Ink, SimplificationAgreesWithShapely) {
    std::ifstream in(zorv_fixtures::folder() + "/graphics/simplified.txt");
    ASSERT_TRUE(in);
    std::size_t compared = 0;
    for (std::string path, want; std::getline(in, path) && std::getline(in, want);) {
        std::istringstream p(path), w(want);
        float tolerance = 0;
        p >> tolerance;
        Points points, expected;
        for (float x, y; p >> x >> y;)
            points.push_back({x, y});
        for (float x, y; w >> x >> y;)
            expected.push_back({x, y});
        EXPECT_EQ(ink::simplified(points, tolerance), expected) << path;
        ++compared;
    }
    EXPECT_GE(compared, 70u);
}
