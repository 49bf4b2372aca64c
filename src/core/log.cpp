#include "core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>

namespace zorv_core::log {

namespace {

spdlog::level::level_enum spdlog_level(Level level) {
    switch (level) {
    case Level::Debug:
        return spdlog::level::debug;
    case Level::Info:
        return spdlog::level::info;
    case Level::Warning:
        return spdlog::level::warn;
    case Level::Error:
        return spdlog::level::err;
    }
    return spdlog::level::err;
}

// Standard error, never standard output: the type-check worker answers on standard
// output, and a record there would break its answer. Made on first use; not registered
// with spdlog, so no name can clash.
spdlog::logger& standard_error() {
    static auto const logger =
        std::make_shared<spdlog::logger>("zorv", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    return *logger;
}

// The sink that set_sink installed; null while records go to standard error.
struct Redirect {
    std::mutex mutex;  // guards sink only
    std::shared_ptr<Sink const> sink;
};

Redirect& redirect() {
    static Redirect instance;
    return instance;
}

std::shared_ptr<Sink const> current_sink() {
    auto& r = redirect();
    std::scoped_lock lock(r.mutex);
    return r.sink;
}

}

void write(Level level, std::string_view message) {
    if (!is_enabled(level))
        return;
    if (auto sink = current_sink()) {
        (*sink)(level, message);
        return;
    }
    standard_error().log(spdlog_level(level), spdlog::string_view_t(message.data(), message.size()));
}

void failed(std::string_view what, std::string_view error) {
    std::string message(what);
    message += ": ";
    message += error;
    write(Level::Error, message);
}

bool is_enabled(Level level) { return standard_error().should_log(spdlog_level(level)); }

void set_level(Level level) { standard_error().set_level(spdlog_level(level)); }

void set_sink(Sink sink) {
    auto shared = sink ? std::make_shared<Sink const>(std::move(sink)) : nullptr;
    auto& r = redirect();
    std::scoped_lock lock(r.mutex);
    r.sink = std::move(shared);
}

}
