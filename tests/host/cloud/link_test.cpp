#include "cloud_fixture.h"
#include "core/atomic_file_testing.h"
#include "host/cloud/sign_in.h"
#include "host/cloud/kept_writer.h"
#include "host/cloud/spaces.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

namespace zorv_host::cloud {
namespace {

using cloud_test::AnnsSpace;
using cloud_test::CloudFixture;
using cloud_test::wait_for;
using home::HomeReach;
namespace protocol = zorv_core::protocol;

// Ann signs in by name on her own data root and makes a cloud space there, and waits
// for its link to be reached; the names she gives are trimmed.
std::optional<AnnsSpace> make_shared(CloudFixture& cloud) {
    auto& ann = cloud.root("ann");
    auto const signed_in = sign_in_to_cloud_by_name(ann, "  Ann  ", "Ann's computer");
    if (!signed_in) {
        ADD_FAILURE() << debug(signed_in.error());
        return std::nullopt;
    }
    EXPECT_EQ(signed_in->account.name, "Ann");
    EXPECT_EQ(cloud_account(ann), signed_in->account);
    auto made = make_cloud_space(ann, "shared", {"  Shared  ", " S ", "blue"});
    if (!made || !made->link()) {
        ADD_FAILURE() << (made ? "no link" : debug(made.error()));
        return std::nullopt;
    }
    auto const& link = made->link();
    if (!wait_for(*link, [&] { return link->reach() == HomeReach::Reached; })) {
        ADD_FAILURE() << "never reached: " << home::reach_name(link->reach());
        return std::nullopt;
    }
    return AnnsSpace{ann, std::move(*made)};
}

TEST(CloudSpaces, SignInByNameListAndMakeAgainstTheLocalCloud) {
    CloudFixture cloud;
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& [ann, space] = *shared;
    auto const listed = cloud_spaces(ann).value();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "Shared");
    EXPECT_EQ(listed[0].letter, "S");
    EXPECT_EQ(listed[0].color, "blue");
    EXPECT_EQ(listed[0].id, space.link()->cloud_id());
    EXPECT_TRUE(check_cloud_session(ann));
    EXPECT_TRUE(cloud_answers(ann));
    EXPECT_EQ(open_cloud_space(ann, "shared", listed[0].id).error().to_string(), "the space shared already exists");

    // The snapshot is kept in cloud.json and read back by a new link.
    ASSERT_TRUE(space.link()->snapshot().look);
    // The link's thread writes cloud.json after it took the snapshot: read until it is there.
    auto again = Link::of(ann.space_dir("shared").value(), home::Cloud{listed[0].id});
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !again->look() && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        again = Link::of(ann.space_dir("shared").value(), home::Cloud{listed[0].id});
    }
    EXPECT_EQ(again->look(), space.link()->look());  // later news may still change the members

    sign_out_of_cloud(ann);
    EXPECT_FALSE(cloud_account(ann));
    EXPECT_EQ(space.link()->reach(), HomeReach::SignedOut);
    EXPECT_EQ(space.link()->note(),
              "This computer isn't signed in to tallowin cloud. What's kept there shows again once you sign in.");
    EXPECT_EQ(cloud_spaces(ann).error(), signed_out());
    sign_out_of_cloud(ann);  // signed out already: nothing happens
}

TEST(CloudSpaces, ASessionTheCloudForgotIsForgottenHere) {
    CloudFixture cloud;
    auto& ben = cloud.root("ben");
    auto access = ben.services().cloud;
    EXPECT_TRUE(access->keep_session({{"nobody", "Nobody", {}, {}, "x"}, "not-a-token"}));
    EXPECT_EQ(check_cloud_session(ben).error(), signed_out());
    EXPECT_FALSE(access->session());
    EXPECT_TRUE(cloud_answers(ben));  // a cloud that asks for a sign-in answers
}

