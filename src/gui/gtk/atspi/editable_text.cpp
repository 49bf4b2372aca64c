/*
 * Turns an editing call into the field's complete new text, has the window set it under the
 * object's key, and pumps the application before replying. Offsets count characters, not bytes.
 */
#include "gui/gtk/atspi/editable_text.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/asked.h"
#include "gui/gtk/atspi/text.h"

#include <algorithm>
#include <optional>
#include <string>

namespace gui::gtk::atspi {

namespace {

// The field's whole new text after an edit; nothing for a method that changes no text.
std::optional<std::string> edited_text(std::string const& method, GVariant* args, std::string const& text) {
    if (method == "SetTextContents") {
        char const* contents = nullptr;
        g_variant_get(args, "(&s)", &contents);
        return contents;
    }
    if (method == "InsertText") {
        int at = 0, length = 0;
        char const* inserted = nullptr;
        g_variant_get(args, "(i&si)", &at, &inserted, &length);
        // An offset past either end is moved to that end: 9 in "abc" becomes 3, so the insertion
        // is appended.
        at = std::clamp(at, 0, character_count(text));
        // A negative length inserts the whole string. With "abcd", offset 1, "XYZ" and length 2
        // the result is "aXYbcd".
        return characters(text, 0, at) + characters(inserted, 0, length < 0 ? -1 : length) + characters(text, at, -1);
    }
    if (method == "DeleteText" || method == "CutText") {
        int start = 0, end = 0;
        g_variant_get(args, "(ii)", &start, &end);
        // The end is exclusive: 2 to 4 of "abcdef" leaves "abef".
        return characters(text, 0, start) + characters(text, end, -1);
    }
    return std::nullopt;
}

}

GVariant* editable_text_answer(Asked const& a) {
    if (a.name == "CopyText")
        return g_variant_new("()");
    if (a.name == "PasteText")
        return g_variant_new("(b)", FALSE);
    auto changed = edited_text(a.name, a.args, text_of(*a.o).value_or(""));
    if (!changed)
        return nullptr;
    if (!g_utf8_validate(changed->c_str(), -1, nullptr))
        return g_variant_new("(b)", FALSE);
    bool ok = a.t.host->window().set_accessible_text(a.o->key, *changed);
    a.bridge.application.pump();
    return g_variant_new("(b)", ok);
}

}
