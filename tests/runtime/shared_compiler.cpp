/*
 * Backs the runtime tests with one compile service, started on first use and shared from then on,
 * and with folders on disk that last as long as their object.
 */
#include "shared_compiler.h"

#include <cstdlib>
#include <fstream>

namespace zorv_runtime_tests {

std::shared_ptr<zorv_runtime::compile::CompileService> const& compiler_handle() {
    static auto service = zorv_runtime::compile::CompileService::start({});
    return service;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorv-runtime-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    m_path = ::mkdtemp(pattern.data());
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempFolder::write(std::map<std::string, std::string> const& files) const {
    for (auto const& [path, text] : files) {
        auto file = m_path / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
}

}
