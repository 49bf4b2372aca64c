// One compile service for the whole test program: TypeScript loads once.
#pragma once

#include "runtime/compile/service.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace zorv_runtime_tests {

std::shared_ptr<zorv_runtime::compile::CompileService> const& compiler_handle();
inline zorv_runtime::compile::CompileService& shared_compiler() { return *compiler_handle(); }

// A fresh folder under the system's temporary folder, removed when dropped.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::filesystem::path const& path() const { return m_path; }
    // Writes files given as relative path to text, making folders on the way.
    void write(std::map<std::string, std::string> const& files) const;

private:
    std::filesystem::path m_path;
};

}
