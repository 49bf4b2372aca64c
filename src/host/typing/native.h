// native: the type checker inside the worker process, TypeScript's native compiler run on
// the request's files. Each check starts the compiler confined (confine.h): in a root of its
// own in memory that holds the request's files as /app and nothing of the disk but the
// compiler's own folder; it runs there with .zorv/tsconfig.json, and its findings are read
// from its command-line output. Where the system gives no namespaces the files go into a
// fresh private folder (0700) that holds nothing else, removed afterwards. The compiler's
// process is made ahead of the request (StagedCheck), so that a worker waiting for its
// request has it ready; each serves one request alone.
#pragma once

#include "core/result.h"
#include "host/typing/typescript.h"
#include "host/typing/wire.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

namespace zorv_host::typing {

struct NativeChecker {
    // The compiler's executable; its library declarations (lib.*.d.ts) lie beside it.
    std::filesystem::path program;
    // Longer than this and the compiler is stopped and the check fails; the parent's own
    // limit is longer still, so that the worker cleans up first.
    std::chrono::milliseconds limit{std::chrono::seconds(55)};
    // In namespaces of its own that show it only the check's folder and its own; where the
    // system gives none, it runs in the check's folder with the disk around it.
    bool confined = true;

    // The one installed beside the running program (../lib/tallowin/typescript/tsc from its
    // folder), else the one of the build.
    static NativeChecker installed();
};

// One check made ready before its request: a fresh private folder, and the compiler's
// process started in it, confined, waiting for its files. Going unused, the process is
// killed and the folder removed.
class StagedCheck {
public:
    static zorv_core::Result<StagedCheck> stage(NativeChecker const& checker = NativeChecker::installed());
    StagedCheck(StagedCheck&&) noexcept;
    StagedCheck& operator=(StagedCheck&&) = delete;
    ~StagedCheck();

    // Writes the request's files into the folder, lets the compiler go and reads its
    // findings; the folder is removed before it returns.
    zorv_core::Result<std::vector<RawDiagnostic>> run(Request const& request) &&;

    struct Parts;

private:
    explicit StagedCheck(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> m_parts;
};

zorv_core::Result<std::vector<RawDiagnostic>> run_checker(Request const& request,
                                                          NativeChecker const& checker = NativeChecker::installed());

// The findings of the compiler's output (`file(line,column): error TS…: message` and
// indented lines of the message's chain, or `error TS…: message` for none), with every
// mention of `folder` spoken of as "/app".
std::vector<RawDiagnostic> read_compiler_output(std::string_view output, std::string_view folder);

}
