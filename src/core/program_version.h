// program_version: the one version of this program, the build's project version, as every
// part of it names it (the settings, the MCP server, the agents' clients, fault reports and
// the cloud's hello).
#pragma once

#include "core/version.h"

#include <string>

namespace zorv_core::version {

Version program();
// "major.minor.patch".
std::string program_text();

}
