/*
 * Starts an app from source texts and joins it to a view on the headless host: the view's events
 * go to the app's handle, and settle takes the app's batches off a queue, records them and applies
 * them to the scene. A failed start leaves started empty and no window opened, so started is
 * checked before settling.
 */
#include "running_fixture.h"

#include <gtest/gtest.h>

namespace app_view_tests {

RunningSources::RunningSources(std::map<std::string, std::string> const& files)
    : RunningSources(files, std::make_shared<zorv_runtime_tests::FakeDataHost>()) {}

RunningSources::RunningSources(std::map<std::string, std::string> const& files, std::shared_ptr<zorv_runtime_tests::FakeDataHost> data)
    : data(std::move(data)) {
    folder.write(files);
    auto made = zorv_runtime::start(folder.path(),
                                    {zorv_runtime_tests::compiler_handle(), this->data, std::make_shared<zorv_runtime_tests::FakeClock>()},
                                    {});
    if (!made)
        return;
    started.emplace(std::move(*made));
    // Points into started, which must keep its value in place while the view can send events.
    auto* handle = &started->handle;
    scene.view = AppView::create(scene.host.app(), std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                       [handle](tree::UiEvent const& e, gui::App&) { handle->send(e); }));
    scene.window = scene.host.open_view({480, 360}, scene.view);
}

void RunningSources::settle() {
    ASSERT_TRUE(started.has_value());
    // The first batch may take 30 seconds; after it, 300 ms without another counts as settled. A
    // call with no batch due fails.
    auto batch = started->batches.receive_for(std::chrono::seconds(30));
    ASSERT_TRUE(batch.has_value());
    while (batch) {
        recorded.push_back(*batch);
        auto refused = scene.apply(std::move(*batch));
        EXPECT_FALSE(refused) << zorv_ui::app_view::tree::describe(*refused);
        batch = started->batches.receive_for(std::chrono::milliseconds(300));
    }
    scene.draw();
}

std::optional<tree::NodeId> find(AppView const& view, tree::Kind kind) {
    for (auto const& [id, node] : view.mirror().nodes())
        if (node.kind == kind)
            return id;
    return std::nullopt;
}

}