TEST(CloudLink, WritesWaitAcrossACutAndAreAnsweredAfterTheWelcome) {
    CloudFixture cloud;
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& [ann, space] = *shared;
    auto& link = *space.link();

    std::atomic<int> answers{0};
    protocol::WriteAsk ask;
    ask.write.app = "notes";
    ask.write.intent = "Add a note";
    auto const id = link.write(ask, [&](protocol::WriteNews const&) { ++answers; });
    // "write-", the link's 16 hexadecimal digits, "-" and the request's number.
    ASSERT_EQ(id.size() > 23 ? id.substr(0, 6) + id.substr(22, 1) : std::string(), "write--") << id;
    EXPECT_EQ(id.substr(6, 16).find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    auto const other = Link::of(space.folder(), home::Cloud{link.cloud_id()});
    EXPECT_NE(other->write(ask, [](protocol::WriteNews const&) {}).substr(0, 22), id.substr(0, 22))
        << "another link of the space has another prefix";
    ASSERT_TRUE(wait_for(link, [&] { return answers == 1; }));

    // Cut every connection: the link falls back, then comes back by itself.
    std::vector<HomeReach> seen;
    std::mutex seen_lock;
    auto stop = link.hear_news([&](protocol::FromSpace const& body) {
        if (std::holds_alternative<protocol::QueryNews>(body)) {
            std::scoped_lock lock(seen_lock);
            seen.push_back(link.reach());
        }
    });
    cloud.service().control().cut_connections();
    ASSERT_TRUE(wait_for(link, [&] {
        std::scoped_lock lock(seen_lock);
        return std::find(seen.begin(), seen.end(), HomeReach::CutOff) != seen.end();
    }));
    auto const second = link.write(ask, [&](protocol::WriteNews const&) { ++answers; });
    ASSERT_TRUE(wait_for(link, [&] { return answers == 2 && link.reach() == HomeReach::Reached; }));
    stop();
    EXPECT_NE(second, id);
}

// Ann's log app writes 2,000 rows of 10 KB at once through her link, then her notes app
// writes one. The note goes out with the link's next turn of writing, not behind the
// log's backlog: it is answered after a small part of the burst (the frames already on
// their way), and the log's writes are answered in the order made.
TEST(CloudLink, OneAppsBurstHoldsAnotherAppsWriteBackByAFewAtMost) {
    CloudFixture cloud;
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& link = *shared->space.link();
    constexpr int count = 2000;
    std::mutex lock;
    std::vector<std::string> answered;  // the log's write ids, in the order answered
    std::optional<std::size_t> at_note;
    std::vector<std::string> made;
    std::string const body(10 * 1024, 'x');
    for (int i = 0; i < count; ++i) {
        protocol::WriteAsk ask;
        zorv_core::json::Object values;
        values.add("body", body);
        ask.write = {"log", {zorv_core::host::Insert{"lines", values}}, "Add"};
        made.push_back(link.write(std::move(ask), [&](protocol::WriteNews const& news) {
            std::scoped_lock guard(lock);
            answered.push_back(std::visit([](auto const& n) { return n.id; }, news));
        }));
    }
    protocol::WriteAsk note;
    note.write = {"notes", {}, "Add a note"};
    std::size_t at_made = 0;
    {
        // Made while nothing is answered, so the count of answers before it is exact.
        std::scoped_lock guard(lock);
        at_made = answered.size();
        (void)link.write(note, [&](protocol::WriteNews const&) {
            std::scoped_lock guard(lock);
            at_note = answered.size();
        });
    }
    ASSERT_TRUE(wait_for(link, [&] {
        std::scoped_lock guard(lock);
        return at_note && answered.size() == count;
    }, std::chrono::seconds(60)));
    EXPECT_LT(*at_note - at_made, 100u) << "the note waited for " << *at_note - at_made << " of the log's " << count - at_made
                                         << " writes still unanswered when it was made";
    EXPECT_EQ(answered, made);
}

// Holds every write of a link's kept state at the disk (on the link's threads, once the
// temporary file is synced) until let go; the seams are put back when it goes.
class HeldDisk {
public:
    HeldDisk() : m_before(zorv_core::atomic_file::testing::use({nullptr, nullptr, &HeldDisk::before_rename})) {
        std::scoped_lock guard(lock());
        holding() = true;
    }
    ~HeldDisk() {
        let_go();
        (void)zorv_core::atomic_file::testing::use(m_before);
    }
    void let_go() {
        {
            std::scoped_lock guard(lock());
            holding() = false;
        }
        changed().notify_all();
    }
    // Whether a write came to be held within the limit.
    static bool came() {
        std::unique_lock guard(lock());
        return changed().wait_for(guard, std::chrono::seconds(10), [] { return count() > 0; });
    }

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& changed() {
        static std::condition_variable c;
        return c;
    }
    static bool& holding() {
        static bool h = false;
        return h;
    }
    static int& count() {
        static int n = 0;
        return n;
    }
    static void before_rename() {
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::string_view const thread(name);
        if (!thread.ends_with("-cloud") && !thread.ends_with("-kept"))
            return;
        std::unique_lock guard(lock());
        ++count();
        changed().notify_all();
        changed().wait(guard, [] { return !holding(); });
    }
    zorv_core::atomic_file::testing::Seams m_before;
};

// The kept state is written beside the frames, never between them: while the disk holds
// every write of cloud.json, a write through the link is still answered; once it lets go,
// the file holds the space.
TEST(CloudLink, FramesAreReadWhileTheKeptStateWaitsForTheDisk) {
    CloudFixture cloud;
    std::optional<AnnsSpace> shared;
    HeldDisk disk;  // let go before the space closes
    if (auto made = make_shared(cloud))
        shared.emplace(std::move(*made));
    ASSERT_TRUE(shared);
    auto& link = *shared->space.link();
    std::atomic<bool> answered{false};
    protocol::WriteAsk ask;
    ask.write.app = "notes";
    (void)link.write(ask, [&](protocol::WriteNews const&) { answered = true; });
    EXPECT_TRUE(wait_for(link, [&] { return answered.load(); }, std::chrono::seconds(10)))
        << "the link thread waited on the disk";
    EXPECT_TRUE(HeldDisk::came()) << "the kept state reached the disk";
    disk.let_go();
    link.settle_kept();
    auto const again = Link::of(shared->space.folder(), home::Cloud{link.cloud_id()});
    ASSERT_TRUE(again->look());
    EXPECT_EQ(again->look()->name, "Shared");
}

// Counts the renames of kept files made on the writer thread "paced-kept".
std::atomic<int> paced_writes{0};
void count_paced_write() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    if (std::string_view(name) == "paced-kept")
        ++paced_writes;
}

