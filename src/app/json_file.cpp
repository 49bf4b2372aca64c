#include "app/json_file.h"

#include "core/atomic_file.h"

#include <fstream>
#include <sstream>

namespace zorv_mac::json_file {

std::optional<std::string> read(std::filesystem::path const& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

std::string text(zorv_core::json::Value const& value) {
    auto out = zorv_core::json::pretty(value);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

zorv_core::Result<void> write(std::filesystem::path const& file, zorv_core::json::Value const& value) {
    return zorv_core::atomic_file::write(file, text(value));
}

}
