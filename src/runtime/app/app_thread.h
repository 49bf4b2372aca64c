// app_thread: what runs on an app's own thread: its modules, its engine with the time
// budget and memory limit, the import of its entry, and the command loop until
// Command::Stop. Private to start.
#pragma once

#include "runtime/app_handle.h"
#include "core/app.h"
#include "runtime/answers.h"
#include "runtime/start.h"

#include <atomic>
#include <filesystem>
#include <memory>

namespace zorv_runtime::app {

struct AppThread {
    std::filesystem::path folder;
    zorv_core::app::AppManifest manifest;
    Options options;
    Services services;
    channel::Sender<zorv_core::tree::Batch> batches;
    channel::Sender<Action> actions;
    channel::Sender<Request> requests;
    std::shared_ptr<channel::Receiver<Command>> commands;
    answers::Mailbox mailbox;
    std::shared_ptr<std::atomic<bool>> stop;
};

void run(AppThread& app);

}
