#pragma once
// The TypeScript engine of the checker's tests: one compile service for the whole program.

#include "check/syntax.h"

#include <memory>

namespace zorv_runtime::compile {
class CompileService;
}

namespace check_test {

std::shared_ptr<zorv_check::syntax::Frontend> frontend();
// The checker's engine running its script in `service`, for a program that has a compile
// service of its own.
std::shared_ptr<zorv_check::syntax::Engine> service_engine(std::shared_ptr<zorv_runtime::compile::CompileService> service);

}
