/*
 * Parses shortcut texts into a key and modifier flags, labels them for people, and tells which
 * ones the program keeps. Parsing splits the text at each +, then takes every part as a modifier
 * or as the one key, which is stored under its canonical name so that different spellings compare
 * equal. The table of kept shortcuts is written in the same syntax and goes through the same
 * parser, and is matched by the keys pressed as well as by the shortcut as written.
 */
#include "core/keys.h"

#include "core/ascii.h"
#include "core/white_space.h"
#include "core/quoted.h"
#include "core/utf8.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zorv_core::keys {

namespace {

// One accepted spelling: the lower-case word, the canonical name that ends up in Shortcut::key,
// and the label. Aliases such as pgup and pageup share both key and label, so key_label can stop
// at the first row that matches.
struct NamedKey {
    std::string_view written;
    std::string_view key;
    std::string_view label;  // as this system's menus write it
};

constexpr std::array<NamedKey, 21> named_keys{{
    {"up", "up", "Up"},
    {"down", "down", "Down"},
    {"left", "left", "Left"},
    {"right", "right", "Right"},
    {"home", "home", "Home"},
    {"end", "end", "End"},
    {"pageup", "pageup", "Page Up"},
    {"pgup", "pageup", "Page Up"},
    {"pagedown", "pagedown", "Page Down"},
    {"pgdown", "pagedown", "Page Down"},
    {"enter", "enter", "Enter"},
    {"return", "enter", "Enter"},
    {"escape", "escape", "Esc"},
    {"esc", "escape", "Esc"},
    {"space", "space", "Space"},
    {"tab", "tab", "Tab"},
    {"backspace", "backspace", "Backspace"},
    {"delete", "delete", "Delete"},
    {"insert", "insert", "Ins"},
    {"plus", "+", "+"},
    {"minus", "-", "-"},
}};

// Characters that are keys as they stand. The + is absent because parts_of splits on it, so it
// can't arrive as a part; it is written "plus".
constexpr std::string_view punctuation = "',-./;=[\\]`";

struct Kept {
    std::string_view shortcut;
    std::string_view does;
};

// Each text must be one that Shortcut::parse accepts, which is why the + key appears as
// "cmd+plus". The array length must equal the number of rows: a larger one would leave empty rows,
// which parse refuses.
constexpr std::array<Kept, 36> kept_shortcuts{{
    {"cmd+q", "quits tallowin"},
    {"cmd+h", "hides tallowin"},
    {"alt+cmd+h", "hides this computer's other apps"},
    {"cmd+,", "opens Settings"},
    {"cmd+k", "opens the ask bar"},
    {"shift+cmd+n", "makes a new space"},
    {"cmd+m", "minimizes the window"},
    {"cmd+z", "undoes the last change"},
    {"shift+cmd+z", "redoes what was undone"},
    {"cmd+x", "cuts"},
    {"cmd+c", "copies"},
    {"cmd+v", "pastes"},
    {"cmd+a", "selects all"},
    {"shift+cmd+h", "opens the space home"},
    {"shift+cmd+c", "opens Chat"},
    {"ctrl+cmd+s", "shows or hides the sidebar"},
    {"cmd+\\", "shows or hides the sidebar"},
    {"cmd+=", "zooms in on the canvas or Zoom in the open app"},
    {"cmd+plus", "zooms in on the canvas or Zoom in the open app"},
    {"cmd+-", "zooms out of the canvas or Zoom in the open app"},
    {"cmd+0", "brings the canvas or Zoom in the open app back to its actual size"},
    {"cmd+[", "goes back a page in the open app"},
    {"cmd+]", "goes forward a page in the open app"},
    {"tab", "moves focus to the app's next control"},
    {"shift+tab", "moves focus to the app's previous control"},
    {"ctrl+tab", "moves focus to the app's next control"},
    {"ctrl+shift+tab", "moves focus to the app's previous control"},
    {"cmd+1", "opens a space by its place in the list of spaces"},
    {"cmd+2", "opens a space by its place in the list of spaces"},
    {"cmd+3", "opens a space by its place in the list of spaces"},
    {"cmd+4", "opens a space by its place in the list of spaces"},
    {"cmd+5", "opens a space by its place in the list of spaces"},
    {"cmd+6", "opens a space by its place in the list of spaces"},
    {"cmd+7", "opens a space by its place in the list of spaces"},
    {"cmd+8", "opens a space by its place in the list of spaces"},
    {"cmd+9", "opens a space by its place in the list of spaces"},
}};

constexpr std::string_view hint =
    "write one key after cmd, shift, alt or ctrl, joined with +, as in \"cmd+shift+k\", \"alt+up\", \"space\" "
    "or \"f5\"; keys are letters, digits, f1 to f20, enter, escape, space, tab, backspace, delete, up, down, "
    "left, right, home, end, pageup, pagedown, plus, minus and the punctuation - = [ ] \\ ; ' , . / `";

// Expects a part that starts with f and judges the rest: f5 and f20 pass, while f0, f05, f21 and
// f100 do not.
bool is_function_key(std::string_view part) {
    auto const number = part.substr(1);
    if (number.empty() || number.size() > 2 || number.front() == '0')
        return false;
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // At most two digits are left here, so stoi can neither throw nor overflow.
    auto const value = std::stoi(std::string(number));
    return value >= 1 && value <= 20;
}

// The canonical key of a lower-cased part, or nothing when it is not a key.
std::optional<std::string> key_of(std::string const& part) {
    // Single characters are settled first, so a lone "f" is the letter and never reaches the
    // function key test.
    if (part.size() == 1) {
        char const c = part.front();
        bool const letter_or_digit = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letter_or_digit || punctuation.find(c) != std::string_view::npos)
            return part;
        return std::nullopt;
    }
    // The part must not be empty, which parse ensures. Every longer word starting with f is
    // decided here, so a row in named_keys starting with f would never be found.
    if (part.front() == 'f')
        return is_function_key(part) ? std::optional<std::string>(part) : std::nullopt;
    for (auto const& named : named_keys) {
        if (named.written == part)
            return std::string(named.key);
    }
    return std::nullopt;
}

