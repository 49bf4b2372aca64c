/*
 * Describes the single "click" action and carries out DoAction by queueing the click on the main
 * loop, so the reply does not wait for it.
 */
#include "gui/gtk/atspi/action.h"

#include "gui/gtk/application.h"
#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/asked.h"

#include <cstddef>
#include <string>
#include <tuple>

namespace gui::gtk::atspi {

GVariant* click_action_facts(std::string const& method) {
    if (method == "GetActions")
        return g_variant_new_parsed("([('click', '', '')],)");
    if (method == "GetName" || method == "GetLocalizedName")
        return g_variant_new("(s)", "click");
    if (method == "GetDescription" || method == "GetKeyBinding")
        return g_variant_new("(s)", "");
    return nullptr;
}

GVariant* action_answer(Asked const& a) {
    if (auto* facts = click_action_facts(a.name))
        return facts;
    if (a.name != "DoAction")
        return nullptr;
    int i = 0;
    g_variant_get(a.args, "(i)", &i);
    using Click = std::tuple<Application*, std::size_t, std::string>;
    // The idle source runs on the default main context. It carries the window's index and a copy
    // of the key, because the target's objects last only for this call, and it checks the index
    // again since windows may have closed meanwhile. The destroy callback frees the tuple even if
    // the source is removed unrun.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer data) -> gboolean {
            auto& [application, window, key] = *static_cast<Click*>(data);
            if (window < application->windows.size())
                application->windows[window]->window().click_accessible(key);
            application->pump();
            return G_SOURCE_REMOVE;
        },
        new Click(&a.bridge.application, a.t.window, a.o->key), +[](gpointer data) { delete static_cast<Click*>(data); });
    return g_variant_new("(b)", i == 0 && a.o->clickable && !a.o->info.disabled);
}

}
