/*
 * Packs content into one zlib stream and unpacks it, with input and output held whole in memory.
 * Each direction sets up its own z_stream and a guard that ends it on the later returns, so calls
 * share nothing. Unpacking checks for output past the limit, a stream cut short and trailing
 * bytes, and reports each as an error.
 */
#include "data/snapshot/compression.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace zorv_data::snapshot {

namespace {

struct EndInflate { void operator()(z_stream* stream) const { inflateEnd(stream); } };
struct EndDeflate { void operator()(z_stream* stream) const { deflateEnd(stream); } };

Bytef* input_of(std::string_view bytes) {
    // zlib reads its input only; its API is not const-correct.
    return reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
}

zorv_core::Error zlib_failure(char const* step, int code, z_stream const& stream) {
    std::string what = std::string(step) + " failed with zlib code " + std::to_string(code);
    if (stream.msg)
        what += ": " + std::string(stream.msg);
    return zorv_core::Error::failed(std::move(what));
}

}

std::size_t bound(std::size_t size) { return compressBound(static_cast<uLong>(size)); }

zorv_core::Result<std::string> compress(std::string_view content) {
    // avail_in is a uInt, so the cast below would cut a longer size.
    if (content.size() > UINT_MAX)
        return zorv_core::make_unexpected(zorv_core::Error::failed("content too large to compress in one stream"));
    z_stream stream{};
    if (int code = deflateInit(&stream, 1); code != Z_OK)
        return zorv_core::make_unexpected(zlib_failure("deflateInit", code, stream));
    // Set only after deflateInit has succeeded, so deflateEnd never runs on a stream that was not
    // set up.
    std::unique_ptr<z_stream, EndDeflate> guard(&stream);
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = input_of(content);
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // With deflateBound's room and the whole input at hand, one Z_FINISH call completes the
    // stream, so any other result is a failure.
    if (int code = deflate(&stream, Z_FINISH); code != Z_STREAM_END)
        return zorv_core::make_unexpected(zlib_failure("deflate", code, stream));
    out.resize(stream.total_out);
    return out;
}

zorv_core::Result<std::string> decompress(std::string_view input, std::size_t limit) {
    if (input.size() > UINT_MAX)
        return zorv_core::make_unexpected(zorv_core::Error::failed("stream too large to decompress"));
    z_stream stream{};
    if (int code = inflateInit(&stream); code != Z_OK)
        return zorv_core::make_unexpected(zlib_failure("inflateInit", code, stream));
    std::unique_ptr<z_stream, EndInflate> guard(&stream);
    stream.next_in = input_of(input);
    stream.avail_in = static_cast<uInt>(input.size());
    std::string out;
    // One byte past the limit tells a stream at the limit from one that passes it.
    std::size_t const most = limit + 1;
    // With 1,000 bytes of input and a limit of 100,000, room starts at 65,536 and then becomes
    // 100,001, where it stays.
    std::size_t room = std::min(most, std::max<std::size_t>(4 * input.size(), 64 * 1024));
    for (;;) {
        std::size_t produced = out.size();
        out.resize(room);
        // The resize may have moved the buffer, so next_out is set anew each turn, just past the
        // bytes already produced.
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(room - produced);
        int code = inflate(&stream, Z_NO_FLUSH);
        out.resize(stream.total_out);
        // Once room has reached its most, a full buffer holds limit + 1 bytes and ends here, so
        // the loop can't go round with no room to add.
        if (stream.total_out > limit)
            return zorv_core::make_unexpected(zorv_core::Error::failed("content passes the limit"));
        if (code == Z_STREAM_END) {
            if (stream.avail_in != 0)
                return zorv_core::make_unexpected(zorv_core::Error::failed("bytes follow the stream's end"));
            return out;
        }
        // Z_NEED_DICT ends here too: a stream that asks for a preset dictionary is refused.
        if (code != Z_OK && code != Z_BUF_ERROR)
            return zorv_core::make_unexpected(zlib_failure("inflate", code, stream));
        // No progress with room left means the input ended before the stream did.
        if (code == Z_BUF_ERROR && stream.avail_out != 0)
            return zorv_core::make_unexpected(zorv_core::Error::failed("the stream is cut short"));
        // inflate puts out what it can before it returns, so spare room with the input used up
        // means the stream needed more bytes.
        if (stream.avail_in == 0 && stream.avail_out != 0)
            return zorv_core::make_unexpected(zorv_core::Error::failed("the stream is cut short"));
        room = std::min(most, room * 2);
    }
}

}
