// Undo and redo of an app's own writes to shared text cells: the bookkeeping, and the
// road from a bound field through the data host and back.
#include "runtime/shared_texts.h"

#include "core/json.h"
#include "test_app.h"

#include <gtest/gtest.h>

namespace {

using namespace zorv_runtime;
using shared_texts::TakeBack;
namespace json = zorv_core::json;
namespace tree = zorv_core::tree;

// One call on the cell "notes/3/body" and the take-back it must start (none: nothing).
struct Step {
    // Each kind stands for one call on SharedTexts: Writing for writing(), Undo and Redo for
    // asked() with false or true, the others for the method of the same name.
    enum Kind { Writing, Written, Undo, Redo, TakenBack } kind;
    std::optional<std::uint64_t> commit;    // Written: the write's commit; TakenBack: the commit taken back
    answers::WriteOutcome outcome = answers::NoCommit{};  // TakenBack
    bool redo = false;                      // TakenBack
    std::optional<TakeBack> starts;
};

Step writing() { return {Step::Writing, {}, {}, false, {}}; }
// A write answered without a commit adds nothing to take back, yet its answer can still start an
// undo that was waiting for it.
Step written(std::optional<std::uint64_t> commit, std::optional<TakeBack> starts = {}) {
    return {Step::Written, commit, {}, false, starts};
}
// Without an argument the step expects no take-back, either because there is nothing to take back
// or because the request has to wait for an answer.
Step undo(std::optional<TakeBack> starts = {}) { return {Step::Undo, {}, {}, false, starts}; }
Step redo(std::optional<TakeBack> starts = {}) { return {Step::Redo, {}, {}, true, starts}; }
// The flag says which way the answered take-back went: the new commit of an undo can then be
// redone, and the new commit of a redo can be undone again.
Step taken_back(std::uint64_t commit, bool was_redo, answers::WriteOutcome outcome, std::optional<TakeBack> starts = {}) {
    return {Step::TakenBack, commit, std::move(outcome), was_redo, starts};
}

struct UndoCase {
    char const* what;
    std::vector<Step> steps;
    // Lists the commits an undo can take back, then those a redo can. The last number is 1 in the
    // cases that end with a take-back started but not answered, and 0 in the others.
    shared_texts::Cell after;
};

std::vector<UndoCase> undo_cases() {
    using answers::Committed;
    using answers::Failed;
    // In the second case the write is commit 5. The undo takes 5 back and is answered with commit
    // 6, which the redo then takes back, and its answer 7 is what the next undo would take, so the
    // cell ends with {7} to undo. In the third case the second undo starts nothing itself: the
    // answer for commit 2 starts the take-back of 1, while 3 is already there to redo.
    return {
        {"an undo with nothing written starts nothing and waits for nothing", {undo()}, {}},
        {"an undo takes back the written commit, a redo takes back that take-back",
         {writing(), written(5), undo(TakeBack{5, false}), taken_back(5, false, Committed{6}), redo(TakeBack{6, true}),
          taken_back(6, true, Committed{7})},
         {{7}, {}, {}, 0}},
        {"a second undo waits for the first's answer, then takes back the next older commit",
         {writing(), written(1), writing(), written(2), undo(TakeBack{2, false}), undo(),
          taken_back(2, false, Committed{3}, TakeBack{1, false})},
         {{}, {3}, {}, 1}},
        {"an undo while the write is on its way takes back that very write once it is answered",
         {writing(), undo(), written(4, TakeBack{4, false})},
         {{}, {}, {}, 1}},
        {"a new write after an undo ends the redos",
         {writing(), written(1), undo(TakeBack{1, false}), taken_back(1, false, Committed{2}), writing(), written(3), redo()},
         {{3}, {}, {}, 0}},
        {"a failed take-back gives its commit back for the next undo",
         {writing(), written(1), undo(TakeBack{1, false}), taken_back(1, false, Failed{"gone"}), undo(TakeBack{1, false})},
         {{}, {}, {}, 1}},
        {"a write answered without a commit still lets the waiting undo run",
         {writing(), written(1), writing(), undo(), written(std::nullopt, TakeBack{1, false})},
         {{}, {}, {}, 1}},
        {"a waiting redo with nothing to redo once served is dropped",
         {writing(), redo(), written(2)},
         {{2}, {}, {}, 0}},
        {"a take-back that made no commit changes no list", {writing(), written(1), undo(TakeBack{1, false}),
                                                              taken_back(1, false, answers::NoCommit{})},
         {{}, {}, {}, 0}},
    };
}

// Plays each case on a SharedTexts of its own, so no commit or waiting request carries over from
// the case before.
TEST(SharedTexts, TakeBackTheAppsOwnWritesOneAtATime) {
    std::string const key = "notes/3/body";
    for (auto const& c : undo_cases()) {
        SCOPED_TRACE(c.what);
        shared_texts::SharedTexts texts;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            auto const& step = c.steps[i];
            std::optional<TakeBack> started;
            switch (step.kind) {
            // This call has no result to record, so started stays empty and matches the empty
            // expectation of a writing() step.
            case Step::Writing: texts.writing(key); break;
            case Step::Written: started = texts.written(key, step.commit); break;
            case Step::Undo: started = texts.asked(key, false); break;
            case Step::Redo: started = texts.asked(key, true); break;
            case Step::TakenBack: started = texts.taken_back(key, *step.commit, step.redo, step.outcome); break;
            }
            // Comparing after every step pins down which call starts the take-back, which the
            // cell's final state alone would not show.
            EXPECT_EQ(started, step.starts);
        }
        EXPECT_EQ(texts.cell(key), c.after);
        EXPECT_EQ(texts.cell("notes/4/body"), shared_texts::Cell{});  // cells keep apart
    }
}

