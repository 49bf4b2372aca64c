// layout_work: the Appearance page's layout choices and the taking back of their change,
// carried out on a space of the host. It blocks while the change lands, so the window runs
// it on the worker pool.
#pragma once

#include "app/screens/settings/keeping.h"

#include "host/space.h"

namespace zorv_mac::settings {

LayoutAnswer run_layout_work(zorv_host::space::Space const& space, LayoutWork const& work);

}
