/*
 * Runs one app's script engine through its life: open builds it, mount loads and renders the app,
 * handle and fire_timers feed it commands and due timers, and stop winds it down. Script entry
 * points are reached through call, which starts the meter anew and repairs the runtime module
 * after a failure. Most steps end in flush, which alternates between delivering answers and
 * rendering until nothing is left, then lets finish send the batch. The batch and its force flag
 * are passed by reference through the helpers, so a fault found deep inside can first send what
 * was built before it. A helper that returns false or Stopped has already reported its fault, and
 * its caller just returns.
 */
#include "runtime/app/loop.h"

#include "core/fault.h"
#include "core/host_json.h"
#include "core/log.h"
#include "runtime/app/shared_cells.h"
#include "runtime/app/shell_answers.h"
#include "runtime/fault.h"
#include "runtime/quickjs.h"

#include <string_view>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;

// A failure at any step returns the error and destroys the half-built loop, so a caller holds
// either a loop whose runtime module is imported or none at all.
zorv_core::Result<std::unique_ptr<Loop>, ScriptError> open(Setup setup) {
    auto loop = std::make_unique<Loop>(std::move(setup));
    // Refers to the setup inside the loop, because the parameter was moved from on the line above.
    auto const& s = loop->setup;
    loop->meter = std::make_shared<Meter>(s.budget, s.stop, s.clock);
    loop->engine = ZORV_TRY(quickjs::open(s.modules, quickjs::app_stack_size));
    loop->engine->set_memory_limit(s.memory);
    // The handler keeps its own pointer to this meter. Replacing loop->meter alone would leave the
    // engine asking the old one, which is why stop installs a new handler too.
    loop->engine->set_interrupt_handler([meter = loop->meter] { return meter->should_interrupt(); });
    loop->shared = std::make_shared<Shared>();
    loop->queries = std::make_shared<queries::Queries>(s.data, s.mailbox);
    loop->writer = std::make_shared<data_writes::Writer>(data_writes::Writer{s.app, s.data, s.mailbox, 0});
    // The calls get the same stop flag as the meter, so Calls::stop also raises loop.setup.stop.
    // The formats are a copy: a later change of the first weekday has to be passed on separately,
    // as handle does.
    loop->calls = std::make_shared<Calls>(s.data, s.mailbox, s.clock, s.compiler, s.stop,
                                          CallFormats{s.zone, s.locale, s.weeks_on});
    ZORV_TRY(expose_bridge(*loop));
    // The import does not go through call, so the meter is started by hand here and its error is
    // explained by hand below.
    loop->meter->start_call();
    if (auto imported = loop->engine->import("zorv:runtime"); !imported)
        return tl::make_unexpected(loop->meter->explained(imported.error()));
    return loop;
}

namespace {

// An interrupted call skipped the module's catch and finally blocks: the module puts
// right what they would have (nothing to do after a thrown error). Each call that is
// interrupted again gets past the function that ran too long, so the calls end.
void recover(Loop& loop) {
    // Each pass gets a fresh start of the meter. The loop goes on only after an interruption;
    // success or any other kind of error ends it.
    for (;;) {
        loop.meter->start_call();
        auto recovered = loop.engine->call("zorv:runtime", "recover", {});
        if (recovered)
            return;
        auto error = loop.meter->explained(std::move(recovered).error());
        if (error.kind != zorv_core::fault::FaultKind::Interrupted) {  // the app stops, or worse
            zorv_core::log::warn("zorv-runtime could not recover after a failed call: " + error.message);
            return;
        }
    }
}

}

zorv_core::Result<json::Value, ScriptError> call(Loop& loop, char const* name, std::vector<json::Value> arguments) {
    loop.meter->start_call();
    auto result = loop.engine->call("zorv:runtime", name, arguments);
    if (!result) {
        // The error is explained before recover runs, since recover starts the meter again for its
        // own calls. The caller gets this first error, not one met while recovering.
        auto error = loop.meter->explained(std::move(result).error());
        if (std::string_view(name) != "recover")
            recover(loop);
        return tl::make_unexpected(std::move(error));
    }
    return result;
}

