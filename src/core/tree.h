// tree: the protocol between an app and its view. The app runtime reconciles the app's
// components and sends the changes as batches of operations (Op); the view mirrors the
// tree, draws each node with the component kit, and sends the person's actions back as
// UiEvents.
//
// A batch is applied in order and then drawn once. Ops 0 to 6 edit the tree; ops 7 to 13
// carry results that travel in the same batches. Node ids are given by the runtime and
// are unique among the nodes of one running app. A prop whose value is null counts as
// absent: Create drops it, SetProps removes it (without_nulls, set_props).
//
// JSON forms of Kind and Part: tree_json.h.
#pragma once

#include "core/boxed.h"
#include "core/fault.h"
#include "core/files.h"
#include "core/json.h"
#include "core/pages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_core::tree {

// The 49 component kinds, numbered 0 to 48 in this order.
enum class Kind : std::uint8_t {
    Box, Text, Page, Card, Button, IconButton, Input, TextArea, Checkbox, Switch,
    Select, Segmented, Tabs, Tab, NumberField, Slider, ColorPicker, DatePicker, Icon, Image,
    Badge, Avatar, Tile, Swatch, Divider, Spacer, Scroll, List, Stat, Progress,
    Chart, Table, Markdown, RichTextEditor, CodeEditor, MarkdownEditor, DropZone, Dialog, Popover, Menu,
    Tooltip, Shortcut, Audio, Video, Camera, Microphone, Canvas, Zoom,
    Part,  // places a layout part (the prop "name"); not offered by the module "zorv"
};

// The names an app writes in JSX, in kind order; the JSON name is the component name with
// a dash before each inner capital, all in lower case.
inline constexpr std::array<std::string_view, 49> kind_names{
    "Box", "Text", "Page", "Card", "Button", "IconButton", "Input", "TextArea", "Checkbox", "Switch",
    "Select", "Segmented", "Tabs", "Tab", "NumberField", "Slider", "ColorPicker", "DatePicker", "Icon", "Image",
    "Badge", "Avatar", "Tile", "Swatch", "Divider", "Spacer", "Scroll", "List", "Stat", "Progress",
    "Chart", "Table", "Markdown", "RichTextEditor", "CodeEditor", "MarkdownEditor", "DropZone", "Dialog", "Popover", "Menu",
    "Tooltip", "Shortcut", "Audio", "Video", "Camera", "Microphone", "Canvas", "Zoom", "Part"};

inline constexpr std::array<std::string_view, 49> kind_json_names{
    "box", "text", "page", "card", "button", "icon-button", "input", "text-area", "checkbox", "switch",
    "select", "segmented", "tabs", "tab", "number-field", "slider", "color-picker", "date-picker", "icon", "image",
    "badge", "avatar", "tile", "swatch", "divider", "spacer", "scroll", "list", "stat", "progress",
    "chart", "table", "markdown", "rich-text-editor", "code-editor", "markdown-editor", "drop-zone", "dialog", "popover", "menu",
    "tooltip", "shortcut", "audio", "video", "camera", "microphone", "canvas", "zoom", "part"};

// The 9 parts a space layout places, in this order.
enum class Part : std::uint8_t { Sidebar, AppArea, SpaceHeader, AskBar, StandardMenu, AppList, SettingsLink, SidebarSection, SidebarItem };

// The component names the module "zorv/layout" offers, in part order.
inline constexpr std::array<std::string_view, 9> part_names{
    "Sidebar", "AppArea", "SpaceHeader", "AskBar", "StandardMenu", "AppList", "SettingsLink", "SidebarSection", "SidebarItem"};

inline constexpr std::array<std::string_view, 9> part_json_names{
    "sidebar", "app-area", "space-header", "ask-bar", "standard-menu", "app-list", "settings-link", "sidebar-section", "sidebar-item"};

// The component name of a kind.
constexpr std::string_view name(Kind kind) { return kind_names[static_cast<std::size_t>(kind)]; }
constexpr std::string_view json_name(Kind kind) { return kind_json_names[static_cast<std::size_t>(kind)]; }
constexpr std::string_view name(Part part) { return part_names[static_cast<std::size_t>(part)]; }
constexpr std::string_view json_name(Part part) { return part_json_names[static_cast<std::size_t>(part)]; }

using NodeId = std::uint64_t;

// Prop names to values, in order.
using Props = json::Object;

// The props a node is made with: the given ones without those that are null.
Props without_nulls(Props props);
// Sets each changed prop in place (a new one goes last); a null value removes the prop.
void set_props(Props& props, Props const& changes);

// Which part a `part` node places: its prop "name" read as a part's JSON name; none when
// the prop is absent or names no part.
std::optional<Part> part_of(Props const& props);

enum class Tone : std::uint8_t { Neutral, Ok, Warn, Bad };

