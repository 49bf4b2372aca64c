/*
 * Opens a real app loop over a temporary folder and lets the test's own thread drive it. The
 * constructor writes the app's files, reads the manifest, prepares the modules, then opens and
 * mounts the loop, keeping the receiving ends of its channels. Commands go in through send, and
 * what the loop sent is read afterwards from those receivers. Batches also pass through m_unread,
 * which lets faults look at them and leave the rest for batches.
 */
#include "test_app.h"

#include "core/app_json.h"
#include "core/json/read.h"
#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zorv_runtime_tests {

using namespace zorv_runtime;
namespace tree = zorv_core::tree;

// A file that can't be opened gives an empty string, not an error.
std::string fixture(std::string const& name) {
    std::ifstream in(zorv_fixtures::folder() + "/runtime/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TestApp::TestApp(std::string app_tsx, std::shared_ptr<FakeDataHost> data,
                 std::shared_ptr<zorv_core::Clock const> clock, std::string manifest_text)
    : m_data(std::move(data)) {
    std::map<std::string, std::string> files{{"app.json", std::move(manifest_text)}, {"app.tsx", std::move(app_tsx)}};
    m_folder.write(files);
    // The manifest is parsed from the map's copy, since manifest_text was moved into it.
    auto manifest = zorv_core::app::read_manifest(*zorv_core::json::parse(files["app.json"]));
    EXPECT_TRUE(manifest.has_value());
    auto modules = app_modules::AppModules::screen(m_folder.path(), *manifest, compiler_handle());
    modules->prepare();
    auto [sender, receiver] = channel::make<tree::Batch>();
    m_batches = std::make_unique<channel::Receiver<tree::Batch>>(std::move(receiver));
    // The callback owns a share of the wakes, so they stay alive as long as the mailbox can call
    // it. Taking the mutex before notifying keeps a wake from falling between the check and the
    // sleep in wait_for_letter.
    app::Setup setup{manifest->id, modules, m_data, std::move(clock), answers::Mailbox([wakes = m_wakes] {
                         std::scoped_lock lock(wakes->mutex);
                         wakes->posted.notify_all();
                     }),
                     std::make_shared<std::atomic<bool>>(false), std::move(sender), std::chrono::seconds(2),
                     std::size_t{268435456}, compiler_handle()};
    auto [requests, request_receiver] = channel::make<Request>();
    auto [actions, action_receiver] = channel::make<Action>();
    m_requests = std::make_unique<channel::Receiver<Request>>(std::move(request_receiver));
    m_actions = std::make_unique<channel::Receiver<Action>>(std::move(action_receiver));
    setup.requests = std::move(requests);
    setup.actions = std::move(actions);
    auto loop = app::open(std::move(setup));
    // A failed open is recorded with its message, and nothing is mounted.
    EXPECT_TRUE(loop.has_value()) << (loop ? "" : loop.error().message);
    if (!loop)
        return;
    m_loop = std::move(*loop);
    app::mount(*m_loop, false);
}

// Batches left over by faults come first, then the newer ones from the channel, so the order of
// sending is kept.
std::vector<tree::Batch> TestApp::batches() {
    while (auto batch = m_batches->try_receive())
        m_unread.push_back(std::move(*batch));
    return std::exchange(m_unread, {});
}

namespace {

// Takes what is there now and never waits for more.
template<class T>
std::vector<T> drained(channel::Receiver<T>& receiver) {
    std::vector<T> out;
    while (auto message = receiver.try_receive())
        out.push_back(std::move(*message));
    return out;
}

}

std::vector<Request> TestApp::requests() { return drained(*m_requests); }
std::vector<Action> TestApp::actions() { return drained(*m_actions); }

std::size_t TestApp::mirror_batches() {
    auto list = batches();
    for (auto const& batch : list) {
        std::string why;
        EXPECT_TRUE(m_mirror.apply(batch, why)) << why;
    }
    return list.size();
}

// A letter that came before the call is found by the first check, without sleeping. The lock ends
// before the flush because the mailbox's callback takes the same mutex.
bool TestApp::wait_for_letter() {
    auto& mailbox = m_loop->setup.mailbox;
    {
        std::unique_lock lock(m_wakes->mutex);
        if (!m_wakes->posted.wait_for(lock, std::chrono::seconds(30), [&] { return mailbox.has_letters(); }))
            return false;
    }
    app::flush(*m_loop);
    return true;
}

void TestApp::send(app::Command command) { app::handle(*m_loop, std::move(command)); }

void TestApp::press(tree::NodeId node) {
    send(app::command::Event{tree::UiEvent{node, tree::EventName::Press, nullptr}});
}

// A batch with a fault is taken out whole, along with its other operations; batches without one go
// back to m_unread for the next call of batches or mirror_batches.
std::vector<std::string> TestApp::faults() {
    std::vector<std::string> texts;
    std::vector<tree::Batch> kept;
    for (auto& batch : batches()) {
        bool fault = false;
        for (auto const& op : batch)
            if (auto const* f = tree::boxed_if<tree::op::Fault>(op)) {
                texts.push_back(f->text);
                fault = true;
            }
        if (!fault)
            kept.push_back(std::move(batch));
    }
    m_unread = std::move(kept);
    return texts;
}

}
