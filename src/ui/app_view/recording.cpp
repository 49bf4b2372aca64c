/*
 * Stores batches of tree ops as text, one JSON object per line, and reads them back. op_json and
 * read_op are two halves of one format and must change together; op_names links them, as a name's
 * position is the op's index in the tree::Op variant. Recorder appends a line for each batch to
 * the app's file, and read_recording takes the whole text of such a file and returns the batches
 * in order.
 */
#include "ui/app_view/recording.h"

#include "core/files_json.h"
#include "core/log.h"
#include "core/overloaded.h"
#include "core/pages_json.h"
#include "core/tree_json.h"

#include <array>
#include <cstdlib>

namespace zorv_ui::app_view::recording {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
namespace op = tree::op;
using zorv_core::Error;
using json::Fields;
using json::Object;
using json::Read;
using json::Value;

namespace {

// The order must follow the alternatives of tree::Op: op_json picks the name by o.index(), and
// read_op switches on the position. "set-text" stands at 2 and is read by case 2. A name put in
// the middle shifts all cases after it.
constexpr std::array<std::string_view, 14> op_names{"create", "create-text", "set-text", "set-props", "append",
                                                    "insert-before", "remove", "fault", "note", "toast",
                                                    "answer-drop", "stroke-answered", "pages", "kept-files"};
// Indexed by the numeric value of tree::Tone, so the order must match: value 2 is written as
// "warn".
constexpr std::array<std::string_view, 4> tone_names{"neutral", "ok", "warn", "bad"};

// Copies the object out. Any other JSON type is an error that carries the value's start with the
// message.
Read<Object> read_object(Value const& value) {
    if (auto const* o = value.object())
        return *o;
    return tl::make_unexpected(json::ReadError{json::message::invalid_type(value, "an object"), value.start});
}

// The visitor has one lambda for each op and no catch-all, so a new alternative in tree::Op fails
// to compile until it is written here.
Value op_json(tree::Op const& o) {
    Object out;
    out.add("op", op_names[o.index()]);
    std::visit(Overloaded{
        [&](op::Create const& c) { out.add("id", c.id).add("kind", tree::to_json(c.kind)).add("props", c.props); },
        [&](op::CreateText const& c) { out.add("id", c.id).add("text", c.text); },
        [&](op::SetText const& c) { out.add("id", c.id).add("text", c.text); },
        [&](op::SetProps const& c) { out.add("id", c.id).add("props", c.props); },
        [&](op::Append const& c) { out.add("parent", c.parent).add("child", c.child); },
        [&](op::InsertBefore const& c) { out.add("parent", c.parent).add("child", c.child).add("before", c.before); },
        [&](op::Remove const& c) { out.add("parent", c.parent).add("child", c.child); },
        [&](tree::Boxed<op::Fault> const& c) { out.add("text", c->text); },
        [&](op::Note const& c) { out.add("note", json::or_null(c.note)); },
        [&](tree::Boxed<op::Toast> const& boxed) {
            op::Toast const& c = *boxed;
            out.add("id", c.id).add("text", c.text).add("tone", tone_names[static_cast<std::size_t>(c.tone)]);
            // The key is left out when the toast has no action, and read_op reads it as optional.
            if (c.action)
                out.add("action", Object{}.add("label", c.action->label).add("handler", c.action->handler));
        },
        [&](op::AnswerDrop const& c) { out.add("node", c.node).add("accepted", c.accepted); },
        [&](op::StrokeAnswered const& c) { out.add("node", c.node); },
        [&](tree::Boxed<op::Pages> const& boxed) {
            op::Pages const& c = *boxed;
            json::Array entries;
            for (auto const& e : c.entries)
                entries.push_back(zorv_core::pages::to_json(e));
            out.add("entries", std::move(entries)).add("first", c.first).add("at", c.at).add("framed", c.framed);
        },
        [&](op::KeptFiles const& c) {
            json::Array files;
            for (auto const& f : c.files)
                files.push_back(zorv_core::files::to_json(f));
            out.add("files", std::move(files)).add("node", c.node);
        },
    }, o);
    return out;
}

// Reads the op's name first, since it decides which other fields are required. The first field
// that fails gives the error for the whole op.
Read<tree::Op> read_op(Value const& value) {
    auto f = ZORV_TRY(Fields::of(value, "struct Op"));
    auto const which = ZORV_TRY(f.required("op", [](Value const& v) { return json::read_variant(v, op_names); }));
    auto const id = [&](std::string_view key) { return f.required(key, json::read_u64); };
    auto const text = [&](std::string_view key) { return f.required(key, json::read_string); };
    switch (which) {
    case 0: return op::Create{ZORV_TRY(id("id")), ZORV_TRY(f.required("kind", tree::read_kind)), ZORV_TRY(f.required("props", read_object))};
    case 1: return op::CreateText{ZORV_TRY(id("id")), ZORV_TRY(text("text"))};
    case 2: return op::SetText{ZORV_TRY(id("id")), ZORV_TRY(text("text"))};
    case 3: return op::SetProps{ZORV_TRY(id("id")), ZORV_TRY(f.required("props", read_object))};
    case 4: return op::Append{ZORV_TRY(id("parent")), ZORV_TRY(id("child"))};
    case 5: return op::InsertBefore{ZORV_TRY(id("parent")), ZORV_TRY(id("child")), ZORV_TRY(id("before"))};
    case 6: return op::Remove{ZORV_TRY(id("parent")), ZORV_TRY(id("child"))};
    case 7: return op::Fault{ZORV_TRY(text("text")), {}};
    case 8: return op::Note{ZORV_TRY(f.optional("note", json::read_string))};
    case 9: {
        // Tone and action start out empty and are filled in below, each by its own read.
        op::Toast toast{ZORV_TRY(text("text")), {}, {}, ZORV_TRY(id("id"))};
        toast.tone = ZORV_TRY(f.required("tone", [](Value const& v) { return json::read_enum<tree::Tone>(v, tone_names); }));
        toast.action = ZORV_TRY(f.optional("action", [](Value const& v) -> Read<op::ToastAction> {
            auto a = ZORV_TRY(Fields::of(v, "struct ToastAction"));
            return op::ToastAction{ZORV_TRY(a.required("label", json::read_string)), ZORV_TRY(a.required("handler", json::read_u64))};
        }));
        return toast;
    }
    case 10: return op::AnswerDrop{ZORV_TRY(id("node")), ZORV_TRY(f.required("accepted", json::read_bool))};
    case 11: return op::StrokeAnswered{ZORV_TRY(id("node"))};
    case 12:
        return op::Pages{ZORV_TRY(f.required("entries", [](Value const& v) { return json::read_array(v, zorv_core::pages::read_page_entry); })),
                         ZORV_TRY(text("first")), ZORV_TRY(f.required("at", json::read_u64)),
                         ZORV_TRY(f.required("framed", json::read_bool))};
    // Position 13, "kept-files", is the one left over. A new op needs its own case above, or it
    // would be read as KeptFiles.
    default:
        return op::KeptFiles{ZORV_TRY(f.required("files", [](Value const& v) { return json::read_array(v, zorv_core::files::read_file_ref); })),
                             ZORV_TRY(id("node"))};
    }
}

}

// The batch must come out without a raw line feed, because read_recording splits the text at each
// one.
std::string line_of(tree::Batch const& batch) {
    json::Array ops;
    for (auto const& o : batch)
        ops.push_back(op_json(o));
    return json::compact(Object{}.add("ops", std::move(ops)));
}

Read<tree::Batch> read_line(std::string_view line) {
    auto value = ZORV_TRY(json::parse(line));
    auto f = ZORV_TRY(Fields::of(value, "struct Batch"));
    return f.required("ops", [](Value const& v) { return json::read_array(v, read_op); });
}

// All or nothing: the first line that cannot be read ends the work with an error, and the batches
// before it are not returned.
zorv_core::Result<std::vector<tree::Batch>> read_recording(std::string_view text) {
    std::vector<tree::Batch> batches;
    std::size_t number = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        // When no line feed is left, end is npos and substr takes the whole rest, so a last line
        // without one is still read.
        auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines are counted too, so the number in an error is the line's place in the text.
        ++number;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        auto batch = read_line(line);
        if (!batch)
            return tl::make_unexpected(Error::failed(batch.error().to_string()).context("line " + std::to_string(number)));
        batches.push_back(std::move(*batch));
    }
    return batches;
}

