// Captures the default logger's records while it lives, each written as "<level> <text>\n".
#pragma once

#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>
#include <vector>

namespace zorv_runtime_tests {

class LogCapture {
public:
    LogCapture()
        : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)), m_previous(spdlog::default_logger()),
          m_logger(std::make_shared<spdlog::logger>("zorv-test-log", m_sink)) {
        m_logger->set_pattern("%l %v");
        m_logger->set_level(spdlog::level::debug);
        spdlog::set_default_logger(m_logger);
    }
    ~LogCapture() { spdlog::set_default_logger(m_previous); }
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    void set_level(spdlog::level::level_enum level) { m_logger->set_level(level); }
    // The records that mention `word`, oldest first.
    std::vector<std::string> lines(std::string const& word) const {
        auto all = m_sink->last_formatted();
        std::erase_if(all, [&](std::string const& line) { return line.find(word) == std::string::npos; });
        return all;
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
    std::shared_ptr<spdlog::logger> m_previous;
    std::shared_ptr<spdlog::logger> m_logger;
};

}
