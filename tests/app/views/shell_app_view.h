// shell_app_view: the window shell over a live state on the data root, signed in, its home
// space holding a counter app that the main panel shows, with the app's state on standard
// output. For the window test of an app running in the real window.
#pragma once

#include "app/start.h"

namespace zorv_mac::test_views {

zorv_core::Result<start::RootView> shell_app_view(start::Opening& opening);

}
