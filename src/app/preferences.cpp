/*
 * Loads and saves the person's settings as settings.json and makes the member id that goes with
 * them. Text passes through the JSON parser and then a strict reader that gives either a full set
 * of preferences or nothing. load falls back quietly to fresh preferences, while open also reports
 * what went wrong, copies a damaged file aside and tries to rescue the member id from it. The id
 * can also be kept in a small file of its own, which is read and written apart from the settings.
 */
#include "app/preferences.h"

#include "app/json_file.h"
#include "core/atomic_file.h"
#include "core/agent_json.h"
#include "core/json/read.h"
#include "core/version_json.h"
#include "host/system.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <random>

namespace zorv_mac::preferences {

namespace json = zorv_core::json;

namespace {

// Written by the enum's numeric value and matched by word on reading, so the order here must
// follow the enumerators, and the words must stay as they are in files already saved.
constexpr std::array<std::string_view, 3> appearance_names{"system", "light", "dark"};
constexpr std::array<std::string_view, 8> week_start_names{"macos",     "sunday",   "monday", "tuesday",
                                                           "wednesday", "thursday", "friday", "saturday"};
constexpr char const* file_name = "settings.json";

json::Value theme_json(KeptTheme const& theme) {
    auto value = zorv_core::theme::choice_json(theme.choice);
    // Goes into the same object that holds the choice, so choice_json must give an object:
    // std::get throws on anything else.
    if (theme.file)
        std::get<json::Object>(value.data).add("file", *theme.file);
    return value;
}

json::Read<KeptTheme> read_theme(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct KeptTheme"));
    // The choice's reader looks at "id" and "forks" once each; "file" is ours.
    ZORV_TRY(fields.find("id"));
    // Both results are dropped. The two lookups matter only for the error they may return, which
    // ends the read before the choice is looked at.
    ZORV_TRY(fields.find("forks"));
    KeptTheme theme;
    theme.choice = ZORV_TRY(zorv_core::theme::read_choice(value));
    // A null "file" counts as absent. Any other value is kept as it was read, with no check of its
    // type, and written back by theme_json.
    if (auto const* file = ZORV_TRY(fields.find("file")); file && !file->is_null())
        theme.file = *file;
    return theme;
}

json::Read<Preferences> read_preferences(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct Preferences"));
    Preferences p;
    // A required key that is missing or malformed refuses the whole file, not just that setting.
    // Keys read with or_default may be missing, so a new setting added that way leaves saved files
    // readable.
    p.agent = ZORV_TRY(fields.required("agent", zorv_core::agent::read_agent_kind));
    p.space = ZORV_TRY(fields.required("space", json::read_string));
    p.spaces = ZORV_TRY(fields.required("spaces", json::read_strings));
    p.name = ZORV_TRY(fields.optional("name", json::read_string));
    p.member = ZORV_TRY(fields.optional("member", json::read_string));
    p.appearance = ZORV_TRY(fields.required("appearance", [](json::Value const& v) {
        return json::read_enum<Appearance>(v, appearance_names);
    }));
    p.sidebar_hidden = ZORV_TRY(fields.required("sidebar_hidden", json::read_bool));
    p.theme = ZORV_TRY(fields.required("theme", read_theme));
    p.cloud = ZORV_TRY(fields.optional("cloud", json::read_string));
    p.fault_reports = ZORV_TRY(fields.or_default("fault_reports", json::read_bool, true));
    p.week_start = ZORV_TRY(fields.or_default(
        "week_start", [](json::Value const& v) { return json::read_enum<WeekStart>(v, week_start_names); },
        WeekStart::System));
    p.check_for_updates = ZORV_TRY(fields.or_default("check_for_updates", json::read_bool, true));
    p.seen_version = ZORV_TRY(fields.optional("seen_version", zorv_core::version::read_version));
    p.welcomed = ZORV_TRY(fields.or_default("welcomed", json::read_bool, false));
    return p;
}

std::uint64_t clock_hash() {
    // Each thread draws its own pair of keys once, on its first call, and goes on using them.
    thread_local std::array<std::uint64_t, 2> keys = [] {
        std::random_device device;
        // random_device gives 32 bits a call, so two draws fill one 64-bit key.
        auto draw = [&] { return (std::uint64_t{device()} << 32) | device(); };
        return std::array<std::uint64_t, 2>{draw(), draw()};
    }();
    auto const since = std::chrono::system_clock::now().time_since_epoch();
    // A clock set before the epoch counts as zero instead of giving a negative count.
    auto const nanos = since.count() < 0 ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    // A 128-bit little-endian count: the low half, then the high half (zero for 64-bit counts).
    unsigned char message[16] = {};
    for (int i = 0; i < 8; ++i)
        message[i] = static_cast<unsigned char>(static_cast<std::uint64_t>(nanos) >> (8 * i));
    auto const value = zorv_host::system::siphash13(keys[0], keys[1], {reinterpret_cast<char const*>(message), sizeof message});
    // Changes the key for the next call, so two calls that read the same clock time still hash
    // under different keys. make_member_id relies on this for the two halves of an id.
    ++keys[0];
    return value;
}

}

std::string_view name(WeekStart week_start) { return week_start_names[static_cast<std::size_t>(week_start)]; }

std::optional<WeekStart> week_start_from_name(std::string_view text) {
    for (std::size_t i = 0; i < week_start_names.size(); ++i) {
        if (week_start_names[i] == text)
            return static_cast<WeekStart>(i);
    }
    return std::nullopt;
}

json::Value to_json(Preferences const& p) {
    json::Object object;
    object.add("agent", zorv_core::agent::to_json(p.agent))
        .add("space", p.space)
        .add("spaces", json::strings(p.spaces))
        .add("name", json::or_null(p.name))
        .add("member", json::or_null(p.member))
        .add("appearance", appearance_names[static_cast<std::size_t>(p.appearance)])
        .add("sidebar_hidden", p.sidebar_hidden)
        .add("theme", theme_json(p.theme));
    // An unset cloud or seen_version is left out of the file, while an unset name or member is
    // written as null; the reader takes those four as optional.
    if (p.cloud)
        object.add("cloud", *p.cloud);
    object.add("fault_reports", p.fault_reports).add("week_start", name(p.week_start)).add("check_for_updates", p.check_for_updates);
    if (p.seen_version)
        object.add("seen_version", zorv_core::version::to_json(*p.seen_version));
    object.add("welcomed", p.welcomed);
    return object;
}

std::optional<Preferences> read(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return std::nullopt;
    auto preferences = read_preferences(*value);
    if (!preferences)
        return std::nullopt;
    return std::move(preferences).value();
}

// Missing, unreadable and damaged files all give fresh preferences with no sign of which it was; a
// caller that must tell them apart uses open.
Preferences Preferences::load(std::filesystem::path const& root) {
    auto const text = json_file::read(root / file_name);
    if (!text)
        return fresh();
    return read(*text).value_or(fresh());
}

zorv_core::Result<void> Preferences::save(std::filesystem::path const& root) const {
    return json_file::write(root / file_name, to_json(*this));
}

namespace {

constexpr char const* member_file_name = "member-id";

// The member id a damaged settings file still shows: the first "member" key followed by
// a member id in quotes.
std::optional<std::string> member_in_damaged(std::string const& text) {
    static constexpr std::string_view key = "\"member\"";
    // Goes on to the next match when one is no use, such as "member": null or the word standing as
    // a value with no colon after it.
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        auto i = at + key.size();
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        if (i >= text.size() || text[i] != ':')
            continue;
        ++i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        // 34 is the 32 characters of the id and its two quotes. With the opening quote at 10, the
        // id fills 11 to 42 and the closing quote is at 43, so the text needs at least 44
        // characters. The size is tested first because the later tests index that far.
        if (i + 34 <= text.size() && text[i] == '"' && text[i + 33] == '"' && is_member_id(std::string_view(text).substr(i + 1, 32)))
            return text.substr(i + 1, 32);
    }
    return std::nullopt;
}

// The damaged bytes, beside the settings file under a name not taken yet.
std::optional<std::filesystem::path> keep_damaged(std::filesystem::path const& root, std::string const& bytes) {
    auto path = root / (std::string(file_name) + ".damaged");
    std::error_code ec;
    // Tries settings.json.damaged, then settings.json.damaged-2, -3 and so on, ending at -999. An
    // error from exists counts as not there and ends the search.
    for (int n = 2; std::filesystem::exists(path, ec) && n < 1000; ++n)
        path = root / (std::string(file_name) + ".damaged-" + std::to_string(n));
    if (!zorv_core::atomic_file::write(path, bytes))
        return std::nullopt;
    return path;
}

}

