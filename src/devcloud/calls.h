// calls: an offered function of a cloud space's app run by the service, in a script
// engine made for that run, over the space's own store: the function reads and writes as
// its app for the member who asked, and the events it emits go back with its answer.
#pragma once

#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"
#include "data/store/sqlite_store.h"

#include <map>
#include <memory>
#include <string>

namespace zorv_runtime::compile {
class CompileService;
}

namespace zorv_devcloud::calls {

struct Call {
    std::shared_ptr<zorv_data::store::SqliteStore> store;
    std::shared_ptr<zorv_runtime::compile::CompileService> compiler;  // none refuses the call
    std::map<std::string, std::string> sources;                       // the called app's files
    zorv_core::host::Member member;                                   // who asked
    std::function<std::int64_t()> now_ms;
};

// Runs on the caller's thread (it may take seconds); never throws.
zorv_core::protocol::CallNews run(Call const& call, zorv_core::protocol::CallAsk const& ask);

}
