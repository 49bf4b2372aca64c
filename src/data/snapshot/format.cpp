/*
 * Writes and reads the byte form of snapshot and history records. A record is a kind letter, a
 * varint count and that many tagged values, with no length in front, so a reader has to decode one
 * to find where the next begins. The reading functions share one position that moves forward as
 * bytes are taken, and a refusal from any of them passes up through decode. Packer appends records
 * to its buffer and feeds the same bytes to its hash, in the same order.
 */
#include "data/snapshot/format.h"

#include "core/overloaded.h"
#include "core/utf8.h"

#include <bit>
#include <cassert>
#include <variant>

namespace zorv_data::snapshot {

namespace {

constexpr std::string_view snapshot_letters = "zorvsnap";
constexpr std::string_view history_letters = "zorvhist";

constexpr std::string_view cut_short = "a part of it ends in the middle";
constexpr std::string_view too_long = "a part of it is longer than tallowin keeps";

void put_sized(std::string& buffer, std::string_view bytes) {
    put_varint(buffer, bytes.size());
    buffer.append(bytes);
}

void put_value(std::string& buffer, SqlValue const& value) {
    // The tag is the alternative's place in the variant, and take_value's cases rely on it:
    // reordering the alternatives of SqlValue would change the file format.
    buffer += static_cast<char>(value.index());
    std::visit(zorv_core::Overloaded{
                   [](std::nullptr_t) {},
                   [&](std::int64_t v) { put_varint(buffer, zigzag(v)); },
                   [&](double v) {
                       // The bits are kept exactly, lowest byte first whatever the machine's byte
                       // order, so negative zero and NaN come back unchanged.
                       auto bits = std::bit_cast<std::uint64_t>(v);
                       for (int i = 0; i < 8; ++i)
                           buffer += static_cast<char>((bits >> (8 * i)) & 0xFF);
                   },
                   [&](std::string const& v) { put_sized(buffer, v); },
                   [&](driver::Blob const& v) {
                       put_sized(buffer, {reinterpret_cast<char const*>(v.bytes.data()), v.bytes.size()});
                   }},
               value);
}

// The n bytes at `position`, refused when they run past the end.
zorv_core::Result<std::string_view, DataError> take_bytes(std::string_view bytes, std::size_t& position,
                                                          std::uint64_t n) {
    // Comparing with the bytes left avoids adding n to the position, which a huge n from a damaged
    // file could overflow. The position must not be past the end already. What is returned is a
    // view into the input, not a copy.
    if (n > bytes.size() - position)
        return zorv_core::make_unexpected(damaged(cut_short));
    auto taken = bytes.substr(position, n);
    position += n;
    return taken;
}

zorv_core::Result<std::string_view, DataError> take_sized(std::string_view bytes, std::size_t& position) {
    auto n = ZORV_TRY(take_varint(bytes, position));
    // Checked before the bytes are taken, so an overlong value is reported as too long even when
    // the input also ends early.
    if (n > value_limit)
        return zorv_core::make_unexpected(damaged(too_long));
    return take_bytes(bytes, position, n);
}

zorv_core::Result<SqlValue, DataError> take_value(std::string_view bytes, std::size_t& position) {
    auto tag = ZORV_TRY(take_bytes(bytes, position, 1));
    switch (static_cast<std::uint8_t>(tag[0])) {
    case 0:
        return SqlValue{nullptr};
    case 1:
        return SqlValue{unzigzag(ZORV_TRY(take_varint(bytes, position)))};
    case 2: {
        auto raw = ZORV_TRY(take_bytes(bytes, position, 8));
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= std::uint64_t{static_cast<std::uint8_t>(raw[i])} << (8 * i);
        return SqlValue{std::bit_cast<double>(bits)};
    }
    case 3: {
        auto text = ZORV_TRY(take_sized(bytes, position));
        if (!zorv_core::utf8::is_valid(text))
            return zorv_core::make_unexpected(damaged("a text in it isn't UTF-8"));
        return SqlValue{std::string(text)};
    }
    case 4: {
        auto blob = ZORV_TRY(take_sized(bytes, position));
        auto const* begin = reinterpret_cast<std::uint8_t const*>(blob.data());
        // Copies the bytes, so the value outlives the buffer it was read from.
        return SqlValue{driver::Blob{{begin, begin + blob.size()}}};
    }
    default:
        return zorv_core::make_unexpected(damaged("a value in it is of a kind tallowin doesn't know"));
    }
}

std::optional<Kind> kind_of_letter(char c) {
    // Goes through letter(), so the letters are written down once. A new kind must join this list
    // as well, or decode refuses its records.
    for (auto kind : {Kind::Header, Kind::Table, Kind::Row, Kind::End})
        if (letter(kind) == c)
            return kind;
    return std::nullopt;
}

}

char letter(Kind kind) {
    switch (kind) {
    case Kind::Header: return 'H';
    case Kind::Table: return 'T';
    case Kind::Row: return 'R';
    case Kind::End: return 'E';
    }
    assert(false && "every kind has a letter");
    return 0;
}

std::string beginning(FileKind kind) {
    std::string out(kind == FileKind::Snapshot ? snapshot_letters : history_letters);
    // The eight letters and four version bytes make a beginning of 12 bytes for either kind of
    // file.
    put_u32(out, version);
    return out;
}

// Interleaves the signs so that numbers near zero give short varints: 0, -1, 1, -2 become 0, 1, 2,
// 3. The right shift of a negative value gives all ones, which flips the doubled bits.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value) {
    // The lowest bit holds the sign: 3 gives 1 with all bits flipped, which is -2.
    return static_cast<std::int64_t>((value >> 1) ^ (0 - (value & 1)));
}

