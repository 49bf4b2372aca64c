/*
 * Makes one editable text field for each entry of `field_setups()`, passes its events to
 * `Shell::on_field`, and answers the asks that move the keyboard focus or fold the sidebar. A text
 * is held three times: in the field, in `shell.fields`, and in `m_seen`, which settles the
 * direction of a copy. Where the Shell's text differs from `m_seen`, the Shell changed it and it
 * goes into the field; after that, whatever the field shows wins. `answer_in_window` makes the
 * fields if need be, runs `follow`, and only then moves the focus, so a text set together with a
 * focus ask is already in place.
 */
#include "app/shell/field_entities.h"

#include "app/log.h"
#include "app/screens/settings/keeping.h"

#include "gui/app.h"
#include "gui/window.h"

#include <utility>

namespace zorv_mac::shell {

namespace {

namespace fe = zorv_ui::field::field_event;
using zorv_ui::field::TextField;

std::size_t index_of(FieldId id) { return static_cast<std::size_t>(id); }

TextField made(FieldSetup const& setup, std::string const& text, gui::Window& window) {
    auto field = TextField::make(window);
    // A setup with `max_lines` of 1 keeps the field as `make` returned it, and its `min_lines` is
    // not read.
    if (setup.max_lines > 1)
        field = std::move(field).multi_line(setup.min_lines, setup.max_lines);
    field.placeholder = setup.placeholder;
    field.text_size = setup.size;
    // Enter submits a one-line field always, a multi-line one where its setup says so.
    field.submit_on_enter = setup.enter_submits;
    // The text goes in before the caret is placed: `start` and `end` both take the size of the new
    // text, which gives an empty selection at its end. For "abc" both are 3.
    field.text = zorv_ui::field::FieldText(text);
    field.start = field.end = field.text.size();
    return field;
}

}

FieldEntities& FieldEntities::of(Shell& shell, gui::Window& window, gui::App& app) {
    // Only the first call builds the fields; later calls return the same object and use neither
    // `window` nor `app`.
    if (!shell.entities)
        shell.entities = std::make_shared<FieldEntities>(shell, window, app);
    return *shell.entities;
}

FieldEntities::FieldEntities(Shell& shell, gui::Window& window, gui::App& app) {
    // The callbacks outlive this constructor, so they hold the Shell through a weak pointer to its
    // handle. Once the handle is gone the lock fails, and the callback returns before it touches
    // `this` or the Shell.
    std::weak_ptr<Shell*> weak = shell.handle;
    for (auto const& setup : field_setups()) {
        auto i = index_of(setup.id);
        // Starting from the Shell's own text means the first `follow` sees no change by the Shell
        // and leaves the new field alone.
        m_seen[i] = shell.fields[setup.id];
        auto field = app.create(made(setup, m_seen[i], window));
        m_events.push_back(app.subscribe<zorv_ui::field::FieldEvent>(
            field.id(), [this, weak, id = setup.id](zorv_ui::field::FieldEvent const& event, gui::App&) {
                auto alive = weak.lock();
                if (!alive)
                    return;
                auto& to = **alive;
                if (auto const* changed = std::get_if<fe::Changed>(&event)) {
                    // The field shows this text already; only a later change of the Shell's goes back to it.
                    m_seen[index_of(id)] = changed->text.str();
                    // `m_seen` is updated before the Shell hears of the change, so a text the
                    // Shell puts in place while handling it still counts as the Shell's own.
                    // `follow` relies on `shell.fields` holding the typed text afterwards: an
                    // older text left there would differ from `m_seen` and be written over what
                    // was typed.
                    to.on_field(id, field_event::Changed{m_seen[index_of(id)]});
                } else if (auto const* submitted = std::get_if<fe::Submitted>(&event)) {
                    to.on_field(id, field_event::Submitted{submitted->text});
                } else if (std::holds_alternative<fe::Blurred>(event)) {
                    to.on_field(id, field_event::Blurred{});
                }
            }));
        // `m_fields` is filled in the order of the setups but read by the value of the id, so
        // `field_setups()` must list the ids in enum order, from zero and without gaps.
        m_fields.push_back(std::move(field));
    }
}

void FieldEntities::follow(Shell& shell, gui::App& app) {
    for (auto const& setup : field_setups()) {
        auto i = index_of(setup.id);
        // This is a reference, so the second check below compares against the Shell's text as it
        // stands then, and the assignment at the end changes it too.
        auto const& kept = shell.fields[setup.id];
        auto const& field = m_fields[i];
        // With "hi" in `m_seen` and the Shell's text cleared, "" differs from "hi": the field is
        // emptied and `m_seen` becomes "". On the next pass both are equal and the field is left
        // alone.
        if (kept != m_seen[i]) {
            m_seen[i] = kept;
            field.update(app, [&](TextField& f, zorv_ui::field::Cx& cx) { f.set_text(kept, cx); });
        }
        // A field keeps its text to its own rules (one line, Unix line ends), and a press
        // may have emptied it without an event: the Shell's copy follows the field.
        if (auto shown = field.read().text.view(); shown != kept) {
            // `m_seen` and the Shell's copy take the same string, so a text the field altered on
            // its way in is not mistaken for a change by the Shell next time and sent back again.
            m_seen[i] = std::string(shown);
            shell.fields[setup.id] = m_seen[i];
        }
    }
}

void FieldEntities::follow_placeholder(std::string const& wanted, gui::App& app) {
    auto const& composer = m_fields[index_of(FieldId::Composer)];
    // The field is updated only when the wording differs, so calling this repeatedly with the same
    // text costs one comparison.
    if (composer.read().placeholder != wanted)
        composer.update(app, [&](TextField& f, zorv_ui::field::Cx& cx) { f.set_placeholder(wanted, cx); });
}

void FieldEntities::focus(FieldId id, gui::Window& window) const { m_fields[index_of(id)].read().focus(window); }

bool FieldEntities::focused(FieldId id, gui::Window const& window) const {
    return window.is_focused(m_fields[index_of(id)].read().focus_handle);
}

std::optional<gui::Element> field_view(Shell const& shell, FieldId id) {
    if (!shell.entities)
        return std::nullopt;
    return gui::Element(gui::view((*shell.entities)[id]));
}

bool toggle_sidebar(Shell& shell, gui::Instant now, bool reduce_motion) {
    if (!shell.shows_space() || !shell.has_sidebar())
        return false;
    // The palette is the only overlay closed here; another kind stays open while the sidebar
    // folds.
    if (holds<overlay::Palette>(shell.overlay))
        shell.overlay.reset();
    shell.fold.toggle(now, reduce_motion);
    // `toggle` has already flipped the fold, so this tests the new state: true means the sidebar
    // is going away. Bringing it back touches neither a rename nor the focus.
    if (shell.fold.folded) {
        if (shell.renaming)
            shell.finish_rename(shell.fields[FieldId::Rename]);
        shell.tell(ask::FocusShell{});
    }
    shell.tell(ask::Redraw{});
    return true;
}

bool answer_in_window(Ask const& asked, Shell& shell, gui::Window& window, gui::App& app) {
    if (std::holds_alternative<ask::ToggleSidebar>(asked)) {
        // The ask counts as answered even when the fold was refused or there is nowhere to keep
        // it; false would tell the caller that the ask belongs elsewhere.
        if (!toggle_sidebar(shell, app.now(), app.reduce_motion()) || !app.has_global<settings::Keeping>())
            return true;
        // The fold is kept for the next start; a failure leaves it changed for this run.
        auto const& keeping = app.global<settings::Keeping>();
        if (!keeping.change_preferences)
            return true;
        auto kept = keeping.change_preferences([folded = shell.fold.folded](preferences::Preferences& p) { p.sidebar_hidden = folded; });
        if (!kept)
            log::failed("the sidebar's state could not be kept", kept.error());
        return true;
    }
    if (std::holds_alternative<ask::ScrollChatToBottom>(asked)) {
        shell.chat_to_end_asked = true;
        window.refresh();
        return true;
    }
    if (std::holds_alternative<ask::FocusShell>(asked)) {
        // Back where it was before the ask field took it, while that is still drawn; else
        // the Shell's own.
        if (auto back = std::exchange(shell.before_ask, std::nullopt)) {
            // The exchange empties `before_ask`, so the remembered place is tried once. If it is
            // no longer drawn, control falls through to the Shell's own focus.
            window.focus(*back, window.last_input_source());
            if (window.focus_drawn())
                return true;
        }
        if (shell.focus)
            window.focus(*shell.focus);
        return true;
    }
    std::optional<FieldId> field;
    auto const* told = std::get_if<ask::Chrome>(&asked);
    if (told && std::holds_alternative<chrome::FocusComposer>(told->what))
        field = FieldId::Composer;
    else if (std::holds_alternative<ask::FocusSpaceName>(asked))
        field = FieldId::SpaceName;
    else if (std::holds_alternative<ask::FocusAsk>(asked))
        field = FieldId::Ask;
    else if (std::holds_alternative<ask::FocusRename>(asked))
        field = FieldId::Rename;
    if (!field)
        return false;
    auto& fields = FieldEntities::of(shell, window, app);
    // This must run before the focus moves. When the ask field already has the focus the stored
    // place is kept; otherwise a second ask would record the ask field itself as the place to
    // return to.
    if (*field == FieldId::Ask && !fields.focused(FieldId::Ask, window))
        shell.before_ask = window.focused();
    // The text the Shell just set is in the field before it takes the focus and selects it.
    fields.follow(shell, app);
    fields.focus(*field, window);
    return true;
}

}
