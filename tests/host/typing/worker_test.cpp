// The parent's side of a check against fake workers: small shell scripts standing in for
// the executable, each misbehaving in one way.
#include "host/typing/worker.h"

#include "host/typing/config.h"
#include "host/typing/serve.h"

#include "fixtures/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace zorv_host::typing;
using zorv_test::TempFolder;

Checker fake(TempFolder const& scratch, std::string const& body) {
    auto path = scratch.write("worker", "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return Checker{path};
}

Request small() { return Request{{{"app.tsx", "export default function App() { return null; }\n"}}}; }

TEST(TypeCheckWorker, GivesTheWorkersDiagnosticsInItsOrder) {
    TempFolder scratch("worker-answer");
    // The fake reads its whole input first, as the real worker does, and sees the flag.
    auto checker = fake(scratch, R"(test "$ZORV_CHECK_WORKER" = 1 || exit 9
test "$ZORV_CHECK_PARENT" = "$PPID" || exit 8
cat > "$(dirname "$0")/seen"
printf '{"diagnostics":[{"file":"b.ts","line":2,"column":3,"message":"second"},{"message":"first","column":1,"line":1,"file":"a.ts"}]}')");
    auto found = type_check(checker, small());
    ASSERT_TRUE(found) << found.error().to_string();
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0], (zorv_check::Diagnostic{"b.ts", "second", 2, 3}));
    EXPECT_EQ((*found)[1], (zorv_check::Diagnostic{"a.ts", "first", 1, 1}));
    EXPECT_EQ(scratch.read("seen"), encode_request(small()));
}

TEST(TypeCheckWorker, WordsEachWayAWorkerFails) {
    struct Case {
        char const* name;
        std::string body;
        std::string message;
    };
    Case const cases[] = {
        {"silent exit 3", "exit 3", "the type check worker failed (exit status: 3)"},
        {"error text kept, trimmed", "printf '  zorv check worker: broken\\n\\n' >&2; exit 1",
         "the type check worker failed (exit status: 1): zorv check worker: broken"},
        {"killed by a signal", "kill -KILL $$", "the type check worker failed (signal: 9 (SIGKILL))"},
        {"answer that is no answer", "printf '{\"diagnostics\":[]} trailing'",
         "reading the type check worker's answer"},
        {"answer over the size limit", "head -c 5000 /dev/zero", "the type check worker's answer was lost"},
        {"never answers", "exec sleep 30", "the type check ran longer than 60 s and was stopped"},
        {"answers, then lingers", "printf '{\"diagnostics\":[]}'; exec >&-; exec sleep 30",
         "the type check ran longer than 60 s and was stopped"},
    };
    for (auto const& c : cases) {
        TempFolder scratch("worker-fails");
        auto started = std::chrono::steady_clock::now();
        auto found = type_check(fake(scratch, c.body), small(), WorkerLimits{std::chrono::milliseconds(400), 1000});
        ASSERT_FALSE(found) << c.name;
        EXPECT_TRUE(found.error().to_string().starts_with(c.message)) << c.name << ": " << found.error().to_string();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.name;
    }
}

// Waits until the fake's log holds `count` lines beginning with `word`; their last words.
std::vector<std::string> logged(TempFolder const& scratch, std::string const& word, std::size_t count) {
    std::vector<std::string> found;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
        found.clear();
        std::istringstream lines(scratch.read("log"));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(word + " "))
                found.push_back(line.substr(word.size() + 1));
        if (found.size() >= count)
            break;
    }
    return found;
}

TEST(TypeCheckWorker, AReadyWorkerTakesTheNextCheckAndAnotherStartsInItsPlace) {
    TempFolder scratch("worker-ready");
    auto checker = fake(scratch, R"(echo "start $$" >> "$(dirname "$0")/log"
cat > "$(dirname "$0")/seen-$$"
echo "answered $$" >> "$(dirname "$0")/log"
printf '{"diagnostics":[]}')");
    keep_worker_ready(checker);
    auto const ready = logged(scratch, "start", 1);
    ASSERT_EQ(ready.size(), 1u);
    auto found = type_check(checker, small());
    ASSERT_TRUE(found) << found.error().to_string();
    EXPECT_EQ(logged(scratch, "answered", 1), std::vector<std::string>{ready.front()});
    EXPECT_EQ(scratch.read("seen-" + ready.front()), encode_request(small()));
    EXPECT_EQ(logged(scratch, "start", 2).size(), 2u) << "the next one started";
}

