// shell_answers: the shell's answers to an app's requests, as the app loop handles them.
// A pick is settled only when it is the one pending (any other is dropped without a
// script call); the picked files are kept through the data host against the kinds the
// app accepted. A save is settled under its save id; the runtime module ignores an id
// nobody waits for.
#pragma once

#include "runtime/app/loop.h"

namespace zorv_runtime::app {

void settle_pick(Loop& loop, command::Picked picked);
void settle_save(Loop& loop, command::Saved saved);

}
