// native: the type checker inside the worker process, TypeScript's native compiler run on
// the request's files. Each check writes the files into a fresh private folder (0700) that
// holds nothing else, runs the compiler there with the folder's .zorv/tsconfig.json (seen
// as /app, with nothing else of the disk but the compiler's own folder: confine.h), reads
// its findings from its command-line output and removes the folder.
#pragma once

#include "core/result.h"
#include "host/typing/typescript.h"
#include "host/typing/wire.h"

#include <chrono>
#include <filesystem>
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

zorv_core::Result<std::vector<RawDiagnostic>> run_checker(Request const& request,
                                                          NativeChecker const& checker = NativeChecker::installed());

// The findings of the compiler's output (`file(line,column): error TS…: message` and
// indented lines of the message's chain, or `error TS…: message` for none), with every
// mention of `folder` spoken of as "/app".
std::vector<RawDiagnostic> read_compiler_output(std::string_view output, std::string_view folder);

}
