// A space from its making to an app running on its real data: a scripted agent writes a
// to-do app into a working copy, finishing the turn checks and lands it, the app runs in
// the runtime on its data host, writes and reads rows and its live query sees a change made
// beside it; then the turn is undone and redone. The store file is read with SQLite's own
// shell at each step.
#include "core/tree.h"
#include "host/data_host/app_data.h"
#include "host/files.h"
#include "host/scratch.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"
#include "host/turns/finish.h"
#include "host/system.h"
#include "fixtures/command_output.h"
#include "recorded_apps.h"
#include "runtime/compile/service.h"
#include "runtime/start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;
namespace turns = zorv_host::turns;
using host_test::read_file;
using host_test::Scratch;
using host_test::write_file;

// What SQLite's shell prints for the query on the space's store file.
std::string sqlite3(fs::path const& file, std::string const& sql) {
    std::string command = "sqlite3 -readonly '" + file.string() + "' \"" + sql + "\" 2>&1";
    return zorv_test::command_output(command);
}

// The texts the app's batches show, until `wanted` is among them (at most 30 seconds).
bool shows(zorv_runtime::StartedApp& app, std::set<std::string>& texts, std::string const& wanted) {
    auto const until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!texts.count(wanted) && std::chrono::steady_clock::now() < until) {
        auto batch = app.batches.receive_for(std::chrono::milliseconds(200));
        if (!batch)
            continue;
        for (auto const& op : *batch) {
            if (auto const* made = std::get_if<zorv_core::tree::op::CreateText>(&op))
                texts.insert(made->text);
            if (auto const* set = std::get_if<zorv_core::tree::op::SetText>(&op))
                texts.insert(set->text);
            if (auto const* fault = zorv_core::tree::boxed_if<zorv_core::tree::op::Fault>(op))
                ADD_FAILURE() << fault->text;
        }
    }
    return texts.count(wanted) > 0;
}

struct Looked {
    turns::Files files;                // apps/todo
    std::optional<std::uint64_t> version;  // of the recorded sources
    bool table_shown = false;          // the catalog shows the table todos
    std::string rows;                  // the titles as SQLite's shell prints them
};

TEST(EndToEnd, AnAgentsAppLandsRunsOnItsDataAndIsUndoneAndRedone) {
    Scratch scratch;
    auto space = *scratch.host().create_space("home-e2e");
    auto const store_file = space.folder() / "space.sqlite";

    // The agent's turn.
    auto copy = turns::work_copy(space, "chat-1");
    ASSERT_TRUE(copy) << copy.error().to_string();
    auto app = turns_test::todo_app();
    app["app.tsx"] = "import { Box, List, Text, db, sql, useQuery } from \"zorv\";\n\n"
                     "db.insert(\"todos\", { title: \"Buy milk\" });\n\n"
                     "export default function Todo() {\n"
                     "  const todos = useQuery(sql`SELECT id, title FROM todos ORDER BY id`);\n"
                     "  return (\n    <Box>\n      <Text>{`${todos.rows.length} to do`}</Text>\n      <List>\n"
                     "        {todos.rows.map((todo) => <Text key={String(todo.id)}>{todo.title}</Text>)}\n"
                     "      </List>\n    </Box>\n  );\n}\n";
    for (auto const& [path, bytes] : app)
        write_file(copy->dir / "todo" / path, bytes);
    auto finished = turns::finish_turn_choosing(*copy, "agent:claude-code", "a to-do list", turns::WhoSeesLayout::Unchosen);
    ASSERT_TRUE(finished) << finished.error().to_string();
    ASSERT_EQ(*finished, turns::TurnOutcome{(turns::turn_outcome::Landed{{"todo"}, std::nullopt})});

    auto catalog = zorv_host::space::catalog(space).value();
    auto const table = std::find_if(catalog.begin(), catalog.end(), [](auto const& t) { return t.name == "todos"; });
    ASSERT_NE(table, catalog.end());
    auto const physical = table->physical;
    auto const title = table->visible_column("title");
    ASSERT_TRUE(title);
    auto const title_column = title->physical;
    auto look = [&] {
        Looked out;
        if (fs::exists(space.apps_dir() / "todo"))
            out.files = zorv_host::files::collect(space.apps_dir() / "todo").value();
        out.version = zorv_host::space::sources(space, "todo").value().version;
        auto const tables = zorv_host::space::catalog(space).value();  // held: a range over a temporary's value() dangles
        for (auto const& t : tables)
            out.table_shown |= t.name == "todos" && !t.hidden;
        out.rows = sqlite3(store_file, "SELECT " + title_column + " FROM " + physical + " ORDER BY id");
        return out;
    };
    auto landed = look();
    EXPECT_EQ(landed.files, app);
    EXPECT_TRUE(landed.version);
    EXPECT_TRUE(landed.table_shown);
    EXPECT_EQ(landed.rows, "");
    EXPECT_EQ(sqlite3(store_file, "SELECT count(*) FROM sqlite_master WHERE name = '" + physical + "'"), "1\n");

    // The app runs on its real data host.
    static auto compiler = zorv_runtime::compile::CompileService::start({});
    auto data = zorv_host::data_host::AppData::of(space, "todo");
    auto started = zorv_runtime::start(space.apps_dir() / "todo",
                                       zorv_runtime::Services{compiler, data, zorv_host::system::SystemClock::shared()}, {});
    ASSERT_TRUE(started.has_value());
    std::set<std::string> texts;
    EXPECT_TRUE(shows(*started, texts, "Buy milk"));
    // A row written beside the app reaches its live query.
    bool written = false;
    data->write({"todo", {zorv_core::host::Insert{"todos", zorv_core::json::Object{}.add("title", "Walk the dog")}}, "Add"},
                [&](auto answer) { written = answer.has_value(); });
    EXPECT_TRUE(written);
    EXPECT_TRUE(shows(*started, texts, "Walk the dog"));
    EXPECT_TRUE(shows(*started, texts, "2 to do"));
    { auto stopped = std::move(started->handle); }
    while (started->batches.receive()) {
    }
    auto ran = look();
    EXPECT_EQ(ran.rows, "Buy milk\nWalk the dog\n");

    // Undo the turn: the app's folder, sources and table go; its rows stay kept for a redo.
    auto undone = turns::undo_last_change(space, "todo");
    ASSERT_TRUE(undone) << undone.error().to_string();
    ASSERT_TRUE(std::holds_alternative<turns::take_back_outcome::Done>(*undone));
    EXPECT_EQ(std::get<turns::take_back_outcome::Done>(*undone).summary, "To-do was made");
    auto after_undo = look();
    EXPECT_EQ(after_undo.files, turns::Files{});
    EXPECT_EQ(zorv_host::space::sources(space, "todo").value().files, turns::Files{});
    EXPECT_GT(after_undo.version, landed.version);  // the undo recorded the app as removed
    EXPECT_FALSE(after_undo.table_shown);

    auto redone = turns::redo_last_undo(space, "todo");
    ASSERT_TRUE(redone) << redone.error().to_string();
    auto after_redo = look();
    EXPECT_EQ(after_redo.files, app);
    EXPECT_TRUE(after_redo.version);
    EXPECT_TRUE(after_redo.table_shown);
    EXPECT_EQ(after_redo.rows, "Buy milk\nWalk the dog\n");
    EXPECT_EQ(sqlite3(store_file, "PRAGMA integrity_check"), "ok\n");
}

}
