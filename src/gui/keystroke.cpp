/*
 * Converts between the dash form of a keystroke, its struct and its display text. Parsing strips
 * modifiers from the front until only the key is left, and typed_form derives the second keystroke
 * that a shifted sign answers to.
 */
#include "gui/keystroke.h"

#include "core/ascii.h"

namespace gui {

zorv_core::Result<Keystroke> parse_keystroke(std::string_view text) {
    Keystroke k;
    std::string_view rest = text;
    for (;;) {
        auto dash = rest.find('-');
        // A dash as the last character is the key itself ("cmd--").
        if (dash == std::string_view::npos || dash + 1 == rest.size() || dash == 0)
            break;
        // Modifier names match in lower case only, in any order, and a repeated one has no further
        // effect.
        auto m = rest.substr(0, dash);
        if (m == "ctrl" || m == "control" || m == "cmd")
            k.modifiers.control = true;
        else if (m == "alt")
            k.modifiers.alt = true;
        else if (m == "shift")
            k.modifiers.shift = true;
        else if (m == "fn")
            k.modifiers.function = true;
        else
            return zorv_core::make_unexpected(
                zorv_core::Error::failed("unknown modifier \"" + std::string(m) + "\" in \"" + std::string(text) + "\""));
        rest = rest.substr(dash + 1);
    }
    // Only empty input ends here, since the loop never strips a final dash: "cmd--" loses "cmd-"
    // and keeps "-".
    if (rest.empty())
        return zorv_core::make_unexpected(zorv_core::Error::failed("no key in \"" + std::string(text) + "\""));
    k.key = zorv_core::ascii::lowered(rest);
    return k;
}

std::string display_keystroke(Keystroke const& k) {
    std::string out;
    if (k.modifiers.control) out += "Ctrl+";
    if (k.modifiers.alt) out += "Alt+";
    if (k.modifiers.shift) out += "Shift+";
    if (k.modifiers.function) out += "Fn+";
    std::string key = k.key;
    if (!key.empty())
        key[0] = zorv_core::ascii::upper(key[0]);
    // The first letter is already upper case by now, hence "Pageup" and not "pageup".
    if (key == "Pageup") key = "PageUp";
    if (key == "Pagedown") key = "PageDown";
    return out + key;
}

std::optional<Keystroke> typed_form(Keystroke const& pressed, std::optional<std::string> const& typed) {
    if (!pressed.modifiers.shift || !typed || typed->size() != 1 || *typed == pressed.key)
        return std::nullopt;
    // Letters and digits are named by their key already; the sign is what Shift made.
    auto const c = (*typed)[0];
    // Letters drop out because their two cases differ. For "shift-ctrl-=" typing "+", both cases
    // are "+", so it passes and gives "ctrl-+".
    bool const sign = c > ' ' && c < 0x7f && !(c >= '0' && c <= '9') && zorv_core::ascii::lower(c) == zorv_core::ascii::upper(c);
    if (!sign)
        return std::nullopt;
    Keystroke k = pressed;
    k.modifiers.shift = false;
    k.key = *typed;
    return k;
}

}
