/*
 * Keeps the key bindings of the text field and the editor in one list of rows and derives every
 * table from it. Each row carries bits that say which of four tables it belongs to, one for each
 * pairing of surface and keyboard. bindings_of filters the rows into constant arrays of chord and
 * action name, which the two query functions give out as spans. bind_keys filters the same rows at
 * run time and puts real actions into the application's keymap. A change to a row therefore
 * reaches both the listed and the bound keys.
 */
#include "ui/editing/keys.h"

#include "ui/editing/actions.h"

#include "gui/action.h"
#include "gui/app.h"
#include "gui/keymap.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>
#include <vector>

namespace zorv_ui::editing {
namespace {

// The binding tables a row goes into, as bits.
enum : unsigned {
    // One bit for each table, so that a row can name several at once. The combined names are
    // unions: on_linux is 2 | 8 = 10, and everywhere is 3 | 12 = 15, all four bits.
    field_command_key = 1,
    field_linux = 2,
    editor_command_key = 4,
    editor_linux = 8,
    field_only = field_command_key | field_linux,
    editor_only = editor_command_key | editor_linux,
    command_key = field_command_key | editor_command_key,
    on_linux = field_linux | editor_linux,
    everywhere = field_only | editor_only,
};

// An action a row names: its registered name and how to make one.
struct Action {
    std::string_view name;
    // A plain function pointer keeps the rows constexpr; the action itself is made only when
    // bind_keys calls it.
    gui::AnyAction (*make)();
};

template<class A>
gui::AnyAction make_action() {
    // The empty action is wrapped in an AnyAction by the conversion on return.
    return A{};
}

// Pairs a type's registered name with its maker, so a row names the type once and the two cannot
// drift apart.
template<class A>
constexpr Action action{A::name, &make_action<A>};

// A chord may stand in several rows as long as their tables differ: ctrl-b is MoveLeft for the
// field with a command key and ToggleStrong for the editor on Linux. No two rows of the same table
// share a chord, and a new row should keep to that. A row left with tables at 0 would go into no
// table.
struct Row {
    std::string_view keystroke;
    unsigned tables = 0;
    Action action;
};

// Every binding of both surfaces on both keyboards. The rows of one action stand together;
// a table takes its rows in this order, which is the order the keymap gets them in.
constexpr Row rows[] = {
    {"left",                 everywhere,         action<MoveLeft>},
    {"ctrl-b",               field_command_key,  action<MoveLeft>},
    {"right",                everywhere,         action<MoveRight>},
    {"ctrl-f",               field_command_key,  action<MoveRight>},
    {"up",                   everywhere,         action<MoveUp>},
    {"ctrl-p",               field_command_key,  action<MoveUp>},
    {"down",                 everywhere,         action<MoveDown>},
    {"ctrl-n",               field_command_key,  action<MoveDown>},
    {"ctrl-left",            on_linux,           action<MoveWordLeft>},
    {"alt-left",             everywhere,         action<MoveWordLeft>},
    {"ctrl-right",           on_linux,           action<MoveWordRight>},
    {"alt-right",            everywhere,         action<MoveWordRight>},
    {"cmd-left",             command_key,        action<MoveToLineStart>},
    {"home",                 everywhere,         action<MoveToLineStart>},
    {"ctrl-a",               command_key,        action<MoveToLineStart>},
    {"cmd-right",            command_key,        action<MoveToLineEnd>},
    {"end",                  everywhere,         action<MoveToLineEnd>},
    {"ctrl-e",               command_key,        action<MoveToLineEnd>},
    {"ctrl-home",            on_linux,           action<MoveToStart>},
    {"cmd-up",               command_key,        action<MoveToStart>},
    {"ctrl-end",             on_linux,           action<MoveToEnd>},
    {"cmd-down",             command_key,        action<MoveToEnd>},
    {"shift-left",           everywhere,         action<SelectLeft>},
    {"shift-right",          everywhere,         action<SelectRight>},
    {"shift-up",             everywhere,         action<SelectUp>},
    {"shift-down",           everywhere,         action<SelectDown>},
    {"ctrl-shift-left",      on_linux,           action<SelectWordLeft>},
    {"alt-shift-left",       everywhere,         action<SelectWordLeft>},
    {"ctrl-shift-right",     on_linux,           action<SelectWordRight>},
    {"alt-shift-right",      everywhere,         action<SelectWordRight>},
    {"cmd-shift-left",       command_key,        action<SelectToLineStart>},
    {"shift-home",           everywhere,         action<SelectToLineStart>},
    {"cmd-shift-right",      command_key,        action<SelectToLineEnd>},
    {"shift-end",            everywhere,         action<SelectToLineEnd>},
    {"ctrl-shift-home",      on_linux,           action<SelectToStart>},
    {"cmd-shift-up",         command_key,        action<SelectToStart>},
    {"ctrl-shift-end",       on_linux,           action<SelectToEnd>},
    {"cmd-shift-down",       command_key,        action<SelectToEnd>},
    {"ctrl-a",               on_linux,           action<SelectAll>},
    {"cmd-a",                command_key,        action<SelectAll>},
    {"backspace",            everywhere,         action<Backspace>},
    {"shift-backspace",      everywhere,         action<Backspace>},
    {"ctrl-h",               field_command_key,  action<Backspace>},
    {"delete",               everywhere,         action<Delete>},
    {"ctrl-d",               field_command_key,  action<Delete>},
    {"ctrl-backspace",       on_linux,           action<DeleteWordLeft>},
    {"alt-backspace",        everywhere,         action<DeleteWordLeft>},
    {"ctrl-delete",          on_linux,           action<DeleteWordRight>},
    {"alt-delete",           everywhere,         action<DeleteWordRight>},
    {"ctrl-shift-backspace", on_linux,           action<DeleteToLineStart>},
    {"cmd-backspace",        command_key,        action<DeleteToLineStart>},
    {"ctrl-shift-delete",    field_linux,        action<DeleteToLineEnd>},
    {"cmd-delete",           field_command_key,  action<DeleteToLineEnd>},
    {"ctrl-k",               field_command_key,  action<DeleteToLineEnd>},
    {"ctrl-c",               on_linux,           action<Copy>},
    {"cmd-c",                command_key,        action<Copy>},
    {"ctrl-x",               on_linux,           action<Cut>},
    {"cmd-x",                command_key,        action<Cut>},
    {"ctrl-v",               on_linux,           action<Paste>},
    {"cmd-v",                command_key,        action<Paste>},
    {"ctrl-z",               on_linux,           action<Undo>},
    {"cmd-z",                command_key,        action<Undo>},
    {"ctrl-shift-z",         on_linux,           action<Redo>},
    {"ctrl-y",               on_linux,           action<Redo>},
    {"cmd-shift-z",          command_key,        action<Redo>},
    {"enter",                everywhere,         action<Enter>},
    {"ctrl-enter",           field_linux,        action<CommandEnter>},
    {"cmd-enter",            field_command_key,  action<CommandEnter>},
    {"shift-enter",          everywhere,         action<Newline>},
    {"alt-enter",            field_only,         action<Newline>},
    {"tab",                  editor_only,        action<Indent>},
    {"shift-tab",            editor_only,        action<Outdent>},
    {"ctrl-b",               editor_linux,       action<ToggleStrong>},
    {"cmd-b",                editor_command_key, action<ToggleStrong>},
    {"ctrl-i",               editor_linux,       action<ToggleEmphasis>},
    {"cmd-i",                editor_command_key, action<ToggleEmphasis>},
    {"ctrl-shift-x",         editor_linux,       action<ToggleStrike>},
    {"cmd-shift-x",          editor_command_key, action<ToggleStrike>},
    {"ctrl-e",               editor_linux,       action<ToggleCode>},
    {"cmd-e",                editor_command_key, action<ToggleCode>},
    {"ctrl-.",               on_linux,           action<ShowCharacterPalette>},
    {"ctrl-cmd-space",       command_key,        action<ShowCharacterPalette>},
    {"tab",                  field_only,         action<PickSuggestion>},
    {"escape",               field_only,         action<CloseSuggestions>},
    {"escape",               editor_only,        action<Dismiss>},
    {"ctrl-f",               editor_linux,       action<FindText>},
    {"cmd-f",                editor_command_key, action<FindText>},
    {"ctrl-g",               editor_linux,       action<FindNext>},
    {"cmd-g",                editor_command_key, action<FindNext>},
    {"ctrl-shift-g",         editor_linux,       action<FindPrevious>},
    {"cmd-shift-g",          editor_command_key, action<FindPrevious>},
};

// One table's bindings, taken from the rows when the program is compiled.
template<unsigned table>
constexpr auto bindings_of() {
    // The array's size has to be known at compile time, so the rows are gone through twice: once
    // to count and once to fill. Both passes must use the same test, or the array would end up
    // with empty entries or too little room.
    constexpr auto size =
        std::count_if(std::begin(rows), std::end(rows), [](Row const& r) { return (r.tables & table) != 0; });
    std::array<Binding, size> out{};
    std::size_t i = 0;
    // Filling in row order keeps each table in the order in which the rows are written.
    for (auto const& r : rows)
        if (r.tables & table)
            out[i++] = {r.keystroke, r.action.name};
    return out;
}

// Constants with static storage, so spans over them stay valid for as long as the program runs.
constexpr auto field_command_key_table = bindings_of<field_command_key>();
constexpr auto field_linux_table = bindings_of<field_linux>();
constexpr auto editor_command_key_table = bindings_of<editor_command_key>();
constexpr auto editor_linux_table = bindings_of<editor_linux>();

}

// Lists chords and action names without binding anything. The span points into a constant table,
// so the caller owns nothing and may keep it. Any surface other than Field gets the editor's
// table.
std::span<Binding const> command_key_bindings(Surface surface) {
    if (surface == Surface::Field)
        return field_command_key_table;
    return editor_command_key_table;
}

// The same for the Linux tables, whose rows bind_keys puts into the keymap.
std::span<Binding const> linux_bindings(Surface surface) {
    if (surface == Surface::Field)
        return field_linux_table;
    return editor_linux_table;
}

// Binds the Linux rows of one surface under the given key context. It selects by the same bits as
// linux_bindings and in the same order, so that list matches what is bound here. The command-key
// rows are not bound by this function, whatever the platform.
void bind_keys(gui::App& app, Surface surface, std::string_view context) {
    unsigned const table = surface == Surface::Field ? field_linux : editor_linux;
    // Gathered first, so the keymap gets the whole surface in one call.
    std::vector<gui::KeyBinding> batch;
    for (auto const& r : rows) {
        if ((r.tables & table) == 0)
            continue;
        // Chords are parsed here, at run time, so a misspelt one in the rows still compiles. Every
        // chord must parse, since the result is dereferenced below.
        auto keystroke = gui::parse_keystroke(r.keystroke);
        assert(keystroke && "the key table names keys that parse");
        // Each binding gets an action of its own and its own copy of the context, as the caller's
        // view need not outlive this call.
        batch.push_back({.keystroke = *keystroke, .action = r.action.make(), .context = std::string(context)});
    }
    // The batch is moved in and not used again; its order is still that of the rows.
    app.keymap().bind_all(std::move(batch));
}

}
