/*
 * Checks the chat record's whole life: building a log, writing it as JSON text, reading it back,
 * storing it on disk and turning it into a transcript. One sample record, built by full(), feeds
 * most tests, so its text, its parsed form and its rebuilt rows are all compared with the same
 * entries. Tests that touch the disk work under a Folder, and the records land in its
 * "conversations" subfolder. The failure tests make a save go wrong on purpose and then look at
 * what is left on disk.
 */
#include "app/chat_loop/record.h"
#include "app/chat_loop/store.h"

#include "fixtures/folder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace agent = zorv_core::agent;
namespace record = zorv_mac::chat_loop::record;
namespace tr = zorv_mac::model::chat::transcript;
namespace fs = std::filesystem;

// A file that can't be opened gives an empty string and no error, so a caller for whom that
// matters has to check for it. Binary mode keeps the bytes exact for comparison.
std::string read_file(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The unnamed stream is closed at the end of its statement, so the bytes can be read back as soon
// as this returns.
void write_file(fs::path const& path, std::string const& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch folder that lives as long as the object. Its name joins the process id and the test's
// name, so parallel runs don't share one. Construct it inside a running test: current_test_info()
// is null elsewhere.
struct Folder {
    fs::path path;
    Folder() {
        path = fs::temp_directory_path() / ("chat-record-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by a run that died may carry the same name.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

// The sample record. Its text is pinned by the golden file and its order of pushes by the row
// checks in SnapshotAndSummary, so a change here has to be carried into both.
record::Record full() {
    record::Record r;
    r.id = "18c3-0-ab12cd34";
    r.title = "Make a tracker \u2014 caf\u00e9";
    r.about = "tracker";
    r.apps = {"tracker"};
    r.draft = "tracker";
    r.agent = agent::AgentKind::Codex;
    r.session = "s-1";
    r.updated_ms = 1700000000123;
    r.allows_changes = true;
    zorv_core::files::FileRef picture{*zorv_core::files::Hash::from_str(std::string(64, 'a')), "p.png", "image/png", 12, 4, 3,
                                      std::nullopt, std::nullopt};
    r.push(record::entry::You{"Make a \"tracker\"", {picture}});
    // These two chunks merge into one log entry, which the rebuilt turn later shows as "On it.".
    r.push(record::entry::Agent{agent::MessageChunk{"On "}});
    r.push(record::entry::Agent{agent::MessageChunk{"it."}});
    r.push(record::entry::Agent{agent::ToolCall{"t1", "Edit", agent::ToolKind::Edit, agent::ToolStatus::Done, {"tracker/app.tsx"}}});
    r.push(record::entry::Host{tr::host::Rejected{"The check found 1 problem."}});
    r.push(record::entry::Host{tr::host::Fixing{}});
    zorv_core::pages::PageLink link{"tracker", "issue", {}};
    link.params.add("id", 7);
    r.push(record::entry::Host{tr::host::Ready{{"tracker", "Tracker", "bolt", "teal", "Open", link, std::nullopt}}});
    r.push(record::entry::Host{tr::host::DataChanged{{"tracker", "Tracker", "bolt", "teal", "Added", std::nullopt, 42}}});
    r.push(record::entry::Host{tr::host::AskedWhoSeesTheLayout{"Home"}});
    r.push(record::entry::Host{tr::host::CheckFailed{"e"}});
    r.push(record::entry::Host{tr::host::CouldNotStart{"m"}});
    r.push(record::entry::Host{tr::host::GaveUp{}});
    r.push(record::entry::Agent{agent::TurnEnded{agent::StopReason::Canceled}});
    r.push(record::entry::You{"bare", {}});
    return r;
}

// The golden file was written once by this writer and checked by eye and with jq.
TEST(ChatRecord, TheFileIsCompactInTheFixedOrder) {
    auto golden = read_file(zorv_fixtures::folder() + "/chat/record.json");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(record::text_of(full()), golden);
    // The text ends at the closing brace; this is why the jq comparison below adds the newline
    // itself.
    EXPECT_NE(golden.back(), '\n');
    auto back = record::parse(golden);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, full());
    // jq's compact form of the file is the file itself (jq adds one newline).
    auto* jq = ::popen(("jq -c . " + zorv_fixtures::folder() + "/chat/record.json 2>/dev/null").c_str(), "r");
    // popen succeeds as long as a shell starts, even on a machine without jq. That case shows up
    // only in the exit status read by pclose, and the comparison is then skipped.
    ASSERT_TRUE(jq);
    std::string compacted;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, jq)) > 0;)
        compacted.append(buffer, n);
    if (::pclose(jq) == 0) {
        EXPECT_EQ(compacted, golden + "\n");
    }
}

// The optional about, draft and allows_changes disappear when unset, while an absent session is
// still written, as null.
TEST(ChatRecord, AMinimalRecordOmitsWhatIsAbsent) {
    auto r = record::Record::make(agent::AgentKind::ClaudeCode, 255);
    r.id = "ff-0-00000000";
    EXPECT_EQ(record::text_of(r),
              R"({"id":"ff-0-00000000","title":"","apps":[],"agent":"claude-code","session":null,"updated_ms":255,"log":[]})");
}

TEST(ChatRecord, NewIdsAreSafeAndDistinct) {
    auto a = record::Record::make(agent::AgentKind::Antigravity, 0x18c3);
    auto b = record::Record::make(agent::AgentKind::Antigravity, 0x18c3);
    // The id opens with the creation time in hexadecimal: 0x18c3 gives the prefix "18c3". Both
    // records share that time, so the parts after it must make them differ.
    EXPECT_TRUE(std::regex_match(a.id, std::regex("18c3-[0-9]+-[0-9a-f]{8}"))) << a.id;
    EXPECT_NE(a.id, b.id);
    EXPECT_TRUE(record::is_safe_id(a.id));
    EXPECT_EQ(a.updated_ms, 0x18c3u);
    EXPECT_TRUE(a.log.empty());
}

// Five pushes give four entries: "a" and "b" join, the two thoughts stay apart, and "c" starts a
// new entry because thoughts stand between it and "ab".
TEST(ChatRecord, PushJoinsOnlyConsecutiveMessageChunks) {
    record::Record r;
    r.push(record::entry::Agent{agent::MessageChunk{"a"}});
    r.push(record::entry::Agent{agent::MessageChunk{"b"}});
    r.push(record::entry::Agent{agent::ThoughtChunk{"t"}});
    r.push(record::entry::Agent{agent::ThoughtChunk{"u"}});
    r.push(record::entry::Agent{agent::MessageChunk{"c"}});
    ASSERT_EQ(r.log.size(), 4u);
    EXPECT_EQ(std::get<agent::MessageChunk>(std::get<record::entry::Agent>(r.log[0]).event).text, "ab");
}

TEST(ChatRecord, ReadingIsLenientOnlyWhereWritingOmits) {
    // The text stops inside the open log array; each case supplies the entries and the loop closes
    // it with "]}". It has no session key, so the empty case also shows that a missing session
    // reads.
    auto base = std::string(R"({"id":"x","title":"","apps":[],"agent":"agy","updated_ms":1,"log":[)");
    struct Case {
        std::string log;
        bool reads;
    };
    // One bad entry makes the whole record unreadable: a missing text, an unknown entry or event
    // type, a ready event without its card, or a number where text belongs. A card without its
    // optional fields still reads.
    for (auto const& c : {Case{"", true}, Case{R"({"entry":"you","text":"hi"})", true},
                          Case{R"({"entry":"you"})", false}, Case{R"({"entry":"me","text":"hi"})", false},
                          Case{R"({"entry":"host","event":{"type":"party"}})", false},
                          Case{R"({"entry":"host","event":{"type":"ready"}})", false},
                          Case{R"({"entry":"host","event":{"type":"rejected","problems":3}})", false},
                          Case{R"({"entry":"host","event":{"type":"ready","card":{"app":"a","name":"A","icon":"i","color":"c","description":""}}})", true},
                          Case{R"({"entry":"agent","event":{"type":"message-chunk","text":"t"}})", true}}) {
        auto parsed = record::parse(base + c.log + "]}");
        EXPECT_EQ(parsed.has_value(), c.reads) << c.log;
    }
    // Unknown keys are ignored, but the next three lines show that a missing log, a quoted number
    // and a number in place of a boolean are refused.
    EXPECT_TRUE(record::parse(R"({"id":"x","title":"","apps":[],"agent":"agy","session":null,"updated_ms":1,"log":[],"extra":1})"));
    EXPECT_FALSE(record::parse(R"({"id":"x","title":"","apps":[],"agent":"agy","updated_ms":1})"));
    EXPECT_FALSE(record::parse(R"({"id":"x","title":"","apps":[],"agent":"agy","updated_ms":"1","log":[]})"));
    EXPECT_FALSE(record::parse(R"({"id":"x","title":"","apps":[],"agent":"agy","updated_ms":1,"allows_changes":1,"log":[]})"));
}

TEST(ChatRecord, FileNamesKeepOnlyLettersDigitsAndHyphens) {
    // The space, slash and dots are dropped, not replaced: "a b/../c.d-1" becomes "abcd-1". Only
    // the folder "/c" is taken from the first path.
    EXPECT_EQ(record::file_of("/c", "a b/../c.d-1"), fs::path("/c/abc.d-1.json").parent_path() / "abcd-1.json");
    // Both ids shrink to "ab", so different ids can share a file unless they hold only the kept
    // characters, which is what is_safe_id tests.
    EXPECT_EQ(record::file_of("/c", "a/b"), record::file_of("/c", "a b"));
    EXPECT_FALSE(record::is_safe_id(""));
    EXPECT_FALSE(record::is_safe_id("../x"));
    EXPECT_FALSE(record::is_safe_id("a.b"));
    EXPECT_TRUE(record::is_safe_id("Ab-9"));
}

TEST(ChatRecord, SaveLoadAndRemove) {
    Folder space;
    auto a = full();
    // Times 5, 9 and 5 make b the newest, so it must load first. The order of the two equal ones
    // is left open, hence the checks on their times alone.
    a.updated_ms = 5;
    auto b = full();
    b.id = "b";
    b.updated_ms = 9;
    auto c = full();
    c.id = "c";
    c.updated_ms = 5;
    ASSERT_TRUE(a.save(space.path));
    ASSERT_TRUE(b.save(space.path));
    ASSERT_TRUE(c.save(space.path));
    auto folder = space.path / "conversations";
    // This holds a complete, valid record, so only its name can keep it out of the three loaded.
    // The broken and unknown files have the right name and are skipped for their content, without
    // spoiling the rest.
    write_file(folder / "junk.json.new", record::text_of(a));
    write_file(folder / "notes.txt", "x");
    write_file(folder / "broken.json", "{");
    write_file(folder / "unknown.json", R"({"id":"u","title":"","apps":[],"agent":"agy","updated_ms":1,"log":[{"entry":"?"}]})");
    EXPECT_FALSE(fs::exists(folder / (a.id + ".json.new")));
    auto loaded = record::Record::load_all(space.path);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], b);
    EXPECT_EQ(loaded[1].updated_ms, 5u);
    EXPECT_EQ(loaded[2].updated_ms, 5u);
    ASSERT_TRUE(b.remove(space.path));
    EXPECT_EQ(record::Record::load_all(space.path).size(), 2u);
    auto again = b.remove(space.path);
    ASSERT_FALSE(again);
    EXPECT_NE(again.error().to_string().find("remove "), std::string::npos);
    // A data folder that doesn't exist counts as having no conversations.
    EXPECT_TRUE(record::Record::load_all(space.path / "none").empty());
}