// With force set even an empty batch goes out; without it an empty batch is dropped. Both
// arguments are reset afterwards, so the caller can go on filling the same batch without sending
// an operation twice.
void send_batch(Loop& loop, tree::Batch& batch, bool& force) {
    if (!batch.empty() || force)
        (void)loop.setup.batches.send(std::move(batch));  // a view that is gone is no error
    batch.clear();
    force = false;
}

namespace {

// The components that were rendering when the script failed, innermost first; none when
// it failed outside a render.
std::vector<std::string> rendering_at_fault(Loop& loop) {
    std::vector<std::string> names;
    auto taken = call(loop, "takeRenderingAtFault", {});
    if (auto const* list = taken ? taken->array() : nullptr)
        for (auto const& name : *list)
            if (auto const* text = name.string())
                names.push_back(*text);
    return names;
}

}

void report(Loop& loop, ScriptError const& error, tree::Batch& batch, bool& force,
            std::optional<app_modules::Place> const& fallback) {
    // What was built before the fault goes first, so the view applies those operations before it
    // shows the fault.
    send_batch(loop, batch, force);
    auto const& modules = *loop.setup.modules;
    auto text = fault::describe(error, rendering_at_fault(loop), modules, fallback);
    auto reported = fault::reported(error, modules, fallback);
    zorv_core::log::warn("zorv-runtime app fault: " + text);
    // The kind found by fault::reported wins; without one it is derived from the error's name and
    // message. The place stays empty when none was reported.
    zorv_core::fault::Fault record{
        .at = std::nullopt, .kind = reported.kind.value_or(zorv_core::fault::kind_of_thrown(error.name, error.message))};
    if (reported.at)
        record.at = zorv_core::fault::source_at(reported.at->module, reported.at->line, reported.at->column);
    // The flag makes finish drop toasts and makes the next settled render go out even if empty.
    // The count is never lowered, so fire_timers can compare it before and after to learn whether
    // a fault happened in between.
    loop.faulted = true;
    ++loop.fault_count;
    (void)loop.setup.batches.send(tree::Batch{tree::op::Fault{std::move(text), record}});  // no view left to show it
}

