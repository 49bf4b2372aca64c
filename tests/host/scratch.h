#pragma once
// scratch: a data root of its own for one test, with a host over it whose services are the
// real ones (the system clock, one shared TypeScript front end), removed at the end.

#include "host/host.h"
#include "host/space.h"

#include <filesystem>
#include <memory>
#include <string>

namespace host_test {

std::shared_ptr<zorv_check::syntax::Frontend> frontend();
zorv_host::space::Services services();

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(Scratch const&) = delete;
    Scratch& operator=(Scratch const&) = delete;

    std::filesystem::path const& root() const { return m_root; }
    std::filesystem::path space_folder(std::string const& id) const { return m_root / "spaces" / id; }
    zorv_host::Host& host() { return *m_host; }
    std::shared_ptr<zorv_host::Host> const& shared_host() const { return m_host; }

private:
    std::filesystem::path m_root;
    std::shared_ptr<zorv_host::Host> m_host;
};

// Writes `bytes` to the file, making its folders.
void write_file(std::filesystem::path const& path, std::string const& bytes);
std::string read_file(std::filesystem::path const& path);

}
