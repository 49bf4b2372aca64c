// One compile service for the whole test program: TypeScript loads once.
#pragma once

#include "runtime/compile_service.h"

#include <memory>

namespace zorv_runtime_tests {

zorv_runtime::compile::CompileService& shared_compiler();

}