namespace {

std::optional<tree::Op> changed_note(Loop& loop) {
    auto note = loop.setup.data->note();
    if (note == loop.last_note)
        return std::nullopt;
    // Stores a copy before the note is moved into the operation, so the same note is not sent
    // again on the next check.
    loop.last_note = note;
    return tree::op::Note{std::move(note)};
}

// Turns the outcome of one render pass ({effects, title}) into the batch, after the
// operations it committed, and runs the effects it asked for; false when it did not
// settle (the fault is reported).
bool settle_into(Loop& loop, json::Value& outcome, tree::Batch& batch, bool& force) {
    // The committed operations are taken first, so the page and note operations follow the tree
    // changes of the same render.
    quickjs::take_ops(*loop.engine, batch);
    auto* object = std::get_if<json::Object>(&outcome.data);
    if (!object) {
        report(loop, ScriptError::engine("the runtime produced a render it cannot read"), batch, force);
        return false;
    }
    std::optional<std::string> title;
    if (auto const* shown = object->find("title"); shown && shown->string())
        title = *shown->string();
    if (auto pages = loop.pages.shown(std::move(title)))
        batch.push_back(std::move(*pages));
    if (auto note = changed_note(loop))
        batch.push_back(std::move(*note));
    if (loop.faulted) {
        // The first render that settles after a fault is always sent, so the view can
        // leave its fault display even when nothing changed.
        loop.faulted = false;
        force = true;
    }
    // Effects run after the render's operations are in the batch. State they change is picked up
    // by the next update round of flush. If they fail, force makes report send the finished render
    // ahead of the fault, even when it is empty.
    auto const* effects = object->find("effects");
    if (effects && *effects == json::Value(true)) {
        if (auto ran = call(loop, "effects", {}); !ran) {
            force = true;
            report(loop, ran.error(), batch, force);
            return false;
        }
    }
    return true;
}

// Settled asks flush for another round, Nothing means the tree is at rest, and Stopped means a
// fault was reported and flush must end.
enum class Rendered { Nothing, Settled, Stopped };

// One render round of the components whose state changed.
Rendered render_round(Loop& loop, std::size_t rounds, tree::Batch& batch, bool& force) {
    // The argument tells the module that the limit is reached. With a limit of 50, rounds 0 to 49
    // pass false; after 50 settled rounds in a row the next call passes true.
    auto updated = call(loop, "update", {json::Value(rounds >= render_round_limit)});
    if (!updated) {
        // Operations committed before the failure are still collected, so report sends them ahead
        // of the fault.
        quickjs::take_ops(*loop.engine, batch);
        report(loop, updated.error(), batch, force);
        return Rendered::Stopped;
    }
    if (updated->is_null())
        return Rendered::Nothing;
    // Checked before settle_into, which would take this object for an ordinary render outcome.
    if (auto const* object = updated->object(); object && object->find("looped")) {
        auto error = ScriptError::engine("the app changed its state on every render, " +
                                         std::to_string(render_round_limit) +
                                         " times in a row; an effect or render that always sets state?");
        error.name.clear();
        error.kind = zorv_core::fault::FaultKind::RenderLoop;
        report(loop, error, batch, force);
        return Rendered::Stopped;
    }
    return settle_into(loop, *updated, batch, force) ? Rendered::Settled : Rendered::Stopped;
}

// Takes the mailbox's letters: query answers are folded into the live queries (the
// changes go to the script together), other answers wait to be delivered one by one.
bool take_letters(Loop& loop, tree::Batch& batch, bool& force) {
    json::Array rows;
    for (auto& letter : loop.setup.mailbox.take()) {
        if (auto* answer = std::get_if<answers::letter::Rows>(&letter)) {
            if (auto changed = loop.queries->answered(answer->subscription, std::move(answer->answer)))
                rows.push_back(rows_letter(*changed));
        } else if (auto* settle = std::get_if<answers::letter::Settle>(&letter)) {
            // Kept in the loop rather than in a local, so answers not yet delivered when a fault
            // ends this flush wait for a later one.
            loop.settled.push_back(answers::settlement(*settle));
        } else if (auto* written = std::get_if<answers::letter::SharedWritten>(&letter)) {
            cell_written(loop, *written);
        } else if (auto* taken = std::get_if<answers::letter::TakenBack>(&letter)) {
            cell_taken_back(loop, *taken);
        }
    }
    if (rows.empty())
        return true;
    if (auto delivered = call(loop, "deliver", {json::Value(std::move(rows))}); !delivered) {
        report(loop, delivered.error(), batch, force);
        return false;
    }
    return true;
}

void finish(Loop& loop, tree::Batch& batch, bool& force) {
    auto raised = std::move(loop.shared->toasts);
    loop.shared->toasts.clear();
    json::Array released;
    for (auto& toast : raised) {
        // While a fault is unresolved its toasts are not shown, but their handlers still have to
        // be released in the script.
        if (loop.faulted) {
            if (toast.action)
                released.emplace_back(toast.action->handler);
            continue;
        }
        auto id = ++loop.toast_counter;
        if (toast.action) {
            loop.action_toasts.emplace_back(id, toast.action->handler);
            // A 17th toast with an action pushes out the oldest: its handler is released, and a
            // later press on it finds no entry in press_toast and does nothing.
            while (loop.action_toasts.size() > action_toast_limit) {
                released.emplace_back(loop.action_toasts.front().second);
                loop.action_toasts.pop_front();
            }
        }
        batch.push_back(tree::op::Toast{std::move(toast.text), toast.tone, std::move(toast.action), id});
    }
    if (!released.empty())
        if (auto freed = call(loop, "release", {json::Value(std::move(released))}); !freed)
            zorv_core::log::warn("zorv-runtime could not release script values: " + freed.error().message);
    // Checked again because effects and deliveries may have run since the last settled render.
    if (auto note = changed_note(loop))
        batch.push_back(std::move(*note));
    for (auto& op : loop.shared->pending_ops)
        batch.push_back(std::move(op));
    loop.shared->pending_ops.clear();
    send_batch(loop, batch, force);
}

}

