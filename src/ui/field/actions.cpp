#include "ui/field/actions.h"

#include "gui/app.h"
#include "gui/keymap.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace zorv_ui::field {
namespace {

struct Builder {
    std::string_view name;
    gui::AnyAction (*make)();
};

constexpr Builder builder_table[] = {
    {MoveLeft::name, [] { return gui::AnyAction(MoveLeft{}); }},
    {MoveRight::name, [] { return gui::AnyAction(MoveRight{}); }},
    {MoveUp::name, [] { return gui::AnyAction(MoveUp{}); }},
    {MoveDown::name, [] { return gui::AnyAction(MoveDown{}); }},
    {MoveWordLeft::name, [] { return gui::AnyAction(MoveWordLeft{}); }},
    {MoveWordRight::name, [] { return gui::AnyAction(MoveWordRight{}); }},
    {MoveToLineStart::name, [] { return gui::AnyAction(MoveToLineStart{}); }},
    {MoveToLineEnd::name, [] { return gui::AnyAction(MoveToLineEnd{}); }},
    {MoveToStart::name, [] { return gui::AnyAction(MoveToStart{}); }},
    {MoveToEnd::name, [] { return gui::AnyAction(MoveToEnd{}); }},
    {SelectLeft::name, [] { return gui::AnyAction(SelectLeft{}); }},
    {SelectRight::name, [] { return gui::AnyAction(SelectRight{}); }},
    {SelectUp::name, [] { return gui::AnyAction(SelectUp{}); }},
    {SelectDown::name, [] { return gui::AnyAction(SelectDown{}); }},
    {SelectWordLeft::name, [] { return gui::AnyAction(SelectWordLeft{}); }},
    {SelectWordRight::name, [] { return gui::AnyAction(SelectWordRight{}); }},
    {SelectToLineStart::name, [] { return gui::AnyAction(SelectToLineStart{}); }},
    {SelectToLineEnd::name, [] { return gui::AnyAction(SelectToLineEnd{}); }},
    {SelectToStart::name, [] { return gui::AnyAction(SelectToStart{}); }},
    {SelectToEnd::name, [] { return gui::AnyAction(SelectToEnd{}); }},
    {SelectAll::name, [] { return gui::AnyAction(SelectAll{}); }},
    {Backspace::name, [] { return gui::AnyAction(Backspace{}); }},
    {Delete::name, [] { return gui::AnyAction(Delete{}); }},
    {DeleteWordLeft::name, [] { return gui::AnyAction(DeleteWordLeft{}); }},
    {DeleteWordRight::name, [] { return gui::AnyAction(DeleteWordRight{}); }},
    {DeleteToLineStart::name, [] { return gui::AnyAction(DeleteToLineStart{}); }},
    {DeleteToLineEnd::name, [] { return gui::AnyAction(DeleteToLineEnd{}); }},
    {Copy::name, [] { return gui::AnyAction(Copy{}); }},
    {Cut::name, [] { return gui::AnyAction(Cut{}); }},
    {Paste::name, [] { return gui::AnyAction(Paste{}); }},
    {Undo::name, [] { return gui::AnyAction(Undo{}); }},
    {Redo::name, [] { return gui::AnyAction(Redo{}); }},
    {Enter::name, [] { return gui::AnyAction(Enter{}); }},
    {CommandEnter::name, [] { return gui::AnyAction(CommandEnter{}); }},
    {Newline::name, [] { return gui::AnyAction(Newline{}); }},
    {ShowCharacterPalette::name, [] { return gui::AnyAction(ShowCharacterPalette{}); }},
    {PickSuggestion::name, [] { return gui::AnyAction(PickSuggestion{}); }},
    {CloseSuggestions::name, [] { return gui::AnyAction(CloseSuggestions{}); }},
};

constexpr Binding command_key_table[] = {
    {"left", "text_field::MoveLeft"},
    {"ctrl-b", "text_field::MoveLeft"},
    {"right", "text_field::MoveRight"},
    {"ctrl-f", "text_field::MoveRight"},
    {"up", "text_field::MoveUp"},
    {"ctrl-p", "text_field::MoveUp"},
    {"down", "text_field::MoveDown"},
    {"ctrl-n", "text_field::MoveDown"},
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
    {"ctrl-h", "text_field::Backspace"},
    {"delete", "text_field::Delete"},
    {"ctrl-d", "text_field::Delete"},
    {"alt-backspace", "text_field::DeleteWordLeft"},
    {"alt-delete", "text_field::DeleteWordRight"},
    {"cmd-backspace", "text_field::DeleteToLineStart"},
    {"cmd-delete", "text_field::DeleteToLineEnd"},
    {"ctrl-k", "text_field::DeleteToLineEnd"},
    {"cmd-c", "text_field::Copy"},
    {"cmd-x", "text_field::Cut"},
    {"cmd-v", "text_field::Paste"},
    {"cmd-z", "text_field::Undo"},
    {"cmd-shift-z", "text_field::Redo"},
    {"enter", "text_field::Enter"},
    {"cmd-enter", "text_field::CommandEnter"},
    {"shift-enter", "text_field::Newline"},
    {"alt-enter", "text_field::Newline"},
    {"ctrl-cmd-space", "text_field::ShowCharacterPalette"},
    {"tab", "text_field::PickSuggestion"},
    {"escape", "text_field::CloseSuggestions"},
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
    {"ctrl-shift-delete", "text_field::DeleteToLineEnd"},
    {"ctrl-c", "text_field::Copy"},
    {"ctrl-x", "text_field::Cut"},
    {"ctrl-v", "text_field::Paste"},
    {"ctrl-z", "text_field::Undo"},
    {"ctrl-shift-z", "text_field::Redo"},
    {"ctrl-y", "text_field::Redo"},
    {"enter", "text_field::Enter"},
    {"ctrl-enter", "text_field::CommandEnter"},
    {"shift-enter", "text_field::Newline"},
    {"alt-enter", "text_field::Newline"},
    {"ctrl-.", "text_field::ShowCharacterPalette"},
    {"tab", "text_field::PickSuggestion"},
    {"escape", "text_field::CloseSuggestions"},
};

}

