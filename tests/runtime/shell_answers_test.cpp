// The shell's side of an app: the picks and saves it answers, the drops and strokes
// the view waits to hear about, and the actions an app asks of the shell.
#include "core/json.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
namespace host = zorv_core::host;
namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
using zorv_runtime_tests::TestApp;

std::vector<std::string> logged(std::vector<host::Write> const& writes) {
    std::vector<std::string> out;
    for (auto const& write : writes)
        if (auto const* insert = std::get_if<host::Insert>(&write.edits.at(0)); insert && insert->table == "log")
            out.push_back(*insert->values.find("said")->string());
    return out;
}

// Logs what each pick and save settled with.
constexpr char const* picking_app = R"(import { Button, db, pickFile, saveFile } from "zorv";
const log = (said) => { db.insert("log", { said }); };
const pick = () => pickFile({ accept: ["image/*", 5] }).then(
  (files) => log("picked [" + files.map((f) => f.name).join(",") + "]"), (e) => log("refused " + e.message));
const save = () => saveFile({ name: "a", text: "x" }).then((saved) => log("saved " + saved), (e) => log("not saved " + e.message));
export default function App() { return <><Button label="pick" onPress={pick} /><Button label="save" onPress={save} /></>; }
)";

// Only the pending pick is settled, once: its files are kept against the kinds the app
// accepts; a cancelled panel gives no files and a refusal rejects.
TEST(ShellAnswers, SettleThePendingPickOnly) {
    TestApp app(picking_app);
    app.mirror_batches();
    auto pick = *app.mirror().find(tree::Kind::Button, "label", "pick");
    app.press(pick);
    auto sent = app.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0] == Request(request::PickFile{1, false}));

    app.send(app::command::Picked{2, std::vector<std::string>{"/x/a.png"}});
    EXPECT_TRUE(app.data().kept_kinds.empty());
    app.send(app::command::Picked{1, std::vector<std::string>{"/x/a.png", "/x/b.png"}});
    app.send(app::command::Picked{1, std::vector<std::string>{"/x/c.png"}});
    ASSERT_EQ(app.data().kept_kinds.size(), 1u);
    EXPECT_EQ(app.data().kept_kinds[0], (std::vector<std::string>{"image/*", "5"}));

    app.press(pick);
    app.send(app::command::Picked{2, std::nullopt});
    app.press(pick);
    app.data().keep_refusal = "That file is too big.";
    app.send(app::command::Picked{3, std::vector<std::string>{"/x/c.png"}});
    EXPECT_EQ(logged(app.data().writes()),
              (std::vector<std::string>{"picked [a.png,b.png]", "picked []", "refused That file is too big."}));
    EXPECT_TRUE(app.faults().empty());
}

// A save settles with whether it was made, or rejects with the shell's refusal; an id
// answered before, or never handed out, is ignored.
TEST(ShellAnswers, SettleSavesByTheirIds) {
    TestApp app(picking_app);
    app.mirror_batches();
    auto save = *app.mirror().find(tree::Kind::Button, "label", "save");
    app.press(save);
    app.send(app::command::Saved{1, true});
    app.press(save);
    app.send(app::command::Saved{2, std::string("The disk is full.")});
    app.send(app::command::Saved{2, true});
    app.send(app::command::Saved{9, true});
    app.press(save);
    app.send(app::command::Saved{3, false});
    EXPECT_EQ(logged(app.data().writes()),
              (std::vector<std::string>{"saved true", "not saved The disk is full.", "saved false"}));
    auto sent = app.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(std::get<request::SaveFile>(sent[2]).save, 3u);
}

struct DropCase {
    tree::Kind kind;  // a canvas is answered that its stroke was seen, a box whether its drop was taken
    char const* label;
    bool accepted;
};

