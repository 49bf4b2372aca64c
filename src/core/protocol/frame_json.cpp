/*
 * Writes a frame as compact JSON text and reads it back, for both directions through one pair of
 * templates. The stream name is worked out from the body when writing; when reading, the name
 * found in the text decides which record the body is read as.
 */
#include "core/protocol/frame_json.h"

#include "core/protocol/from_device_json.h"
#include "core/protocol/from_space_json.h"

namespace zorv_core::protocol {

namespace {

template<class Body>
std::string frame_text(Frame<Body> const& frame) {
    auto value = json::Object{}
                     .add("seq", frame.seq)
                     .add("stream", std::string(stream_name(stream_of(frame.body))))
                     .add("body", to_json(frame.body));
    return json::compact(value);
}

template<class Body, class ReadBody>
json::Read<Frame<Body>> read_frame(std::string_view text, ReadBody read_body) {
    auto value = ZORV_TRY(json::parse(text));
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Frame"));
    Frame<Body> frame;
    frame.seq = ZORV_TRY(fields.required("seq", json::read_u64));
    // The stream has to be read before the body, because read_body needs it to choose the record,
    // wherever the two keys stand in the text.
    auto stream = ZORV_TRY(fields.required("stream", read_stream));
    frame.body = ZORV_TRY(fields.required("body", [&](json::Value const& body) { return read_body(stream, body); }));
    return frame;
}

}

std::string write_frame(DeviceFrame const& frame) { return frame_text(frame); }
std::string write_frame(SpaceFrame const& frame) { return frame_text(frame); }

std::string write_frame(Counters& counters, FromDevice body) {
    // The stream is asked for while the body is still whole, before the move below. Each call
    // takes a number from the counters, so call this once for each frame to be sent.
    auto seq = counters.next(stream_of(body));
    return frame_text(DeviceFrame{seq, std::move(body)});
}

std::string write_frame(Counters& counters, FromSpace body) {
    auto seq = counters.next(stream_of(body));
    return frame_text(SpaceFrame{seq, std::move(body)});
}

json::Read<SpaceFrame> read_space_frame(std::string_view text) { return read_frame<FromSpace>(text, read_from_space); }
json::Read<DeviceFrame> read_device_frame(std::string_view text) { return read_frame<FromDevice>(text, read_from_device); }

}
