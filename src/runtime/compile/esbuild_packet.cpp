/*
 * Builds the bytes of outgoing packets and parses a received body back into a JSON value. Both
 * outgoing functions fill a Writer, which appends to one string and patches the length in last.
 * read_packet runs a Reader over the body, whose cursor only moves forward and whose reads give
 * nothing once the bytes run out. That empty result travels up through the nested reads, so a body
 * is parsed whole or refused.
 */
#include "runtime/compile/esbuild_packet.h"

#include <variant>

namespace zorv_runtime::compile::esbuild {

namespace json = zorv_core::json;

namespace {

// These numbers are the tag bytes on the wire, so they cannot be renumbered.
enum Tag : std::uint8_t { Null = 0, Bool = 1, Integer = 2, Text = 3, Bytes = 4, List = 5, Map = 6 };

class Writer {
public:
    Writer() { u32(0); }  // room for the length, patched by finish()
    void u8(std::uint8_t v) { m_out.push_back(static_cast<char>(v)); }
    void u32(std::uint32_t v) {
        // Lowest byte first whatever the host's own order: 0x0102 goes out as 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void bytes(std::string_view b) {
        u32(static_cast<std::uint32_t>(b.size()));
        m_out.append(b);
    }
    void text(Tag tag, std::string_view t) {
        u8(tag);
        bytes(t);
    }
    // Recurses through arrays and objects, writing each count before its items. A JSON string goes
    // out as Text because the value has no separate type for bytes; transform_request writes its
    // Bytes field by hand for that reason.
    void value(json::Value const& v) {
        std::visit(
            [&](auto const& d) {
                using T = std::decay_t<decltype(d)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) {
                    u8(Null);
                } else if constexpr (std::is_same_v<T, bool>) {
                    u8(Bool);
                    u8(d ? 1 : 0);
                } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
                    u8(Integer);
                    // Only the low 32 bits are sent: -1 becomes 0xFFFFFFFF, which Reader would
                    // give back as 4294967295.
                    u32(static_cast<std::uint32_t>(d));
                } else if constexpr (std::is_same_v<T, double>) {
                    u8(Integer);
                    // Through a signed integer first, because converting a negative double
                    // straight to an unsigned type is undefined. A fraction is dropped, so 2.9 is
                    // sent as 2.
                    u32(static_cast<std::uint32_t>(static_cast<std::int64_t>(d)));
                } else if constexpr (std::is_same_v<T, std::string>) {
                    text(Text, d);
                } else if constexpr (std::is_same_v<T, json::Array>) {
                    u8(List);
                    u32(static_cast<std::uint32_t>(d.size()));
                    for (auto const& item : d)
                        value(item);
                } else {
                    u8(Map);
                    u32(static_cast<std::uint32_t>(d.members.size()));
                    for (auto const& member : d.members) {
                        bytes(member.key);
                        value(member.value);
                    }
                }
            },
            v.data);
    }
    // The length does not count its own four bytes: an empty map sent as an answer has 4 bytes of
    // id, 1 of tag and 4 of count, so the field says 9 in a packet of 13. Needs an rvalue because
    // it moves the buffer out.
    std::string finish() && {
        auto length = static_cast<std::uint32_t>(m_out.size() - 4);
        for (int i = 0; i < 4; ++i)
            m_out[static_cast<std::size_t>(i)] = static_cast<char>(length >> (8 * i));
        return std::move(m_out);
    }

private:
    std::string m_out;
};

class Reader {
public:
    explicit Reader(std::string_view in) : m_in(in) {}
    bool done() const { return m_at == m_in.size(); }
    std::optional<std::uint8_t> u8() {
        if (m_at >= m_in.size())
            return std::nullopt;
        return static_cast<std::uint8_t>(m_in[m_at++]);
    }
    std::optional<std::uint32_t> u32() {
        // The cursor never passes the end, so this subtraction cannot wrap.
        if (m_in.size() - m_at < 4)
            return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(m_in[m_at++])) << (8 * i);
        return v;
    }
    std::optional<std::string> bytes() {
        auto length = u32();
        if (!length || m_in.size() - m_at < *length)
            return std::nullopt;
        std::string out(m_in.substr(m_at, *length));
        m_at += *length;
        return out;
    }
    // Nesting is bounded so that a hostile answer cannot exhaust the stack.
    std::optional<json::Value> value(int depth = 0) {
        auto tag = u8();
        // The outermost value has depth 0: a value inside 64 containers is read, one inside 65 is
        // refused.
        if (!tag || depth > 64)
            return std::nullopt;
        switch (*tag) {
        case Null:
            return json::Value(nullptr);
        case Bool: {
            auto b = u8();
            return b ? std::optional(json::Value(*b != 0)) : std::nullopt;
        }
        case Integer: {
            auto n = u32();
            return n ? std::optional(json::Value(static_cast<std::uint64_t>(*n))) : std::nullopt;
        }
        case Text:
        case Bytes: {
            auto b = bytes();
            return b ? std::optional(json::Value(std::move(*b))) : std::nullopt;
        }
        case List: {
            auto count = u32();
            if (!count)
                return std::nullopt;
            json::Array items;
            // The count is the sender's claim, so no memory is reserved from it; a count that is
            // too high fails at the first item that is not there.
            for (std::uint32_t i = 0; i < *count; ++i) {
                auto item = value(depth + 1);
                if (!item)
                    return std::nullopt;
                items.push_back(std::move(*item));
            }
            return json::Value(std::move(items));
        }
        case Map: {
            auto count = u32();
            if (!count)
                return std::nullopt;
            json::Object object;
            for (std::uint32_t i = 0; i < *count; ++i) {
                auto key = bytes();
                // The value is read only after its key succeeded, so the one check below covers
                // both.
                auto item = key ? value(depth + 1) : std::nullopt;
                if (!item)
                    return std::nullopt;
                object.add(std::move(*key), std::move(*item));
            }
            return json::Value(std::move(object));
        }
        default:
            return std::nullopt;
        }
    }

private:
    std::string_view m_in;
    std::size_t m_at = 0;
};

}

std::string transform_request(std::uint32_t id, Transform const& transform) {
    Writer w;
    // A clear low bit marks a request: id 5 travels as 10, and its answer comes back as 11. The
    // shift loses the id's top bit, so callers keep ids below 2^31.
    w.u32(id << 1);
    w.u8(Map);
    // Must equal the number of key and value pairs written below, since a map has no end mark.
    w.u32(4);
    w.bytes("command");
    w.text(Text, "transform");
    w.bytes("flags");
    w.u8(List);
    w.u32(static_cast<std::uint32_t>(transform.flags.size()));
    for (auto const& flag : transform.flags)
        w.text(Text, flag);
    w.bytes("inputFS");
    w.u8(Bool);
    w.u8(0);
    w.bytes("input");
    w.text(Bytes, transform.input);
    return std::move(w).finish();
}

std::string answer_packet(std::uint32_t id, json::Value const& value) {
    Writer w;
    w.u32((id << 1) | 1);
    w.value(value);
    return std::move(w).finish();
}

std::optional<Packet> read_packet(std::string_view body) {
    Reader r(body);
    auto id = r.u32();
    if (!id)
        return std::nullopt;
    auto value = r.value();
    // Bytes left over after the value refuse the packet, just as a value cut short does.
    if (!value || !r.done())
        return std::nullopt;
    return Packet{*id >> 1, (*id & 1) == 0, std::move(*value)};
}

}