std::span<Binding const> command_key_bindings() { return command_key_table; }
std::span<Binding const> linux_bindings() { return linux_table; }

void register_actions(gui::ActionRegistry& registry) {
    registry.register_unit<MoveLeft>();
    registry.register_unit<MoveRight>();
    registry.register_unit<MoveUp>();
    registry.register_unit<MoveDown>();
    registry.register_unit<MoveWordLeft>();
    registry.register_unit<MoveWordRight>();
    registry.register_unit<MoveToLineStart>();
    registry.register_unit<MoveToLineEnd>();
    registry.register_unit<MoveToStart>();
    registry.register_unit<MoveToEnd>();
    registry.register_unit<SelectLeft>();
    registry.register_unit<SelectRight>();
    registry.register_unit<SelectUp>();
    registry.register_unit<SelectDown>();
    registry.register_unit<SelectWordLeft>();
    registry.register_unit<SelectWordRight>();
    registry.register_unit<SelectToLineStart>();
    registry.register_unit<SelectToLineEnd>();
    registry.register_unit<SelectToStart>();
    registry.register_unit<SelectToEnd>();
    registry.register_unit<SelectAll>();
    registry.register_unit<Backspace>();
    registry.register_unit<Delete>();
    registry.register_unit<DeleteWordLeft>();
    registry.register_unit<DeleteWordRight>();
    registry.register_unit<DeleteToLineStart>();
    registry.register_unit<DeleteToLineEnd>();
    registry.register_unit<Copy>();
    registry.register_unit<Cut>();
    registry.register_unit<Paste>();
    registry.register_unit<Undo>();
    registry.register_unit<Redo>();
    registry.register_unit<Enter>();
    registry.register_unit<CommandEnter>();
    registry.register_unit<Newline>();
    registry.register_unit<ShowCharacterPalette>();
    registry.register_unit<PickSuggestion>();
    registry.register_unit<CloseSuggestions>();
}

void bind_keys(gui::App& app) {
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
