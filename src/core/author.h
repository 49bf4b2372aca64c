// author: who made a change, as every commit records it, and its one text form.
//
//   person:<member id>    agent:<agent>    mcp:<client>    zorv:host
//   app:<app id>          app:<app id> asked by <asker>, the asker being app:, mcp: or agent:
//
// The held texts are not checked or escaped, and may be empty. Reading the text of an
// author gives it back, except that an app id holding " asked by " is cut at its first
// occurrence. Coding agents are written by their kind's id: "agent:claude-code".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace zorv_core::author {

// Who asked an app to act; a person never does.
namespace asker {
struct App {
    std::string app;
    bool operator==(App const&) const = default;
};
struct Mcp {
    std::string client;
    bool operator==(Mcp const&) const = default;
};
struct Agent {
    std::string agent;
    bool operator==(Agent const&) const = default;
};
}
using Asker = std::variant<asker::App, asker::Mcp, asker::Agent>;

struct Person {
    std::string member;
    bool operator==(Person const&) const = default;
};
struct Agent {
    std::string agent;
    bool operator==(Agent const&) const = default;
};
struct Mcp {
    std::string client;
    bool operator==(Mcp const&) const = default;
};
struct App {
    std::string app;
    std::optional<Asker> asker;
    bool operator==(App const&) const = default;
};
// The host itself, doing housekeeping.
struct Housekeeping {
    bool operator==(Housekeeping const&) const = default;
};

using Author = std::variant<Person, Agent, Mcp, App, Housekeeping>;

std::string text(Author const& author);
// Nothing for a text that is no author. Any text beginning "zorv:" is the host.
std::optional<Author> read(std::string_view text);

// The app, asked by another app; no asker when none is given or it is the app itself.
Author app(std::string app_id, std::optional<std::string> asker_app);
bool is_housekeeping(std::string_view text);

}
