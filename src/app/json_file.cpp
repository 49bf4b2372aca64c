#include "app/json_file.h"

#include "core/atomic_file.h"

namespace zorv_mac::json_file {

std::string text(zorv_core::json::Value const& value) {
    auto out = zorv_core::json::pretty(value);
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

zorv_core::Result<void> replace(std::filesystem::path const& file, std::string_view text) {
    if (auto const kept = read(file); !kept && !kept.error().absent())
        return zorv_core::make_unexpected(zorv_core::Error::failed("it is there and can't be read (" + kept.error().reason() +
                                                                   "), so it is left as it is")
                                              .context("write " + file.string()));
    return zorv_core::atomic_file::write(file, text);
}

zorv_core::Result<void> write(std::filesystem::path const& file, zorv_core::json::Value const& value) {
    return replace(file, text(value));
}

}
