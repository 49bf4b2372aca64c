/*
 * Checks how a thrown error's class name and message become a FaultKind, and how the kind and an
 * optional source position go out as a report line and as JSON. The position comes from source_at,
 * which turns the path into a fingerprint, so both outputs carry `app_tsx` in place of the path.
 * The kinds' texts are shared by the report line and the JSON, so renaming one changes both forms.
 */
#include "core/fault_json.h"

#include "core/python_json.h"

#include <gtest/gtest.h>

using namespace zorv_core;
using namespace zorv_core::fault;

namespace {

// The fingerprint of the path "app.tsx" as one template part, by python3's hashlib:
// sha256(struct.pack("<Q", 7) + b"app.tsx")[:16].
constexpr std::string_view app_tsx = "b3ba72ff8aefbceb7786a4debe1ef763";

}

TEST(Fault, KindOfThrownByClassNameAndExactMessage) {
    struct Case { std::string_view name; std::string_view message; FaultKind kind; };
    // The message decides the kind just for InternalError, and then by exact match: "interrupted"
    // gives Interrupted, while "Interrupted" stays InternalError. An empty class name gives Thrown
    // whatever the message says.
    Case const cases[] = {
        {"", "anything", FaultKind::Thrown},
        {"", "", FaultKind::Thrown},
        {"Error", "x", FaultKind::Error},
        {"TypeError", "", FaultKind::TypeError},
        {"URIError", "", FaultKind::UriError},
        {"AggregateError", "", FaultKind::AggregateError},
        {"InternalError", "interrupted", FaultKind::Interrupted},
        {"InternalError", "out of memory", FaultKind::OutOfMemory},
        {"InternalError", "stack overflow", FaultKind::StackOverflow},
        {"InternalError", "Interrupted", FaultKind::InternalError},  // case differs
        {"InternalError", "", FaultKind::InternalError},
        {"error", "", FaultKind::OwnError},  // lower case is not the engine's class
        {"ValidationError", "", FaultKind::OwnError},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::string(c.message));
        EXPECT_EQ(kind_of_thrown(c.name, c.message), c.kind);
    }
    EXPECT_EQ(text(FaultKind::RenderLoop), "render_loop");
    EXPECT_EQ(text(FaultKind::Engine), "engine");
}

TEST(Fault, SourcePositionNamesTheFileByItsPathsFingerprint) {
    auto const at = source_at("app.tsx", 12, 5);
    EXPECT_EQ(at.file.fmt(), app_tsx);
    EXPECT_EQ(source_at("app.tsx", 1, 1).file, at.file);
    // The whole path is hashed, so two files with the same base name in different folders stay
    // distinct. Line and column are not part of the hash, as the check before this one shows.
    EXPECT_NE(source_at("lib/app.tsx", 12, 5).file, at.file);
}

TEST(Fault, ReportLineHasKindPlaceCommitAndVersion) {
    version::Version const v{1, 4, 2};
    struct Case { FaultReport report; std::string line; };
    Case const cases[] = {
        {{42, Fault{source_at("app.tsx", 12, 5), FaultKind::TypeError}, v},
         "type_error at " + std::string(app_tsx) + ":12:5 in the app's code of commit 42, tallowin 1.4.2"},
        {{std::nullopt, Fault{std::nullopt, FaultKind::StackOverflow}, v}, "stack_overflow in the app's code, tallowin 1.4.2"},
        {{7, Fault{std::nullopt, FaultKind::Thrown}, v}, "thrown in the app's code of commit 7, tallowin 1.4.2"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(report_line(c.report), c.line);
        // The line must not leak the path in clear, even when the fault has a position.
        EXPECT_EQ(report_line(c.report).find("app.tsx"), std::string::npos);
    }
}

TEST(FaultJson, WritesKindThenAtWithNullWhenAbsent) {
    struct Case { Fault fault; std::string json; };
    Case const cases[] = {
        {Fault{std::nullopt, FaultKind::OutOfMemory}, R"({"kind":"out_of_memory","at":null})"},
        {Fault{source_at("app.tsx", 3, 4294967295u), FaultKind::ReferenceError},
         R"({"kind":"reference_error","at":{"file":")" + std::string(app_tsx) + R"(","line":3,"column":4294967295}})"},
    };
    zorv_test::expect_json_forms(cases, &Case::fault, read_fault, "faults");
    // The column is that of the refused text's closing quote: `"type-error"` fills columns 9 to
    // 20. The message lists the variants in a fixed order, so adding a kind changes this text too.
    EXPECT_EQ(json::read_text(R"({"kind":"type-error","at":null})", read_fault).error().to_string(),
              "unknown variant `type-error`, expected one of `error`, `type_error`, `reference_error`, `range_error`, "
              "`syntax_error`, `uri_error`, `eval_error`, `aggregate_error`, `internal_error`, `interrupted`, "
              "`stack_overflow`, `out_of_memory`, `render_loop`, `own_error`, `thrown`, `engine` at line 1 column 20");
}
