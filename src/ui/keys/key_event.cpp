/*
 * Turns a keystroke of the framework into the JSON event an app receives, working out "key" and
 * "code" separately. Both go through the named keys and the function keys first; after that "key"
 * prefers the typed text, while "code" looks only at the keystroke's own key. Shift with the key
 * "1" that types "!" thus gives key "!" and code "Digit1".
 */
#include "ui/keys/key_event.h"

#include <array>
#include <utility>

namespace zorv_ui::keys {

namespace json = zorv_core::json;

namespace {

// "enter" and "right" are tested by key_event itself before the table is asked.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> named_keys{{
    {"up", "ArrowUp"},
    {"down", "ArrowDown"},
    {"left", "ArrowLeft"},
    {"home", "Home"},
    {"end", "End"},
    {"pageup", "PageUp"},
    {"pagedown", "PageDown"},
    {"insert", "Insert"},
    {"delete", "Delete"},
    {"backspace", "Backspace"},
    {"tab", "Tab"},
    {"escape", "Escape"},
}};

// Both characters of a US key lead to the same code, so the result is the same whether the
// keystroke carries the plain or the shifted one.
constexpr std::array<std::pair<char, std::string_view>, 32> punctuation_codes{{
    {'!', "Digit1"}, {'@', "Digit2"}, {'#', "Digit3"}, {'$', "Digit4"}, {'%', "Digit5"}, {'^', "Digit6"},
    {'&', "Digit7"}, {'*', "Digit8"}, {'(', "Digit9"}, {')', "Digit0"}, {'-', "Minus"}, {'_', "Minus"},
    {'=', "Equal"}, {'+', "Equal"}, {'[', "BracketLeft"}, {'{', "BracketLeft"}, {']', "BracketRight"},
    {'}', "BracketRight"}, {'\\', "Backslash"}, {'|', "Backslash"}, {';', "Semicolon"}, {':', "Semicolon"},
    {'\'', "Quote"}, {'"', "Quote"}, {',', "Comma"}, {'<', "Comma"}, {'.', "Period"}, {'>', "Period"},
    {'/', "Slash"}, {'?', "Slash"}, {'`', "Backquote"}, {'~', "Backquote"},
}};

// Plain range tests do not depend on the locale and, unlike std::isalpha, are defined for negative
// char values, such as bytes of UTF-8 text where char is signed.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Control characters: below 32, and 127 to 159 (DEL and the C1 block, two bytes in UTF-8).
bool has_control_character(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte == 127)
            return true;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F. The no-break space, C2 A0, lies just
        // past the range and passes.
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// The name of "space", "enter", "right" or another named key.
std::optional<std::string_view> any_named(std::string_view key) {
    if (key == "enter")
        return "Enter";
    if (key == "right")
        return "ArrowRight";
    return named_key(key);
}

// The order of the tests matters: names win over typed text, so a Tab press reports "Tab" and not
// the tab character it may type.
std::string key_of(gui::Keystroke const& k, std::optional<std::string> const& typed) {
    if (k.key == "space")
        return " ";
    if (auto name = any_named(k.key))
        return std::string(*name);
    if (auto f = function_key(k.key))
        return *f;
    // With Ctrl held the typed text can be a control character, such as byte 1 for Ctrl+A; it is
    // skipped and the key's own name, "a", is reported.
    if (typed && !typed->empty() && !has_control_character(*typed))
        return *typed;
    // Without usable typed text only ASCII letters can be shifted, since other characters depend
    // on the keyboard layout.
    if (k.key.size() == 1 && is_ascii_letter(k.key[0]) && k.modifiers.shift)
        return std::string(1, upper(k.key[0]));
    return k.key;
}

std::string code_of(std::string const& key) {
    if (key == "space")
        return "Space";
    if (auto name = any_named(key))
        return std::string(*name);
    if (auto f = function_key(key))
        return *f;
    // Sizes are in bytes, so a non-ASCII character such as "å" (two bytes) leaves here unchanged,
    // as does a longer name that nothing above knows.
    if (key.size() != 1)
        return key;
    char c = key[0];
    if (is_ascii_letter(c))
        return std::string("Key") + upper(c);
    if (is_ascii_digit(c))
        return std::string("Digit") + c;
    for (auto const& [character, code] : punctuation_codes)
        if (character == c)
            return std::string(code);
    return key;
}

}

std::optional<std::string_view> named_key(std::string_view key) {
    for (auto const& [text, name] : named_keys)
        if (text == key)
            return name;
    return std::nullopt;
}

std::optional<std::string> function_key(std::string_view key) {
    if (key.size() < 2 || key[0] != 'f')
        return std::nullopt;
    auto digits = key.substr(1);
    // One plus sign is accepted before the digits: "f+5" gives "F5", while "f+" has no digits left
    // and gives none.
    if (digits[0] == '+')
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        if (!is_ascii_digit(c))
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Leaving inside the loop also keeps a long run of digits from wrapping around into a
        // small, valid-looking number.
        if (value > 255)  // read as an unsigned 8-bit number
            return std::nullopt;
    }
    if (value < 1 || value > 24)
        return std::nullopt;
    // Printed from the number, not copied from the text, so "f05" also gives "F5".
    return "F" + std::to_string(value);
}

json::Value key_event(gui::Keystroke const& keystroke, std::optional<std::string> const& typed, bool repeat) {
    auto const& m = keystroke.modifiers;
    return json::Object{}
        .add("key", key_of(keystroke, typed))
        .add("code", code_of(keystroke.key))
        .add("keys", json::Object{}.add("shift", m.shift).add("alt", m.alt).add("command", m.control).add("control", false))
        .add("repeat", repeat);
}

}
