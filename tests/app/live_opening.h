// live_opening: the opening of the live state that the app tests start from: the data
// root, no program of its own to type-check in, secrets in memory, the blocking work on
// `pool`. A test sets what else it needs (the cloud, the compile service) on the result,
// or opens it at once with no cloud (offline_live) or with the host's own cloud and a
// compile service of its own (compiling_live). home_notes_rows counts the notes app's rows
// in the home space.
#pragma once

#include "app/live/cloud.h"
#include "app/live/live.h"
#include "app/live/opening.h"
#include "app/live/pool_asio.h"
#include "app/secrets/memory.h"
#include "data/store/store.h"
#include "host/space/person.h"
#include "runtime/compile/service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>

namespace zorv_test {

inline zorv_mac::live::Opening live_opening(std::filesystem::path root, boost::asio::any_io_executor pool) {
    zorv_mac::live::Opening opening;
    opening.root = std::move(root);
    opening.program = "/nonexistent/tallowin";
    opening.mac.cloud_secrets = std::make_shared<zorv_mac::secrets::Memory>();
    opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
    opening.pool = zorv_mac::live::pool_of(std::move(pool));
    return opening;
}

// The live state of live_opening, opened with no cloud service and one compile service
// kept for the whole test program (starting one is slow).
inline std::unique_ptr<zorv_mac::live::Live> offline_live(std::filesystem::path root, boost::asio::any_io_executor pool) {
    auto opening = live_opening(std::move(root), std::move(pool));
    opening.cloud = zorv_mac::live::cloud::offline();
    static auto compiler = zorv_runtime::compile::CompileService::start({});
    opening.compiler = compiler;
    return std::move(zorv_mac::live::Live::open(std::move(opening)).value());
}

// The live state of live_opening over the host's own cloud, with a compile service of its
// own; the error when it does not open.
inline zorv_core::Result<std::unique_ptr<zorv_mac::live::Live>> compiling_live(std::filesystem::path root,
                                                                               boost::asio::any_io_executor pool) {
    auto opening = live_opening(std::move(root), std::move(pool));
    opening.compiler = zorv_runtime::compile::CompileService::start({});
    return zorv_mac::live::Live::open(std::move(opening));
}

// How many rows the notes app's table holds in the home space, as its person reads it.
inline std::size_t home_notes_rows(zorv_mac::live::Live& live) {
    auto space = live.host()->home().value();
    auto rows = (*space.store())->read_once("notes", zorv_data::sql::Template::from_sql("select title from notes"), {},
                                            zorv_host::space::me(space).id);
    EXPECT_TRUE(rows) << rows.error().to_string();
    return rows ? rows->rows.size() : 0;
}

}
