// cloud_fixture: the local cloud service in process on port 0 with a state folder of its
// own, and data roots whose hosts reach it, for one test. Waiting for the link is done on
// its news with a generous limit, never by sleeping. With `program`, the service is the
// tallowin-devcloud program instead, which the test may kill and start again.

#include <sys/types.h>
#pragma once

#include "devcloud/service.h"
#include "host/cloud/access.h"
#include "host/cloud/link.h"
#include "host/cloud/members.h"
#include "host/host.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cloud_test {

// A notes app whose screen subscribes to "select id, title from notes order by id".
std::map<std::string, std::string> notes_app();

// Calls `ready` after every piece of news of a link until it holds or the limit passes.
bool wait_for(zorv_host::cloud::Link& link, std::function<bool()> ready,
              std::chrono::milliseconds limit = std::chrono::seconds(20));

struct FixtureSetup {
    bool turns = false;  // the service checks and applies turns (starts its compile service)
    // TLS: the service's test certificate and key; the roots trust `authority` alone.
    std::optional<std::filesystem::path> certificate;
    std::optional<std::filesystem::path> key;
    std::optional<std::filesystem::path> authority;
    bool program = false;  // run the tallowin-devcloud program (no TLS, no turns option)
};

class CloudFixture {
public:
    // `turns`: the service checks and applies turns (starts its compile service).
    explicit CloudFixture(bool turns = false);
    explicit CloudFixture(FixtureSetup setup);
    ~CloudFixture();

    zorv_devcloud::Service& service() { return *m_service; }
    std::string address() const { return m_service ? m_service->address() : m_program_address; }
    // Whether this build has the program.
    static bool program_built();
    // The program: killed with SIGKILL, as a crash ends it.
    void kill_program();
    // The program started again on the same state folder and port; whether it answers.
    bool start_program();
    // A new data root with a host whose cloud address is the service's; `authority`, when
    // given, in place of the fixture's.
    zorv_host::Host& root(std::string const& name,
                          std::optional<std::filesystem::path> authority = std::nullopt);
    std::filesystem::path const& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::optional<std::filesystem::path> m_authority;
    std::unique_ptr<zorv_devcloud::Service> m_service;
    pid_t m_program = 0;
    std::string m_program_port;  // "0" until the first start said its port
    std::string m_program_address;
    std::vector<std::shared_ptr<zorv_host::Host>> m_hosts;
};

// A root that took an invitation, and the offer it accepted.
struct Joined {
    zorv_host::Host* root = nullptr;
    zorv_host::cloud::Offered offer;
};

// `owner` invites to the cloud space `space` as `asked` says; a new root `root`, signed in
// as `person` from `device`, finds the invitation by its code and accepts it. None when a
// step fails, with that step's problem added to the test's failures.
std::optional<Joined> join_by_invitation(CloudFixture& cloud, zorv_host::Host& owner, std::string const& space,
                                         zorv_host::cloud::InvitationAsked const& asked, std::string const& root,
                                         std::string const& person, std::string const& device);

// `owner` invites anyone to the cloud space `space` in the default role, and Ben, on a new
// root "ben" signed in from "b", takes the invitation.
std::optional<Joined> ben_joins(CloudFixture& cloud, zorv_host::Host& owner, std::string const& space);

// Lands, as the host's turn "turn-1", a notes app (a "notes" table with a title) whose
// screen is an empty box. False when it does not land, with the answer added to the test's
// failures.
bool land_bare_notes(zorv_host::space::Space const& space);

// Ann's data root, and a cloud space she made there.
struct AnnsSpace {
    zorv_host::Host& ann;
    zorv_host::space::Space space;
};

// Ann signs in by name on a new root "ann" of `cloud` and makes the cloud space "shared"
// (Shared, S, blue) there; with `reached`, once its link is reached. None when a step
// fails, with that step's problem added to the test's failures.
std::optional<AnnsSpace> ann_makes_shared(CloudFixture& cloud, bool reached = false);

}
