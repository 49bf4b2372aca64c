/*
 * Answers fixed facts about the toolkit, together with the bridge's `app_id`, which starts at 0; a
 * name it does not know gives null, which the bridge reports as an error.
 */
#include "gui/gtk/atspi/application.h"

#include "gui/gtk/atspi.h"
#include "gui/gtk/atspi/asked.h"

namespace gui::gtk::atspi {

GVariant* application_property(Asked const& p) {
    if (p.name == "ToolkitName")
        return g_variant_new_string("tallowin");
    if (p.name == "Version")
        return g_variant_new_string("1");
    if (p.name == "AtspiVersion")
        return g_variant_new_string("2.1");
    if (p.name == "Id")
        return g_variant_new_int32(p.bridge.app_id);
    return nullptr;
}

GVariant* application_answer(Asked const& a) {
    if (a.name == "GetLocale" || a.name == "GetApplicationBusAddress")
        return g_variant_new("(s)", "");
    return nullptr;
}

}
