// themed: an element that puts a given theme in force for its child (an app's drawn tree,
// the appearance settings' preview). While the child renders its views, measures,
// prepaints and paints, the theme is on top of the ScopedThemes stack, so Theme::of gives
// it there; nested Themed elements stack and the innermost wins. The child keeps its own
// layout node: the wrapper adds none.
#pragma once

#include "ui/theme/theme.h"

#include "gui/forward.h"

#include <functional>

namespace zorv_ui::theme {

gui::Element themed(gui::Element child, Theme theme);
// The same for a child built here: the builder runs with the theme in force, as kit
// builders read Theme::of when they build.
gui::Element themed(gui::App& app, Theme theme, std::function<gui::Element()> const& build);

}
