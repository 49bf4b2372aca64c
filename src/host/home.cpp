/*
 * Turns the record of where a space lives into JSON and back. text and write go one way; parse,
 * through home_of, goes the other. read and read_checked both rest on parse and differ only in
 * what a failure becomes: read falls back to ThisMac, read_checked returns an error. Nothing is
 * cached, so each read goes to the disk again.
 */
#include "host/home.h"

#include "core/atomic_file.h"
#include "core/json.h"
#include "core/json/read.h"
#include "core/overloaded.h"
#include "host/disk.h"

namespace zorv_host::home {

namespace fs = std::filesystem;
namespace json = zorv_core::json;

namespace {

// home.json is a few bytes; anything near this is no home.
constexpr std::size_t file_limit = 64 * 1024;

// A missing key and a value that isn't a string give the same answer, so home_of refuses both
// alike.
std::optional<std::string> text_at(json::Object const& object, std::string_view key) {
    auto const* value = object.find(key);
    if (!value)
        return std::nullopt;
    auto const* text = std::get_if<std::string>(&value->data);
    if (!text)
        return std::nullopt;
    return *text;
}

std::optional<Home> home_of(json::Value const& value) {
    if (auto const* name = std::get_if<std::string>(&value.data)) {
        if (*name == "this-mac")
            return ThisMac{};
        return std::nullopt;
    }
    auto const* object = std::get_if<json::Object>(&value.data);
    // The key of the one member picks the variant, so an object with both "cloud" and "support",
    // or with no member, names no home.
    if (!object || object->members.size() != 1)
        return std::nullopt;
    auto const& key = object->members[0].key;
    auto const* inner = &object->members[0].value;
    // Only null may stand beside this key: {"this-mac": {}} gives nothing.
    if (key == "this-mac")
        return std::holds_alternative<std::nullptr_t>(inner->data) ? std::optional<Home>(ThisMac{}) : std::nullopt;
    auto const* fields = std::get_if<json::Object>(&inner->data);
    if (!fields)
        return std::nullopt;
    if (key == "cloud") {
        if (auto id = text_at(*fields, "id"))
            return Cloud{std::move(*id)};
        return std::nullopt;
    }
    if (key == "support") {
        if (auto reference = text_at(*fields, "reference"))
            return Support{std::move(*reference)};
        return std::nullopt;
    }
    return std::nullopt;
}

}

std::optional<Home> parse(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return std::nullopt;
    return home_of(*value);
}

// Three cases end in ThisMac: a read that failed (`!read`), a file that isn't there (`!*read`) and
// text that parse refuses.
Home read(fs::path const& folder) {
    auto read = disk::read_file_if_exists(folder / file_name, file_limit);
    if (!read || !*read)
        return ThisMac{};
    return parse(**read).value_or(ThisMac{});
}

zorv_core::Result<Home> read_checked(fs::path const& folder) {
    auto const path = folder / file_name;
    // A failed read leaves the function here, so an empty `read` below means just that there is no
    // file.
    auto read = ZORV_TRY(disk::read_file_if_exists(path, file_limit));
    if (!read)
        return Home{ThisMac{}};
    if (auto home = parse(*read))
        return std::move(*home);
    return tl::make_unexpected(
        zorv_core::Error::failed("the file says nowhere the space lives").context("read " + path.string()));
}

// Writes the shapes that home_of reads, with ThisMac as the bare string. A key changed here must
// change there too, or read_checked would refuse the files written afterwards.
std::string text(Home const& home) {
    auto const value = std::visit(zorv_core::Overloaded{
        [](ThisMac const&) { return json::Value("this-mac"); },
        [](Cloud const& cloud) {
            json::Object inner;
            inner.add("id", cloud.id);
            json::Object outer;
            outer.add("cloud", std::move(inner));
            return json::Value(std::move(outer));
        },
        [](Support const& support) {
            json::Object inner;
            inner.add("reference", support.reference);
            json::Object outer;
            outer.add("support", std::move(inner));
            return json::Value(std::move(outer));
        }}, home);
    return json::pretty(value);
}

zorv_core::Result<void> write(Home const& home, fs::path const& folder) {
    return zorv_core::atomic_file::write(folder / file_name, text(home));
}

bool is_space_folder(fs::path const& folder) {
    return disk::is_regular_file(folder / "space.sqlite") || disk::is_regular_file(folder / file_name);
}

std::string_view reach_name(HomeReach reach) {
    switch (reach) {
    case HomeReach::Reached: return "Reached";
    case HomeReach::Connecting: return "Connecting";
    case HomeReach::CutOff: return "CutOff";
    case HomeReach::SignedOut: return "SignedOut";
    case HomeReach::NotAMember: return "NotAMember";
    case HomeReach::Gone: return "Gone";
    case HomeReach::TooOld: return "TooOld";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new enumerator has no case.
    return "Reached";
}

}
