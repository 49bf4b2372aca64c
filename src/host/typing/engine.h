// engine: the TypeScript type checker inside the worker process, run in QuickJS from
// the bytecode the build precompiled, with TypeScript's own library declarations read
// from its package folder. Nothing else of the disk is visible to the checker.
#pragma once

#include "core/result.h"
#include "host/typing/typescript.h"
#include "host/typing/wire.h"

#include <filesystem>
#include <vector>

namespace zorv_host::typing {

struct TypeScriptFiles {
    std::filesystem::path bytecode;
    std::filesystem::path library;  // the folder of lib.*.d.ts

    static TypeScriptFiles installed();
};

zorv_core::Result<std::vector<RawDiagnostic>> run_checker(Request const& request,
                                                          TypeScriptFiles const& typescript = TypeScriptFiles::installed());

}
