#include "running_fixture.h"

#include <gtest/gtest.h>

namespace app_view_tests {

RunningSources::RunningSources(std::map<std::string, std::string> const& files) {
    folder.write(files);
    auto made = zorv_runtime::start(folder.path(),
                                    {zorv_runtime_tests::compiler_handle(), data, std::make_shared<zorv_runtime_tests::FakeClock>()},
                                    {});
    if (!made)
        return;
    started.emplace(std::move(*made));
    auto* handle = &started->handle;
    scene.view = AppView::create(scene.host.app(), std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                                       [handle](tree::UiEvent const& e, gui::App&) { handle->send(e); }));
    scene.window = scene.host.open_view({480, 360}, scene.view);
}

void RunningSources::settle() {
    auto batch = started->batches.receive_for(std::chrono::seconds(30));
    ASSERT_TRUE(batch.has_value());
    while (batch) {
        EXPECT_FALSE(scene.apply(std::move(*batch)));
        batch = started->batches.receive_for(std::chrono::milliseconds(300));
    }
    scene.draw();
}

}
