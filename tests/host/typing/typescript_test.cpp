// The checker's raw findings as the worker answers them.
#include "host/typing/typescript.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::typing;
using zorv_check::Diagnostic;

TEST(CheckerFindings, KeepErrorsOnlyPlacedByCharacters) {
    // The text ends in a line break, so it has an empty third line. The second source is named
    // exactly like the folder `/app`, which a finding about the folder itself can be confused
    // with.
    std::vector<zorv_check::files::Source> files{{"app.tsx", "ab\n\xC3\xA9\xF0\x9F\x98\x80x = 1;\n"}, {"/app", "x"}};
    // Lines and characters count from 0 here and from 1 in the result.
    std::vector<RawDiagnostic> raw{
        {"warning", "unused", std::string("/app/app.tsx"), 0, 0},
        {"suggestion", "could be const", std::string("/app/app.tsx"), 0, 0},
        {"message", "note", std::nullopt, 0, 0},
        // "é" is one UTF-16 unit, the emoji two: character 3 of line 1 is the "x", column 3.
        {"error", "here", std::string("/app/app.tsx"), 1, 3},
        {"error", "past the end", std::string("/app/app.tsx"), 9, 0},
        {"error", "past its line", std::string("/app/app.tsx"), 0, 40},
        {"error", "about no file", std::nullopt, 0, 0},
        {"error", "a library's own", std::string("/typescript/lib/lib.es5.d.ts"), 4, 9},
        {"error", "the folder itself", std::string("/app"), 0, 0},
        {"error", "bad \xFF bytes", std::string("/app/app.tsx"), 0, 0},
    };
    EXPECT_EQ(diagnostics(raw, files), (std::vector<Diagnostic>{
                                           {"app.tsx", "here", 2, 3},
                                           {"app.tsx", "past the end", 3, 1},
                                           {"app.tsx", "past its line", 1, 3},
                                           {".zorv/tsconfig.json", "about no file", 1, 1},
                                           {"/typescript/lib/lib.es5.d.ts", "a library's own", 5, 10},
                                           {"/app", "the folder itself", 1, 1},
                                           {"app.tsx", "bad \xEF\xBF\xBD bytes", 1, 1},
                                       }));
}

}
