#include "host/data_host/fault_report.h"

#include "host/cloud/link.h"
#include "host/space/sources.h"

namespace zorv_host::data_host {

zorv_core::fault::FaultReport fault_report(space::Space const& space, std::string const& app, zorv_core::fault::Fault fault) {
    auto recorded = space::sources(space, app);
    return {recorded ? recorded->version : std::nullopt, std::move(fault), app_runtime};
}

zorv_core::Result<void, std::string> send_fault_report(space::Space const& space, zorv_core::fault::FaultReport const&) {
    if (!space.in_cloud())
        return {};
    // Reports travel as asks of the device on the cloud client's session; without one the
    // cloud can't be reached and the report is not sent.
    return tl::make_unexpected(cloud::unreached_text());
}

}
