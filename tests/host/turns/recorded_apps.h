#pragma once
// recorded_apps: small apps that pass the turn gate, and recording them in a space the way
// an applied turn does, for the tests of turns and of the data host.

#include "host/space.h"

#include <cstdint>
#include <map>
#include <string>

namespace turns_test {

using Files = std::map<std::string, std::string>;

// app.json and app.tsx of an app showing `text`.
Files small_app(std::string const& id, std::string const& name, std::string const& text = "Hello");

// Records the app's sources in one turn (empty files remove it) and places its folder;
// the recorded version.
std::uint64_t record(zorv_host::space::Space const& space, std::string const& id, Files const& files);

}

namespace turns_test {

// A to-do app: a table (title, done), "todos" unless named, and a live list of its titles.
Files todo_app(std::string const& id = "todo", std::string const& name = "To-do", std::string const& table = "todos");

}
