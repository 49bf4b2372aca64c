#pragma once
// The TypeScript engine of the checker's tests: one compile service for the whole program.

#include "check/syntax.h"

#include <memory>

namespace check_test {

std::shared_ptr<zorv_check::syntax::Frontend> frontend();

}
