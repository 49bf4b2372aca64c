// The worker's answer to a request: TypeScript's native compiler (tsc of TypeScript 7,
// installed beside the program) run on the request's files alone in a private folder, and
// its printed findings read back as places in characters; stand-in compilers for its
// folder and its failures.
#include "host/typing/serve.h"

#include "host/typing/config.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sys/wait.h>
#include <sys/stat.h>

namespace {

using namespace zorv_host::typing;
using zorv_check::Diagnostic;

// Drives the type-check worker from encoded request to encoded answer and compares the findings,
// error texts and folders left behind. The first tests run the installed compiler through this
// helper, which encodes the files, has them answered and decodes the result. Later ones put a
// shell script in the compiler's place, so that its arguments, exit status and running time can be
// chosen. Tests that look at the temporary folder point TMPDIR at one of their own for the length
// of a call and then put it back, because the variable is shared by the whole process.
std::vector<Diagnostic> answer(std::vector<zorv_check::files::Source> files) {
    auto text = answer_request(encode_request(Request{std::move(files)}));
    EXPECT_TRUE(text) << text.error().to_string();
    auto response = decode_response(text ? *text : "");
    EXPECT_TRUE(response);
    return response ? response->diagnostics : std::vector<Diagnostic>{};
}

// The configuration travels as an ordinary file of the request, so a test that wants its code
// checked has to include it; without it the findings are about the configuration itself.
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
    // On the second line `x; let b` puts b at character 8, so the place is that of the declared
    // name, not of the value assigned to it.
    EXPECT_EQ((std::pair{found[1].line, found[1].column}), (std::pair{2u, 8u}));
    EXPECT_EQ(found[1].message, "Type 'number' is not assignable to type 'string'.");
    EXPECT_EQ(found[2].file, "deep/é.ts");
    // Counting é and the emoji as one column each puts n at 21; counting UTF-16 units would give
    // 22 and bytes 25.
    EXPECT_EQ((std::pair{found[2].line, found[2].column}), (std::pair{2u, 21u}));
}

TEST(CheckWorkerAnswer, ReportsOnlySyntaxErrorsWhenThereAreAny) {
    auto found = answer({config(), {"app.tsx", "let a: string = 1;\n"}, {"b.ts", "let x = ;\n"}});
    // The type error in app.tsx goes unreported because b.ts does not parse, so a single finding
    // is left.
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

TEST(CheckWorkerAnswer, ALongCheckIsStoppedAtTheWorkersLimit) {
    // Absurd nesting keeps the compiler busy for minutes.
    auto nested = "export const x = " + std::string(4000, '[') + std::string(4000, ']') + ";\n";
    auto checker = NativeChecker::installed();
    // Shortened from the installed checker's own limit so that the test ends in seconds; the
    // compiler would still be busy by then.
    checker.limit = std::chrono::milliseconds(1500);
    auto text = answer_request(encode_request(Request{{config(), {"app.ts", nested}}}), checker);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().to_string(), "running the type checker: it ran longer than its limit and was stopped");
}

TEST(CheckWorkerAnswer, MatchesTheChecksOwnTextsToTheirPlaces) {
    // Chains of explanation stay with their finding, indented as the compiler flattens them.
    auto found = answer({config(), {"app.tsx", "interface A { x: { y: number } }\n"
                                               "export const q: A = { x: { y: \"s\" } } as { x: { y: string } };\n"}});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (Diagnostic{"app.tsx",
                                    "Type '{ x: { y: string; }; }' is not assignable to type 'A'.\n"
                                    "  The types of 'x.y' are incompatible between these types.\n"
                                    "    Type 'string' is not assignable to type 'number'.",
                                    2, 14}));
}

