// start: the one entry through which the window starts a running app. It reads the
// app's manifest, makes the channels that join the app to the window and the shell,
// the app's mailbox and stop flag, and starts the app's own thread
// ("zorv-app-<id>", 16 MiB stack), on which the app lives from then on. It returns at
// once; every later failure of the app is reported as a fault batch, never here.
#pragma once

#include "core/clock.h"
#include "core/host.h"
#include "core/result.h"
#include "core/tree.h"
#include "runtime/app_handle.h"
#include "runtime/meter.h"
#include "runtime/options.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <variant>

namespace zorv_runtime {

namespace compile {
class CompileService;
}

namespace start_error {
// app.json could not be read, or is not a valid manifest.
struct Manifest {
    std::filesystem::path path;
    std::string message;
};
// The system refused to create the app's thread.
struct Thread {
    std::error_code error;
};
}
using StartError = std::variant<start_error::Manifest, start_error::Thread>;

struct StartedApp {
    AppHandle handle;
    channel::Receiver<zorv_core::tree::Batch> batches;
};

// What the app thread shares with the rest of the program.
struct Services {
    std::shared_ptr<compile::CompileService> compiler;
    std::shared_ptr<zorv_core::host::DataHost> data;  // the app's way into its space
    std::shared_ptr<zorv_core::Clock const> clock;
};

zorv_core::Result<StartedApp, StartError> start(std::filesystem::path folder, Services services, Options options);

}
