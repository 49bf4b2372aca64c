// The worker against the TypeScript compiler's own command line under node, on the same
// files: the request a check of an app folder sends, written out as a folder.
#include "agent/process.h"
#include "host/typing/check_app.h"

#include "../../fixtures/folder.h"
#include "../scratch.h"
#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

using namespace zorv_host::typing;
using zorv_check::Diagnostic;
using zorv_test::TempFolder;
namespace fs = std::filesystem;
namespace process = zorv_agent::process;

// "../app.tsx(3,9): error TS2322: Type ..." lines as diagnostics with the first line of
// each message; tsc counts columns in UTF-16 units, equal to characters in ASCII text.
std::vector<Diagnostic> tsc_diagnostics(fs::path const& folder) {
    // The regex below relies on two choices here: `--pretty false` keeps each finding's opening on
    // one plain line, and running inside `.zorv` makes tsc print the app's files as `../app.tsx`.
    process::Spec spec{ZORV_NODE, {ZORV_TSC, "-p", (folder / ".zorv/tsconfig.json").string(), "--pretty", "false"},
                       process::own_environment(), folder / ".zorv", process::Stream::Null, process::Stream::Pipe,
                       process::Stream::Pipe};
    auto ran = process::run(spec, std::nullopt, std::chrono::seconds(60));
    // tsc exits with a non-zero status when it finds errors, so only the run itself is expected to
    // succeed.
    EXPECT_TRUE(ran);
    std::vector<Diagnostic> out;
    // The indented lines that continue a message do not match and are skipped. From
    // `../app.tsx(4,9): error TS2322: Type ...` the groups are `app.tsx`, 4, 9 and the message,
    // without the error code.
    std::regex const line(R"(^\.\./(.+)\((\d+),(\d+)\): error TS\d+: (.*)$)");
    std::istringstream text(ran ? ran->out : "");
    for (std::string each; std::getline(text, each);) {
        std::smatch m;
        if (std::regex_match(each, m, line))
            out.push_back({m[1], m[4], static_cast<std::uint32_t>(std::stoul(m[2])), static_cast<std::uint32_t>(std::stoul(m[3]))});
    }
    return out;
}

TEST(TypeCheckAgainstTsc, TheWorkerFindsWhatTheCompilerFinds) {
    if (std::string(ZORV_NODE).empty())
        GTEST_SKIP() << "node is not installed";
    TempFolder apps("tsc-apps"), written("tsc-written");
    fs::copy(fs::path(zorv_fixtures::folder()) / "../host/typing/todo", apps.path / "todo", fs::copy_options::recursive);
    apps.write("todo/app.tsx", "import { Box, Page, Text, Button, db, useState } from \"zorv\";\n"
                               "export default function App() {\n"
                               "  const [n, setN] = useState(0);\n"
                               "  const label: string = n;\n"
                               "  return <Page><Box gap={3} padding={20}><Text tone=\"red\">{label}</Text>\n"
                               "    <Button label=\"Add\" onPress={() => db.insert(\"todos\", { title: 5 })} /></Box></Page>;\n"
                               "}\n");
    auto prepared = prepare_check(*host_test::frontend(), apps.path / "todo", {});
    ASSERT_TRUE(prepared);
    // Only a PreparedCheck carries a request, so another outcome has to stop the test before the
    // pointer is used.
    auto const* check = std::get_if<PreparedCheck>(&*prepared);
    ASSERT_NE(check, nullptr);
    // Both checkers read the same texts this way, including the `.zorv/tsconfig.json` that
    // tsc_diagnostics passes to `-p`.
    for (auto const& source : check->request.files)
        written.write(source.path, source.text);

    auto found = type_check(*Checker::this_executable(), check->request);
    ASSERT_TRUE(found) << found.error().to_string();
    // A message without a line break stays whole, since `find` then gives `npos`.
    for (auto& d : *found)
        d.message = d.message.substr(0, d.message.find('\n'));
    auto expected = tsc_diagnostics(written.path);
    // Without this, two empty lists would pass as agreement, for instance when no line of tsc's
    // output matched.
    EXPECT_GE(expected.size(), 4u);
    // The vectors compare element by element, so the order of the findings has to agree too.
    EXPECT_EQ(*found, expected);
}

}
