// start: the one-time start of the UI layer, in the application's launch step, after the
// application's own actions, bindings and menu bar and before the main window.
//
// In this order: the fonts (a failure ends the start at once, with no binding installed);
// the text field's bindings in one batch; cmd-c to selection::Copy in "SelectableText";
// cmd-v to zorv_paste::PasteHere in "ZorvPasteBox". Everything installed lasts the run.
#pragma once

#include "core/result.h"

namespace gui {
class App;
}

namespace zorv_ui::start {

zorv_core::Result<void> install(gui::App& app);

}
