// cloud_fixture: the local cloud service in process on port 0 with a state folder of its
// own, and data roots whose hosts reach it, for one test. Waiting for the link is done on
// its news with a generous limit, never by sleeping.
#pragma once

#include "devcloud/service.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "host/host.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cloud_test {

// Calls `ready` after every piece of news of a link until it holds or the limit passes.
bool wait_for(zorv_host::cloud::Link& link, std::function<bool()> ready,
              std::chrono::milliseconds limit = std::chrono::seconds(20));

class CloudFixture {
public:
    // `turns`: the service checks and applies turns (starts its compile service).
    explicit CloudFixture(bool turns = false);
    ~CloudFixture();

    zorv_devcloud::Service& service() { return *m_service; }
    std::string address() const { return m_service->address(); }
    // A new data root with a host whose cloud address is the service's.
    zorv_host::Host& root(std::string const& name);
    std::filesystem::path const& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<zorv_devcloud::Service> m_service;
    std::vector<std::shared_ptr<zorv_host::Host>> m_hosts;
};

}