TEST(CheckWorkerAnswer, TheCheckerSeesNothingOfTheDiskButTheRequestAndItsLibrary) {
    // A file elsewhere on the disk, named by its whole path and by a path out of the folder.
    zorv_test::TempFolder elsewhere("check-elsewhere");
    // The extension is dropped because the import names the module without it. The file holds a
    // type error of its own, so loading it would add a finding outside app.tsx.
    auto secret = elsewhere.write("secret.ts", "export const secret: number = \"leaked\";\n").replace_extension().string();
    // Going up from the root stays at the root, so surplus steps still lead to the same file.
    std::string upward = "../../../../../../../../../.." + secret;
    auto found = answer({config(), {"app.tsx", "import { secret } from \"" + secret + "\";\n"
                                               "/// <reference path=\"" + upward + ".ts\" />\n"
                                               "export const n: number = secret;\n"}});
    ASSERT_FALSE(found.empty());
    for (auto const& d : found) {
        EXPECT_EQ(d.file, "app.tsx") << d.message;
        EXPECT_EQ(d.message.find("leaked"), std::string::npos) << d.message;
    }
    EXPECT_EQ(found[0].line, 1u);
    EXPECT_EQ(found[0].message, "Cannot find module '" + secret + "' or its corresponding type declarations.");
}

TEST(CheckWorkerAnswer, RefusesPathsThatAreNotPlain) {
    // In turn: absolute, climbing, a leading dot, an empty part, a trailing slash, a backslash and
    // an empty path. The configuration beside them is valid, so the refusal comes from the path.
    for (char const* path : {"/abs.ts", "a/../b.ts", "./a.ts", "a//b.ts", "a/", "a\\b.ts", ""}) {
        auto text = answer_request(encode_request(Request{{config(), {path, "export {};\n"}}}));
        ASSERT_FALSE(text) << path;
        EXPECT_TRUE(text.error().to_string().starts_with("placing the request's files")) << text.error().to_string();
    }
    // Text after a complete JSON object makes the whole request unreadable.
    EXPECT_FALSE(answer_request("{\"files\":[]} x"));
}

// A stand-in compiler that reports what it was given; the worker runs it as it runs the real one.
struct StandIn {
    zorv_test::TempFolder folder{"check-stand-in"};
    NativeChecker checker;
    std::string tmp;
    explicit StandIn(std::string_view body) {
        auto program = folder.write("bin/tsc", "#!/bin/sh\n" + std::string(body));
        ::chmod(program.c_str(), 0755);
        checker.program = program;
        checker.confined = false;  // a script needs its shell, which the confined root lacks
        checker.limit = std::chrono::milliseconds(1500);
        // Kept apart from the script's own folder, so that whatever is found here afterwards was
        // put there by the worker.
        std::filesystem::create_directories(folder.path / "tmp");
        tmp = (folder.path / "tmp").string();
    }
    zorv_core::Result<std::string> answer(Request const& request) {
        char const* was = std::getenv("TMPDIR");
        // Copied before the variable is set, since setenv may invalidate the pointer getenv
        // returned.
        std::string kept = was ? was : "";
        ::setenv("TMPDIR", tmp.c_str(), 1);
        auto text = answer_request(encode_request(request), checker);
        // A variable that was unset is unset again, not left as an empty string.
        was ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
        return text;
    }
    bool left_nothing() const { return std::filesystem::is_empty(tmp); }
};

TEST(CheckWorkerFolder, HoldsTheRequestsFilesAloneForTheCompilerAndGoesAfterwards) {
    // The script prints one finding whose message carries the folder's mode, the arguments, the
    // files found and the working directory, so a single answer shows them together. Exit status 1
    // is no failure here because a finding was printed.
    StandIn stand_in("printf 'app.tsx(1,1): error TS1: %s %s|' \"$(/usr/bin/stat -c %a .)\" \"$*\"\n"
                     "/usr/bin/find . -type f | /usr/bin/sort | /usr/bin/tr '\\n' ' '\n"
                     "printf 'in %s\\n' \"$PWD\"\n"
                     "exit 1\n");
    auto text = stand_in.answer(Request{{config(), {"app.tsx", "x"}, {"lib/a b.ts", "y"}}});
    ASSERT_TRUE(text) << text.error().to_string();
    // Mode 700 keeps the folder to its owner. The working directory's real path under TMPDIR reads
    // as /app, so answers do not depend on where the folder was made.
    EXPECT_EQ(*text, "{\"diagnostics\":[{\"file\":\"app.tsx\",\"line\":1,\"column\":1,\"message\":"
                     "\"700 -p .zorv/tsconfig.json --pretty false|./.zorv/tsconfig.json ./app.tsx ./lib/a b.ts in /app\"}]}");
    EXPECT_TRUE(stand_in.left_nothing());
}