void flush(Loop& loop) {
    tree::Batch batch;
    bool force = false;
    std::size_t rounds = 0;
    for (;;) {
        if (!take_letters(loop, batch, force))
            return;
        if (loop.pages.take_moved())
            if (auto moved = call(loop, "pagesMoved", {}); !moved) {
                report(loop, moved.error(), batch, force);
                return;
            }
        auto rendered = render_round(loop, rounds, batch, force);
        if (rendered == Rendered::Stopped)
            return;
        if (rendered == Rendered::Settled) {
            ++rounds;
            continue;
        }
        // Letters that arrived during the rendering are taken before the next settled answer is
        // delivered.
        if (loop.setup.mailbox.has_letters())
            continue;
        if (loop.settled.empty())
            break;
        // One answer per turn: the state it changes is rendered to rest before the next is
        // delivered. With two waiting, the second goes out only after the first one's rounds are
        // over.
        auto letter = std::move(loop.settled.front());
        loop.settled.pop_front();
        if (auto delivered = call(loop, "deliver", {json::Value(json::Array{std::move(letter)})}); !delivered) {
            report(loop, delivered.error(), batch, force);
            return;
        }
        // The app is stopping, so the finished operations are sent and finish is skipped, with its
        // toasts and pending operations.
        if (loop.setup.stop->load()) {
            send_batch(loop, batch, force);
            return;
        }
        // The limit counts renders in a row without a new answer, so a long queue of answers is
        // not mistaken for a render loop.
        rounds = 0;
    }
    finish(loop, batch, force);
}

void mount(Loop& loop, bool reload) {
    tree::Batch batch;
    bool force = false;
    ++loop.load_count;
    // The first load imports "v1/@entry", the next "v2/@entry". The number is used up even when
    // the import fails, so no two loads share a name.
    auto entry = "v" + std::to_string(loop.load_count) + "/@entry";
    loop.meter->start_call();
    if (auto imported = loop.engine->import(entry); !imported) {
        report(loop, loop.meter->explained(imported.error()), batch, force, loop.setup.modules->unloadable(entry));
        return;
    }
    if (reload) {
        // Renewed query rows reach the script before the new root is mounted.
        json::Array rows;
        for (auto const& changed : loop.queries->renew())
            rows.push_back(rows_letter(changed));
        if (!rows.empty())
            if (auto delivered = call(loop, "deliver", {json::Value(std::move(rows))}); !delivered) {
                report(loop, delivered.error(), batch, force);
                return;
            }
    }
    auto mounted = call(loop, "mount", {json::Value(reload)});
    if (!mounted) {
        quickjs::take_ops(*loop.engine, batch);
        report(loop, mounted.error(), batch, force);
        return;
    }
    if (!settle_into(loop, *mounted, batch, force))
        return;
    // The first render is sent before flush starts, so the view need not wait for answers and
    // further rounds.
    send_batch(loop, batch, force);
    flush(loop);
}

void fire_timers(Loop& loop) {
    auto due = loop.shared->timers.take_due(loop.setup.clock->since_start());
    if (due.empty())
        return;
    // Read before firing, so a fault in the flush below counts as well. The count does not tell
    // which timer was at fault: if timers 3 and 5 were due, both are cancelled.
    auto faults = loop.fault_count;
    json::Array ids(due.begin(), due.end());
    if (auto fired = call(loop, "fire", {json::Value(std::move(ids))}); !fired) {
        tree::Batch batch;
        bool force = false;
        report(loop, fired.error(), batch, force);
    }
    flush(loop);
    if (loop.fault_count != faults)
        for (auto id : due)
            loop.shared->timers.cancel(id);
}

