/*
 * Builds the world a cloud test runs in: a local cloud service, either inside the test process or
 * as a child program, and hosts that are pointed at its address. The constructor clears a folder
 * that then holds the service's state and one subfolder per host, so the folder must outlive them
 * all, and the destructor takes things down in that order. The free functions stack on top: one
 * signs Ann in and makes a space, another carries an invitation from its owner to a new host. They
 * report a failed step as a test failure and return an empty result, so callers check it before
 * going on.
 */
#include "cloud_fixture.h"

#include "../../check/engine.h"
#include "fixtures/temp_path.h"
#include "runtime/compile/service.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/spaces.h"
#include "host/turns/answer.h"
#include "host/identity.h"
#include "host/system.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

extern char** environ;

#ifndef ZORV_DEVCLOUD_PROGRAM
#define ZORV_DEVCLOUD_PROGRAM ""
#endif

namespace cloud_test {

// The query's text is also what the end-to-end test fingerprints to subscribe from outside the
// app, so a change to it here has to be made there as well.
std::map<std::string, std::string> notes_app() {
    return {{"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
            {"schema.ts", "import { table, text } from \"zorv/schema\";\n"
                          "export const notes = table(\"notes\", { title: text() });\n"},
            {"app.tsx", "import { Box, List, Text, useQuery, sql } from \"zorv\";\n"
                        "type Note = { id: number; title: string };\n"
                        "export default function Notes() {\n"
                        "  const { rows } = useQuery<Note>(sql`select id, title from notes order by id`);\n"
                        "  return <Box><List items={rows} render={(n) => <Text>{n.title}</Text>} /></Box>;\n"
                        "}\n"}};
}

// `ready` runs on the calling thread, never inside the news callback, and without the lock held.
// State it reads that link threads change still needs a lock of its own. The result is that of the
// last check, which can come a little after the limit.
bool wait_for(zorv_host::cloud::Link& link, std::function<bool()> ready, std::chrono::milliseconds limit) {
    // The link calls its hearers after letting go of its lock, so one may still run after
    // the stop: what it touches is shared, not on this stack.
    struct Heard {
        std::mutex lock;
        std::condition_variable changed;
        std::uint64_t count = 0;
    };
    auto heard = std::make_shared<Heard>();
    auto stop = link.hear_news([heard](auto const&) {
        {
            std::scoped_lock guard(heard->lock);
            ++heard->count;
        }
        heard->changed.notify_all();
    });
    auto const until = std::chrono::steady_clock::now() + limit;
    // Checked once after the hearer is in place, so a condition that already holds returns without
    // waiting, even with a limit of zero.
    bool held = ready();
    while (!held && std::chrono::steady_clock::now() < until) {
        std::unique_lock guard(heard->lock);
        // News that came between the last check and this line is already in `seen` and won't wake
        // the wait; the 50 ms bound picks it up.
        auto const seen = heard->count;
        // News wakes the wait; the short bound also covers changes that bring no news.
        heard->changed.wait_for(guard, std::chrono::milliseconds(50), [&] { return heard->count != seen; });
        guard.unlock();
        held = ready();
    }
    stop();
    return held;
}

CloudFixture::CloudFixture(bool turns) : CloudFixture(FixtureSetup{turns, {}, {}, {}}) {}

CloudFixture::CloudFixture(FixtureSetup setup) : m_authority(std::move(setup.authority)) {
    m_folder = zorv_test::temp_path(zorv_test::test_named("cloud-"));
    // Leftovers of an earlier run under the same name would otherwise become this test's starting
    // state.
    std::filesystem::remove_all(m_folder);
    if (setup.program) {
        // Port 0 lets the system choose a free one; start_program() then stores the real number
        // here, so a restart asks for the same port and hosts made earlier still find the service.
        m_program_port = "0";
        EXPECT_TRUE(start_program()) << "tallowin-devcloud didn't start";
        return;
    }
    zorv_devcloud::Options options;
    options.state = m_folder / "state";
    options.turns = setup.turns;
    options.certificate = std::move(setup.certificate);
    options.key = std::move(setup.key);
    m_service = zorv_devcloud::Service::start(options).value();
}

// Hosts close first, while the service they talk to still runs; the service or program ends next,
// and the folder they write to goes last.
CloudFixture::~CloudFixture() {
    for (auto const& host : m_hosts)
        host->close();
    m_hosts.clear();
    m_service.reset();
    if (m_program) {
        ::kill(m_program, SIGTERM);
        int status = 0;
        ::waitpid(m_program, &status, 0);
    }
    // Taking an error code keeps remove_all from throwing on a filesystem error, which in a
    // destructor would end the whole test process.
    std::error_code ignored;  // a link thread that is ending may still be writing its last file
    std::filesystem::remove_all(m_folder, ignored);
}

bool CloudFixture::program_built() { return std::string_view(ZORV_DEVCLOUD_PROGRAM) != ""; }

void CloudFixture::kill_program() {
    if (!m_program)
        return;
    ::kill(m_program, SIGKILL);
    // Reaping the child also waits until it is really gone, so a following start_program() doesn't
    // run beside it on the same state folder.
    int status = 0;
    ::waitpid(m_program, &status, 0);
    // Zero means no child. The destructor tests for it, since a stale pid may belong to another
    // process by then, and kill() with pid 0 would signal the test's own process group.
    m_program = 0;
}

bool CloudFixture::start_program() {
    auto const port_file = m_folder / "port";
    std::filesystem::create_directories(m_folder);
    // After a restart the previous run's file would end the wait below at once, before the new
    // process answers.
    std::filesystem::remove(port_file);
    std::vector<std::string> args{ZORV_DEVCLOUD_PROGRAM, "--state", (m_folder / "state").string(),
                                  "--port", m_program_port, "--port-file", port_file.string()};
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn;
    // the list ends with a null pointer.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&m_program, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        // The pid is unspecified after a failed spawn, so it is put back to "no child".
        m_program = 0;
        return false;
    }
    // The program writes the file whole once it answers: this waits for that, not for a time.
    for (int i = 0; i < 3000 && !std::filesystem::exists(port_file); ++i)
        ::usleep(10000);
    std::ifstream in(port_file);
    std::string port;
    in >> port;
    // Still empty when the wait of about 30 seconds ran out. The pid is kept, so the destructor
    // still ends the child.
    if (port.empty())
        return false;
    m_program_port = port;
    m_program_address = "http://127.0.0.1:" + port;
    return true;
}

zorv_host::Host& CloudFixture::root(std::string const& name, std::optional<std::filesystem::path> authority) {
    zorv_host::space::Services services;
    services.cloud = std::make_shared<zorv_host::cloud::CloudAccess>(
        zorv_host::cloud::Trust{authority ? std::move(authority) : m_authority});
    services.identity = zorv_host::Identity::of(zorv_core::host::Member::make("local-" + name, name));
    services.clock = zorv_host::system::SystemClock::shared();
    // Shared by the hosts of every fixture in the process and started at the first call, so tests
    // don't each pay for a compile service.
    static auto compiler = zorv_runtime::compile::CompileService::start({});
    static auto frontend = std::make_shared<zorv_check::syntax::Frontend>(check_test::service_engine(compiler));
    services.compiler = compiler;
    services.frontend = frontend;
    auto host = zorv_host::Host::make(m_folder / name, services);
    // The fixture shares ownership, which keeps the returned reference valid until the fixture is
    // destroyed.
    m_hosts.push_back(host);
    EXPECT_TRUE(zorv_host::cloud::reach_cloud_at(*host, address()));
    return *host;
}

std::optional<Joined> join_by_invitation(CloudFixture& cloud, zorv_host::Host& owner, std::string const& space,
                                         zorv_host::cloud::InvitationAsked const& asked, std::string const& root,
                                         std::string const& person, std::string const& device) {
    using namespace zorv_host::cloud;
    auto const invitation = invite_to_cloud_space(owner, space, asked);
    if (!invitation) {
        // ADD_FAILURE and a return stand in for ASSERT_TRUE, which gtest allows only in functions
        // returning void.
        ADD_FAILURE() << "the invitation: " << debug(invitation.error());
        return std::nullopt;
    }
    auto& joiner = cloud.root(root);
    if (auto signed_in = sign_in_to_cloud_by_name(joiner, person, device); !signed_in) {
        ADD_FAILURE() << "the sign-in: " << debug(signed_in.error());
        return std::nullopt;
    }
    auto offered = find_cloud_invitation(joiner, invitation->code);
    if (!offered) {
        ADD_FAILURE() << "finding the invitation: " << debug(offered.error());
        return std::nullopt;
    }
    if (auto accepted = accept_cloud_offer(joiner, *offered); !accepted) {
        ADD_FAILURE() << "accepting it: " << debug(accepted.error());
        return std::nullopt;
    }
    return Joined{&joiner, std::move(*offered)};
}

std::optional<Joined> ben_joins(CloudFixture& cloud, zorv_host::Host& owner, std::string const& space) {
    zorv_host::cloud::InvitationAsked asked;
    asked.whom = zorv_host::cloud::Whom::Anyone;
    return join_by_invitation(cloud, owner, space, asked, "ben", "Ben", "b");
}

bool land_bare_notes(zorv_host::space::Space const& space) {
    namespace protocol = zorv_core::protocol;
    zorv_host::turns::Files files = {
        {"app.json", R"({"id":"notes","name":"Notes","icon":"file","color":"blue"})"},
        {"schema.ts", "import { table, text } from \"zorv/schema\";\nexport const notes = table(\"notes\", { title: text() });\n"},
        {"app.tsx", "import { Box } from \"zorv\";\nexport default function App() { return <Box />; }\n"}};
    // The result is layered: the call may fail, may give no answer, or may give one other than
    // Landed. The test below checks the layers in that order, so nothing empty is dereferenced.
    auto const landed = zorv_host::turns::answer_turn(
        space, protocol::turn_ask::Apply{"turn-1", std::nullopt, "zorv:host", "Make notes", {{"notes", std::nullopt, {files}, std::nullopt}}});
    if (landed && *landed && std::holds_alternative<protocol::turn_answer::Landed>(**landed))
        return true;
    ADD_FAILURE() << "the notes app did not land";
    return false;
}

std::optional<AnnsSpace> ann_makes_shared(CloudFixture& cloud, bool reached) {
    using namespace zorv_host::cloud;
    auto& ann = cloud.root("ann");
    if (auto signed_in = sign_in_to_cloud_by_name(ann, "Ann", "a"); !signed_in) {
        ADD_FAILURE() << "Ann's sign-in: " << debug(signed_in.error());
        return std::nullopt;
    }
    auto made = make_cloud_space(ann, "shared", {"Shared", "S", "blue"});
    if (!made) {
        ADD_FAILURE() << "making the space: " << debug(made.error());
        return std::nullopt;
    }
    // Without this wait the space is returned as soon as it is made, and its link may still be
    // connecting.
    if (reached) {
        auto& link = *made->link();
        if (!wait_for(link, [&] { return link.reach() == zorv_host::home::HomeReach::Reached; })) {
            ADD_FAILURE() << "the space's link was never reached";
            return std::nullopt;
        }
    }
    return AnnsSpace{ann, std::move(*made)};
}

}
