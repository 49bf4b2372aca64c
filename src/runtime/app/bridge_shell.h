// bridge_shell: the host bridge's functions for the open panel, the view's answers to
// drops and strokes, and the shell's actions: pickFile, answer, strokeAnswered, openApp
// and act; and personDone, by which the runtime module ends the person's action when a
// handler's synchronous part returns.
#pragma once

#include "runtime/app/loop.h"

namespace zorv_runtime::app {

zorv_core::Result<void, ScriptError> expose_shell(Loop& loop);

}
