/*
 * Reads the facts listeners follow out of each window's current objects, compares them with those
 * of an earlier reading, and emits one signal for each difference. Both sides are matched by node
 * name, so an object that appears or vanishes between readings has no counterpart and its states
 * are not compared. The signals share one body layout, built in a single place.
 */
#include "gui/gtk/atspi/events.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi/target.h"
#include "gui/gtk/atspi/text.h"

#include <optional>
#include <utility>

namespace gui::gtk::atspi {

namespace {

// The body is the detail string, two integers, a variant and a dictionary that is left empty here.
// A floating `data` is consumed by the tuple, so callers pass a fresh variant and do not release
// it.
void emit(GDBusConnection* bus, std::string const& node, char const* signal, char const* detail, int one, int two,
          GVariant* data) {
    auto path = object_path(node);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_dbus_connection_emit_signal(bus, nullptr, path.c_str(), "org.a11y.atspi.Event.Object", signal,
                                  g_variant_new("(siiva{sv})", detail, one, two, data, &properties), nullptr);
}

void tell_state(GDBusConnection* bus, std::string const& node, char const* state, bool on) {
    emit(bus, node, "StateChanged", state, on ? 1 : 0, 0, g_variant_new_int32(0));
}

// The list `holder` now highlights option `option`.
void tell_active(GDBusConnection* bus, std::string const& holder, std::string const& option) {
    emit(bus, holder, "ActiveDescendantChanged", "", 0, 0,
         g_variant_new("(so)", g_dbus_connection_get_unique_name(bus), object_path(option).c_str()));
}

// Narrows the change to one stretch by skipping the characters both texts share at the start and
// at the end. From "hello" to "help" the head is 3 and the tail 0: "lo" is deleted at 3, then "p"
// is inserted at 3.
void tell_text(GDBusConnection* bus, std::string const& node, AtspiBridge::Field const& was,
               AtspiBridge::Field const& field) {
    auto old_chars = character_count(was.text);
    auto new_chars = character_count(field.text);
    int head = 0;
    while (head < old_chars && head < new_chars && characters(was.text, head, head + 1) == characters(field.text, head, head + 1))
        ++head;
    int tail = 0;
    // The tail may not reach into the head, or repeated characters would be counted twice. From
    // "aa" to "aaa" the head is 2 and the tail stays 0, giving one "a" inserted at 2.
    while (tail < old_chars - head && tail < new_chars - head &&
           characters(was.text, old_chars - tail - 1, old_chars - tail) ==
               characters(field.text, new_chars - tail - 1, new_chars - tail))
        ++tail;
    if (old_chars - head - tail > 0)
        emit(bus, node, "TextChanged", "delete", head, old_chars - head - tail,
             g_variant_new_string(characters(was.text, head, old_chars - tail).c_str()));
    if (new_chars - head - tail > 0)
        emit(bus, node, "TextChanged", "insert", head, new_chars - head - tail,
             g_variant_new_string(characters(field.text, head, new_chars - tail).c_str()));
}

}

DrawnFacts drawn_facts(AtspiBridge& bridge) {
    DrawnFacts facts;
    auto& windows = bridge.application.windows;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        // Kept in one list for the whole pass because `parent` is an index into it.
        auto const objects = windows[w]->window().accessible_objects();
        for (auto const& o : objects) {
            auto n = bridge.node_name(w, o.key);
            if (o.focused && facts.focused.empty())
                facts.focused = n;
            if (o.info.role == Role::TextField)
                facts.fields[n] = AtspiBridge::Field{o.text, o.caret};
            AtspiBridge::Choice c{o.info.checked, o.info.expanded, o.info.selected,
                                  o.info.number ? std::optional<double>(o.info.number->current) : std::nullopt,
                                  o.info.active};
            if (c.active && o.parent >= 0)
                facts.holders[n] = bridge.node_name(w, objects[static_cast<std::size_t>(o.parent)].key);
            facts.choices[n] = std::move(c);
        }
    }
    return facts;
}

void tell_choices(GDBusConnection* bus, std::map<std::string, AtspiBridge::Choice> const& before, DrawnFacts const& now) {
    for (auto const& [n, c] : now.choices) {
        auto holder = now.holders.find(n);
        auto was = before.find(n);
        if (was == before.end()) {
            // A list that opens with a row highlighted tells of it at once.
            if (c.active && holder != now.holders.end())
                tell_active(bus, holder->second, n);
            continue;
        }
        auto const& then = was->second;
        auto state = [&](char const* name, bool old_on, bool on) {
            if (old_on != on)
                tell_state(bus, n, name, on);
        };
        // An unset state counts as off, so going from unset to false tells nothing.
        state("checked", then.checked.value_or(false), c.checked.value_or(false));
        state("expanded", then.expanded.value_or(false), c.expanded.value_or(false));
        state("selected", then.selected, c.selected);
        if (c.number && then.number != c.number)
            emit(bus, n, "PropertyChange", "accessible-value", 0, 0, g_variant_new_double(*c.number));
        // Only the newly highlighted option is told of; the one that lost the highlight gets no
        // event of its own.
        if (c.active && !then.active && holder != now.holders.end())
            tell_active(bus, holder->second, n);
    }
}

void tell_texts(GDBusConnection* bus, std::map<std::string, AtspiBridge::Field> const& before,
                std::map<std::string, AtspiBridge::Field> const& now) {
    for (auto const& [n, field] : now) {
        auto was = before.find(n);
        if (was == before.end())
            continue;
        if (was->second.text != field.text)
            tell_text(bus, n, was->second, field);
        // A changed text repeats the caret even at the same offset. A field without a caret is
        // passed over.
        if (field.caret && (was->second.caret != field.caret || was->second.text != field.text))
            emit(bus, n, "TextCaretMoved", "", static_cast<int>(*field.caret), 0, g_variant_new_int32(0));
    }
}

void tell_focus(GDBusConnection* bus, std::string const& from, std::string const& to) {
    if (from == to)
        return;
    // The loss is told before the gain, so a listener never hears of two focused objects at once.
    if (!from.empty())
        tell_state(bus, from, "focused", false);
    if (!to.empty())
        tell_state(bus, to, "focused", true);
}

}
