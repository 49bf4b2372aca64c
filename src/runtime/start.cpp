/*
 * Reads and parses app.json, then builds the channels, mailbox and stop flag, gives the app's ends
 * to a detached thread and returns the opposite ends to the caller. The manifest comes first, so a
 * bad one returns before a channel or thread exists. The stop flag is shared by the handle and the
 * thread.
 */
#include "runtime/start.h"

#include "core/whole_file.h"
#include "runtime/app/app_thread.h"
#include "runtime/manifest_text.h"
#include "runtime/thread.h"

#include <cassert>

namespace zorv_runtime {

zorv_core::Result<StartedApp, StartError> start(std::filesystem::path folder, Services services, Options options) {
    assert(services.compiler && "an app needs the program's compile service");
    assert(services.data && services.clock && "an app needs its data host and the program's clock");
    auto path = folder / "app.json";
    auto text = zorv_core::whole_file::read(path);
    if (!text)
        return tl::make_unexpected(start_error::Manifest{path, text.error().reason()});
    auto manifest = parse_manifest_text(*text);
    if (!manifest)
        return tl::make_unexpected(start_error::Manifest{path, manifest.error()});

    auto [batch_sender, batch_receiver] = channel::make<zorv_core::tree::Batch>();
    auto [command_sender, command_receiver] = channel::make<app::Command>();
    auto [action_sender, action_receiver] = channel::make<Action>();
    auto [request_sender, request_receiver] = channel::make<Request>();
    // The waker holds its own command sender, so a Wake travels the same channel as the handle's
    // commands and the thread's one command receiver gets both.
    answers::Mailbox mailbox([waker = command_sender] { waker.send(app::command::Wake{}); });
    auto stop = std::make_shared<std::atomic<bool>>(false);

    auto name = thread::thread_name("app", manifest->id);
    auto app = std::make_shared<app::AppThread>(app::AppThread{
        std::move(folder), *manifest, std::move(options), std::move(services), batch_sender, action_sender,
        request_sender, std::make_shared<channel::Receiver<app::Command>>(std::move(command_receiver)), mailbox, stop});
    // The thread is detached, so the shared pointer captured here is what keeps the AppThread
    // alive after this function returns.
    auto started = thread::spawn(name, thread::app_thread_stack, [app] { app::run(*app); });
    if (!started)
        return tl::make_unexpected(start_error::Thread{started.error()});
    return StartedApp{AppHandle(std::move(command_sender), std::move(action_receiver), std::move(request_receiver), stop),
                      std::move(batch_receiver)};
}

}
