// chrome_asks: what the window's chrome (sidebar, dock, bars, menus, sheets, palette and
// notice bar) asks of the parts around the window beyond the shell's own asks: keeping a
// new order, the app and space operations its menus and sheets start, and the flows its
// buttons hand on. Plain records; one of them travels inside `ask::Chrome`.
#pragma once

#include "core/theme/choice.h"
#include "app/live/space_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::shell::chrome {

// Keep the spaces in this order (`Live::reorder_spaces`), then reread the spaces.
struct ReorderSpaces { std::vector<std::string> order; bool operator==(ReorderSpaces const&) const = default; };
// Keep the space's apps in this order (`Live::reorder_apps`), then reread the spaces.
struct ReorderApps {
    std::string space;
    std::vector<std::string> order;
    bool operator==(ReorderApps const&) const = default;
};
struct AskAbout { std::string app; bool operator==(AskAbout const&) const = default; };
// Remove the app now (the sheet's confirm button). The space is the one open at the press:
// the answer may come after the person moved on.
struct RemoveApp {
    std::string space, app;
    bool operator==(RemoveApp const&) const = default;
};
struct RemoveSpace { std::string space; bool operator==(RemoveSpace const&) const = default; };
// Save what the space sheet holds: a new space or the changed one.
struct SaveSpaceSheet { bool operator==(SaveSpaceSheet const&) const = default; };

struct RemoveCopyLeft { std::string space; bool operator==(RemoveCopyLeft const&) const = default; };
struct FocusComposer { bool operator==(FocusComposer const&) const = default; };
struct UndoImport {
    std::string space;
    std::uint64_t change = 0;
    bool operator==(UndoImport const&) const = default;
};
struct RetryImport { std::string request; bool operator==(RetryImport const&) const = default; };
// Start a Chat conversation in the space with this first message.
// Try the spaces that did not open again (a full disk that now has room), by reading the
// space list again.
struct OpenSpacesAgain { bool operator==(OpenSpacesAgain const&) const = default; };
struct StartConversation {
    std::string space, text;
    bool operator==(StartConversation const&) const = default;
};
using Ask = std::variant<ReorderSpaces, ReorderApps, AskAbout, RemoveApp, RemoveSpace, SaveSpaceSheet,
                         RemoveCopyLeft, FocusComposer, UndoImport, RetryImport, StartConversation, OpenSpacesAgain>;

}
