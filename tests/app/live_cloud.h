// The live state over the real cloud client against the tallowin-devcloud program, for the
// tests of live_cloud_test.cpp and live_cloud_window_test.cpp: a data root with its live
// state, and the fixture that starts the program for each test. The program's path comes
// in ZORV_DEVCLOUD_PROGRAM (ctest's app.live_cloud sets it); without it the tests are
// skipped.
#pragma once

#include "app/live/live.h"

#include "app/chat_loop/store.h"
#include "app/live/pool_asio.h"
#include "app/secrets/memory.h"
#include "app/services/secret_service.h"
#include "app/services/this_computer.h"
#include "devcloud.h"
#include "fixtures/command_output.h"
#include "fixtures/temp_folder.h"
#include "host/cloud/link.h"
#include "host/home.h"
#include "host/host.h"
#include "store_fixture.h"

#include "runtime/compile/service.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace zorv_test::live_cloud {

// A to-do app with one table, as the tests land it in a space.
inline std::map<std::string, std::string> todo_app() {
    return {{"app.json", R"({"id": "todo", "name": "To-do", "icon": "list", "color": "blue"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\n\nexport const tasks = table(\"tasks\", {\n  title: text(),\n});\n"},
            {"app.tsx", "import { Box } from \"zorv\";\n\nexport default function App() {\n  return <Box />;\n}\n"}};
}

namespace fs = std::filesystem;
namespace live = zorv_mac::live;
using zorv_test::DevCloud;
using zorv_core::roles::SpaceRole;

inline std::shared_ptr<zorv_runtime::compile::CompileService> compiler() {
    static auto started = zorv_runtime::compile::CompileService::start({});
    return started;
}

// A folder of the test, removed at the end.
using Folder = zorv_test::TempFolder;

// A data root with its live state over the real client, its pool run by hand.
// Whether the test runs on the desktop's keyring and Trash (tests/app/sharing_desktop.sh).
inline bool desktop() { return std::getenv("ZORV_SHARING_DESKTOP") != nullptr; }

// The keyring's sign-ins of tallowin cloud, as secret-tool lists them.
inline std::string kept_sign_ins() { return zorv_test::command_output("secret-tool search --all service 'tallowin cloud' 2>&1"); }

struct Root {
    Folder root;
    boost::asio::io_context pool;
    std::shared_ptr<zorv_mac::secrets::Secrets> secrets;
    std::unique_ptr<live::Live> state;
    // The browser of the web sign-in: the address it opens, and the callback it gives.
    std::function<std::optional<std::string>(std::string const&)> browser;

    Root(std::string const& name, std::string const& address,
         std::shared_ptr<zorv_mac::secrets::Secrets> kept = std::make_shared<zorv_mac::secrets::Memory>())
        : root("live-cloud-" + name), secrets(std::move(kept)) {
        reopen(address);
    }
    void reopen(std::string const& address) {
        state.reset();
        live::Opening opening;
        opening.root = root.path;
        opening.program = "/nonexistent/tallowin";
        opening.mac.computer_name = "Studio";
        opening.mac.cloud_secrets = secrets;
        opening.mac.web_sign_in = [this](std::string const& address, std::function<void(std::optional<std::string>)> done) {
            done(browser ? browser(address) : std::nullopt);
        };
        opening.mac.mcp_secrets = std::make_shared<zorv_mac::secrets::Memory>();
        // Under tests/app/sharing_desktop.sh the desktop's own keyring and Trash; else the
        // Trash of the test: a folder beside the root's own.
        if (desktop()) {
            opening.mac.cloud_secrets = zorv_mac::services::secret_service("tallowin cloud");
            opening.mac.trash = zorv_mac::services::move_to_trash;
        } else {
            opening.mac.trash = [this](fs::path const& path) -> zorv_core::Result<void> {
                auto trash = root.path / "trash";
                std::error_code ec;
                fs::create_directories(trash, ec);
                fs::rename(path, trash / path.filename(), ec);
                if (ec)
                    return tl::unexpected(zorv_core::Error::from(ec));
                return {};
            };
        }
        opening.pool = zorv_mac::live::pool_of(pool.get_executor());
        opening.compiler = compiler();
        opening.chats = zorv_mac::chat_loop::record_store({});
        state = std::move(live::Live::open(std::move(opening)).value());
        EXPECT_TRUE(state->set_cloud_address(address + "/"));
        EXPECT_EQ(state->cloud_address(), address);
    }
    ~Root() { state.reset(); }
    template<class T>
    T finish(live::Task<T> task) {
        pool.restart();
        pool.run();
        return task.wait();
    }
    // The space's link once it has reached the service and, when `app` is named, holds that
    // app (20 s at most, the link's own thread reaches it); null when the space has none.
    std::shared_ptr<zorv_host::cloud::Link> reached_link(std::string const& space, std::optional<std::string> const& app = {}) {
        auto link = state->host()->space(space).value().link();
        EXPECT_TRUE(link) << "the space has no link";
        auto const there = [&] { return link->reach() == zorv_host::home::HomeReach::Reached && (!app || link->app(*app)); };
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20); link && !there() && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return link;
    }
};

class LiveCloud : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("ZORV_DEVCLOUD_PROGRAM"))
            GTEST_SKIP() << "ZORV_DEVCLOUD_PROGRAM names no cloud service program";
        cloud = std::make_unique<DevCloud>(folder.path);
        ASSERT_FALSE(cloud->address.empty()) << "tallowin-devcloud didn't start";
    }
    void TearDown() override { cloud.reset(); }

    Folder folder{"live-cloud-service"};
    std::unique_ptr<DevCloud> cloud;
};

template<class T>
std::string trouble_of(live::cloud::Answer<T> const& answer) {
    return answer ? std::string() : live::cloud::trouble(answer.error()) + " (" + answer.error().text + ")";
}

}
