/*
 * Keeps bindings in one list in the order they were added. Lookups scan it from the back, so a
 * later binding comes ahead of an earlier one, which stays in the list.
 */
#include "gui/keymap.h"

namespace gui {

zorv_core::Result<void> Keymap::bind(std::string_view keystroke, AnyAction action, std::optional<std::string> context,
                                     bool reserved) {
    // A keystroke that fails to parse returns its error here, before the list or the version
    // changes.
    auto k = ZORV_TRY(parse_keystroke(keystroke));
    add({std::move(k), std::move(action), std::move(context), reserved});
    return {};
}

void Keymap::bind_all(std::vector<KeyBinding> batch) {
    m_bindings.insert(m_bindings.end(), batch.begin(), batch.end());
    ++m_version;
}

std::vector<AnyAction> Keymap::matches(Keystroke const& keystroke, std::vector<std::string> const& contexts,
                                       bool reserved_only) const {
    std::vector<AnyAction> out;
    auto take = [&](std::optional<std::string> const& context) {
        // An empty context equals only an empty context, so context-free bindings are not picked
        // up by the named passes.
        for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
            if (it->context == context && it->keystroke == keystroke && (!reserved_only || it->reserved))
                out.push_back(it->action);
    };
    for (auto const& c : contexts)
        take(c);
    take(std::nullopt);
    return out;
}

std::vector<AnyAction> Keymap::bound_in(Keystroke const& keystroke, std::optional<std::string> const& context) const {
    std::vector<AnyAction> out;
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
        if (it->context == context && it->keystroke == keystroke)
            out.push_back(it->action);
    return out;
}

std::optional<Keystroke> Keymap::keystroke_for(AnyAction const& action, std::optional<std::string> const& context) const {
    // No context accepts a binding from any context here, whereas bound_in takes it to mean
    // context-free ones only.
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
        if (it->action == action && (!context || it->context == context))
            return it->keystroke;
    return std::nullopt;
}

}
