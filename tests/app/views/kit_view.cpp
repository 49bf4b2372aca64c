#include "app/views/kit_view.h"

#include "ui/kit/gallery.h"

#include "gui/element.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> kit_view() {
    return start::RootView{[](gui::Window& window, gui::App& app) { return kit_gallery::page(window, app); }, {}};
}

}