// A commit of a bound field writes the cell; undo and redo ask the data host to take
// back this app's commits in turn; a refused take-back becomes a toast.
TEST(SharedTexts, UndoAndRedoInABoundFieldGoThroughTheDataHost) {
    // The table, id and column of the shared prop give the key "notes/3/body", under which the
    // last check looks up the cell.
    zorv_runtime_tests::TestApp app(R"(import { Input } from "zorv";
export default function App() { return <Input label="body" shared={{ table: "notes", id: 3, column: "body" }} onCommit={() => {}} />; }
)");
    // The mirror knows the field only after the mount's batches are applied, so this has to come
    // before the lookup.
    app.mirror_batches();
    auto field = *app.mirror().find(tree::Kind::Input, "label", "body");
    // Sends one event for the field and then a Wake, so each step has its answer before the next
    // event goes out.
    auto event = [&](tree::EventName name, json::Value value) {
        app.send(app::command::Event{tree::UiEvent{field, name, std::move(value)}});
        app.send(app::command::Wake{});  // the data host answered at once: its letter waits
    };
    event(tree::EventName::Commit, json::Object{}.add("base", "a").add("text", "ab"));
    ASSERT_EQ(app.data().writes().size(), 1u);
    EXPECT_EQ(app.data().writes()[0].intent, "Write in row 3 of notes");
    event(tree::EventName::UndoShared, nullptr);
    event(tree::EventName::RedoShared, nullptr);
    // Set after the first undo and redo have gone through, so the refusal meets the last undo
    // alone.
    app.data().take_back_refusal = "The change can't be taken back.";
    event(tree::EventName::UndoShared, nullptr);
    // Commit 1 was the write, 2 its take-back, 3 the redo; the refused undo of 3 tried.
    EXPECT_EQ(app.data().take_backs, (std::vector<std::pair<std::uint64_t, bool>>{{1, false}, {2, true}, {3, false}}));
    std::vector<std::string> toasts;
    for (auto const& batch : app.batches())
        for (auto const& op : batch)
            if (auto const* toast = tree::boxed_if<tree::op::Toast>(op))
                toasts.push_back(toast->text);
    EXPECT_EQ(toasts, std::vector<std::string>{"The change can't be taken back."});
    // The refused take-back hands commit 3 back, so a later undo could try it again.
    EXPECT_EQ(app.loop().shared_texts.cell("notes/3/body").undo, std::vector<std::uint64_t>{3});
}

}
