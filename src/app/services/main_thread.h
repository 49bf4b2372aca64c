// main_thread: whether the caller runs on the process's first thread, the one the GTK main
// loop runs on; the services that show dialogs or wait for the main context check it.
#pragma once

#include <unistd.h>

namespace zorv_mac::services {

inline bool on_main_thread() { return ::gettid() == ::getpid(); }

}
