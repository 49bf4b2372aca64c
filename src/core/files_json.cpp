/*
 * Converts file hashes, copies and references to JSON and back. Every hash read here, also one
 * inside a copy, goes through read_hash and so through the check in Hash::from_str. The object
 * form and the list form of a reference differ only in how their fields are opened; read_fields
 * then does the same work for both.
 */
#include "core/files_json.h"

namespace zorv_core::files {

namespace {

using json::or_null;

json::Value number(std::uint32_t n) { return n; }

// A function with one signature to hand to or_null; to_json is overloaded, so its bare name would
// not say which one is meant.
json::Value copy_json(FileCopy const& copy) { return to_json(copy); }

}

json::Value to_json(Hash const& hash) { return hash.text(); }

json::Value to_json(FileCopy const& copy) {
    return json::Object{}.add("hash", to_json(copy.hash)).add("size", copy.size);
}

json::Value to_json(FileRef const& file) {
    return json::Object{}
        .add("hash", to_json(file.hash))
        .add("name", file.name)
        .add("type", file.type)
        .add("size", file.size)
        .add("width", or_null(file.width, number))
        .add("height", or_null(file.height, number))
        .add("display", or_null(file.display, copy_json))
        .add("thumbnail", or_null(file.thumbnail, copy_json));
}

json::Read<Hash> read_hash(json::Value const& value) {
    auto text = ZORV_TRY(json::read_string(value));
    auto hash = Hash::from_str(text);
    // The refusal from Hash::from_str is attached to the JSON value, so the error tells which
    // value was wrong.
    if (!hash)
        return make_unexpected(json::custom(value, std::move(hash).error()));
    return *hash;
}

json::Read<FileCopy> read_file_copy(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct FileCopy"));
    auto hash = ZORV_TRY(fields.required("hash", read_hash));
    auto size = ZORV_TRY(fields.required("size", json::read_u64));
    return FileCopy{std::move(hash), size};
}

namespace {

json::Read<FileRef> read_fields(json::Fields& fields) {
    // Hash has no default constructor, so the hash must be read before a FileRef can exist. The
    // other members start empty and are filled in below.
    FileRef file{ZORV_TRY(fields.required("hash", read_hash)), {}, {}, 0, {}, {}, {}, {}};
    file.name = ZORV_TRY(fields.required("name", json::read_string));
    file.type = ZORV_TRY(fields.required("type", json::read_string));
    file.size = ZORV_TRY(fields.required("size", json::read_u64));
    file.width = ZORV_TRY(fields.optional("width", json::read_u32));
    file.height = ZORV_TRY(fields.optional("height", json::read_u32));
    file.display = ZORV_TRY(fields.optional("display", read_file_copy));
    file.thumbnail = ZORV_TRY(fields.optional("thumbnail", read_file_copy));
    return file;
}

}

json::Read<FileRef> read_file_ref(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct FileRef"));
    return read_fields(fields);
}

json::Read<FileRef> read_file_ref_or_list(json::Value const& value) {
    // Gives each list position its key: the fourth item is read as "size". Stored lists rely on
    // these positions, so reordering the names would read their items into the wrong fields.
    static constexpr std::string_view order[] = {"hash", "name", "type", "size", "width", "height", "display", "thumbnail"};
    auto fields = ZORV_TRY(json::Fields::of_object_or_array(value, "struct FileRef", order));
    return read_fields(fields);
}

}
