// The bridge's functions that reach past the app: the open panel (pickFile), the view's
// answers to drops and strokes, and the shell's actions (openApp, act). Each answers at
// once; a pick is answered later by Command::Picked. A shell that has gone away is no
// error: the function answers as if the request had been sent.
//
// The render checks of openApp live in the runtime module's wrapper, which knows when a
// component renders; app code never reaches these functions but through it.
#include "runtime/app/bridge_groups.h"
#include "runtime/app/loop.h"

#include "runtime/bridge_arguments.h"

#include <algorithm>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
using namespace bridge_arguments;

namespace {

Answer pick_file(Loop& loop, Arguments const& given) {
    if (auto refused = unless_person_acts(loop, "pickFile shows this computer's open panel"))
        return refuse(std::move(*refused));
    auto& shared = *loop.shared;
    if (shared.pending_pick)
        return json::Value(std::uint64_t{0});  // one panel at a time; the second promise never settles
    Pick pick{{}, ++shared.pick_counter};
    if (auto const* accept = argument(given, 1); accept && accept->array())
        for (auto const& kind : *accept->array())
            if (kind.string())
                pick.accepted.push_back(*kind.string());
    // false only once the app's handle is gone: the app is stopping
    (void)loop.setup.requests.send(request::PickFile{pick.id, is_true(argument(given, 2))});
    shared.pending_pick = std::move(pick);
    return json::Value(shared.pending_pick->id);
}

Answer answer_drop(Loop& loop, Arguments const& given) {
    auto node = whole(argument(given, 1));
    if (!node)
        return refuse("answer needs the node that was dropped on");
    loop.shared->pending_ops.push_back(tree::op::AnswerDrop{*node, is_true(argument(given, 2))});
    return nothing();
}

Answer stroke_answered(Loop& loop, Arguments const& given) {
    auto node = whole(argument(given, 1));
    if (!node)
        return refuse("strokeAnswered needs the canvas that drew the stroke");
    loop.shared->pending_ops.push_back(tree::op::StrokeAnswered{*node});
    return nothing();
}

// openApp(app, page, params): another app only when this one names it in "uses".
Answer open_app(Loop& loop, Arguments const& given) {
    auto app = ZORV_TRY(text(given, 1));
    auto const& uses = loop.setup.modules->uses();
    if (app != loop.setup.app && std::find(uses.begin(), uses.end(), app) == uses.end())
        return refuse("openApp(\"" + app + "\") opens an app this app names in \"uses\": add \"" + app +
                      "\" to \"uses\" in app.json");
    auto const* page = argument(given, 2);
    auto const* params = argument(given, 3);
    json::Array sent{json::Value(app), page ? *page : json::Value(nullptr),
                     params && params->object() ? *params : json::Value(json::Object{})};
    // false only once the app's handle is gone: the app is stopping
    (void)loop.setup.actions.send(Action{"openApp", std::move(sent)});
    return nothing();
}

// The handler of the person's event returned: what it runs after an await is no
// longer the person's action.
Answer person_done(Loop& loop, Arguments const&) {
    loop.shared->person_acting = false;
    return nothing();
}

Answer act(Loop& loop, Arguments const& given) {
    auto name = ZORV_TRY(text(given, 1));
    auto const* list = argument(given, 2);
    // false only once the app's handle is gone: the app is stopping
    (void)loop.setup.actions.send(Action{std::move(name), list && list->array() ? *list : json::Value(json::Array{})});
    return nothing();
}

}

zorv_core::Result<void, ScriptError> expose_shell(Loop& loop) {
    LoopFunction const functions[] = {{"pickFile", pick_file},   {"answer", answer_drop},
                                                          {"strokeAnswered", stroke_answered},
                                                          {"openApp", open_app}, {"act", act},
                                                          {"personDone", person_done}};
    return expose_all(loop, functions);
}

}