void put_varint(std::string& buffer, std::uint64_t value) {
    // Seven bits go out at a time, lowest first, with the high bit set on each byte but the last.
    // 300 becomes 0xAC 0x02, and 0 still takes one byte.
    while (value >= 0x80) {
        buffer += static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    buffer += static_cast<char>(value);
}

void put_u32(std::string& buffer, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        buffer += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t read_u32(std::string_view bytes) {
    // The caller must have checked the length, as a short input is not reported as an error here.
    assert(bytes.size() >= 4);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << (8 * i);
    return value;
}

// A Row of NULL and 1 takes five bytes: the letter R, the count 2, the tag 0, then the tag 1 and
// the zigzag value 2.
void encode(std::string& buffer, Kind kind, std::span<SqlValue const> values) {
    buffer += letter(kind);
    put_varint(buffer, values.size());
    for (auto const& value : values)
        put_value(buffer, value);
}

zorv_core::Result<std::uint64_t, DataError> take_varint(std::string_view bytes, std::size_t& position) {
    std::uint64_t value = 0;
    for (int group = 0; group < 10; ++group) {
        if (position >= bytes.size())
            return zorv_core::make_unexpected(damaged(cut_short));
        auto byte = static_cast<std::uint8_t>(bytes[position++]);
        // The tenth byte holds the 64th bit alone.
        if (group == 9 && byte > 0x01)
            return zorv_core::make_unexpected(damaged("a number in it is larger than 64 bits"));
        // Undoes put_varint: 0xAC gives 44 and 0x02 gives 2 << 7, or 256, together 300. The mask
        // leaves out the continuation bit, which the next line tests.
        value |= std::uint64_t{byte & 0x7Fu} << (7 * group);
        if ((byte & 0x80) == 0)
            return value;
    }
    assert(false && "the tenth byte always ends the varint");
    return value;
}

zorv_core::Result<Record, DataError> decode(std::string_view bytes, std::size_t& position) {
    auto letter_byte = ZORV_TRY(take_bytes(bytes, position, 1));
    auto kind = kind_of_letter(letter_byte[0]);
    if (!kind)
        return zorv_core::make_unexpected(damaged("a part of it is of a kind tallowin doesn't know"));
    auto count = ZORV_TRY(take_varint(bytes, position));
    // Has to come before the reserve, or a damaged count could ask for a vector of enormous size.
    if (count > part_value_limit)
        return zorv_core::make_unexpected(damaged(too_long));
    Record record{*kind, {}};
    record.values.reserve(count);
    // After the last value the position is at the next record, so calls can follow one another.
    // After a refusal it may be inside the record and is no place to go on from.
    for (std::uint64_t i = 0; i < count; ++i)
        record.values.push_back(ZORV_TRY(take_value(bytes, position)));
    return record;
}

DataError damaged(std::string_view reason) {
    return DataError::refused("This snapshot is damaged: " + std::string(reason));
}

void Packer::put(Kind kind, std::span<SqlValue const> values) {
    // Taken before encoding, so that only the new record's bytes are hashed and earlier ones don't
    // enter the hash twice.
    auto start = m_buffer.size();
    encode(m_buffer, kind, values);
    hash_from(start);
}

// Hashes from start to the buffer's end and counts that as one part, however many bytes it is. The
// bytes must already be in the buffer, and start must be where the hashed ones end.
void Packer::hash_from(std::size_t start) {
    assert(start <= m_buffer.size());
    m_hasher.update(std::string_view(m_buffer).substr(start));
    ++m_parts_hashed;
}

}
