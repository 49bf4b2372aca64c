// The worker's answer to a request, with the real TypeScript in the engine.
#include "host/typing/serve.h"

#include "host/typing/config.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_host::typing;
using zorv_check::Diagnostic;

std::vector<Diagnostic> answer(std::vector<zorv_check::files::Source> files) {
    auto text = answer_request(encode_request(Request{std::move(files)}));
    EXPECT_TRUE(text) << text.error().to_string();
    auto response = decode_response(text ? *text : "");
    EXPECT_TRUE(response);
    return response ? response->diagnostics : std::vector<Diagnostic>{};
}

zorv_check::files::Source config() { return {std::string(tsconfig_path), std::string(tsconfig_json)}; }

TEST(CheckWorkerAnswer, PlacesATypeErrorByLineAndCharacter) {
    // "é" and the emoji take 2 and 4 bytes and 1 and 2 UTF-16 units; each is one column.
    auto found = answer({config(), {"app.tsx", "const a = 1;\nx; let b: string = a;\n"},
                         {"deep/é.ts", "export {};\nconst s = \"é😀\"; let n: number = s;\n"}});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].file, "app.tsx");
    EXPECT_EQ(found[0].line, 2u);
    EXPECT_EQ(found[0].column, 1u);
    EXPECT_EQ(found[0].message, "Cannot find name 'x'.");
    EXPECT_EQ((std::pair{found[1].line, found[1].column}), (std::pair{2u, 8u}));
    EXPECT_EQ(found[1].message, "Type 'number' is not assignable to type 'string'.");
    EXPECT_EQ(found[2].file, "deep/é.ts");
    EXPECT_EQ((std::pair{found[2].line, found[2].column}), (std::pair{2u, 21u}));
}

TEST(CheckWorkerAnswer, ReportsOnlySyntaxErrorsWhenThereAreAny) {
    auto found = answer({config(), {"app.tsx", "let a: string = 1;\n"}, {"b.ts", "let x = ;\n"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, "b.ts");
    EXPECT_EQ(found[0].message, "Expression expected.");
}

TEST(CheckWorkerAnswer, WithoutItsConfigurationAnswersTheConfigurationsTrouble) {
    auto found = answer({{"app.tsx", "let a: string = 1;\n"}});
    ASSERT_FALSE(found.empty());
    for (auto const& d : found)
        EXPECT_EQ(d, (Diagnostic{".zorv/tsconfig.json", d.message, 1, 1}));
}

TEST(CheckWorkerAnswer, AbsurdNestingEndsInTheEnginesErrorAtOnce) {
    auto nested = "export const x = " + std::string(4000, '[') + std::string(4000, ']') + ";\n";
    auto text = answer_request(encode_request(Request{{config(), {"app.ts", nested}}}));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().to_string(), "running the type checker: InternalError: stack overflow");
}

TEST(CheckWorkerAnswer, RefusesPathsThatAreNotPlain) {
    for (char const* path : {"/abs.ts", "a/../b.ts", "./a.ts", "a//b.ts", "a/", "a\\b.ts", ""}) {
        auto text = answer_request(encode_request(Request{{config(), {path, "export {};\n"}}}));
        ASSERT_FALSE(text) << path;
        EXPECT_TRUE(text.error().to_string().starts_with("placing the request's files")) << text.error().to_string();
    }
    EXPECT_FALSE(answer_request("{\"files\":[]} x"));
}

}