// Recording is on only when the variable names a folder. A file that cannot be opened is logged
// and gives no recorder, so the caller sees the same result as when recording is off.
std::optional<Recorder> Recorder::from_environment(std::string_view app_id) {
    auto const* folder = std::getenv(switch_variable);
    if (!folder || !*folder)
        return std::nullopt;
    // The id becomes one file name directly in the folder: "notes" gives notes.jsonl, while "a/b"
    // and ".." are refused. A NUL is refused as well, since it would cut the name short for the
    // system.
    bool const plain = !app_id.empty() && app_id != "." && app_id != ".." &&
                       app_id.find_first_of("/\\") == std::string_view::npos && app_id.find('\0') == std::string_view::npos;
    if (!plain)
        return std::nullopt;
    auto recorder = open(std::filesystem::path(folder) / (std::string(app_id) + ".jsonl"));
    if (!recorder) {
        zorv_core::log::warn(recorder.error().to_string());
        return std::nullopt;
    }
    return std::move(*recorder);
}

// Append mode keeps the batches of earlier runs, and binary mode keeps line feeds from being
// translated. The stream creates the file but not its folder, so a missing folder is an error.
zorv_core::Result<Recorder> Recorder::open(std::filesystem::path const& file) {
    auto out = std::make_shared<std::ofstream>(file, std::ios::app | std::ios::binary);
    if (!*out)
        return tl::make_unexpected(Error::failed("cannot open for appending").context("record batches to " + file.string()));
    return Recorder(std::move(out), file);
}

zorv_core::Result<void> Recorder::record(tree::Batch const& batch) {
    *m_out << line_of(batch) << '\n';
    // Flushed for each batch, so that lines already recorded survive a crash of the program. The
    // test comes after the flush because a write into the buffer may fail only there. The stream
    // keeps its failed state, so later calls fail too.
    m_out->flush();
    if (!*m_out)
        return tl::make_unexpected(Error::failed("write failed").context("record batches to " + m_file.string()));
    return {};
}

}
