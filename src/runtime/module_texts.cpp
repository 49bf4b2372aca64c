/*
 * Builds the JavaScript texts that connect an app to the runtime module. The name tables feed both
 * the generated exports and the list used for checking imports, so the two agree for components
 * and for the kit's functions. The layout functions are the exception: their code is written out
 * by hand beside their list. The small fixed modules hand an app's exports over to the runtime,
 * and caller modules are generated for each offering app.
 */
#include "runtime/module_texts.h"

#include "core/json.h"
#include "runtime/scripts_text.h"

#include <fmt/format.h>

namespace zorv_runtime::module_texts {

namespace {

// Each pair gives the exported name and the tag passed to the runtime. A new entry is exported and
// accepted by the import check without further changes here.
constexpr Component kit[] = {
    {"Box", "box"}, {"Text", "text"}, {"Page", "page"}, {"Card", "card"}, {"Button", "button"},
    {"IconButton", "icon-button"}, {"Input", "input"}, {"TextArea", "text-area"}, {"Checkbox", "checkbox"},
    {"Switch", "switch"}, {"Select", "select"}, {"Segmented", "segmented"}, {"Tabs", "tabs"}, {"Tab", "tab"},
    {"NumberField", "number-field"}, {"Slider", "slider"}, {"ColorPicker", "color-picker"},
    {"DatePicker", "date-picker"}, {"Icon", "icon"}, {"Image", "image"}, {"Badge", "badge"}, {"Avatar", "avatar"},
    {"Tile", "tile"}, {"Swatch", "swatch"}, {"Divider", "divider"}, {"Spacer", "spacer"}, {"Scroll", "scroll"},
    {"List", "list"}, {"Stat", "stat"}, {"Progress", "progress"}, {"Chart", "chart"}, {"Table", "table"},
    {"Markdown", "markdown"}, {"RichTextEditor", "rich-text-editor"}, {"CodeEditor", "code-editor"},
    {"MarkdownEditor", "markdown-editor"}, {"DropZone", "drop-zone"}, {"Dialog", "dialog"}, {"Popover", "popover"},
    {"Menu", "menu"}, {"Tooltip", "tooltip"}, {"Shortcut", "shortcut"}, {"Audio", "audio"}, {"Video", "video"},
    {"Camera", "camera"}, {"Microphone", "microphone"}, {"Canvas", "canvas"}, {"Zoom", "zoom"},
};

constexpr Component parts[] = {
    {"Sidebar", "sidebar"}, {"AppArea", "app-area"}, {"SpaceHeader", "space-header"}, {"AskBar", "ask-bar"},
    {"StandardMenu", "standard-menu"}, {"AppList", "app-list"}, {"SettingsLink", "settings-link"},
    {"SidebarSection", "sidebar-section"}, {"SidebarItem", "sidebar-item"},
};

// These are re-exported from the runtime module under the same names, so the runtime has to export
// each of them, or the kit module fails to link.
constexpr std::string_view kit_functions[] = {
    "useState", "useMemo", "useCallback", "useRef", "useEffect", "useMotion", "useQuery", "useStored",
    "useEvent", "useMembers", "usePresence", "useChannel", "send", "emit", "member", "pickFile",
    "saveFile", "print", "copy", "openLink", "setBadge", "notify", "toast", "sql",
    "db", "format", "Fragment", "createElement", "definePages", "navigate", "goBack", "openApp",
};

// Has to match the functions written out in layout_module: a name missing here is left out of
// exported_by although the module exports it.
constexpr std::string_view layout_functions[] = {
    "useSpace", "useApps", "useConversations", "openApp", "openConversation", "openSettings", "focusAsk",
};

// The maker is the runtime function that builds the component, and the caller's text must import
// it. Box with the maker kit becomes: export const Box = kit("box", "Box");
std::string component_lines(std::span<Component const> list, std::string_view maker) {
    std::string out;
    for (auto const& c : list)
        out += fmt::format("export const {} = {}(\"{}\", \"{}\");\n", c.name, maker, c.tag, c.name);
    return out;
}

}

std::span<Component const> kit_components() { return kit; }
std::span<Component const> layout_parts() { return parts; }

std::string kit_module() {
    // kit needs an import of its own, because an "export from" statement binds no local name and
    // the component lines below call kit.
    std::string out = "import { kit } from \"zorv:runtime\";\nexport { ";
    for (std::size_t i = 0; i < std::size(kit_functions); ++i)
        out += (i ? ", " : "") + std::string(kit_functions[i]);
    out += " } from \"zorv:runtime\";\n";
    return out + component_lines(kit, "kit");
}

// The second argument of pushed gives each hook a value of the shape its readers expect. Ids go
// through String, so act receives text even when a number is passed.
std::string layout_module() {
    return "import { part, pushed, act } from \"zorv:runtime\";\n"
           "export const useSpace = () => pushed(\"space\", { id: \"\", name: \"\", letter: \"\", color: \"graphite\", reach: \"\" });\n"
           "export const useApps = () => pushed(\"apps\", []);\n"
           "export const useConversations = () => pushed(\"conversations\", []);\n"
           "export const openApp = (id) => act(\"openApp\", String(id));\n"
           "export const openConversation = (id) => act(\"openConversation\", String(id));\n"
           "export const openSettings = () => act(\"openSettings\");\n"
           "export const focusAsk = () => act(\"focusAsk\");\n" +
           component_lines(parts, "part");
}

std::string_view schema_module() { return scripts::schema; }
std::string_view runtime_module() { return scripts::runtime; }
std::string_view jsx_runtime_module() { return "export { jsx, jsxs, jsxDEV, Fragment } from \"zorv:runtime\";\n"; }
// The namespace import hands over whatever app.tsx exports, so a missing export is no link error
// here. Imports are evaluated first, so the app's top-level code has run before adopt is called.
std::string_view entry_module() {
    return "import * as app from \"./app.tsx\";\nimport { adopt } from \"zorv:runtime\";\nadopt(app);\n";
}
std::string_view offers_module() {
    return "import * as offered from \"./functions.ts\";\nimport { offer } from \"zorv:runtime\";\noffer(offered);\n";
}

std::string caller_module(std::string_view id, std::vector<std::string> const& names) {
    namespace json = zorv_core::json;
    // The exported names bind nothing in the module: each function is a numbered local
    // exported under its name, so that no offered name meets the import of call.
    std::string out = "import { call } from \"zorv:runtime\";\n";
    // Id and names are written as JSON strings, which escapes quotes and backslashes inside the
    // generated code.
    auto quoted_id = json::compact(json::Value(std::string(id)));
    for (std::size_t i = 0; i < names.size(); ++i)
        out += fmt::format("const offered_{0} = (...args) => call({1}, {2}, args);\nexport {{ offered_{0} as {3} }};\n", i,
                           quoted_id, json::compact(json::Value(names[i])), names[i]);
    return out;
}

std::vector<std::string> exported_by(std::string_view module) {
    std::vector<std::string> out;
    // Components come first, then functions, each in table order.
    if (module == "zorv") {
        for (auto const& c : kit)
            out.emplace_back(c.name);
        out.insert(out.end(), std::begin(kit_functions), std::end(kit_functions));
    } else if (module == "zorv/layout") {
        for (auto const& c : parts)
            out.emplace_back(c.name);
        out.insert(out.end(), std::begin(layout_functions), std::end(layout_functions));
    }
    return out;
}

}
