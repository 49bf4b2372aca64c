#include "core/program_version.h"

// The build gives the project version to this unit alone, so that a new version
// recompiles one file.
#ifndef ZORV_VERSION_MAJOR
#error "the build defines ZORV_VERSION_MAJOR, ZORV_VERSION_MINOR and ZORV_VERSION_PATCH"
#endif

namespace zorv_core::version {

Version program() { return {ZORV_VERSION_MAJOR, ZORV_VERSION_MINOR, ZORV_VERSION_PATCH}; }

std::string program_text() { return text(program()); }

}