// The modifier flag a word sets, or null when the word is no modifier.
bool* modifier_of(Shortcut& shortcut, std::string_view word) {
    // Spellings of one modifier share a flag, so parse sees "cmd+command+k" as a repeat. cmd and
    // ctrl have separate flags, so "cmd+ctrl+k" is accepted.
    if (word == "cmd" || word == "command")
        return &shortcut.cmd;
    if (word == "shift")
        return &shortcut.shift;
    if (word == "alt" || word == "opt" || word == "option")
        return &shortcut.alt;
    if (word == "ctrl" || word == "control")
        return &shortcut.ctrl;
    return nullptr;
}

// Empty parts are kept: "cmd++k" gives "cmd", "" and "k", which lets parse refuse the stray +.
// There is at least one part, and the parts are views into `text`.
std::vector<std::string_view> parts_of(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto const plus = text.find('+', start);
        parts.push_back(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
        if (plus == std::string_view::npos)
            return parts;
        start = plus + 1;
    }
}

// "pageup" becomes "Page Up"; a key outside the table is upper-cased, so "f5" becomes "F5" and "["
// stays as it is.
std::string key_label(std::string_view key) {
    for (auto const& named : named_keys) {
        if (named.key == key)
            return std::string(named.label);
    }
    std::string out(key);
    for (auto& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}

Result<Shortcut, std::string> Shortcut::parse(std::string_view text) {
    // Quoted before trimming, so that messages show the text as it was given.
    auto const quoted_text = quoted(text);
    auto const whole = white_space::trimmed(text);
    if (whole.empty())
        return make_unexpected(quoted_text + " names no key: " + std::string(hint) + ".");
    Shortcut shortcut;
    bool has_key = false;
    for (auto raw : parts_of(whole)) {
        // Trimming each part as well makes "cmd + k" the same as "cmd+k".
        auto const part = ascii::lowered(white_space::trimmed(raw));
        if (part.empty())
            return make_unexpected(quoted_text + " has +, which is not a key: " + std::string(hint) + ".");
        if (auto* flag = modifier_of(shortcut, part)) {
            if (*flag)
                return make_unexpected(quoted_text + " names " + part + " twice: " + std::string(hint) + ".");
            *flag = true;
            continue;
        }
        auto key = key_of(part);
        if (!key)
            return make_unexpected(quoted_text + " has " + part + ", which is not a key: " + std::string(hint) + ".");
        // Tested before the key is stored, while shortcut.key still holds the first one for the
        // message. Modifiers may come before or after the key.
        if (has_key) {
            return make_unexpected(quoted_text + " names two keys, " + shortcut.key + " and " + part +
                                   ": a shortcut is one key, " + std::string(hint) + ".");
        }
        shortcut.key = std::move(*key);
        has_key = true;
    }
    // Reached with modifiers alone, as in "cmd+shift".
    if (!has_key)
        return make_unexpected(quoted_text + " names no key: " + std::string(hint) + ".");
    return shortcut;
}

bool Shortcut::same_press(Shortcut const& other) const { return pressed() == other.pressed(); }

// The order of modifiers is fixed, whatever the text had: "shift+alt+cmd+k" gives
// "Ctrl+Alt+Shift+K". A single "Ctrl+" stands for cmd, ctrl or both.
std::string Shortcut::symbols() const {
    std::string out;
    if (cmd || ctrl)
        out += "Ctrl+";
    if (alt)
        out += "Alt+";
    if (shift)
        out += "Shift+";
    return out + key_label(key);
}

std::optional<std::string_view> Shortcut::taken_by_zorv() const {
    auto const press = pressed();
    for (auto const& kept : kept_shortcuts) {
        auto shortcut = Shortcut::parse(kept.shortcut);
        if (!shortcut)
            continue;
        // A row naming both cmd and ctrl is a chord of two keys where this computer has
        // one: no press here is that row, and it is kept only as written.
        bool const pressable = !(shortcut->cmd && shortcut->ctrl);
        // "ctrl+k" matches the "cmd+k" row by its press. Without the pressable test, the
        // "ctrl+cmd+s" row would collapse to "cmd+s" and claim that shortcut too.
        if (*shortcut == *this || (pressable && shortcut->pressed() == press))
            return kept.does;
    }
    return std::nullopt;
}

std::string zorv_shortcut_symbols() {
    std::vector<std::string> seen;
    std::string out;
    for (auto const& kept : kept_shortcuts) {
        // The result is taken without a check, so this relies on every row of the table parsing.
        auto const symbols = Shortcut::parse(kept.shortcut).value().symbols();
        // Rows are compared by label, so "cmd+x" and "ctrl+x" would be listed once.
        if (std::find(seen.begin(), seen.end(), symbols) != seen.end())
            continue;
        if (!out.empty())
            out += ", ";
        out += symbols;
        seen.push_back(symbols);
    }
    return out;
}

}