Opened open(std::filesystem::path const& root) {
    auto const text = json_file::read(root / file_name);
    // A file that is absent is an ordinary first start and raises no flag. One that is there but
    // can't be read sets the flag and passes on the reason.
    if (!text)
        return text.error().absent() ? Opened{Preferences::fresh(), false, std::nullopt, std::nullopt}
                                     : Opened{Preferences::fresh(), true, std::nullopt, text.error().reason()};
    if (auto preferences = read(*text))
        return {std::move(*preferences), false, std::nullopt, std::nullopt};
    // The text was read but not understood: the flag is set and the path of the copy is given, or
    // none if the copy could not be written. settings.json itself is not touched here.
    Opened opened{Preferences::fresh(), true, keep_damaged(root, *text), std::nullopt};
    opened.preferences.member = member_in_damaged(*text);
    return opened;
}

std::optional<std::string> kept_member_id(std::filesystem::path const& root) {
    auto text = json_file::read(root / member_file_name);
    if (!text)
        return std::nullopt;
    // keep_member_id ends the file with a newline, which must go before the strict length check.
    // Only trailing characters are trimmed, so a leading space still refuses the id.
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r' || text->back() == ' '))
        text->pop_back();
    if (!is_member_id(*text))
        return std::nullopt;
    return std::move(*text);
}

zorv_core::Result<void> keep_member_id(std::filesystem::path const& root, std::string const& id) {
    // At the first start the data root may not be there yet: the id is kept from that start on.
    std::error_code ignored;
    // An error here is not reported by itself; the caller gets the result of the write below.
    std::filesystem::create_directories(root, ignored);
    return zorv_core::atomic_file::write(root / member_file_name, id + "\n");
}

bool is_member_id(std::string_view text) {
    if (text.size() != 32)
        return false;
    // Only lowercase hex digits pass, the form member_id_text writes; the same id in capitals is
    // refused.
    for (char const c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::pair<std::string, bool> Preferences::member_id() {
    if (member)
        return {*member, false};
    // Set in memory only. The true returned with it tells the caller that the id is new and still
    // has to be saved.
    member = make_member_id();
    return {*member, true};
}

std::string make_member_id() {
    auto const first = clock_hash();
    auto const second = clock_hash();
    return member_id_text(first, second);
}

std::string member_id_text(std::uint64_t first, std::uint64_t second) {
    char text[33];
    // Zero padding gives each half 16 digits, so the id has 32 whatever the values, and the buffer
    // adds one for the terminator. A first of 1 becomes fifteen zeros and a 1; a second of 255
    // becomes fourteen zeros and ff.
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(first),
                  static_cast<unsigned long long>(second));
    return text;
}

}
