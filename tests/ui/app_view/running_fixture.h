// A real app run in the runtime on the fake data host and drawn by an app view in a
// headless window: its files written to a scratch folder, its events sent to the app,
// its batches applied as they come and kept in order.
#pragma once

#include "view_fixture.h"

#include "runtime/fake_host.h"
#include "runtime/shared_compiler.h"
#include "runtime/start.h"

#include <map>
#include <optional>
#include <vector>

namespace app_view_tests {

struct RunningSources {
    zorv_runtime_tests::TempFolder folder;
    std::shared_ptr<zorv_runtime_tests::FakeDataHost> data;
    std::optional<zorv_runtime::StartedApp> started;
    Scene scene{{480, 360}};
    // Every batch settle() applied, in order.
    std::vector<tree::Batch> recorded;

    // Starts the app of these files on an empty data host, or on `data` (check `started`
    // before using the scene).
    explicit RunningSources(std::map<std::string, std::string> const& files);
    RunningSources(std::map<std::string, std::string> const& files, std::shared_ptr<zorv_runtime_tests::FakeDataHost> data);
    // Applies the batches that arrive until the app is quiet (at least one, then each that
    // follows within 300 ms), then draws.
    void settle();
};

// A node of `kind` in the view's mirror of the app's tree: for kinds the app draws once.
std::optional<tree::NodeId> find(AppView const& view, tree::Kind kind);

}