// A stream of news is kept a few times a second, not once a frame: a file handed over with
// a pace is written at once the first time, then at most once in each pace, its newest
// state replacing the waiting one; settle() writes what waits at once.
TEST(KeptWriter, AFileWithAPaceIsWrittenAtMostOnceInIt) {
    auto const folder = std::filesystem::temp_directory_path() / ("zorv-kept-writer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto const file = folder / "cloud.json";
    auto const before = zorv_core::atomic_file::testing::use({nullptr, nullptr, &count_paced_write});
    paced_writes = 0;
    constexpr auto pace = std::chrono::milliseconds(200);
    {
        KeptWriter writer("paced-kept");
        auto const start = std::chrono::steady_clock::now();
        // Forty states, one each 10 ms: each would be written alone without the pace.
        for (std::uint64_t n = 1; n <= 40; ++n) {
            writer.put(file, n, [n] { return std::to_string(n); }, pace);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        auto const paces = static_cast<int>((std::chrono::steady_clock::now() - start) / pace);
        EXPECT_LE(paced_writes.load(), paces + 2);
        writer.settle();
        std::ifstream in(file);
        std::string kept;
        in >> kept;
        EXPECT_EQ(kept, "40");
    }
    (void)zorv_core::atomic_file::testing::use(before);
    std::filesystem::remove_all(folder);
}

TEST(CloudLink, RefusedUpgradesAndClosesSetTheReach) {
    CloudFixture cloud;
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& [ann, space] = *shared;
    auto& link = *space.link();
    auto const access = ann.services().cloud;
    // Every change of reach makes the space's listeners (the window among them) read again.
    std::atomic<int> changes{0};
    auto const listening = space.subscribe([&](zorv_core::host::DataChange const& change) {
        if (change.sources_changed)
            ++changes;
    });

    // A close with 1000 reconnects.
    cloud.service().control().close_connections(link.cloud_id(), 1000);
    ASSERT_TRUE(wait_for(link, [&] { return link.reach() == HomeReach::CutOff; }));
    ASSERT_TRUE(wait_for(link, [&] { return link.reach() == HomeReach::Reached; }));

    // 4426: the program is too old, and the link stops trying.
    cloud.service().control().close_connections(link.cloud_id(), 4426);
    ASSERT_TRUE(wait_for(link, [&] { return link.reach() == HomeReach::TooOld; }));
    EXPECT_GE(changes.load(), 3);  // cut off, reached again (its snapshot), too old
    EXPECT_EQ(link.note(), "This space needs a newer tallowin than this computer has. Update tallowin to open it again.");

    struct Row {
        std::uint16_t status;
        HomeReach reach;
    };
    for (auto const row : {Row{401, HomeReach::SignedOut}, Row{403, HomeReach::NotAMember}, Row{410, HomeReach::Gone}}) {
        cloud.service().control().refuse_next_upgrade(row.status);
        link.stop();
        link.join(space, access);
        ASSERT_TRUE(wait_for(link, [&] { return link.reach() == row.reach; })) << row.status;
        EXPECT_FALSE(link.reached());
    }
    link.stop();
    link.join(space, access);
    ASSERT_TRUE(wait_for(link, [&] { return link.reach() == HomeReach::Reached; }));
    EXPECT_TRUE(link.reached());
}

}
}