void stop(Loop& loop) {
    loop.calls->stop();
    // The clean-ups below must not be interrupted at once, yet the app's flag stays up
    // for its calls to other apps: they run under a meter of their own.
    loop.meter = std::make_shared<Meter>(loop.setup.budget, std::make_shared<std::atomic<bool>>(false), loop.setup.clock);
    // The engine still holds the old meter, whose stop flag is now raised, so the handler must be
    // replaced before unmount is called.
    loop.engine->set_interrupt_handler([meter = loop.meter] { return meter->should_interrupt(); });
    if (auto unmounted = call(loop, "unmount", {}); unmounted && *unmounted == json::Value(true))
        (void)call(loop, "effects", {});  // the app is stopping: no view is left to show a fault
    loop.queries->drop_all();
}

bool handle(Loop& loop, Command command) {
    return std::visit(
        [&](auto& c) -> bool {
            using C = std::decay_t<decltype(c)>;
            tree::Batch batch;
            bool force = false;
            if constexpr (std::is_same_v<C, command::Stop>) {
                return false;
            } else if constexpr (std::is_same_v<C, command::Event>) {
                handle_event(loop, c.event);
            } else if constexpr (std::is_same_v<C, command::Reload>) {
                // When the manifest cannot be followed, mount is not called and the generation
                // already loaded stays in place.
                if (auto failed = loop.setup.modules->follow_manifest())
                    report(loop, ScriptError::engine(*failed), batch, force);
                else
                    mount(loop, true);
            } else if constexpr (std::is_same_v<C, command::Wake>) {
                flush(loop);
            } else if constexpr (std::is_same_v<C, command::Push>) {
                if (auto received = call(loop, "receive", {json::Value(c.name), c.value}); !received)
                    report(loop, received.error(), batch, force);
                else
                    flush(loop);
            } else if constexpr (std::is_same_v<C, command::Heard>) {
                auto const& uses = loop.setup.modules->uses();
                // Events are heard from the app itself and from the apps it uses; others are
                // dropped without a flush.
                if (c.event.app != loop.setup.app && std::find(uses.begin(), uses.end(), c.event.app) == uses.end())
                    return true;
                if (auto heard = call(loop, "hear", {json::Value(c.event.app), json::Value(c.event.name), c.event.value});
                    !heard)
                    report(loop, heard.error(), batch, force);
                flush(loop);
            } else if constexpr (std::is_same_v<C, command::OpenPage>) {
                loop.pages.open(c.link);
                flush(loop);
            } else if constexpr (std::is_same_v<C, command::WeeksOn>) {
                if (c.first_weekday == loop.setup.weeks_on)
                    return true;
                // The loop and its calls hold separate copies of the weekday, so both are updated
                // before the components render again.
                loop.setup.weeks_on = c.first_weekday;
                loop.calls->start_weeks_on(c.first_weekday);
                // Every component may show the week, so all of them render again.
                if (auto all = call(loop, "renderAll", {}); !all)
                    report(loop, all.error(), batch, force);
                else
                    flush(loop);
            } else if constexpr (std::is_same_v<C, command::Channel>) {
                auto const& message = c.message;
                if (auto heard = call(loop, "heardOnChannel",
                                      {json::Value(message.channel), message.value, zorv_core::host::to_json(message.from)});
                    !heard)
                    report(loop, heard.error(), batch, force);
                flush(loop);
            } else if constexpr (std::is_same_v<C, command::Picked>) {
                settle_pick(loop, std::move(c));
            } else if constexpr (std::is_same_v<C, command::Saved>) {
                settle_save(loop, std::move(c));
            } else {
                // Every other command is handled above.
            }
            return true;
        },
        command);
}

}
