// ui: the small drawing helpers every screen shares (texts, key caps, section headers,
// chips, notice lines, shares of a row) and the one way a press reaches the window:
// `on_shell` and `on_hands` make handlers that hold the Shell weakly and do nothing once
// it is gone.
#pragma once

#include "app/screens/hands.h"

#include "ui/icons/icon_name.h"
#include "ui/kit/style.h"

#include "gui/element.h"

#include <functional>
#include <string>

namespace zorv_mac::screens::ui {

using zorv_ui::icons::IconName;
using zorv_ui::kit::Theme;
using Press = std::function<void(gui::Window&, gui::App&)>;

// A box of the given text size and colour holding the text.
gui::Div text(gui::Hsla color, std::string text, float size);
// The icon, then the text box taking the free width.
gui::Div notice_line(gui::Div icon, gui::Div text);
// A flexible box taking `weight` shares of the free width, the content filling it.
gui::Div share(float weight, gui::Div content);
// A small pill: icon and text in muted, or in ink2.
gui::Div chip(Theme const& theme, bool muted, IconName icon, std::string text);
// A key-cap label.
gui::Div kbd(Theme const& theme, std::string keys);
// The header row of a panel; callers add children after the title.
gui::Div section_header(Theme const& theme, std::string title);
// An icon of the kit at a size in a colour, with an optional stroke width.
gui::Div icon(Theme const& theme, IconName name, float size, gui::Hsla color, std::optional<float> stroke = {});

// A handler that runs `f` with the Shell's own operations while it lives.
Press on_shell(Reach const& reach, std::function<void(ToShell&, gui::Window&, gui::App&)> f);
// A handler that runs `f` while the Shell lives (for presses on what the screen was given).
Press while_alive(Reach const& reach, Press f);
// A handler that runs `f` with the window's hands while the Shell lives and hands are wired.
Press on_hands(Reach const& reach, std::function<void(Hands&)> f);

// Edges in px: top, right, bottom, left.
inline gui::Edges<gui::Length> edges(float top, float right, float bottom, float left) {
    return {gui::px(top), gui::px(right), gui::px(bottom), gui::px(left)};
}
inline gui::Edges<gui::Length> top_margin(float top) { return edges(top, 0, 0, 0); }

// A click listener that runs the handler.
inline gui::Listener<gui::ClickEvent> clicked(Press f) {
    return [f = std::move(f)](gui::ClickEvent const&, gui::EventControl&, gui::Window& window, gui::App& app) { f(window, app); };
}

// An icon name given as text, or `fallback` when it is unknown.
IconName icon_named(std::string const& name, IconName fallback = IconName::Grid);

}
