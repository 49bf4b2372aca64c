// environment: the process's environment, read and changed by one lock.
//
// Changing a variable may move the whole table of `environ`, so a thread that walks it
// while another sets a variable reads freed memory. The program's own reads of the whole
// table (for the programs it starts) and its own changes go through here; what libraries
// change on their own is not covered, so changes are made before threads that read start
// where that can be arranged.
#pragma once

#include <string>
#include <vector>

namespace zorv_core::environment {

// Every "NAME=value" entry, copied while no change of ours is under way.
std::vector<std::string> entries();
// Sets `name` to `value`, replacing what it held.
void set(char const* name, char const* value);
void unset(char const* name);

}
