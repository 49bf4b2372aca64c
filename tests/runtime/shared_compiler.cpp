#include "shared_compiler.h"

namespace zorv_runtime_tests {

zorv_runtime::compile::CompileService& shared_compiler() {
    static auto service = zorv_runtime::compile::CompileService::start({});
    return *service;
}

}
