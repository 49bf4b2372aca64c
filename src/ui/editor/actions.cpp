#include "ui/editor/actions.h"

#include "gui/app.h"
#include "gui/keymap.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <vector>

namespace zorv_ui::editor {
namespace {

struct Builder {
    std::string_view name;
    gui::AnyAction (*make)();
};

constexpr Builder builder_table[] = {
    {Indent::name, [] { return gui::AnyAction(Indent{}); }},
    {Outdent::name, [] { return gui::AnyAction(Outdent{}); }},
    {ToggleStrong::name, [] { return gui::AnyAction(ToggleStrong{}); }},
    {ToggleEmphasis::name, [] { return gui::AnyAction(ToggleEmphasis{}); }},
    {ToggleStrike::name, [] { return gui::AnyAction(ToggleStrike{}); }},
    {ToggleCode::name, [] { return gui::AnyAction(ToggleCode{}); }},
    {Dismiss::name, [] { return gui::AnyAction(Dismiss{}); }},
    {FindText::name, [] { return gui::AnyAction(FindText{}); }},
    {FindNext::name, [] { return gui::AnyAction(FindNext{}); }},
    {FindPrevious::name, [] { return gui::AnyAction(FindPrevious{}); }},
    {field::Backspace::name, [] { return gui::AnyAction(field::Backspace{}); }},
    {field::Copy::name, [] { return gui::AnyAction(field::Copy{}); }},
    {field::Cut::name, [] { return gui::AnyAction(field::Cut{}); }},
    {field::Delete::name, [] { return gui::AnyAction(field::Delete{}); }},
    {field::DeleteToLineStart::name, [] { return gui::AnyAction(field::DeleteToLineStart{}); }},
    {field::DeleteWordLeft::name, [] { return gui::AnyAction(field::DeleteWordLeft{}); }},
    {field::DeleteWordRight::name, [] { return gui::AnyAction(field::DeleteWordRight{}); }},
    {field::Enter::name, [] { return gui::AnyAction(field::Enter{}); }},
    {field::MoveDown::name, [] { return gui::AnyAction(field::MoveDown{}); }},
    {field::MoveLeft::name, [] { return gui::AnyAction(field::MoveLeft{}); }},
    {field::MoveRight::name, [] { return gui::AnyAction(field::MoveRight{}); }},
    {field::MoveToEnd::name, [] { return gui::AnyAction(field::MoveToEnd{}); }},
    {field::MoveToLineEnd::name, [] { return gui::AnyAction(field::MoveToLineEnd{}); }},
    {field::MoveToLineStart::name, [] { return gui::AnyAction(field::MoveToLineStart{}); }},
    {field::MoveToStart::name, [] { return gui::AnyAction(field::MoveToStart{}); }},
    {field::MoveUp::name, [] { return gui::AnyAction(field::MoveUp{}); }},
    {field::MoveWordLeft::name, [] { return gui::AnyAction(field::MoveWordLeft{}); }},
    {field::MoveWordRight::name, [] { return gui::AnyAction(field::MoveWordRight{}); }},
    {field::Newline::name, [] { return gui::AnyAction(field::Newline{}); }},
    {field::Paste::name, [] { return gui::AnyAction(field::Paste{}); }},
    {field::Redo::name, [] { return gui::AnyAction(field::Redo{}); }},
    {field::SelectAll::name, [] { return gui::AnyAction(field::SelectAll{}); }},
    {field::SelectDown::name, [] { return gui::AnyAction(field::SelectDown{}); }},
    {field::SelectLeft::name, [] { return gui::AnyAction(field::SelectLeft{}); }},
    {field::SelectRight::name, [] { return gui::AnyAction(field::SelectRight{}); }},
    {field::SelectToEnd::name, [] { return gui::AnyAction(field::SelectToEnd{}); }},
    {field::SelectToLineEnd::name, [] { return gui::AnyAction(field::SelectToLineEnd{}); }},
    {field::SelectToLineStart::name, [] { return gui::AnyAction(field::SelectToLineStart{}); }},
    {field::SelectToStart::name, [] { return gui::AnyAction(field::SelectToStart{}); }},
    {field::SelectUp::name, [] { return gui::AnyAction(field::SelectUp{}); }},
    {field::SelectWordLeft::name, [] { return gui::AnyAction(field::SelectWordLeft{}); }},
    {field::SelectWordRight::name, [] { return gui::AnyAction(field::SelectWordRight{}); }},
    {field::ShowCharacterPalette::name, [] { return gui::AnyAction(field::ShowCharacterPalette{}); }},
    {field::Undo::name, [] { return gui::AnyAction(field::Undo{}); }},
};

constexpr Binding command_key_table[] = {
    {"left", "text_field::MoveLeft"},
    {"right", "text_field::MoveRight"},
    {"up", "text_field::MoveUp"},
    {"down", "text_field::MoveDown"},
    {"alt-left", "text_field::MoveWordLeft"},
    {"alt-right", "text_field::MoveWordRight"},
    {"cmd-left", "text_field::MoveToLineStart"},
    {"home", "text_field::MoveToLineStart"},
    {"ctrl-a", "text_field::MoveToLineStart"},
    {"cmd-right", "text_field::MoveToLineEnd"},
    {"end", "text_field::MoveToLineEnd"},
    {"ctrl-e", "text_field::MoveToLineEnd"},
    {"cmd-up", "text_field::MoveToStart"},
    {"cmd-down", "text_field::MoveToEnd"},
    {"shift-left", "text_field::SelectLeft"},
    {"shift-right", "text_field::SelectRight"},
    {"shift-up", "text_field::SelectUp"},
    {"shift-down", "text_field::SelectDown"},
    {"alt-shift-left", "text_field::SelectWordLeft"},
    {"alt-shift-right", "text_field::SelectWordRight"},
    {"cmd-shift-left", "text_field::SelectToLineStart"},
    {"shift-home", "text_field::SelectToLineStart"},
    {"cmd-shift-right", "text_field::SelectToLineEnd"},
    {"shift-end", "text_field::SelectToLineEnd"},
    {"cmd-shift-up", "text_field::SelectToStart"},
    {"cmd-shift-down", "text_field::SelectToEnd"},
    {"cmd-a", "text_field::SelectAll"},
    {"backspace", "text_field::Backspace"},
    {"shift-backspace", "text_field::Backspace"},
    {"delete", "text_field::Delete"},
    {"alt-backspace", "text_field::DeleteWordLeft"},
    {"alt-delete", "text_field::DeleteWordRight"},
    {"cmd-backspace", "text_field::DeleteToLineStart"},
    {"cmd-c", "text_field::Copy"},
    {"cmd-x", "text_field::Cut"},
    {"cmd-v", "text_field::Paste"},
    {"cmd-z", "text_field::Undo"},
    {"cmd-shift-z", "text_field::Redo"},
    {"enter", "text_field::Enter"},
    {"shift-enter", "text_field::Newline"},
    {"tab", "rich_text_editor::Indent"},
    {"shift-tab", "rich_text_editor::Outdent"},
    {"cmd-b", "rich_text_editor::ToggleStrong"},
    {"cmd-i", "rich_text_editor::ToggleEmphasis"},
    {"cmd-shift-x", "rich_text_editor::ToggleStrike"},
    {"cmd-e", "rich_text_editor::ToggleCode"},
    {"ctrl-cmd-space", "text_field::ShowCharacterPalette"},
    {"escape", "rich_text_editor::Dismiss"},
    {"cmd-f", "rich_text_editor::FindText"},
    {"cmd-g", "rich_text_editor::FindNext"},
    {"cmd-shift-g", "rich_text_editor::FindPrevious"},
};

constexpr Binding linux_table[] = {
    {"left", "text_field::MoveLeft"},
    {"right", "text_field::MoveRight"},
    {"up", "text_field::MoveUp"},
    {"down", "text_field::MoveDown"},
    {"ctrl-left", "text_field::MoveWordLeft"},
    {"alt-left", "text_field::MoveWordLeft"},
    {"ctrl-right", "text_field::MoveWordRight"},
    {"alt-right", "text_field::MoveWordRight"},
    {"home", "text_field::MoveToLineStart"},
    {"end", "text_field::MoveToLineEnd"},
    {"ctrl-home", "text_field::MoveToStart"},
    {"ctrl-end", "text_field::MoveToEnd"},
    {"shift-left", "text_field::SelectLeft"},
    {"shift-right", "text_field::SelectRight"},
    {"shift-up", "text_field::SelectUp"},
    {"shift-down", "text_field::SelectDown"},
    {"ctrl-shift-left", "text_field::SelectWordLeft"},
    {"alt-shift-left", "text_field::SelectWordLeft"},
    {"ctrl-shift-right", "text_field::SelectWordRight"},
    {"alt-shift-right", "text_field::SelectWordRight"},
    {"shift-home", "text_field::SelectToLineStart"},
    {"shift-end", "text_field::SelectToLineEnd"},
    {"ctrl-shift-home", "text_field::SelectToStart"},
    {"ctrl-shift-end", "text_field::SelectToEnd"},
    {"ctrl-a", "text_field::SelectAll"},
    {"backspace", "text_field::Backspace"},
    {"shift-backspace", "text_field::Backspace"},
    {"delete", "text_field::Delete"},
    {"ctrl-backspace", "text_field::DeleteWordLeft"},
    {"alt-backspace", "text_field::DeleteWordLeft"},
    {"ctrl-delete", "text_field::DeleteWordRight"},
    {"alt-delete", "text_field::DeleteWordRight"},
    {"ctrl-shift-backspace", "text_field::DeleteToLineStart"},
    {"ctrl-c", "text_field::Copy"},
    {"ctrl-x", "text_field::Cut"},
    {"ctrl-v", "text_field::Paste"},
    {"ctrl-z", "text_field::Undo"},
    {"ctrl-shift-z", "text_field::Redo"},
    {"ctrl-y", "text_field::Redo"},
    {"enter", "text_field::Enter"},
    {"shift-enter", "text_field::Newline"},
    {"tab", "rich_text_editor::Indent"},
    {"shift-tab", "rich_text_editor::Outdent"},
    {"ctrl-b", "rich_text_editor::ToggleStrong"},
    {"ctrl-i", "rich_text_editor::ToggleEmphasis"},
    {"ctrl-shift-x", "rich_text_editor::ToggleStrike"},
    {"ctrl-e", "rich_text_editor::ToggleCode"},
    {"ctrl-.", "text_field::ShowCharacterPalette"},
    {"escape", "rich_text_editor::Dismiss"},
    {"ctrl-f", "rich_text_editor::FindText"},
    {"ctrl-g", "rich_text_editor::FindNext"},
    {"ctrl-shift-g", "rich_text_editor::FindPrevious"},
};

}

std::span<Binding const> command_key_bindings() { return command_key_table; }
std::span<Binding const> linux_bindings() { return linux_table; }

void register_actions(gui::ActionRegistry& registry) {
    registry.register_unit<Indent>();
    registry.register_unit<Outdent>();
    registry.register_unit<ToggleStrong>();
    registry.register_unit<ToggleEmphasis>();
    registry.register_unit<ToggleStrike>();
    registry.register_unit<ToggleCode>();
    registry.register_unit<Dismiss>();
    registry.register_unit<FindText>();
    registry.register_unit<FindNext>();
    registry.register_unit<FindPrevious>();
}

void init(gui::App& app) {
    std::vector<gui::KeyBinding> batch;
    for (auto const& b : linux_bindings()) {
        auto keystroke = gui::parse_keystroke(b.keystroke);
        auto builder = std::find_if(std::begin(builder_table), std::end(builder_table), [&](auto const& x) { return x.name == b.action; });
        assert(keystroke && builder != std::end(builder_table) && "the binding table names known keys and actions");
        batch.push_back({.keystroke = *keystroke, .action = builder->make(), .context = std::string(key_context)});
    }
    app.keymap().bind_all(std::move(batch));
}

}