TEST(ChatRecord, AFailedSaveKeepsTheOldFile) {
    Folder space;
    auto r = full();
    ASSERT_TRUE(r.save(space.path));
    auto target = record::file_of(space.path / "conversations", r.id);
    // Files may grow no longer than a few bytes: the write of the new record fails.
    rlimit const before = [] { rlimit l{}; ::getrlimit(RLIMIT_FSIZE, &l); return l; }();
    // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write return an error instead, so this must come before the limit is lowered.
    auto const old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = before;
    // Only the soft limit drops; the hard one stays, so the process may raise it again afterwards.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    r.title = "changed";
    auto saved = r.save(space.path);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    // The checks wait until the limit and handler are restored, because a failing ASSERT returns
    // at once and would leave both in force for later tests.
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().to_string().find("write "), std::string::npos);
    EXPECT_EQ(read_file(target), record::text_of(full()));
    // Exactly one entry means the failed save also removed its partial file.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()), 1);
}

// A save goes through a temporary of its own: a file or folder left under the old fixed
// temporary name by an earlier program stops nothing, and a save whose rename fails (a
// folder where the record goes) leaves no temporary behind.
TEST(ChatRecord, ASaveLeavesNoTemporaryAndMeetsNoneLeftBefore) {
    Folder space;
    auto folder = space.path / "conversations";
    auto r = full();
    fs::create_directories(folder / (r.id + ".json.new"));
    r.title = "changed";
    ASSERT_TRUE(r.save(space.path));
    EXPECT_EQ(read_file(record::file_of(folder, r.id)), record::text_of(r));

    auto other = full();
    other.id = "other";
    // A file can't be renamed over a folder, so this save gets as far as its last step and fails
    // there.
    fs::create_directories(record::file_of(folder, other.id) / "kept");
    auto saved = other.save(space.path);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().to_string().find("write "), std::string::npos);
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order. In the expected names, "other.json" is the folder made
    // above, not a record.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{r.id + ".json", r.id + ".json.new", "other.json"}));
}

