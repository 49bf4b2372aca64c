/*
 * Puts a theme in force around each later callback of an element tree instead of adding an
 * element. wrap() walks the tree and replaces the prepaint and paint hooks of divs and the render
 * function of views with versions that hold a Pushed while the original runs. The closures share
 * one immutable theme, which lives as long as any of them.
 */
#include "ui/theme/themed.h"

#include "core/overloaded.h"
#include "gui/app.h"
#include "gui/window.h"

#include <memory>

namespace zorv_ui::theme {

namespace {

using SharedTheme = std::shared_ptr<Theme const>;

// Pushes the theme for the lifetime of the scope; pops only what is there, so a phase
// that emptied the stack leaves it empty.
struct Pushed {
    gui::App& app;
    Pushed(gui::App& a, Theme const& theme) : app(a) { app.global<ScopedThemes>().stack.push_back(theme); }
    ~Pushed() {
        auto& stack = app.global<ScopedThemes>().stack;
        if (!stack.empty())
            stack.pop_back();
    }
    // A copy would pop the stack a second time for a single push.
    Pushed(Pushed const&) = delete;
    Pushed& operator=(Pushed const&) = delete;
};

void wrap(gui::Element& element, SharedTheme const& theme);

void wrap_hooks(gui::Div& div, SharedTheme const& theme) {
    auto& hooks = div.hooks();
    // An unset hook stays unset, so the div gains no callback it didn't have. When themed elements
    // nest, the outer one wraps last and therefore pushes first, leaving the inner theme on top.
    if (auto prepaint = std::move(hooks.prepaint))
        hooks.prepaint = [prepaint = std::move(prepaint), theme](gui::Bounds b, gui::Window& w, gui::App& app) {
            Pushed pushed(app, *theme);
            return prepaint(b, w, app);
        };
    if (auto paint = std::move(hooks.paint))
        hooks.paint = [paint = std::move(paint), theme](gui::Bounds b, std::any& data, gui::Window& w, gui::App& app) {
            Pushed pushed(app, *theme);
            paint(b, data, w, app);
        };
}

void wrap(gui::Element& element, SharedTheme const& theme) {
    std::visit(zorv_core::Overloaded{
                   [&](gui::Div& div) {
                       wrap_hooks(div, theme);
                       for (auto& child : div.child_elements())
                           wrap(child, theme);
                   },
                   [](gui::Text&) {},
                   [&](gui::ViewElement& view) {
                       // A view's content exists only once it renders, so each fresh result is
                       // wrapped here. Its hooks run after this push has ended and need pushes of
                       // their own.
                       view.render = [render = std::move(view.render), theme](gui::Window& w, gui::App& app) {
                           Pushed pushed(app, *theme);
                           auto rendered = render(w, app);
                           wrap(rendered, theme);
                           return rendered;
                       };
                   },
               },
               element.value);
}

}

gui::Element themed(gui::Element child, Theme theme) {
    wrap(child, std::make_shared<Theme const>(std::move(theme)));
    return child;
}

gui::Element themed(gui::App& app, Theme theme, std::function<gui::Element()> const& build) {
    // The inner scope ends the push as soon as build() returns; the theme is moved away only after
    // that.
    auto child = [&] {
        Pushed pushed(app, theme);
        return build();
    }();
    return themed(std::move(child), std::move(theme));
}

}
