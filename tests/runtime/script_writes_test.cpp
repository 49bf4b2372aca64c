// The script's db.exec and db.batch, from the app's code to the data host and back.
#include "core/fingerprint.h"
#include "core/json.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

namespace host = zorv_core::host;
namespace json = zorv_core::json;

// Reads the first edit only and expects an insert: an empty write or another kind of edit throws,
// which fails the test.
std::string logged(host::Write const& write) {
    return json::compact(json::Value(std::get<host::Insert>(write.edits.at(0)).values));
}

// A batch mixing a statement and a row write is one write; an exec's answer settles its
// promise; bad arguments reject without reaching the data host.
TEST(ScriptWrites, StatementsAndBatchesReachTheHostAsOneWriteEach) {
    zorv_runtime_tests::TestApp app(R"(import { Text, db, sql } from "zorv";
const tasks = { name: "tasks" };
const log = (e) => db.insert("log", { error: e.message });
db.batch([sql`UPDATE tasks SET done = ${true} WHERE id = ${2}`, { insert: tasks, values: { title: "x", skip: undefined } }],
  { intent: "Close and add" });
db.exec(sql`DELETE FROM tasks WHERE done = ${true}`).then((answer) => db.insert("log", { changes: answer.changes }));
db.batch("x").catch(log);
db.batch([{ remove: "tasks", id: 1 }, 5]).catch(log);
db.exec("DELETE FROM tasks").catch(log);
export default function App() { return <Text>x</Text>; }
)");
    // The script's own two writes come first, in call order. The three rejections are logged next,
    // and the exec's answer last. Each log is itself a write, so 2 + 4 = 6 also shows that no
    // refused call reached the host.
    auto const& writes = app.data().writes();
    ASSERT_EQ(writes.size(), 6u);

    // A template with two values has three pieces of text, the last one empty because nothing
    // follows the second value. The fingerprint is made from these pieces alone; the values travel
    // beside it as [true,2].
    std::string_view const update[] = {"UPDATE tasks SET done = ", " WHERE id = ", ""};
    ASSERT_EQ(writes[0].edits.size(), 2u);
    auto const& statement = std::get<host::Statement>(writes[0].edits[0]);
    EXPECT_EQ(statement.fingerprint, zorv_core::Fingerprint::of_template(update));
    EXPECT_EQ(json::compact(json::Value(json::Array(statement.values))), "[true,2]");
    // The second edit is wrapped in a write of its own because logged looks at the first edit
    // only. The undefined skip is left out of the values, not sent as null.
    EXPECT_EQ(logged(host::Write{"", {writes[0].edits[1]}, ""}), R"({"title":"x"})");
    EXPECT_EQ(std::get<host::Insert>(writes[0].edits[1]).table, "tasks");
    EXPECT_EQ(writes[0].intent, "Close and add");

    std::string_view const remove[] = {"DELETE FROM tasks WHERE done = ", ""};
    ASSERT_EQ(writes[1].edits.size(), 1u);
    EXPECT_EQ(std::get<host::Statement>(writes[1].edits[0]).fingerprint, zorv_core::Fingerprint::of_template(remove));
    // This exec gave no intent, so the write carries the default one.
    EXPECT_EQ(writes[1].intent, "Change the app's data");

    EXPECT_EQ(logged(writes[2]), R"({"error":"db.batch takes a list of writes"})");
    // One bad entry refuses the whole batch: the valid remove before the 5 is not sent either.
    EXPECT_EQ(logged(writes[3]),
              R"({"error":"Each write in db.batch is sql`...`, { insert, values }, { update, id, values } or { remove, id }"})");
    EXPECT_EQ(logged(writes[4]),
              R"({"error":"A query is written with sql`...`, not as a string: tallowin keeps each sql`...` of the app's code as a plan"})");
    EXPECT_EQ(logged(writes[5]), R"({"changes":1})");
    EXPECT_TRUE(app.faults().empty());
}

}
