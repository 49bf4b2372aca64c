// The person's events in the app loop: each UiEvent finds the handler its node holds
// for the event and calls it with the arguments the event gives; files dropped, pasted
// or recorded are kept through the data host first; commits, undos and redos in a
// field bound to a shared text cell go to the cell (shared_cells.h). While the
// handler's synchronous part runs the person's action flag is up.
#include "runtime/app/loop.h"

#include "core/files_json.h"
#include "core/log.h"
#include "core/tree_json.h"
#include "runtime/app/shared_cells.h"

#include <filesystem>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
namespace host = zorv_core::host;

namespace {

struct NodeInfo {
    tree::Kind kind = tree::Kind::Box;
    json::Object props;
    std::vector<std::string> handlers;

    bool has(std::string_view name) const { return std::find(handlers.begin(), handlers.end(), name) != handlers.end(); }
};

std::optional<NodeInfo> node_info(Loop& loop, tree::NodeId node) {
    auto info = call(loop, "nodeInfo", {json::Value(node)});
    auto const* object = info ? info->object() : nullptr;
    if (!object)
        return std::nullopt;
    NodeInfo out;
    auto kind = object->find("kind") ? tree::read_kind(*object->find("kind")) : json::Read<tree::Kind>{};
    if (!kind)
        return std::nullopt;
    out.kind = *kind;
    if (auto const* props = object->find("props"); props && props->object())
        out.props = *props->object();
    if (auto const* handlers = object->find("handlers"); handlers && handlers->array())
        for (auto const& name : *handlers->array())
            if (name.string())
                out.handlers.push_back(*name.string());
    return out;
}

std::vector<std::filesystem::path> paths_in(json::Value const* value) {
    std::vector<std::filesystem::path> paths;
    if (value && value->array())
        for (auto const& item : *value->array())
            if (item.string())
                paths.emplace_back(*item.string());
    return paths;
}

json::Value files_json(std::vector<zorv_core::files::FileRef> const& files) {
    json::Array list;
    for (auto const& file : files)
        list.push_back(zorv_core::files::to_json(file));
    return list;
}

// The node's "accept" prop as a list of media kinds.
std::vector<std::string> accepted(NodeInfo const& info) {
    std::vector<std::string> kinds;
    auto const* accept = info.props.find("accept");
    if (accept && accept->string())
        kinds.push_back(*accept->string());
    else if (accept && accept->array())
        for (auto const& kind : *accept->array())
            if (kind.string())
                kinds.push_back(*kind.string());
    return kinds;
}

// Calls an entry point that runs the app's handler under the person's action flag
// (the runtime module lowers it when the handler's synchronous part ends), reports a
// failure and flushes.
void run_handler(Loop& loop, char const* entry, std::vector<json::Value> arguments) {
    loop.shared->person_acting = true;
    auto called = call(loop, "byPerson", {json::Value(entry), json::Value(json::Array(std::move(arguments)))});
    loop.shared->person_acting = false;
    if (!called) {
        tree::Batch batch;
        bool force = false;
        report(loop, called.error(), batch, force);
    }
    flush(loop);
}

void call_handler(Loop& loop, tree::NodeId node, std::string_view prop, json::Array arguments) {
    run_handler(loop, "invoke", {json::Value(node), json::Value(prop), json::Value(std::move(arguments))});
}

// A refusal goes to the node's onRefuse; without one it is only logged.
void refused(Loop& loop, tree::NodeId node, NodeInfo const& info, std::string const& refusal, char const* log_line) {
    if (info.has("onRefuse")) {
        call_handler(loop, node, "onRefuse", json::Array{json::Value(refusal)});
        return;
    }
    zorv_core::log::info("zorv-runtime: " + std::string(log_line) + ": " + refusal);
}

// The arguments of the handler for events that carry files; none when the event stops.
std::optional<json::Array> file_arguments(Loop& loop, tree::UiEvent const& event, NodeInfo const& info) {
    auto& data = *loop.setup.data;
    if (event.event == tree::EventName::Drop) {
        auto kept = data.keep_files(paths_in(&event.value), accepted(info));
        if (kept)
            return json::Array{files_json(*kept)};
        refused(loop, event.node, info, kept.error(), "a drop was refused and the app has no onRefuse");
        return std::nullopt;
    }
    if (event.event == tree::EventName::Capture) {
        auto const* path = event.value.string();
        if (!path)
            return std::nullopt;
        auto kept = data.keep_files({std::filesystem::path(*path)}, {});
        std::string refusal = kept ? "The recording could not be kept." : kept.error();
        if (kept && !kept->empty())
            return json::Array{zorv_core::files::to_json(kept->front())};
        refused(loop, event.node, info, refusal, "a recording was refused and the app has no onRefuse");
        return std::nullopt;
    }
    // A paste: its text and the pictures it carried.
    auto const* object = event.value.object();
    auto const* text = object ? object->find("text") : nullptr;
    auto paths = paths_in(object ? object->find("paths") : nullptr);
    json::Value files = json::Array{};
    if (!paths.empty()) {
        auto kept = data.keep_files(std::move(paths), {});
        if (kept)
            files = files_json(*kept);
        else
            zorv_core::log::info("zorv-runtime: pasted pictures were refused: " + kept.error());
    }
    json::Value shown_text = text && text->string() ? *text : json::Value(nullptr);
    return json::Array{json::Object{}.add("text", std::move(shown_text)).add("files", std::move(files))};
}

// A commit of {base, text} in a shared text cell writes the cell before the handler runs.
void write_shared(Loop& loop, NodeInfo const& info, json::Object const& value) {
    auto cell = shared_cell(info.props);
    auto const* base = value.find("base");
    auto const* text = value.find("text");
    if (!cell || !base || !base->string() || !text || !text->string())
        return;
    auto const* by = value.find("by");
    write_cell(loop, *cell, *base->string(), *text->string(),
               by && by->string() ? std::optional<std::string>(*by->string()) : std::nullopt);
}

void answer_unhandled(Loop& loop, tree::UiEvent const& event, tree::Kind kind) {
    if (event.event == tree::EventName::Drop && kind == tree::Kind::Box)
        loop.shared->pending_ops.push_back(tree::op::AnswerDrop{event.node, false});
    else if (event.event == tree::EventName::Stroke && kind == tree::Kind::Canvas)
        loop.shared->pending_ops.push_back(tree::op::StrokeAnswered{event.node});
    else
        return;
    flush(loop);
}

// Pictures dropped into a rich text editor are kept and go back to the editor in a batch
// of their own, to be placed where they were dropped; the editor's onDrop is not called.
void drop_pictures(Loop& loop, tree::UiEvent const& event) {
    auto kept = loop.setup.data->keep_files(paths_in(&event.value), {"image/*"});
    if (kept) {
        (void)loop.setup.batches.send(tree::Batch{tree::op::KeptFiles{std::move(*kept), event.node}});  // no view left
        return;
    }
    loop.shared->toasts.push_back(Raised{kept.error(), tree::Tone::Bad, {}});
    flush(loop);
}

void press_toast(Loop& loop, json::Value const& value) {
    auto const* u = std::get_if<std::uint64_t>(&value.data);
    auto const* i = std::get_if<std::int64_t>(&value.data);
    if (!u && !(i && *i >= 0))
        return;
    std::uint64_t id = u ? *u : static_cast<std::uint64_t>(*i);
    for (auto const& [toast, handler] : loop.action_toasts) {
        if (toast != id)
            continue;
        return run_handler(loop, "invokeHandle", {json::Value(handler), json::Value(json::Array{})});
    }
}

}

