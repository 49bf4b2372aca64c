/*
 * Turns edits, undos and redos of a bound field into calls on the data host, and feeds the answers
 * back into the loop's shared_texts. A write or take-back ends in a callback that posts a letter
 * to the mailbox, and cell_written or cell_taken_back handles that letter. Both of them, like
 * undo_cell, send the take-back that shared_texts hands them, if there is one, so one answer can
 * set off the next request for the same cell.
 */
#include "runtime/app/shared_cells.h"

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace host = zorv_core::host;
namespace tree = zorv_core::tree;

namespace {

void ask_take_back(Loop& loop, std::string key, shared_texts::TakeBack take_back) {
    // The callback holds copies of the mailbox, key and take-back and no reference to the loop, so
    // loop state changes when the letter is handled, not when the host answers.
    loop.setup.data->take_back(loop.setup.app, take_back.commit, take_back.redo,
                               [mailbox = loop.setup.mailbox, key = std::move(key), take_back](auto done) {
                                   mailbox.post(answers::letter::TakenBack{key, take_back.commit, take_back.redo,
                                                                           outcome_of(done)});
                               });
}

void ask_if_any(Loop& loop, std::string const& key, std::optional<shared_texts::TakeBack> take_back) {
    if (take_back)
        ask_take_back(loop, key, *take_back);
}

}

std::optional<SharedCell> shared_cell(json::Object const& props) {
    auto const* shared = props.find("shared");
    auto const* cell = shared ? shared->object() : nullptr;
    auto const* table = cell && cell->find("table") ? cell->find("table")->string() : nullptr;
    auto const* column = cell && cell->find("column") ? cell->find("column")->string() : nullptr;
    auto const* id = cell ? cell->find("id") : nullptr;
    // A failed lookup above leaves null behind it, so this one test covers a missing prop, a table
    // or column that isn't text, and an absent id.
    if (!table || !column || !id)
        return std::nullopt;
    if (auto const* i = std::get_if<std::int64_t>(&id->data))
        return SharedCell{*table, *i, *column};
    // An unsigned id must fit the signed row: 9223372036854775807 binds, while 9223372036854775808
    // binds nothing instead of wrapping to a negative row.
    if (auto const* u = std::get_if<std::uint64_t>(&id->data); u && *u <= std::uint64_t(INT64_MAX))
        return SharedCell{*table, static_cast<std::int64_t>(*u), *column};
    return std::nullopt;
}

std::string key_of(SharedCell const& cell) { return cell.table + "/" + std::to_string(cell.row) + "/" + cell.column; }

answers::WriteOutcome outcome_of(zorv_core::Result<host::Commit, host::Message> const& done) {
    if (!done)
        return answers::Failed{done.error()};
    // A write can succeed without a commit id, which is an outcome of its own and not a failure.
    if (done->id)
        return answers::Committed{*done->id};
    return answers::NoCommit{};
}

void write_cell(Loop& loop, SharedCell const& cell, std::string base, std::string text, std::optional<std::string> by) {
    auto key = key_of(cell);
    // Noted before the host is asked, so the answer can't reach shared_texts ahead of the write it
    // belongs to.
    loop.shared_texts.writing(key);
    host::Splice splice{cell.table, cell.row, cell.column, std::move(base), std::move(text), std::move(by)};
    host::Write write{loop.setup.app, {std::move(splice)}, "Write in row " + std::to_string(cell.row) + " of " + cell.table};
    loop.setup.data->write(std::move(write), [mailbox = loop.setup.mailbox, key](auto done) {
        mailbox.post(answers::letter::SharedWritten{key, outcome_of(done)});
    });
}

void undo_cell(Loop& loop, SharedCell const& cell, bool redo) {
    auto key = key_of(cell);
    ask_if_any(loop, key, loop.shared_texts.asked(key, redo));
}

void cell_written(Loop& loop, answers::letter::SharedWritten const& letter) {
    // Stays empty both after a failure and after a write that made no commit; shared_texts is told
    // in either case.
    std::optional<std::uint64_t> commit;
    if (auto const* failed = std::get_if<answers::Failed>(&letter.outcome))
        loop.shared->toasts.push_back(Raised{"Your words weren't kept. " + failed->message, tree::Tone::Bad, {}});
    else if (auto const* made = std::get_if<answers::Committed>(&letter.outcome))
        commit = made->commit;
    ask_if_any(loop, letter.key, loop.shared_texts.written(letter.key, commit));
}

void cell_taken_back(Loop& loop, answers::letter::TakenBack const& letter) {
    if (auto const* failed = std::get_if<answers::Failed>(&letter.outcome))
        loop.shared->toasts.push_back(Raised{failed->message, tree::Tone::Bad, {}});
    // A failed take-back is passed on too, after its toast, with the commit and direction it was
    // asked for.
    ask_if_any(loop, letter.key,
               loop.shared_texts.taken_back(letter.key, letter.commit, letter.redo, letter.outcome));
}

}
