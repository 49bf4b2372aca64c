// protocol/space_end: a space's side of its conversations with one device, without the
// connection itself, as a space stands in for the cloud service.
//
// The space numbers its "space" stream across the device's connections, so that a
// device can resume after the news it already has (the hello's `applied`); the other
// streams start afresh at 1 with every connection. It takes in every readable device
// frame; answering is the job of whoever holds it.
#pragma once

#include "core/json/read.h"
#include "core/protocol/frame.h"
#include "core/protocol/numbering.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zorv_core::protocol {

class SpaceEnd {
public:
    // A connection opened: every stream but "space" counts afresh.
    void opened();
    // The "space" stream counts on from `seq`: its next frame has seq + 1.
    void continue_space_from(std::uint64_t seq) { m_sent.continue_from(Stream::Space, seq); }
    // The text of the frame that carries `body`.
    std::string send(FromSpace body);
    json::Read<DeviceFrame> receive(std::string_view text) const;
    // The seq of the last "space" frame sent, 0 before the first.
    std::uint64_t space_seq() const { return m_sent.last(Stream::Space); }

private:
    Counters m_sent;
};

}
