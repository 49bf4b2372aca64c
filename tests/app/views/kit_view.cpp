#include "app/views/kit_view.h"

#include "ui/kit/button.h"
#include "ui/kit/gallery.h"
#include "ui/kit/scrollbar.h"

#include "gui/element.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> kit_view() {
    auto printed = std::make_shared<std::string>();
    auto printed_focus = std::make_shared<std::string>();
    return start::RootView{[printed, printed_focus](gui::Window& window, gui::App& app) {
        auto page = kit_gallery::page(window, app);
        // The page's scroll offset as the frame before left it, printed when it moved.
        // The page's scroll as the frame before left it, printed when it changed.
        auto handle = zorv_ui::kit::kept_handle("gallery", std::nullopt, window);
        char line[100];
        std::snprintf(line, sizeof line, "gallery scroll: %.0f max %.0f height %.0f\n", static_cast<double>(handle.offset().y),
                      static_cast<double>(handle.max_offset().y), static_cast<double>(handle.bounds().size.height));
        if (*printed != line) {
            *printed = line;
            std::fputs(line, stdout);
            std::fflush(stdout);
        }
        // Where keyboard focus is (a number per control, "opener" for the dialog's button)
        // and whether the dialog is open, printed when either changed.
        auto focused = window.focused();
        bool on_opener = focused && *focused == zorv_ui::kit::controls::keyboard_focus(kit_gallery::dialog_opener, window);
        std::snprintf(line, sizeof line, "gallery focus: %llu%s dialog %s\n",
                      static_cast<unsigned long long>(focused ? focused->id.value : 0), on_opener ? " opener" : "",
                      kit_gallery::dialog_is_open(window) ? "open" : "closed");
        if (*printed_focus != line) {
            *printed_focus = line;
            std::fputs(line, stdout);
            std::fflush(stdout);
        }
        return page;
    }, {}};
}

}
