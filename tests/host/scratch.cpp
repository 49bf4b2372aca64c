#include "scratch.h"

#include "check/syntax.h"
#include "fixtures/temp_path.h"
#include "host/cloud/access.h"
#include "host/identity.h"
#include "host/system.h"
#include "runtime/compile/service.h"

#include <atomic>
#include <fstream>
#include <sstream>

namespace host_test {

namespace fs = std::filesystem;

namespace {

class ServiceEngine : public zorv_check::syntax::Engine {
public:
    explicit ServiceEngine(std::shared_ptr<zorv_runtime::compile::CompileService> service)
        : m_service(std::move(service)) {}
    zorv_core::Result<zorv_core::json::Value, std::string> call(std::string function,
                                                                std::vector<zorv_core::json::Value> arguments) override {
        return m_service->run(std::move(function), std::move(arguments));
    }

private:
    std::shared_ptr<zorv_runtime::compile::CompileService> m_service;
};

}

std::shared_ptr<zorv_check::syntax::Frontend> frontend() {
    static auto made = std::make_shared<zorv_check::syntax::Frontend>(
        std::make_shared<ServiceEngine>(zorv_runtime::compile::CompileService::start({})));
    return made;
}

zorv_host::space::Services services() {
    zorv_host::space::Services services;
    services.program = "/nonexistent/tallowin";
    services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>("https://cloud.invalid");
    services.identity = zorv_host::Identity::of(zorv_core::host::Member::make("m1", "Ada"));
    services.clock = zorv_host::system::SystemClock::shared();
    services.frontend = frontend();
    return services;
}

Scratch::Scratch() {
    static std::atomic<int> made{0};
    m_root = zorv_test::temp_path("host-" + std::to_string(made++));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "spaces");
    m_host = zorv_host::Host::make(m_root, services());
}

Scratch::~Scratch() {
    m_host->close();
    m_host.reset();
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

void write_file(fs::path const& path, std::string const& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}
