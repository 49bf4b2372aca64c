// engine: the TypeScript type checker inside the worker process, run in QuickJS from
// the bytecode the build precompiled, with TypeScript's own library declarations read
// from its package folder. Nothing else of the disk is visible to the checker.
#pragma once

#include "core/result.h"
#include "host/typing/typescript.h"
#include "host/typing/wire.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace zorv_host::typing {

struct TypeScriptFiles {
    std::filesystem::path bytecode;
    std::filesystem::path library;  // the folder of lib.*.d.ts

    static TypeScriptFiles installed();
};

zorv_core::Result<std::vector<RawDiagnostic>> run_checker(Request const& request,
                                                          TypeScriptFiles const& typescript = TypeScriptFiles::installed());

// The same in one engine that first checks each request of `warm`, keeping only what they
// leave parsed and checked (TypeScript's library, the shared typings), and then the request
// `next` gives. `next` is called once the checker is ready; nothing when it gives none.
// `found` is handed the findings while the engine still stands, so that a caller that ends
// the process with them need not wait for the engine's teardown.
zorv_core::Result<std::optional<std::vector<RawDiagnostic>>> run_warmed_checker(
    std::vector<Request> const& warm, std::function<std::optional<Request>()> const& next,
    std::function<void(std::vector<RawDiagnostic> const&)> const& found,
    TypeScriptFiles const& typescript = TypeScriptFiles::installed());

}
