// live: a cloud space's link as the space's live transport. An envelope sent goes out as
// a message of the link's "live" stream (the sender is the cloud's to add); what the link
// hears on that stream comes back as envelopes naming their sender. Messages said while
// no connection is open are lost, as live messages may be: the next beat makes good.
#pragma once

#include "core/protocol/from_device.h"
#include "core/protocol/from_space.h"
#include "data/store/live.h"

#include <memory>
#include <optional>

namespace zorv_host::cloud {

class Link;

class LinkLive final : public zorv_data::store::Live {
public:
    explicit LinkLive(std::shared_ptr<Link> link) : m_link(std::move(link)) {}
    zorv_core::Result<void, zorv_data::DataError> send(std::string_view envelope_json) override;
    zorv_core::Result<zorv_data::store::StopListening, zorv_data::DataError> listen(zorv_data::store::Hearer hearer) override;
    std::string diagnostic() const override;

private:
    std::shared_ptr<Link> m_link;
};

// The body the link sends for an envelope; nothing for a typing step, which only the
// cloud makes. A typing value that is not a typing ask is refused.
zorv_core::Result<std::optional<zorv_core::protocol::LiveSent>, zorv_data::DataError> live_sent_of(
    zorv_data::store::Envelope const& envelope);
zorv_data::store::Envelope envelope_of(zorv_core::protocol::LiveHeard const& heard);

}
