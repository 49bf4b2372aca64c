/*
 * Adapts a compile service to the script engine that the checker's frontend calls, passing
 * function name, arguments and result straight through.
 */
#include "engine.h"

#include "runtime/compile/service.h"

namespace check_test {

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

std::shared_ptr<zorv_check::syntax::Engine> service_engine(std::shared_ptr<zorv_runtime::compile::CompileService> service) {
    return std::make_shared<ServiceEngine>(std::move(service));
}

std::shared_ptr<zorv_check::syntax::Frontend> frontend() {
    // The first call starts the service and builds the frontend; later calls return the same
    // object, so the tests of one program pay for that start once.
    static auto made = std::make_shared<zorv_check::syntax::Frontend>(service_engine(zorv_runtime::compile::CompileService::start({})));
    return made;
}

}