TEST(ChatRecord, SnapshotAndSummary) {
    auto r = full();
    auto known = [](std::string_view name) { return name == "bolt"; };
    auto shown = r.conversation(zorv_mac::chat_loop::Phase::Thinking, r.rebuilt(), known);
    EXPECT_EQ(shown.icon, "bolt");
    EXPECT_EQ(shown.color, "teal");
    EXPECT_EQ(shown.phase, zorv_mac::chat_loop::Phase::Thinking);
    EXPECT_EQ(shown.draft, "tracker");
    // An icon the predicate doesn't know falls back to "chat", even though the record's card names
    // "bolt".
    EXPECT_EQ(r.conversation({}, {}, [](std::string_view) { return false; }).icon, "chat");
    record::Record plain;
    auto none = plain.conversation({}, {}, known);
    EXPECT_EQ(none.icon, "chat");
    EXPECT_EQ(none.color, "orange");
    // The rebuilt transcript: the person's two messages, the turn with its cards, and the
    // failed start in a turn of its own (a closed turn is not reused for it), which the
    // later give-up and cancel then mark.
    auto t = r.rebuilt();
    // In order: the first message, the turn, the failed start, and the closing "bare" message.
    ASSERT_EQ(t.rows.size(), 4u);
    EXPECT_EQ(std::get<tr::TurnBox>(t.rows[2])->ending, tr::Ending{tr::ending::Canceled{}});
    auto const& turn = *std::get<tr::TurnBox>(t.rows[1]);
    EXPECT_EQ(turn.text, "On it.");
    // Ready and DataChanged each add a card; the other host events in the sample add none.
    EXPECT_EQ(turn.cards.size(), 2u);
    auto summary = zorv_mac::chat_loop::summary_of(r, known);
    EXPECT_EQ(summary.drafts, "tracker");
    EXPECT_EQ(summary.icon, "bolt");
}

}
