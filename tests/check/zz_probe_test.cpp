/*
 * Feeds the checker a small fixed app whose functions.ts holds one function export at a time, with
 * names that are reserved, built in or otherwise unusual, and prints what the checker says about
 * each. Nothing is asserted about the answers: they go to standard error to be read there.
 */
#include "check/check.h"
#include "engine.h"
#include <gtest/gtest.h>
#include <iostream>
namespace zorv_check {
TEST(Probe, FunctionNames) {
    for (std::string f : {"export async function eval(a: number): Promise<number> { return a; }",
                          "export async function arguments(a: number): Promise<number> { return a; }",
                          "export const eval = async (a: number): Promise<number> => a;",
                          "async function f(a: number): Promise<number> { return a; }\nexport { f as \"odd name\" };",
                          "async function f(a: number): Promise<number> { return a; }\nexport { f as eval };",
                          "export async function constructor(a: number): Promise<number> { return a; }",
                          "export async function __proto__(a: number): Promise<number> { return a; }",
                          "export async function offer(a: number): Promise<number> { return a; }",
                          "export async function call(a: number): Promise<number> { return a; }"}) {
        // The manifest and page stay the same for each sample, so a differing answer comes from
        // the function alone.
        std::map<std::string, std::string> folder = {
            {"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
            {"app.tsx", "import { Box } from \"zorv\";\nexport default function App() { return <Box />; }\n"},
            {"functions.ts", f + "\n"}};
        auto checked = check_sources(*check_test::frontend(), AppFiles::from_sources("notes", folder));
        std::string out = "passes";
        // "passes" stands unless the result holds a CheckReport; then the first problem's message
        // is shown, cut to 150 characters.
        if (auto const* report = std::get_if<CheckReport>(&checked)) out = report->problems.empty() ? "report, none" : report->problems[0].message.substr(0, 150);
        // The two "export { f as" samples share their first 60 characters, so only their order
        // tells their output apart.
        std::cerr << "PROBE " << f.substr(0, 60) << " -> " << out << "\n";
    }
}
}
