/*
 * Damages a valid sample app in memory and runs the checker on it. The mutation test asks only
 * that reported problems have a file, a position and a message; the nesting test also asks for a
 * report that names the damaged file first.
 */
#include "check/check.h"
#include "engine.h"
#include "sample.h"

#include <gtest/gtest.h>

#include <random>

namespace zorv_check {
namespace {

using Folder = std::map<std::string, std::string>;

using check_test::sample;

// Checks a folder and asks that it answers with placed problems (or passes).
void expect_placed(Folder const& folder, std::string const& what) {
    auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources("expenses", folder));
    // A result other than a report passes without further checks, since a mutation can leave the
    // folder valid.
    if (auto const* report = std::get_if<CheckReport>(&checked))
        for (auto const& d : report->problems) {
            EXPECT_FALSE(d.file.empty()) << what;
            EXPECT_GE(d.line, 1u) << what;
            EXPECT_GE(d.column, 1u) << what;
            EXPECT_FALSE(d.message.empty()) << what;
        }
}

TEST(BadInput, MutatedAndCutFilesGiveProblemsNeverACrash) {
    // The fixed seed gives the same mutations in each run, so a failure named by path and round
    // can be repeated.
    std::mt19937 random(24);
    auto const original = sample();
    for (auto const& [path, text] : original) {
        for (int round = 0; round < 12; ++round) {
            // A fresh copy each round keeps damage from adding up across rounds and files.
            auto folder = original;
            auto& mutated = folder[path];
            switch (round % 4) {
                case 0:  // random bytes over the text
                    for (int i = 0; i < 8 && !mutated.empty(); ++i)
                        mutated[random() % mutated.size()] = static_cast<char>(random() % 256);
                    break;
                case 1:  // cut anywhere, often inside a string
                    // The + 1 allows keeping the whole text and avoids a modulo by zero when the
                    // file is empty.
                    mutated.resize(random() % (mutated.size() + 1));
                    break;
                case 2:  // a byte that is never UTF-8
                    mutated.insert(random() % (mutated.size() + 1), "\xC0");
                    break;
                case 3:  // a lone surrogate escape inside each string
                    // The escape is six characters long, so at + 7 is what followed the quote and
                    // the search goes on after it. In an empty string that is the closing quote,
                    // which is skipped.
                    for (std::size_t at = mutated.find('"'); at != std::string::npos; at = mutated.find('"', at + 8))
                        mutated.insert(at + 1, "\\uD83D");
                    break;
            }
            expect_placed(folder, path + " round " + std::to_string(round));
        }
    }
}

TEST(BadInput, DeeplyNestedFilesAreOneProblemEach) {
    for (auto const& path : {"app.tsx", "schema.ts", "parts/total.tsx"}) {
        auto folder = sample();
        // Balanced brackets appended to a valid file, so depth is what sets it apart from the
        // sample.
        folder[path] += "\nexport const deep = " + std::string(10000, '[') + std::string(10000, ']') + ";\n";
        auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources("expenses", folder));
        auto const* report = std::get_if<CheckReport>(&checked);
        ASSERT_TRUE(report) << path;
        ASSERT_FALSE(report->problems.empty()) << path;
        EXPECT_EQ(report->problems[0].file, path);
    }
    auto folder = sample();
    folder["app.tsx"] = std::string(10000, '(') + std::string(10000, ')');
    expect_placed(folder, "parentheses");
}

}
}
