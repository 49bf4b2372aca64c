// worker: the compile service's thread and its engine. Calls are queued and answered
// in order; the caller blocks until its answer is ready. The engine reads compiled
// modules to find syntax it lacks; TypeScript, which only the checker's syntax trees
// need, is loaded into it at the first call of a script function, and never before.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv_runtime::compile {

class Worker {
public:
    explicit Worker(std::filesystem::path typescript_bytecode);
    ~Worker();
    Worker(Worker&&) noexcept;
    Worker& operator=(Worker&&) = delete;

    // The engine's own refusal of a generated module's text: its message and line.
    using Refusal = std::optional<std::pair<std::string, std::uint32_t>>;
    // A read of a module's text queued on the engine's thread, so that the caller can go
    // on meanwhile; `refusal` waits for it.
    class SyntaxCheck {
    public:
        explicit SyntaxCheck(std::future<zorv_core::Result<zorv_core::json::Value, std::string>> answer)
            : m_answer(std::move(answer)) {}
        Refusal refusal();

    private:
        std::future<zorv_core::Result<zorv_core::json::Value, std::string>> m_answer;
    };
    SyntaxCheck start_syntax_check(std::string code);
    Refusal syntax_error_of(std::string code) { return start_syntax_check(std::move(code)).refusal(); }

    // Calls a global function with JSON arguments, TypeScript loaded.
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments);

    // Whether a call came, so that TypeScript was loaded (or tried).
    bool loaded() const;
    // How many engines of this whole process have loaded TypeScript (or tried).
    static std::size_t loads_in_process();

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

}
