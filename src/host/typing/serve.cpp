#include "host/typing/serve.h"

#include "host/typing/config.h"
#include "host/typing/sdk.h"
#include "host/typing/typescript.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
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
    if (path.empty() || path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos)
        return false;
    std::size_t at = 0;
    for (;;) {
        auto end = path.find('/', at);
        auto part = path.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        at = end + 1;
    }
}

}

namespace {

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

// What every check holds alike: the configuration, the kit's typings and the root check,
// beside an app of one line. A worker makes its program before its request arrives, so
// that the real check finds these files, and TypeScript's library, parsed and bound.
Request warm_up_request() {
    return Request{{{std::string(tsconfig_path), std::string(tsconfig_json)},
                    {".zorv/zorv.d.ts", sdk::zorv_typings()},
                    {std::string(root_check_path), std::string(root_check_d_ts)},
                    {"app.tsx", "export default function App() {\n  return null;\n}\n"}}};
}

// Ends the process from whichever thread, without tearing anything down.
[[noreturn]] void fail(Error const& error) {
    std::fprintf(stderr, "zorv check worker: %s\n", error.to_string().c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}

zorv_core::Result<std::string> answer_request(std::string_view input, TypeScriptFiles const& typescript) {
    auto request = ZORV_TRY(placed_request(input));
    auto raw = ZORV_TRY(run_checker(request, typescript));
    return encode_response(Response{diagnostics(raw, request.files)});
}

void serve_check_worker() {
    // The checker loads and makes the warm-up program while the parent has not yet sent
    // the request (a ready worker waits for it); the request is read only then. The answer
    // is written, and the process ended, before the engine is taken down.
    std::optional<Request> request;
    std::optional<Error> unread;
    auto next = [&]() -> std::optional<Request> {
        std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
        auto placed = placed_request(input);
        if (!placed) {
            unread = std::move(placed.error());
            return std::nullopt;
        }
        request = std::move(*placed);
        return request;
    };
    auto found = [&](std::vector<RawDiagnostic> const& raw) {
        auto answer = encode_response(Response{diagnostics(raw, request->files)});
        bool written = std::fwrite(answer.data(), 1, answer.size(), stdout) == answer.size();
        if (std::fflush(stdout) == 0 && written)
            std::_Exit(0);
        fail(Error::failed("the output could not be written").context("writing the diagnostics"));
    };
    auto ran = run_warmed_checker({warm_up_request()}, next, found);
    if (unread)
        fail(*unread);
    fail(ran ? Error::failed("no request was read") : ran.error());
}

void end_with_parent() {
    char const* named = std::getenv("ZORV_CHECK_PARENT");
    if (!named)
        return;
    char* end = nullptr;
    long const parent = std::strtol(named, &end, 10);
    if (end == named || *end != '\0' || parent <= 1)
        return;
    int const watched = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(parent), 0));
    // Gone already (this process was handed to another parent), or going as we look.
    if (::getppid() != static_cast<pid_t>(parent))
        std::_Exit(1);
    if (watched < 0) {
        // Without a pidfd the kernel's parent-death signal does it, for the thread that
        // started this process.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != static_cast<pid_t>(parent))
            std::_Exit(1);
        return;
    }
    try {
        std::thread([watched] {
            pollfd gone{watched, POLLIN, 0};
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
        end_with_parent();
        serve_check_worker();
    }
}

}
