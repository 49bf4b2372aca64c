/*
 * Pairs a fault with the version of the app's recorded sources and of the running program, and
 * sends such a report as a live message over the link of a cloud space.
 */
#include "host/data_host/fault_report.h"

#include "core/program_version.h"
#include "host/cloud/link.h"
#include "host/space/sources.h"

namespace zorv_host::data_host {

zorv_core::fault::FaultReport fault_report(space::Space const& space, std::string const& app, zorv_core::fault::Fault fault) {
    auto recorded = space::sources(space, app);
    // The sources' version stays empty when none are recorded; the report is built all the same.
    return {recorded ? recorded->version : std::nullopt, std::move(fault), zorv_core::version::program()};
}

zorv_core::Result<void, std::string> send_fault_report(space::Space const& space, zorv_core::fault::FaultReport const& report) {
    auto const& link = space.link();
    if (!link)
        return {};
    // A report said while no connection is open is lost, as any live message is.
    namespace ask = zorv_core::protocol::space_ask;
    if (link->say(zorv_core::protocol::SpaceAsk(ask::ReportFault{report.app, report.runtime, report.fault})))
        return {};
    // The link's own note explains the failure if it has one; otherwise a general sentence does.
    return tl::make_unexpected(link->note().value_or(cloud::unreached_text()));
}

}