// The executable at `checker` becomes a fake whose workers log their start and answer under
// `tag`; the file is replaced whole, so that workers already running keep their own.
void install(TempFolder const& scratch, Checker const& checker, std::string const& tag) {
    auto next = fake(scratch, "echo \"start " + tag + " $$\" >> \"$(dirname \"$0\")/log\"\ncat > /dev/null\n" +
                                  "echo \"answered " + tag + " $$\" >> \"$(dirname \"$0\")/log\"\nprintf '{\"diagnostics\":[]}'");
    std::filesystem::rename(next.executable, checker.executable);
}

TEST(TypeCheckWorker, WhileHeldACheckStartsItsOwnWorkerAndTheReadyOneStartsOnRelease) {
    TempFolder scratch("worker-held");
    Checker const checker{scratch.path / "checker"};
    install(scratch, checker, "early");  // a worker started at the ask would say so
    hold_ready_workers();
    struct Release {
        ~Release() { start_held_workers(); }  // for the tests after this one, however it ends
    } release;
    keep_worker_ready(checker);
    install(scratch, checker, "own");
    auto found = type_check(checker, small());
    ASSERT_TRUE(found) << found.error().to_string();
    auto const answered = logged(scratch, "answered", 1);
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_TRUE(answered[0].starts_with("own ")) << answered[0];

    install(scratch, checker, "ready");
    start_held_workers();
    auto const started = logged(scratch, "start ready", 1);
    ASSERT_EQ(started.size(), 1u) << "the release started the ready worker";
    install(scratch, checker, "late");
    found = type_check(checker, small());
    ASSERT_TRUE(found) << found.error().to_string();
    EXPECT_EQ(logged(scratch, "answered ready", 1), started) << "the worker started on release took the check";
}

TEST(TypeCheckWorker, SaysWhichExecutableDidNotStart) {
    auto found = type_check(Checker{"/nonexistent/tallowin"}, small());
    ASSERT_FALSE(found);
    EXPECT_TRUE(found.error().to_string().starts_with("starting the type check worker /nonexistent/tallowin: "))
        << found.error().to_string();
}

TEST(TypeCheckWorker, FindsItsOwnExecutable) {
    auto checker = Checker::this_executable();
    ASSERT_TRUE(checker);
    EXPECT_EQ(checker->executable.filename(), "host_tests");
}

}

namespace {

using namespace zorv_host::typing;

TEST(TypeCheckWorker, ARealWorkerAnswersATypeErrorAtItsPlace) {
    auto checker = Checker::this_executable();
    ASSERT_TRUE(checker);
    Request request{{{".zorv/tsconfig.json", std::string(tsconfig_json)},
                     {"app.tsx", "export default function App() {\n  const n: number = \"one\";\n  return null;\n}\n"}}};
    auto found = type_check(*checker, request);
    ASSERT_TRUE(found) << found.error().to_string();
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0], (zorv_check::Diagnostic{"app.tsx", "Type 'string' is not assignable to type 'number'.", 2, 9}));
}

