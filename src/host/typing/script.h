// script: the worker's checker script, loaded into an engine after TypeScript itself. It
// defines zorvTypeCheck(request), which reads TypeScript's library declarations through
// __zorv_host.readLib(name) (the text, or null) and answers raw findings.
#pragma once

#include <string_view>

namespace zorv_host::typing {

extern std::string_view const type_check_script;

}