// The operations of a batch, in variant order.
namespace op {

struct Create {
    NodeId id = 0;
    Kind kind = Kind::Box;
    Props props;
    bool operator==(Create const&) const = default;
};

struct CreateText {
    NodeId id = 0;
    std::string text;
    bool operator==(CreateText const&) const = default;
};

struct SetText {
    NodeId id = 0;
    std::string text;
    bool operator==(SetText const&) const = default;
};

struct SetProps {
    NodeId id = 0;
    Props props;  // the changed props only
    bool operator==(SetProps const&) const = default;
};

// Attaches `child` as the last child of `parent`.
struct Append {
    NodeId parent = 0;
    NodeId child = 0;
    bool operator==(Append const&) const = default;
};

// Attaches `child` under `parent` just before its child `before`.
struct InsertBefore {
    NodeId parent = 0;
    NodeId child = 0;
    NodeId before = 0;
    bool operator==(InsertBefore const&) const = default;
};

struct Remove {
    NodeId parent = 0;
    NodeId child = 0;
    bool operator==(Remove const&) const = default;
};

// The app faulted; the view keeps showing the last screen under a fault notice.
struct Fault {
    std::string text;  // the message and the app's stack lines, for people
    fault::Fault fault;
    bool operator==(Fault const&) const = default;
};

// The space's connection note over the app; none removes it.
struct Note {
    std::optional<std::string> note;
    bool operator==(Note const&) const = default;
};

struct ToastAction {
    std::string label;
    std::uint64_t handler = 0;  // the app's handler to run when the person presses it
    bool operator==(ToastAction const&) const = default;
};

// A toast the app raised. Its id is given by the app's loop, counted from 1 in the order
// the toasts are raised; the toast event names the toast by it.
struct Toast {
    std::string text;
    Tone tone = Tone::Neutral;
    std::optional<ToastAction> action;
    std::uint64_t id = 0;
    bool operator==(Toast const&) const = default;
};

// The app's answer to something dropped on `node`.
struct AnswerDrop {
    NodeId node = 0;
    bool accepted = false;
    bool operator==(AnswerDrop const&) const = default;
};

// The app has taken the last stroke drawn on the canvas `node`.
struct StrokeAnswered {
    NodeId node = 0;
    bool operator==(StrokeAnswered const&) const = default;
};

// The app's page history as it is to be shown.
struct Pages {
    std::vector<pages::PageEntry> entries;
    std::string first;  // the app's first declared page
    std::size_t at = 0;
    bool framed = false;  // the app declared a frame around its pages
    bool operator==(Pages const&) const = default;
};

// Files were kept for `node`, such as pictures pasted into a rich text editor.
struct KeptFiles {
    std::vector<files::FileRef> files;
    NodeId node = 0;
    bool operator==(KeptFiles const&) const = default;
};

}

// The operations that are sent rarely and are larger than the others are boxed, so that
// they do not widen every operation of a batch: a first render of a long list sends
// hundreds of thousands of small ones.
using zorv_core::Boxed;

// Alternatives 7, 9 and 12 (Fault, Toast, Pages) are boxed.
using Op = std::variant<op::Create, op::CreateText, op::SetText, op::SetProps, op::Append, op::InsertBefore, op::Remove,
                        Boxed<op::Fault>, op::Note, Boxed<op::Toast>, op::AnswerDrop, op::StrokeAnswered,
                        Boxed<op::Pages>, op::KeptFiles>;

// The boxed operation of type T that `op` holds, or null when it holds another.
template<class T>
T const* boxed_if(Op const& op) {
    auto const* boxed = std::get_if<Boxed<T>>(&op);
    return boxed ? &**boxed : nullptr;
}

using Batch = std::vector<Op>;

// The 37 events of drawn nodes, numbered 0 to 36 in this order. Each selects the handler
// prop the runtime calls, except ToastAction, PageStep, UndoShared and RedoShared, on
// which the runtime acts itself.
enum class EventName : std::uint8_t {
    Press, Change, Submit, Commit, Focus, Blur, Drop, Open, Close, Select,
    ToastAction, KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, PointerEnter, PointerLeave, Wheel, MotionEnd,
    DragStart, DragEnd, PageStep, Play, Pause, Ended, Time, Capture, Refuse, Paste,
    Stroke, View, Follow, OpenPage, Suggestion, UndoShared, RedoShared,
};

inline constexpr std::size_t event_count = 37;

// The prop holding the handler of an event on a node of `kind` ("onRowPress" for a press
// on a table), or none for the events the runtime handles itself.
std::optional<std::string_view> handler_prop(EventName event, Kind kind);

// An event of a drawn node going back to the app.
struct UiEvent {
    NodeId node = 0;
    EventName event = EventName::Press;
    json::Value value;  // what the handler receives, such as the new text of an input
    bool operator==(UiEvent const&) const = default;
};

}
