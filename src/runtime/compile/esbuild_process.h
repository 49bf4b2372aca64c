// esbuild_process: one long-lived compiler process answering transforms over its service
// protocol (esbuild_packet.h), its standard input and output one Unix socket of ours. It is
// started at the first transform and again after it died; requests of one call go out
// together, so the compiler works on them side by side. Calls from any thread take turns.
// The process ends with the object (it also ends by itself when our end of the socket closes,
// so it never outlives the program).
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "runtime/compile/esbuild_packet.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zorv_runtime::compile::esbuild {

// The version the protocol speaks with: the service refuses any other.
inline constexpr std::string_view version = "0.28.2";

class Process {
public:
    // The compiler beside an installed program (lib/tallowin/esbuild/esbuild next to bin/),
    // else the one of the build's package folder.
    static std::filesystem::path installed();

    explicit Process(std::filesystem::path program, std::chrono::milliseconds limit = std::chrono::seconds(60));
    ~Process();
    Process(Process const&) = delete;
    Process& operator=(Process const&) = delete;

    // The answer map of each transform, in order; an error when the compiler could not be
    // started or gave no answer within the limit.
    zorv_core::Result<std::vector<zorv_core::json::Value>, std::string> transform(std::vector<Transform> const& transforms);

    // How many times a process was started.
    std::size_t starts() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}
