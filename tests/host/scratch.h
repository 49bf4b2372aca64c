#pragma once
// scratch: a data root of its own for one test, with a host over it whose services are the
// real ones (the system clock, one shared compile service and the TypeScript front end over it), removed at the end.

#include "host/host.h"
#include "host/space.h"
#include "host/space/turning.h"

#include "core/fingerprint.h"
#include "core/protocol/from_space.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace host_test {

std::shared_ptr<zorv_runtime::compile::CompileService> compiler();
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

using Files = std::map<std::string, std::string>;

// A to-do app with one table, tasks (title), and one query over it.
Files todo_app(std::string const& name = "To-do");
// The fingerprint of the to-do app's query "SELECT id, title FROM tasks ORDER BY id".
zorv_core::Fingerprint todo_query();
// Lands the apps' new files as one turn of the person through the turn gate, places their
// folders and tells the space, as a landing turn does.
zorv_core::protocol::TurnAnswer land(zorv_host::space::Space const& space, std::map<std::string, Files> apps);

// The space "shared", kept in the cloud for member m1, which has seen the official layout
// app at commit 7.
zorv_host::space::Space cloud_space(Scratch& scratch);

// Answers a turn through the real turn gate over the space's store; places nothing.
zorv_host::space::TurnAnswering gate_answering();

// Writes `bytes` to the file, making its folders.
void write_file(std::filesystem::path const& path, std::string const& bytes);
std::string read_file(std::filesystem::path const& path);

}