TEST(CheckWorkerFolder, TheFoldersOfWorkersThatAreGoneAreRemoved) {
    // Exit status 0 with no output counts as a finished check without findings, which lets the
    // test look at the folders alone.
    StandIn stand_in("exit 0\n");
    auto write = [&](std::string const& name) {
        // The inner folder makes the removal cope with a folder that is not empty.
        std::filesystem::create_directories(std::filesystem::path(stand_in.tmp) / name / "app");
    };
    pid_t gone = ::fork();  // a process that has ended, so its id is free
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    std::string const ended = "tallowin-check-" + std::to_string(gone) + "-abcdef";
    std::string const running = "tallowin-check-" + std::to_string(::getpid()) + "-abcdef";
    for (auto const& name : {ended, running, std::string("tallowin-check-x-abcdef"), std::string("other")})
        write(name);
    ASSERT_TRUE(stand_in.answer(Request{{config()}}));
    std::set<std::string> left;
    for (auto const& entry : std::filesystem::directory_iterator(stand_in.tmp))
        left.insert(entry.path().filename().string());
    // Only the folder carrying the ended process's id goes. This test's own id is still running, x
    // is no process id, and the last name lacks the prefix.
    EXPECT_EQ(left, (std::set<std::string>{running, "tallowin-check-x-abcdef", "other"}));
}

TEST(CheckWorkerFolder, ACompilerThatFailsFailsTheCheckAndLeavesNothing) {
    // Exit status 1 is a failure when nothing was printed, unlike in the test above, where a
    // finding came with it. The last body uses exec so that the sleep takes over the script's own
    // process, leaving no child behind when it is stopped at 1.5 seconds.
    struct Case {
        char const* body;
        char const* error;
    } const cases[] = {
        {"echo \"it broke in $PWD\" >&2\nexit 3\n",
         "running the type checker: the type checker failed (exit status: 3): it broke in /app"},
        {"exit 1\n", "running the type checker: the type checker failed (exit status: 1) without saying why"},
        {"kill -9 $$\n", "running the type checker: the type checker failed (signal 9)"},
        {"exec /bin/sleep 30\n", "running the type checker: it ran longer than its limit and was stopped"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.body);
        StandIn stand_in(c.body);
        auto text = stand_in.answer(Request{{config(), {"app.tsx", "x"}}});
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().to_string(), c.error);
        EXPECT_TRUE(stand_in.left_nothing());
    }
}

