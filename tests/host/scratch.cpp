/*
 * Gives each host test a temporary data root with a host over it, plus helpers that put apps,
 * spaces and files there. The compile service and the front end are function statics shared by the
 * whole program, while every Scratch gets its own folder, cloud access and identity. Turns go
 * through the turn gate in two helpers: land also places the folders and tells the space, and
 * gate_answering only hands back what the gate said.
 */
#include "scratch.h"

#include "check/engine.h"
#include "check/syntax.h"
#include "check/turn.h"
#include "data/store/store.h"
#include "host/space/inner.h"
#include "host/space/layout.h"
#include "host/space/person.h"
#include "host/space/place.h"
#include "host/space/sources.h"
#include "fixtures/temp_path.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "host/home.h"
#include "host/identity.h"
#include "host/system.h"
#include "host/typing/worker.h"
#include "runtime/compile/service.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>

namespace host_test {

namespace fs = std::filesystem;

std::shared_ptr<zorv_runtime::compile::CompileService> compiler() {
    static auto started = zorv_runtime::compile::CompileService::start({});
    return started;
}

// The engine is made over compiler(), so the first call here starts the compile service too if
// nothing has yet.
std::shared_ptr<zorv_check::syntax::Frontend> frontend() {
    static auto made = std::make_shared<zorv_check::syntax::Frontend>(check_test::service_engine(compiler()));
    return made;
}

zorv_host::space::Services services() {
    zorv_host::space::Services services;
    // This test program serves as the type-check worker too (tests/host/typing/main.cpp).
    services.program = zorv_host::typing::Checker::this_executable().value().executable;
    // A new access for each call keeps cloud settings of one test's host out of another's. The
    // .invalid domain is reserved and never resolves, so no server can be reached by accident.
    services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>();
    (void)services.cloud->set_address("https://cloud.invalid");  // a fresh access takes any address
    // The same member id as in cloud_space, so the person at this host is the one the cloud space
    // knows.
    services.identity = zorv_host::Identity::of(zorv_core::host::Member::make("m1", "Ada"));
    services.clock = zorv_host::system::SystemClock::shared();
    services.frontend = frontend();
    services.compiler = compiler();
    return services;
}

Scratch::Scratch() {
    // The atomic count gives every Scratch in this process a root of its own, host-0, host-1 and
    // so on, even when made on several threads. Whatever stands under that name is removed first.
    static std::atomic<int> made{0};
    m_root = zorv_test::temp_path("host-" + std::to_string(made++));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "spaces");
    m_host = zorv_host::Host::make(m_root, services());
}

// The host is closed explicitly because shared_host() lets a test hold another reference, and then
// reset() alone would not end it. The error_code overload keeps a failed removal from throwing out
// of the destructor.
Scratch::~Scratch() {
    m_host->close();
    m_host.reset();
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

Files todo_app(std::string const& name) {
    return {
        {"app.json", R"({"id": "todo", "name": ")" + name + R"(", "icon": "list", "color": "blue"})"},
        {"schema.ts", "import { table, text } from \"zorv/schema\";\n\n"
                      "export const tasks = table(\"tasks\", {\n  title: text(),\n});\n"},
        {"app.tsx", "import { Box, Text, sql, useQuery } from \"zorv\";\n\n"
                    "export default function Tasks() {\n"
                    "  const tasks = useQuery(sql`SELECT id, title FROM tasks ORDER BY id`);\n"
                    "  return <Box>{tasks.rows.map((t) => <Text key={String(t.id)}>{t.title}</Text>)}</Box>;\n"
                    "}\n"},
    };
}

zorv_core::Fingerprint todo_query() {
    std::vector<std::string> const parts{"SELECT id, title FROM tasks ORDER BY id"};
    return zorv_core::Fingerprint::of_template(std::span<std::string const>(parts));
}

zorv_core::protocol::TurnAnswer land(zorv_host::space::Space const& space, std::map<std::string, Files> apps) {
    namespace protocol = zorv_core::protocol;
    // A closed space or a cloud space has no store to give, so value() throws for them: land needs
    // an open local space.
    auto store = space.store().value();
    protocol::turn_ask::Apply turn{zorv_host::system::fresh_turn(), std::nullopt, zorv_host::space::person(space),
                                   "Make apps", {}};
    for (auto const& [id, files] : apps) {
        protocol::TurnApp app;
        app.id = id;
        app.made_from = zorv_host::space::sources(space, id).value().version;
        app.sources.files = files;
        turn.apps.push_back(std::move(app));
    }
    zorv_check::turn::Gate gate{*frontend(), *store, zorv_host::space::me(space).id,
                                [] { return zorv_host::system::fresh_table_id(); }};
    auto answered = zorv_check::turn::apply_turn(gate, std::move(turn));
    EXPECT_TRUE(answered) << (answered ? "" : answered.error().diagnostic());
    if (!answered)
        return protocol::turn_answer::Refused{"the gate failed"};
    // Folders are touched only once the store has taken the turn; any other answer goes back with
    // the disk as it was.
    if (std::holds_alternative<protocol::turn_answer::Landed>(*answered)) {
        for (auto const& [id, files] : apps)
            EXPECT_TRUE(zorv_host::space::place_app(space, space.apps_dir(), id, files));
        zorv_host::space::forget_catalog(space.inner());
        space.notify({{}, true});
    }
    return *answered;
}

zorv_host::space::Space cloud_space(Scratch& scratch) {
    auto const folder = scratch.space_folder("shared");
    fs::create_directories(folder);
    // The home record has to be in the folder before the host first opens the space, since it is
    // what makes the space a cloud one with a link.
    EXPECT_TRUE(zorv_host::home::write(zorv_host::home::Cloud{"c1"}, folder));
    auto space = scratch.host().space("shared").value();
    space.link()->set_member_id("m1");
    zorv_core::protocol::Snapshot snapshot;
    zorv_core::protocol::AppState layout;
    layout.id = "default-layout";
    layout.commit = 7;
    layout.sources.files = zorv_host::space::official_sources().value();
    snapshot.apps.push_back(layout);
    space.link()->keep(snapshot);
    return space;
}

zorv_host::space::TurnAnswering gate_answering() {
    return [](zorv_host::space::Space const& space, zorv_core::protocol::TurnAsk ask)
               -> zorv_core::Result<std::optional<zorv_core::protocol::TurnAnswer>> {
        auto store = ZORV_TRY(space.store());
        zorv_check::turn::Gate gate{*frontend(), *store, zorv_host::space::me(space).id,
                                    [] { return zorv_host::system::fresh_table_id(); }};
        // Only an Apply ask is handled; std::get throws for another kind. The answer is always a
        // filled optional, because an empty one means that nobody could be reached.
        auto answered = zorv_check::turn::apply_turn(gate, std::get<zorv_core::protocol::turn_ask::Apply>(std::move(ask)));
        if (!answered)
            return tl::make_unexpected(zorv_core::Error::failed(answered.error().to_string()));
        return std::optional(std::move(*answered));
    };
}

void write_file(fs::path const& path, std::string const& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(fs::path const& path) {
    // A file that can't be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}
