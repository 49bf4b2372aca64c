// An app loop driven by the test itself, without a thread: the test hands it commands
// and reads the batches it sent, so every step happens in the test's order.
#pragma once

#include "runtime/app/loop.h"
#include "fake_host.h"
#include "mirror.h"
#include "shared_compiler.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace zorv_runtime_tests {

// The text of a file under tests/fixtures/runtime.
std::string fixture(std::string const& name);

class TestApp {
public:
    // Writes app.tsx and app.json, opens the loop and mounts.
    explicit TestApp(std::string app_tsx,
                     std::shared_ptr<FakeDataHost> data = std::make_shared<FakeDataHost>(),
                     std::shared_ptr<zorv_core::Clock const> clock = std::make_shared<FakeClock>(),
                     std::string manifest = R"({"id":"board","name":"Board","icon":"box","color":"blue"})");

    zorv_runtime::app::Loop& loop() { return *m_loop; }
    FakeDataHost& data() { return *m_data; }
    // Every batch sent since the last call, in order.
    std::vector<zorv_core::tree::Batch> batches();
    // What the app sent the shell since the last call, in order.
    std::vector<zorv_runtime::Request> requests();
    std::vector<zorv_runtime::Action> actions();
    // Applies the new batches to the mirror; their count. Fails the test when one does
    // not fit.
    std::size_t mirror_batches();
    Mirror const& mirror() const { return m_mirror; }
    void send(zorv_runtime::app::Command command);
    // Writes a new app.tsx, as an edit of the app's code does before a reload.
    void rewrite(std::string app_tsx) const { m_folder.write({{"app.tsx", std::move(app_tsx)}}); }
    void press(zorv_core::tree::NodeId node);
    // Waits (at most 30 seconds) until a letter arrives from another thread, then flushes.
    bool wait_for_letter();
    // The texts of the faults sent since the last look.
    std::vector<std::string> faults();

private:
    TempFolder m_folder;
    std::shared_ptr<FakeDataHost> m_data;
    std::unique_ptr<zorv_runtime::channel::Receiver<zorv_core::tree::Batch>> m_batches;
    std::unique_ptr<zorv_runtime::channel::Receiver<zorv_runtime::Request>> m_requests;
    std::unique_ptr<zorv_runtime::channel::Receiver<zorv_runtime::Action>> m_actions;
    std::unique_ptr<zorv_runtime::app::Loop> m_loop;
    std::vector<zorv_core::tree::Batch> m_unread;
    Mirror m_mirror;
    struct Wakes {
        std::mutex mutex;
        std::condition_variable posted;
    };
    std::shared_ptr<Wakes> m_wakes = std::make_shared<Wakes>();
};

}
