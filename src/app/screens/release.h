// release: one published update as the What's new sheet and the General settings page list
// it: "tallowin {version}", the release day in its short form, and the notes as Markdown.
#pragma once

#include "app/feed.h"

#include "ui/kit/style.h"

#include "gui/element.h"

#include <string>

namespace zorv_mac::screens::release {

// The notes of an update, drawn as Markdown.
gui::Div notes_of(std::string const& notes, gui::Window& window, gui::App& app);
// The header row (version and day) above the notes.
gui::Div release(feed::Update const& update, zorv_ui::kit::Theme const& theme, gui::Window& window, gui::App& app);

}