#include "core/whole_file.h"
#include "host/data_host/app_data.h"
#include "host/data_host/fault_report.h"
#include "host/turns/answer.h"

#include <fstream>

namespace zorv_host::cloud {
namespace {

TEST(CloudAppData, AnAppOfACloudSpaceReadsWritesAndKeepsThroughTheLink) {
    CloudFixture cloud;
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& [ann, space] = *shared;
    auto& link = *space.link();
    auto const data = data_host::AppData::of(space, "notes");
    EXPECT_FALSE(data->note());

    std::mutex lock;
    std::vector<zorv_core::host::QueryAnswer> answers;
    auto subscribed = data->subscribe({"notes", {}, {}}, [&](zorv_core::host::QueryAnswer answer) {
        std::scoped_lock guard(lock);
        answers.push_back(std::move(answer));
    });
    ASSERT_TRUE(wait_for(link, [&] {
        std::scoped_lock guard(lock);
        return !answers.empty();
    }));

    std::atomic<bool> replied{false};
    zorv_core::host::Write write;
    write.app = "notes";
    data->write(write, [&](zorv_core::Result<zorv_core::host::Commit, std::string> const&) { replied = true; });
    ASSERT_TRUE(wait_for(link, [&] { return replied.load(); }));

    ASSERT_TRUE(data->remember("notes", "draft", "hello"));
    EXPECT_EQ(data->recall("notes", "draft").value(), zorv_core::json::Value("hello"));
    sign_out_of_cloud(ann);
    EXPECT_EQ(data->note(), "This computer isn't signed in to tallowin cloud. What's kept there shows again once you sign in.");
    EXPECT_EQ(data->recall("notes", "draft").value(), zorv_core::json::Value("hello"));
}

// An app's write whose intent is blank is recorded in the cloud under the app's name, as
// in a space on this computer.
TEST(CloudAppData, AWriteWithABlankIntentIsRecordedAsAChangeOfTheAppsData) {
    CloudFixture cloud(true);
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& [ann, space] = *shared;
    auto& link = *space.link();
    auto const applied = turns::answer_turn(
        space, protocol::turn_ask::Apply{"turn-1", std::nullopt, "zorv:host", "Make notes",
                                         {{"notes", std::nullopt, {cloud_test::notes_app()}, std::nullopt}}});
    ASSERT_TRUE(applied && *applied && std::holds_alternative<protocol::turn_answer::Landed>(**applied))
        << (applied && *applied ? protocol::diagnostic(**applied) : std::string("no answer"));
    ASSERT_TRUE(wait_for(link, [&] { return link.app("notes").has_value(); }));

    std::atomic<bool> written{false};
    zorv_core::host::Write write{
        "notes", {zorv_core::host::Insert{"notes", zorv_core::json::Object{}.add("title", "milk")}}, " \u3000\t"};
    data_host::AppData::of(space, "notes")->write(write, [&](zorv_core::Result<zorv_core::host::Commit, std::string> const& answer) {
        EXPECT_TRUE(answer) << answer.error();
        written = true;
    });
    ASSERT_TRUE(wait_for(link, [&] {
        auto const activity = link.snapshot().activity;
        return written.load() && !activity.empty() && activity.front().intent != "Make notes";
    }));
    EXPECT_EQ(link.snapshot().activity.front().intent, "Change data in Notes");
}

// Values an app remembers while the cloud is out of reach wait in the link: twenty
// thousand of them are remembered and recalled one by one, each in a moment, and
// stored.json keeps them all for the next run.
TEST(CloudAppData, ThousandsOfValuesRememberedWhileSignedOutAreRecalledOneByOne) {
    CloudFixture cloud;
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& [ann, space] = *shared;
    auto& link = *space.link();
    auto const data = data_host::AppData::of(space, "notes");
    ASSERT_TRUE(data->remember("notes", "key-7", "before"));
    sign_out_of_cloud(ann);

    int const count = 20'000;
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(data->remember("notes", "key-" + std::to_string(i), i));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(data->recall("notes", "key-" + std::to_string(i)).value(), zorv_core::json::Value(i)) << i;
    EXPECT_FALSE(data->recall("notes", "key-" + std::to_string(count)).value());
    EXPECT_EQ(link.kept_values().size(), static_cast<std::size_t>(count));

    link.settle_kept();
    auto const stored = zorv_core::json::parse(zorv_core::whole_file::read(space.folder() / "stored.json").value());
    ASSERT_TRUE(stored && stored->object());
    EXPECT_EQ(stored->object()->find("values")->array()->size(), static_cast<std::size_t>(count));
    EXPECT_EQ(stored->object()->find("unsent")->array()->size(), static_cast<std::size_t>(count));
}

// An app's fault report goes over the link and the cloud keeps it with its sender; with no
// connection the report is refused with the link's note.
TEST(CloudAppData, AFaultReportReachesTheCloudOnlyWhileItIsReached) {
    CloudFixture cloud;
    auto shared = make_shared(cloud);
    ASSERT_TRUE(shared);
    auto& [ann, space] = *shared;
    auto& link = *space.link();
    zorv_core::fault::Fault fault{zorv_core::fault::source_at("app.tsx", 3, 9), zorv_core::fault::FaultKind::TypeError};
    auto const report = data_host::fault_report(space, "notes", fault);
    ASSERT_TRUE(data_host::send_fault_report(space, report));

    auto const kept = cloud.folder() / "state" / "spaces" / link.cloud_id() / "faults.json";
    std::string text;
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         text.empty() && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream in(kept, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto const reports = zorv_core::json::parse(text);
    ASSERT_TRUE(reports && reports->array() && reports->array()->size() == 1) << text;
    auto const& entry = *reports->array()->front().object();
    EXPECT_EQ(*entry.find("member")->string(), *link.member_id());
    EXPECT_NE(text.find("\"type_error\""), std::string::npos) << text;

    sign_out_of_cloud(ann);
    EXPECT_EQ(data_host::send_fault_report(space, report).error(),
              "This computer isn't signed in to tallowin cloud. What's kept there shows again once you sign in.");
}

}
}
