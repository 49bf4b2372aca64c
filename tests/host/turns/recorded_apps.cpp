/*
 * Builds the files of two small apps from string templates and puts an app into a space as an
 * applied turn would leave it. Recording sends the files through the real turn answer first and
 * then lays the same files out on disk, so that the space's record and its folders agree for the
 * test that follows.
 */
#include "recorded_apps.h"

#include "host/space/place.h"
#include "host/space/sources.h"
#include "host/system.h"
#include "host/turns/answer.h"

#include <gtest/gtest.h>

namespace turns_test {

namespace ask = zorv_core::protocol::turn_ask;

// The arguments are pasted in unescaped: a quote in `name` would break the JSON, and a brace or
// `<` in `text` the JSX.
Files small_app(std::string const& id, std::string const& name, std::string const& text) {
    return {{"app.json", R"({"id":")" + id + R"(","name":")" + name + R"(","icon":"wallet","color":"green"})"},
            {"app.tsx", "import { Box, Text } from \"zorv\";\n\nexport default function App() {\n  return <Box><Text>" +
                            text + "</Text></Box>;\n}\n"}};
}

std::uint64_t record(zorv_host::space::Space const& space, std::string const& id, Files const& files) {
    // Read before the turn, because the turn names the version it builds on.
    auto const before = zorv_host::space::sources(space, id).value();
    zorv_core::protocol::TurnApp app{id, before.version, {files}, std::nullopt};
    auto answered = zorv_host::turns::answer_turn(
        space, ask::Apply{zorv_host::system::fresh_turn(), std::nullopt, "person:m1", "Record " + id, {app}});
    EXPECT_TRUE(answered) << answered.error().to_string();
    // The answer is an optional inside a result, so both layers are tested before the variant is
    // looked into.
    EXPECT_TRUE(answered && *answered && std::holds_alternative<zorv_core::protocol::turn_answer::Landed>(**answered))
        << (answered && *answered ? zorv_core::protocol::diagnostic(**answered) : "no answer");
    // Themes sit directly in the space's folder, not among the apps.
    auto const parent = id == "themes" ? space.folder() : space.apps_dir();
    EXPECT_TRUE(zorv_host::space::place_app(space, parent, id, files));
    // Read again, since the turn has changed it; 0 stands for no recorded version.
    return zorv_host::space::sources(space, id).value().version.value_or(0);
}

}

namespace turns_test {

// The table's name goes into the schema, the query and the insert alike, so it must be both a
// TypeScript identifier and a plain SQL name.
Files todo_app(std::string const& id, std::string const& name, std::string const& table) {
    return {{"app.json", R"({"id":")" + id + R"(","name":")" + name + R"(","icon":"wallet","color":"green"})"},
            {"schema.ts", "import { table, text, boolean } from \"zorv/schema\";\n\n"
                          "export const " + table + " = table(\"" + table + "\", {\n"
                          "  title: text(),\n  done: boolean().default(false),\n});\n"},
            {"app.tsx", "import { Box, Button, List, Text, db, sql, useQuery } from \"zorv\";\n\n"
                        "export default function Todo() {\n"
                        "  const todos = useQuery(sql`SELECT id, title FROM " + table + " ORDER BY id`);\n"
                        "  const add = () => db.insert(\"" + table + "\", { title: \"Buy milk\" });\n"
                        "  return (\n    <Box>\n      <List>\n"
                        "        {todos.rows.map((todo) => <Text key={String(todo.id)}>{todo.title}</Text>)}\n"
                        "      </List>\n      <Button label=\"Add\" onPress={add} />\n    </Box>\n  );\n}\n"}};
}

}
