// fault_report: what the cloud of a space receives when one of its apps faults: the version
// of the app's sources that ran, the version of the app runtime, and the fault. The window
// decides whether reports are sent at all (the person's setting).
#pragma once

#include "core/fault.h"
#include "core/result.h"
#include "host/space.h"

#include <string>

namespace zorv_host::data_host {

zorv_core::fault::FaultReport fault_report(space::Space const& space, std::string const& app, zorv_core::fault::Fault fault);
// Nothing to send for a space on this computer; a cloud space's report goes over its link.
zorv_core::Result<void, std::string> send_fault_report(space::Space const& space, zorv_core::fault::FaultReport const& report);

}