void handle_event(Loop& loop, tree::UiEvent const& event) {
    using tree::EventName;
    if (event.event == EventName::ToastAction)
        return press_toast(loop, event.value);
    if (event.event == EventName::PageStep) {
        if (auto const* i = std::get_if<std::int64_t>(&event.value.data))
            loop.pages.go(*i);
        else if (auto const* u = std::get_if<std::uint64_t>(&event.value.data); u && *u <= std::uint64_t(INT64_MAX))
            loop.pages.go(static_cast<std::int64_t>(*u));
        return flush(loop);
    }
    auto info = node_info(loop, event.node);
    if (!info)
        return;  // the node is gone: nothing handles its events
    if (event.event == EventName::UndoShared || event.event == EventName::RedoShared) {
        if (auto cell = shared_cell(info->props))
            undo_cell(loop, *cell, event.event == EventName::RedoShared);
        return;  // the answer comes as a letter, which wakes the loop
    }
    if (event.event == EventName::Drop && info->kind == tree::Kind::RichTextEditor)
        return drop_pictures(loop, event);
    json::Value value = event.value;
    if (event.event == EventName::Commit && value.object()) {
        write_shared(loop, *info, *value.object());
        auto const* text = value.object()->find("text");
        value = text ? *text : json::Value(nullptr);
    }
    auto prop = tree::handler_prop(event.event, info->kind);
    if (!prop || !info->has(*prop))
        return answer_unhandled(loop, event, info->kind);
    json::Array arguments;
    bool const carries_files = (event.event == EventName::Drop && info->kind != tree::Kind::Box) ||
                               event.event == EventName::Capture || event.event == EventName::Paste;
    if (carries_files) {
        auto files = file_arguments(loop, event, *info);
        if (!files)
            return;
        arguments = std::move(*files);
    } else {
        bool const bare = event.event == EventName::Press || event.event == EventName::Focus ||
                          event.event == EventName::Blur || event.event == EventName::Open;
        if (!(bare && value.is_null()))
            arguments.push_back(std::move(value));
    }
    // A drop on a box and a stroke on a canvas are answered to the view once the handler
    // has said whether it took them.
    char const* entry = "invoke";
    if (event.event == EventName::Drop && info->kind == tree::Kind::Box)
        entry = "answerDrop";
    else if (event.event == EventName::Stroke && info->kind == tree::Kind::Canvas)
        entry = "answerStroke";
    run_handler(loop, entry, {json::Value(event.node), json::Value(*prop), json::Value(std::move(arguments))});
}

}