// A worker whose parent is killed while it waits for its request ends with it. The
// parent is a shell that starts the worker with its own id as the parent to watch, then
// waits; the test keeps the worker's input open, so only the parent's end can end it.
TEST(TypeCheckWorker, EndsWhenItsParentIsKilled) {
    auto checker = Checker::this_executable();
    ASSERT_TRUE(checker);
    int input[2], output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    std::string const script = "ZORV_CHECK_WORKER=1 ZORV_CHECK_PARENT=$$ \"$0\" <&3 3<&- & echo $!; exec sleep 60 3<&-";
    std::vector<char*> argv{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(script.c_str()),
                            const_cast<char*>(checker->executable.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 3);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    pid_t parent = 0;
    ASSERT_EQ(::posix_spawn(&parent, "/bin/sh", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    std::string said;
    char byte = 0;
    while (::read(output[0], &byte, 1) == 1 && byte != '\n')
        said += byte;
    ::close(output[0]);
    pid_t const worker = static_cast<pid_t>(std::stol(said));
    int const watched = static_cast<int>(::syscall(SYS_pidfd_open, worker, 0));
    ASSERT_GE(watched, 0) << "the worker " << said << " is already gone";
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    pollfd gone{watched, POLLIN, 0};
    int const ended = ::poll(&gone, 1, 20'000);
    ::close(watched);
    ::close(input[1]);
    EXPECT_EQ(ended, 1) << "the worker outlived its parent";
}

// A ready worker has checked TypeScript's library before its request came; what an app
// adds to the global scope changes what the library's own files give, and the ready
// worker must find it as a fresh checker does.
TEST(TypeCheckWorker, AReadyWorkerFindsWhatAFreshCheckerFinds) {
    auto checker = Checker::this_executable();
    ASSERT_TRUE(checker);
    keep_worker_ready(*checker);
    auto const config = zorv_check::files::Source{".zorv/tsconfig.json", std::string(tsconfig_json)};
    Request const requests[] = {
        {{config, {"app.tsx", "export default function App() {\n  const n: number = \"one\";\n  return null;\n}\n"}}},
        {{config, {"app.tsx", "declare global {\n  interface Array<T, U> { extra: U }\n}\nexport {};\n"}}},
        {{config, {"globals.d.ts", "interface Promise<T, U> { extra: U }\n"}, {"app.tsx", "export {};\n"}}},
    };
    for (auto const& request : requests) {
        SCOPED_TRACE(request.files.back().text);
        auto fresh = answer_request(encode_request(request));
        ASSERT_TRUE(fresh) << fresh.error().to_string();
        auto found = type_check(*checker, request);
        ASSERT_TRUE(found) << found.error().to_string();
        EXPECT_EQ(encode_response(Response{*found}), *fresh);
        EXPECT_FALSE(found->empty());
    }
}

// Ready workers are made ahead of their checks, one after another: a check sees the files
// of its own request alone, never those of the one before it (another app, or another
// space's), and a file that is gone from the request is gone from the check.
TEST(TypeCheckWorker, EachCheckSeesItsOwnRequestsFilesAlone) {
    auto checker = Checker::this_executable();
    ASSERT_TRUE(checker);
    keep_worker_ready(*checker);
    auto const config = zorv_check::files::Source{".zorv/tsconfig.json", std::string(tsconfig_json)};
    auto const uses = zorv_check::files::Source{"app.tsx", "export const n: number = leftBehind;\n"};
    auto first = type_check(*checker, Request{{config, {"globals.d.ts", "declare var leftBehind: number;\n"}, uses}});
    ASSERT_TRUE(first) << first.error().to_string();
    EXPECT_TRUE(first->empty());
    auto second = type_check(*checker, Request{{config, uses}});
    ASSERT_TRUE(second) << second.error().to_string();
    ASSERT_EQ(second->size(), 1u);
    EXPECT_EQ((*second)[0], (zorv_check::Diagnostic{"app.tsx", "Cannot find name 'leftBehind'.", 1, 26}));
}

TEST(TypeCheckWorkerFlag, OnlyExactlyOneServes) {
    for (char const* value : {"true", "01", "", "1 "}) {
        ::setenv("ZORV_CHECK_WORKER", value, 1);
        serve_check_worker_if_asked();  // returns: the program starts as usual
    }
    ::setenv("ZORV_CHECK_WORKER", "1", 1);
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "r", stdin);
            serve_check_worker_if_asked();
        },
        testing::ExitedWithCode(1), "^zorv check worker: reading the check request: ");
    ::unsetenv("ZORV_CHECK_WORKER");
}

}