// A check made ready before its request: one that never gets its files, or whose request
// is refused, ends its compiler unrun and leaves no folder.
TEST(CheckWorkerFolder, AStagedCheckWithoutItsRequestRunsNothingAndLeavesNothing) {
    // If it ever runs, the script leaves a marker beside itself, outside the temporary folder
    // whose emptiness is checked.
    StandIn stand_in("touch \"$0.ran\"\nexit 0\n");
    auto ran = stand_in.checker.program.string() + ".ran";
    // TMPDIR matters at staging, when the folder is made, so it is set around that call only and
    // is already restored when the check is answered or dropped.
    auto stage = [&] {
        char const* was = std::getenv("TMPDIR");
        std::string kept = was ? was : "";
        ::setenv("TMPDIR", stand_in.tmp.c_str(), 1);
        auto staged = StagedCheck::stage(stand_in.checker);
        was ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
        EXPECT_TRUE(staged) << staged.error().to_string();
        return staged;
    };
    {
        // Leaving this block destroys the staged check unanswered, and that alone has to clear its
        // folder.
        auto staged = stage();
        EXPECT_FALSE(stand_in.left_nothing()) << "its folder is made ahead";
    }
    EXPECT_TRUE(stand_in.left_nothing());
    auto again = stage();
    ASSERT_TRUE(again);
    // The check is moved into the call, which has to clean up even though the climbing path is
    // refused; again is still in scope when the folder is looked at.
    auto refused = answer_request(encode_request(Request{{config(), {"../app.tsx", "x"}}}), std::move(*again));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().to_string().starts_with("placing the request's files")) << refused.error().to_string();
    EXPECT_TRUE(stand_in.left_nothing());
    EXPECT_FALSE(std::filesystem::exists(ran)) << "the compiler ran without its request";
}

// Confined, the check's files live in the compiler's own root and go with it: nothing of
// them is written to the temporary folder.
TEST(CheckWorkerFolder, AConfinedCheckWritesNothingToTheDisk) {
    zorv_test::TempFolder tmp("check-confined-tmp");
    char const* was = std::getenv("TMPDIR");
    std::string kept = was ? was : "";
    ::setenv("TMPDIR", tmp.path.c_str(), 1);
    auto staged = StagedCheck::stage();
    // Noted before the request is answered, but asserted only after TMPDIR is restored, since a
    // failing ASSERT returns at once and would leave the variable changed for later tests.
    bool const empty_while_ready = std::filesystem::is_empty(tmp.path);
    // Stands until a staged check gives its answer; if staging failed, the assertion on staged
    // reports that first.
    zorv_core::Result<std::string> text = tl::make_unexpected(zorv_core::Error::failed("not staged"));
    if (staged)
        text = answer_request(encode_request(Request{{config(), {"app.tsx", "export const n: number = \"x\";\n"}}}),
                              std::move(*staged));
    was ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    ASSERT_TRUE(staged) << staged.error().to_string();
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_EQ(*text, "{\"diagnostics\":[{\"file\":\"app.tsx\",\"line\":1,\"column\":14,"
                     "\"message\":\"Type 'string' is not assignable to type 'number'.\"}]}");
    EXPECT_TRUE(empty_while_ready);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path));
}

// Raw places count from zero, so (3,14) becomes 2 and 13. An indented line belongs to the finding
// before it even when it looks like one itself, and parentheses in a file name are not taken for a
// place. The given folder becomes /app in names and messages, a plain relative name is put under
// /app, and one that climbs out stays as printed. A finding without a file has no name and zeros
// for its place.
TEST(CompilerOutput, ReadsFindingsWithTheirChainsAndPlaces) {
    auto found = read_compiler_output("error TS5058: The specified path does not exist: '/tmp/c-1/.zorv/tsconfig.json'.\n"
                                      "a (1).tsx(3,14): error TS2322: Type 'A' is not assignable.\n"
                                      "  Its x(1,2): error TS1: is not.\n"
                                      "../../lib/lib.es5.d.ts(10,2): warning TS1: Library.\n"
                                      "/tmp/c-1/deep/x.ts(1,1): error TS2: In /tmp/c-1.\n",
                                      "/tmp/c-1");
    EXPECT_EQ(found, (std::vector<RawDiagnostic>{
                         {"error", "The specified path does not exist: '/app/.zorv/tsconfig.json'.", std::nullopt, 0, 0},
                         {"error", "Type 'A' is not assignable.\n  Its x(1,2): error TS1: is not.", "/app/a (1).tsx", 2, 13},
                         {"warning", "Library.", "../../lib/lib.es5.d.ts", 9, 1},
                         {"error", "In /app.", "/app/deep/x.ts", 0, 0},
                     }));
}

}
