/*
 * Runs one type check per process, from a request on standard input to an answer on standard
 * output. The entry point first ties the process to its parent, then stages the checker, reads the
 * input to its end, and passes both to the answering function. That function decodes the request,
 * refuses paths that are not plain, runs the check and encodes the mapped findings. Errors travel
 * up as results, and only the process-level code turns them into a message and an exit status.
 */
#include "host/typing/serve.h"

#include "host/typing/typescript.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zorv_host::typing {

using zorv_core::Error;

namespace {

// The checker's folder takes only rooted, normalised paths: "/app/" and plain names.
bool plain_relative(std::string_view path) {
    // Backslashes and null bytes are refused up front, because the loop below splits at "/" only
    // and would take them as part of a name.
    if (path.empty() || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t at = 0;
    for (;;) {
        auto end = path.find('/', at);
        auto part = path.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // An empty part covers a leading, doubled or trailing slash: "a/" passes "a", then finds
        // an empty rest and is refused. "a/../b" fails at its second part.
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        at = end + 1;
    }
}

}

namespace {

// Decodes the request and checks each path before a checker sees it; one bad path refuses the
// whole request.
zorv_core::Result<Request> placed_request(std::string_view input) {
    auto request = decode_request(input);
    if (!request)
        return tl::make_unexpected(std::move(request.error()).context("reading the check request"));
    for (auto const& source : request->files) {
        if (!plain_relative(source.path))
            return tl::make_unexpected(Error::failed("the path " + source.path + " is not a plain relative path")
                                           .context("placing the request's files"));
    }
    return request;
}

// All of standard input; a read error ends it like its end.
std::string standard_input() {
    std::string input;
    char chunk[65536];
    for (;;) {
        auto n = ::read(0, chunk, sizeof chunk);
        // A signal can interrupt the read before any byte arrives; without the retry the request
        // would be cut short there.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return input;
        input.append(chunk, static_cast<std::size_t>(n));
    }
}

// Ends the process from whichever thread, without tearing anything down.
[[noreturn]] void fail(Error const& error) {
    std::fprintf(stderr, "zorv check worker: %s\n", error.to_string().c_str());
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, so threads still at work can't trip over objects
    // being destroyed. It need not flush stdio either, hence the explicit flush before it.
    std::_Exit(1);
}

}

zorv_core::Result<std::string> answer_request(std::string_view input, NativeChecker const& checker) {
    auto request = ZORV_TRY(placed_request(input));
    auto raw = ZORV_TRY(run_checker(request, checker));
    return encode_response(Response{diagnostics(raw, request.files)});
}

// Takes the staged check by value and runs it as an rvalue, so a staged check serves a single
// request.
zorv_core::Result<std::string> answer_request(std::string_view input, StagedCheck staged) {
    auto request = ZORV_TRY(placed_request(input));
    auto raw = ZORV_TRY(std::move(staged).run(request));
    return encode_response(Response{diagnostics(raw, request.files)});
}

void serve_check_worker() {
    // Made while the request is on its way, or while a ready worker waits for it.
    auto staged = StagedCheck::stage();
    // The input is read to its end even when staging failed, so the parent can finish writing its
    // request before the failure is reported.
    auto input = standard_input();
    if (!staged)
        fail(staged.error());
    auto answer = answer_request(input, std::move(*staged));
    if (!answer)
        fail(answer.error());
    // A full fwrite may only have reached the buffer, so success also needs the flush to work;
    // status 0 then means the whole answer was handed over.
    bool written = std::fwrite(answer->data(), 1, answer->size(), stdout) == answer->size();
    if (std::fflush(stdout) == 0 && written)
        std::_Exit(0);
    fail(Error::failed("the output could not be written").context("writing the diagnostics"));
}

void end_with_parent() {
    char const* named = std::getenv("ZORV_CHECK_PARENT");
    if (!named)
        return;
    char* end = nullptr;
    long const parent = std::strtol(named, &end, 10);
    // Text that is not wholly a number leaves the process unwatched, as does a value of 1 or less:
    // process 1 is what orphans are commonly handed to, so it can't stand for a parent that may
    // end.
    if (end == named || *end != '\0' || parent <= 1)
        return;
    // Opened before the getppid check on purpose. If the parent is still the same afterwards, its
    // id can't have been reused in between, so the descriptor refers to that parent and not to a
    // later process with the same number.
    int const watched = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(parent), 0));
    // Gone already (this process was handed to another parent), or going as we look.
    if (::getppid() != static_cast<pid_t>(parent))
        std::_Exit(1);
    if (watched < 0) {
        // Without a pidfd the kernel's parent-death signal does it, for the thread that
        // started this process.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Asked again because a parent that ended between the first check and prctl sends no
        // signal any more.
        if (::getppid() != static_cast<pid_t>(parent))
            std::_Exit(1);
        return;
    }
    try {
        std::thread([watched] {
            pollfd gone{watched, POLLIN, 0};
            // A pidfd becomes readable when its process ends, and the wait has no time limit. Only
            // an interrupted poll is repeated; any other return ends the worker.
            while (::poll(&gone, 1, -1) < 0 && errno == EINTR) {
            }
            std::_Exit(1);
        }).detach();
    } catch (std::system_error const&) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
}

void serve_check_worker_if_asked() {
    char const* flag = std::getenv("ZORV_CHECK_WORKER");
    if (flag && std::string_view(flag) == "1") {
        // Comes first so that the watch already covers the staging and the wait for input, both of
        // which can take long.
        end_with_parent();
        serve_check_worker();
    }
}

}
