// Captures the logging facade's records while it lives, each written as "<level> <text>\n".
#pragma once

#include "core/log.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zorv_runtime_tests {

// Takes over the process-wide log sink and level for its lifetime. The end puts back no sink and
// level Info, not what was set before, so two captures must not overlap.
class LogCapture {
public:
    LogCapture() : m_records(std::make_shared<Records>()) {
        zorv_core::log::set_level(zorv_core::log::Level::Debug);
        // The sink shares ownership of the records instead of pointing at this object, so they
        // last as long as either needs them.
        zorv_core::log::set_sink([records = m_records](zorv_core::log::Level level, std::string_view text) {
            std::scoped_lock lock(records->mutex);
            records->lines.push_back(std::string(name_of(level)) + " " + std::string(text) + "\n");
        });
    }
    ~LogCapture() {
        zorv_core::log::set_sink(nullptr);
        zorv_core::log::set_level(zorv_core::log::Level::Info);
    }
    // A copy's destructor would remove the sink while the first object still captures.
    LogCapture(LogCapture const&) = delete;
    LogCapture& operator=(LogCapture const&) = delete;

    void set_level(zorv_core::log::Level level) { zorv_core::log::set_level(level); }
    // The records that mention `word`, oldest first.
    std::vector<std::string> lines(std::string const& word) const {
        std::scoped_lock lock(m_records->mutex);
        auto all = m_records->lines;
        // The level is part of each line, so the word "error" also finds every record of that
        // level; an empty word keeps all.
        std::erase_if(all, [&](std::string const& line) { return line.find(word) == std::string::npos; });
        return all;
    }

private:
    struct Records {
        std::mutex mutex;  // guards lines; app threads log too
        std::vector<std::string> lines;
    };
    static char const* name_of(zorv_core::log::Level level) {
        switch (level) {
        case zorv_core::log::Level::Debug:
            return "debug";
        case zorv_core::log::Level::Info:
            return "info";
        case zorv_core::log::Level::Warning:
            return "warning";
        case zorv_core::log::Level::Error:
            return "error";
        }
        // Reached only by a value outside the four levels.
        return "?";
    }
    std::shared_ptr<Records> m_records;
};

}
