// A child process commits through the store in a loop and is killed with SIGKILL at a
// moment chosen by the number of commits it has reported; after each kill the file must
// open, pass SQLite's integrity check and hold every commit the child reported as done.
#include "data/store/sqlite_store.h"

#include "history_test_fixtures.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace history_fixtures;
using namespace zorv_data::store;
namespace json = zorv_core::json;

namespace {

Apply note(std::int64_t id) {
    Apply change;
    change.rows = {GuardedRow{std::nullopt, json::Object{}.add("c1", "note " + std::to_string(id)), TableId{1}, id}};
    return change;
}

// Runs in the child: commits rows from `first` on and reports each id once it is done.
[[noreturn]] void commit_forever(std::string const& path, std::int64_t first, int report) {
    auto store = SqliteStore::open_path(path);
    if (!store)
        _exit(2);
    for (auto id = first;; ++id) {
        if (!(*store)->apply(Stamp::make("person:m1", "Add"), note(id)))
            _exit(3);
        if (::write(report, &id, sizeof id) != sizeof id)
            _exit(4);
    }
}

// Reads reported ids until `wanted` came or the child ended.
std::vector<std::int64_t> read_reports(int from, int wanted) {
    std::vector<std::int64_t> reported;
    std::int64_t id = 0;
    while (static_cast<int>(reported.size()) < wanted && ::read(from, &id, sizeof id) == sizeof id)
        reported.push_back(id);
    return reported;
}

}

// A kill ends the process, not the machine: what reached the kernel survives it, so a
// memory-backed folder, where a sync costs nothing, tests the same thing faster.
std::string crash_file() {
    std::error_code error;
    auto const folder = std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                                         : std::filesystem::temp_directory_path();
    return (folder / ("zorv-crash-" + std::to_string(::getpid()) + ".sqlite")).string();
}

TEST(StoreCrash, EveryReportedCommitSurvivesSigkill) {
    struct Removed {
        std::string path = crash_file();
        ~Removed() {
            for (auto suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(path + suffix);
        }
    } file;
    {
        auto store = SqliteStore::open_path(file.path).value();
        Apply change;
        change.catalog = CatalogChange{std::nullopt, {CreateTable{TableId{1}}}, notes_catalog()};
        ASSERT_TRUE(store->apply(Stamp::make("person:m1", "Make notes"), change));
    }
    std::mt19937 random(20261215);
    std::int64_t next = 1;
    std::vector<std::int64_t> done;
    for (int kill = 0; kill < 100; ++kill) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        pid_t const child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            commit_forever(file.path, next, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);
        auto reported = read_reports(pipe_ends[0], static_cast<int>(random() % 4));
        ::kill(child, SIGKILL);
        // Reports already in the pipe were done too.
        auto late = read_reports(pipe_ends[0], 1 << 20);
        reported.insert(reported.end(), late.begin(), late.end());
        ::close(pipe_ends[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
        done.insert(done.end(), reported.begin(), reported.end());

        auto store = SqliteStore::open_path(file.path);
        ASSERT_TRUE(store) << store.error().to_string();
        auto db = SqliteFile::open(file.path).value();
        ASSERT_EQ(integrity(db), "ok");
        auto const count = rows(db, "SELECT count(*), coalesce(max(id), 0) FROM t1");
        auto const kept = std::get<std::int64_t>(count[0][0]);
        auto const highest = std::get<std::int64_t>(count[0][1]);
        next = highest + 1;
        // Rows are added with ids rising by one, so no gap and a highest id at least the
        // last reported one mean that every reported commit is there.
        ASSERT_EQ(kept, highest);
        if (!done.empty()) {
            ASSERT_GE(highest, done.back());
        }
    }
}