// The view hears whether the handler took what was dropped or drawn: a box's drop is
// taken unless the handler threw, returned false, or its promise rejected or gave false.
TEST(ShellAnswers, AnswerDropsAndStrokesAfterTheirHandlers) {
    TestApp app(R"(import { Box, Canvas } from "zorv";
export default function App() {
  return <>
    <Box label="refuses" onDrop={() => false} />
    <Box label="takes" onDrop={() => {}} />
    <Box label="takes later" onDrop={() => Promise.resolve({})} />
    <Box label="refuses later" onDrop={() => Promise.resolve(false)} />
    <Box label="rejects" onDrop={() => Promise.reject(new Error("no"))} />
    <Box label="throws" onDrop={() => { throw new Error("no"); }} />
    <Box label="has no handler" />
    <Canvas label="draws" onStroke={() => false} />
    <Canvas label="has no stroke handler" />
  </>;
}
)");
    app.mirror_batches();
    DropCase const cases[] = {
        {tree::Kind::Box, "refuses", false},
        {tree::Kind::Box, "takes", true},
        {tree::Kind::Box, "takes later", true},
        {tree::Kind::Box, "refuses later", false},
        {tree::Kind::Box, "rejects", false},
        {tree::Kind::Box, "throws", false},
        {tree::Kind::Box, "has no handler", false},
        {tree::Kind::Canvas, "draws", false},
        {tree::Kind::Canvas, "has no stroke handler", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.label);
        auto node = *app.mirror().find(c.kind, "label", c.label);
        auto event = c.kind == tree::Kind::Box ? tree::EventName::Drop : tree::EventName::Stroke;
        app.send(app::command::Event{tree::UiEvent{node, event, json::Object{}.add("item", "x")}});
        auto expected = c.kind == tree::Kind::Box ? tree::Op(tree::op::AnswerDrop{node, c.accepted})
                                                  : tree::Op(tree::op::StrokeAnswered{node});
        std::vector<tree::Op> answers;
        for (auto const& batch : app.batches())
            for (auto const& op : batch)
                if (std::holds_alternative<tree::op::AnswerDrop>(op) || std::holds_alternative<tree::op::StrokeAnswered>(op))
                    answers.push_back(op);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_TRUE(answers[0] == expected);
    }
}

// Pictures dropped into a rich text editor are kept as images and handed back to the
// editor in a batch of their own; a refusal is a bad toast. The editor's onDrop never runs.
TEST(ShellAnswers, PicturesDroppedIntoARichTextEditorGoBackToIt) {
    TestApp app(R"(import { RichTextEditor, db } from "zorv";
export default () => <RichTextEditor label="notes" onDrop={() => { db.insert("log", { said: "onDrop" }); }} />;
)");
    app.mirror_batches();
    auto node = *app.mirror().find(tree::Kind::RichTextEditor, "label", "notes");
    app.send(app::command::Event{tree::UiEvent{node, tree::EventName::Drop, json::Array{json::Value("/tmp/a.png"), json::Value(5)}}});
    EXPECT_EQ(app.data().kept_kinds.back(), std::vector<std::string>{"image/*"});
    auto batches = app.batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 1u);
    auto const* kept = std::get_if<tree::op::KeptFiles>(&batches[0][0]);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->node, node);
    ASSERT_EQ(kept->files.size(), 1u);
    EXPECT_EQ(kept->files[0].name, "a.png");

    app.data().keep_refusal = "That file is too big.";
    app.send(app::command::Event{tree::UiEvent{node, tree::EventName::Drop, json::Array{json::Value("/tmp/b.png")}}});
    batches = app.batches();
    ASSERT_EQ(batches.size(), 1u);
    ASSERT_EQ(batches[0].size(), 1u);
    auto const* toast = tree::boxed_if<tree::op::Toast>(batches[0][0]);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text, "That file is too big.");
    EXPECT_EQ(toast->tone, tree::Tone::Bad);
    EXPECT_FALSE(toast->action.has_value());
    EXPECT_TRUE(app.data().writes().empty());
}

// openApp opens the app itself or one it uses; the layout app's actions go the same way.
TEST(ShellAnswers, OpenAppAndLayoutActionsReachTheActionChannel) {
    TestApp app(R"(import { Button, db, openApp } from "zorv";
import { openSettings, openConversation } from "zorv/layout";
const log = (said) => { db.insert("log", { said }); };
const tryIt = (f) => { try { f(); } catch (e) { log(e.message); } };
const go = () => {
  tryIt(() => openApp("notes", "note", { id: 3 }));
  tryIt(() => openApp("board"));
  tryIt(() => openApp("ledger"));
  tryIt(() => openApp("notes", null, 5));
  tryIt(() => openSettings());
  tryIt(() => openConversation(7));
};
export default function App() { return <Button label="go" onPress={go} />; }
)",
                std::make_shared<zorv_runtime_tests::FakeDataHost>(), std::make_shared<zorv_runtime_tests::FakeClock>(),
                R"({"id":"board","name":"Board","icon":"box","color":"blue","role":"layout","uses":["notes"]})");
    app.mirror_batches();
    app.press(*app.mirror().find(tree::Kind::Button, "label", "go"));
    EXPECT_EQ(logged(app.data().writes()),
              (std::vector<std::string>{
                  R"(openApp("ledger") opens an app this app names in "uses": add "ledger" to "uses" in app.json)",
                  "A page's params are an object of names and values, as in { id: 12 }"}));
    std::vector<std::string> actions;
    for (auto const& action : app.actions())
        actions.push_back(action.name + " " + json::compact(action.arguments));
    EXPECT_EQ(actions, (std::vector<std::string>{R"(openApp ["notes","note",{"id":3}])", R"(openApp ["board",null,{}])",
                                                 "openSettings []", R"(openConversation ["7"])"}));
}

}
