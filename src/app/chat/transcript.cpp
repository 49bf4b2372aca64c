/*
 * Folds the agent's events and the program's own events into rows, and words the result for
 * display. Events change the last row's turn, and what differs is whether a closed turn may be
 * used: agent output goes to an open turn or starts a new one, while most program events also join
 * a turn that has ended. Closing a turn drops its waiting questions and finishes its tools. Steps
 * and summaries are worked out from the stored turn on request.
 */
#include "app/chat/transcript.h"

#include "app/chat/words.h"
#include "core/overloaded.h"
#include "core/white_space.h"

#include <algorithm>

namespace zorv_mac::model::chat::transcript {

bool same_link(PageLink const& a, PageLink const& b) {
    // Without the size check, a link with params {x: 1} would equal one with {x: 1, y: 2}, since
    // the loop looks up just the members of a.
    if (a.app != b.app || a.page != b.page || a.params.members.size() != b.params.members.size())
        return false;
    for (auto const& member : a.params.members) {
        auto const* other = b.params.find(member.key);
        if (!other || !(*other == member.value))
            return false;
    }
    return true;
}

bool same_page(std::optional<PageLink> const& a, std::optional<PageLink> const& b) {
    // Two missing pages are the same page; a missing one and a present one are not.
    if (!a || !b)
        return !a && !b;
    return same_link(*a, *b);
}

// Null when there are no rows or the person spoke last, even if earlier turns exist.
AgentTurn* Transcript::last_turn() {
    if (rows.empty())
        return nullptr;
    auto* box = std::get_if<TurnBox>(&rows.back());
    return box ? &**box : nullptr;
}

// The cast is sound because the other overload changes nothing.
AgentTurn const* Transcript::last_turn() const { return const_cast<Transcript*>(this)->last_turn(); }

namespace {

AgentTurn& new_turn(Transcript& t) {
    t.rows.emplace_back(TurnBox{});
    return *t.last_turn();
}

// A closed turn isn't reopened here, so output that comes after the end gets a row of its own.
AgentTurn& open_turn(Transcript& t) {
    auto* last = t.last_turn();
    if (last && last->open)
        return *last;
    return new_turn(t);
}

// For events that belong to the work just done, which may arrive after the agent's turn has
// closed.
AgentTurn& last_or_new(Transcript& t) {
    auto* last = t.last_turn();
    return last ? *last : new_turn(t);
}

// Failed tools stay failed, while those still pending or running count as done, so no step goes on
// running in a finished turn. The fix and the ending are left alone, so callers set those
// themselves.
void close(AgentTurn& turn) {
    turn.open = false;
    turn.asking.reset();
    turn.layout_question.reset();
    for (auto& tool : turn.tools)
        if (tool.status == ToolStatus::Pending || tool.status == ToolStatus::Running)
            tool.status = ToolStatus::Done;
}

ToolStatus plan_status(agent::PlanStatus status) {
    switch (status) {
    case agent::PlanStatus::Pending: return ToolStatus::Pending;
    case agent::PlanStatus::Running: return ToolStatus::Running;
    case agent::PlanStatus::Done: return ToolStatus::Done;
    }
    // Reached just for a value outside the enumerators.
    return ToolStatus::Pending;
}

}

void Transcript::you_said(Said said) {
    // The pointer must be used before the new row is added. Afterwards the last row is the
    // person's, so the next agent output starts a new turn.
    if (auto* last = last_turn())
        close(*last);
    rows.emplace_back(std::move(said));
}

void Transcript::apply(AgentEvent const& event) {
    std::visit(zorv_core::Overloaded{
                   [&](agent::MessageChunk const& chunk) {
                       auto& turn = open_turn(*this);
                       // The first text after a tool call starts a new paragraph, and the reply is
                       // counted from there. "Looking.", a tool call and "Done." give
                       // "Looking.\n\nDone." with reply_from at 10. If the text so far is blank,
                       // there is nothing to part, and reply_from stays.
                       if (turn.break_pending) {
                           turn.break_pending = false;
                           if (!zorv_core::white_space::trimmed(turn.text).empty()) {
                               turn.text += "\n\n";
                               turn.reply_from = turn.text.size();
                           }
                       }
                       turn.text += chunk.text;
                   },
                   [&](agent::ThoughtChunk const&) {},
                   [&](agent::ToolCall const& call) {
                       auto& turn = open_turn(*this);
                       turn.break_pending = true;
                       Tool tool{call.id, call.paths, call.status, call.kind};
                       // A call sent again with a known id replaces the old one in place, which
                       // keeps the order of the steps.
                       for (auto& known : turn.tools)
                           if (known.id == call.id) {
                               known = std::move(tool);
                               return;
                           }
                       turn.tools.push_back(std::move(tool));
                   },
                   [&](agent::ToolUpdate const& update) {
                       // An update doesn't start a turn: without one, or with an unknown id, it is
                       // dropped. Fields it leaves unset keep their values.
                       auto* turn = last_turn();
                       if (!turn)
                           return;
                       for (auto& tool : turn->tools)
                           if (tool.id == update.id) {
                               if (update.kind)
                                   tool.kind = *update.kind;
                               if (update.status)
                                   tool.status = *update.status;
                               if (update.paths)
                                   tool.paths = *update.paths;
                               return;
                           }
                   },
                   [&](agent::Plan const& plan) {
                       auto& turn = open_turn(*this);
                       // A plan event carries the whole plan, so the old entries go rather than
                       // being merged.
                       turn.plan.clear();
                       for (auto const& entry : plan.entries)
                           turn.plan.push_back(Step{entry.text, {}, plan_status(entry.status)});
                   },
                   [&](agent::Permission const& ask) {
                       auto worded = words::question(ask.kind, ask.paths, ask.command);
                       auto& turn = open_turn(*this);
                       // A turn holds one waiting question, so a newer one replaces it.
                       turn.asking = PermissionAsk{std::move(worded.text), std::move(worded.files), ask.options,
                                                   std::move(worded.purpose), std::move(worded.command), ask.request};
                   },
                   [&](agent::TurnEnded const& ended) {
                       auto* turn = last_turn();
                       if (!turn)
                           return;
                       // Other reasons for stopping leave the fix and any ending as they were,
                       // since checks by the program may still follow.
                       if (ended.reason == agent::StopReason::Canceled) {
                           turn->fix.reset();
                           turn->ending = ending::Canceled{};
                       }
                       close(*turn);
                   },
                   [&](agent::Failed const&) {
                       // A failure right after the person's message finds no turn, so one is
                       // opened to carry the ending.
                       auto& turn = open_turn(*this);
                       turn.fix.reset();
                       turn.ending = ending::Failed{};
                       close(turn);
                   },
                   [&](agent::WithoutAutoMode const&) {},
               },
               event);
}

void Transcript::apply_host(HostEvent const& event) {
    std::visit(zorv_core::Overloaded{
                   [&](host::Fixing const&) {
                       auto& turn = last_or_new(*this);
                       // Reopening the turn lets the agent's repair flow into it through open_turn
                       // instead of starting another row.
                       turn.open = true;
                       turn.ending.reset();
                       turn.fix = ToolStatus::Running;
                   },
                   [&](host::Ready const& ready) {
                       auto& turn = last_or_new(*this);
                       // The fix is marked done just when there was one; otherwise steps() would
                       // show a repair that didn't happen.
                       if (turn.fix)
                           turn.fix = ToolStatus::Done;
                       turn.ending.reset();
                       // One card stands for each app and page, so a second Ready for the same
                       // pair refreshes its card where it is.
                       auto same = std::find_if(turn.cards.begin(), turn.cards.end(), [&](AppCard const& card) {
                           return card.app == ready.card.app && same_page(card.page, ready.card.page);
                       });
                       if (same != turn.cards.end())
                           *same = ready.card;
                       else
                           turn.cards.push_back(ready.card);
                       close(turn);
                   },
                   [&](host::GaveUp const&) {
                       auto& turn = last_or_new(*this);
                       turn.fix.reset();
                       turn.ending = ending::GaveUp{};
                       close(turn);
                   },
                   [&](host::CouldNotStart const& could_not) {
                       // Unlike the other endings set by the program, this one needs an open turn,
                       // so that the message doesn't overwrite how a finished turn ended.
                       auto& turn = open_turn(*this);
                       turn.fix.reset();
                       turn.ending = ending::CouldNotStart{could_not.message};
                       close(turn);
                   },
                   [&](host::Rejected const&) {},
                   [&](host::CheckFailed const&) {},
                   [&](host::AskedWhoSeesTheLayout const& asked) { last_or_new(*this).layout_question = asked.space; },
                   [&](host::DataChanged const& changed) {
                       auto& turn = last_or_new(*this);
                       // A change whose commit already has a card adds nothing. The turn isn't
                       // closed here, as data can change while the agent still works.
                       for (auto const& card : turn.cards)
                           if (card.commit == changed.card.commit)
                               return;
                       turn.cards.push_back(changed.card);
                   },
                   [&](host::EndedUnanswered const& ended) {
                       auto& turn = last_or_new(*this);
                       turn.fix.reset();
                       // The ending carries the agent's name, which tells this case from a plain
                       // cancel, where the name stays empty.
                       turn.ending = ending::Canceled{ended.agent};
                       close(turn);
                   },
               },
               event);
}

// The caller words this question itself, so there are no files, purpose or command to show. The
// option ids are the fixed ones from the header, and the request number is kept with the question.
void Transcript::asked_first(std::uint64_t request, std::string question) {
    using agent::PermissionKind;
    auto& turn = open_turn(*this);
    turn.asking = PermissionAsk{std::move(question),
                                {},
                                {{allow, "Allow", PermissionKind::AllowOnce},
                                 {allow_for_conversation, "Allow for this conversation", PermissionKind::AllowAlways},
                                 {dont_allow, "Don't allow", PermissionKind::RejectOnce}},
                                std::nullopt,
                                std::nullopt,
                                request};
}

// Finishes a turn whose loop is no longer there to do it. An open turn without an ending counts as
// failed. A closed turn loses just its layout question, which can be set after closing. A second
// call changes nothing.
void Transcript::settle() {
    auto* turn = last_turn();
    if (!turn)
        return;
    turn->layout_question.reset();
    if (turn->open) {
        turn->fix.reset();
        if (!turn->ending)
            turn->ending = ending::Failed{};
        close(*turn);
    }
}

std::vector<Step> AgentTurn::steps() const {
    std::vector<Step> out;
    std::optional<std::string> last_done;
    std::string last_running;
    for (auto const& tool : tools) {
        // Failed tools, and those without wording, are left out and don't part their neighbours:
        // two like steps around a failed one still merge.
        if (tool.status == ToolStatus::Failed)
            continue;
        auto worded = words::step(tool.kind, tool.paths);
        if (!worded)
            continue;
        // Tools in a row with the same finished wording become one step. It is running if either
        // part runs, done if both are done, and pending otherwise, so done and pending give
        // pending.
        if (!out.empty() && last_done == worded->done) {
            auto& step = out.back();
            if (step.status == ToolStatus::Running || tool.status == ToolStatus::Running)
                step.status = ToolStatus::Running;
            else if (step.status == ToolStatus::Done && tool.status == ToolStatus::Done)
                step.status = ToolStatus::Done;
            else
                step.status = ToolStatus::Pending;
            // The wording follows the merged status, and a pending step uses the running form.
            step.text = step.status == ToolStatus::Done ? worded->done : worded->running;
            for (auto& file : worded->files)
                if (std::find(step.files.begin(), step.files.end(), file) == step.files.end())
                    step.files.push_back(file);
            continue;
        }
        last_done = worded->done;
        out.push_back(Step{tool.status == ToolStatus::Done ? worded->done : worded->running, worded->files, tool.status});
    }
    // The repair comes last, after the tools, and at_work in the chat model relies on seeing it
    // here while it runs.
    if (fix)
        out.push_back(Step{*fix == ToolStatus::Done ? "Fixed a problem" : "Fixing a problem", {}, *fix});
    return out;
}

std::optional<std::string> AgentTurn::summary() const {
    // substr throws when the start is past the end, hence the limit. The reply after the last tool
    // call is tried first, "Done." in the example above, and the whole text serves when that part
    // gives no summary.
    auto from = std::min(reply_from, text.size());
    if (auto said = words::summary(std::string_view(text).substr(from)))
        return said;
    return words::summary(text);
}

}
