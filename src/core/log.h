// log: the lower layers' logging facade (data, runtime, gui, ui). A record is one level
// and one message; it goes to standard error, with the time and the level, when its level
// is enabled (Info and above at start). The application layer reports its own failures
// through zorv_mac::log instead.
//
// `failed(what, error)` is the one way a lower layer reports a failure that nobody asked
// to hear of (a write in the background, a clean-up): `what` is a short lower-case phrase
// naming the object and the missed effect, written at the error level as "<what>: <error>".
//
// Never log a secret: no token, password, key, or address that may carry one (log the
// scheme or the host instead). A message names the object and what failed.
//
// Every function is callable from any thread; spdlog, which writes the records, stays in
// log.cpp.
#pragma once

#include <functional>
#include <string_view>

namespace zorv_core::log {

enum class Level { Debug, Info, Warning, Error };

void write(Level level, std::string_view message);
inline void debug(std::string_view message) { write(Level::Debug, message); }
inline void info(std::string_view message) { write(Level::Info, message); }
inline void warn(std::string_view message) { write(Level::Warning, message); }
inline void error(std::string_view message) { write(Level::Error, message); }
void failed(std::string_view what, std::string_view error);

// Whether records of `level` are written: lets a caller skip building a costly message.
bool is_enabled(Level level);
// The lowest level written from now on.
void set_level(Level level);

// Sends every enabled record to `sink` instead of standard error (tests capture records
// this way); an empty function restores standard error. The sink runs on the logging
// thread, outside the facade's lock.
using Sink = std::function<void(Level, std::string_view)>;
void set_sink(Sink sink);

}
