// preferences: the person's own settings record, kept as settings.json in the data root.
//
// The one owner (the live state) loads it once, changes the public fields directly and
// saves after each change. Loading never fails: a missing or unreadable file gives the
// fresh record, and the file is left as it is. Saving replaces the file whole (a temporary
// beside it, renamed over it), so a failed save keeps the previous settings and member id;
// a file that is there and can't be read is never replaced.
//
// The file is one pretty object with the fields' keys in the order below; "name" and
// "member" are written as null when absent, "cloud" and "seen_version" left out. Reading
// takes keys in any order and ignores unknown ones; a repeated known key (also inside
// "theme"), a wrong type, an unknown agent, appearance or week start, a bad version or a
// missing required key makes the whole file unreadable.
#pragma once

#include "core/agent.h"
#include "core/json.h"
#include "core/result.h"
#include "core/theme/choice.h"
#include "core/version.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_mac::preferences {

enum class Appearance { System, Light, Dark };  // "system", "light", "dark"

// "macos" follows the first weekday of this computer's calendar.
enum class WeekStart { System, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

std::string_view name(WeekStart week_start);
// The week start whose name is exactly `text` ("macos", "sunday" … "saturday"), or none.
std::optional<WeekStart> week_start_from_name(std::string_view text);

// The theme kept for all spaces, and the content of the theme file behind it, kept and
// written back exactly as it was given.
struct KeptTheme {
    zorv_core::theme::ThemeChoice choice;
    std::optional<zorv_core::json::Value> file;
    bool operator==(KeptTheme const&) const = default;
};

struct Preferences {
    zorv_core::agent::AgentKind agent = zorv_core::agent::AgentKind::ClaudeCode;
    std::string space = "home";
    std::vector<std::string> spaces;
    std::optional<std::string> name;
    std::optional<std::string> member;  // 32 lower-case hex digits
    Appearance appearance = Appearance::System;
    bool sidebar_hidden = false;
    KeptTheme theme;
    std::optional<std::string> cloud;  // none: the default cloud address
    bool fault_reports = true;
    WeekStart week_start = WeekStart::System;
    bool check_for_updates = true;
    std::optional<zorv_core::version::Version> seen_version;
    bool welcomed = false;

    static Preferences fresh() { return {}; }
    // <root>/settings.json, or the fresh record.
    static Preferences load(std::filesystem::path const& root);
    // Writes <root>/settings.json; the root must exist. Fails with "write <path>: …".
    zorv_core::Result<void> save(std::filesystem::path const& root) const;
    // The kept member id, or a new one kept in `member` (true: it is new; not saved).
    std::pair<std::string, bool> member_id();

    bool operator==(Preferences const&) const = default;
};

zorv_core::json::Value to_json(Preferences const& preferences);
// The file's text; nothing when it is unreadable.
std::optional<Preferences> read(std::string_view text);

// What opening the settings found: the record; whether a settings file was there but
// unreadable; where its bytes were copied (settings.json.damaged, or with a number after
// it when that is taken), none when the copy failed; and, for a file whose bytes could not
// be read at all, the system's reason. The member id such a file still shows in its text is
// taken over; the file itself is left as it is.
struct Opened {
    Preferences preferences;
    bool unreadable = false;
    std::optional<std::filesystem::path> kept_as;
    std::optional<std::string> unread_because;
};
Opened open(std::filesystem::path const& root);

// The member id kept apart from the settings, in <root>/member-id, so that a damaged
// settings file cannot take it; none when that file is missing or holds no member id.
std::optional<std::string> kept_member_id(std::filesystem::path const& root);
// Writes <root>/member-id. Fails with "write <path>: …".
zorv_core::Result<void> keep_member_id(std::filesystem::path const& root, std::string const& id);
// Whether `text` is a member id: 32 lower-case hex digits.
bool is_member_id(std::string_view text);

// A new member id: two SipHash-1-3 values of the clock under a per-thread random key.
std::string make_member_id();
// Two values as 32 lower-case hex digits, each padded to 16.
std::string member_id_text(std::uint64_t first, std::uint64_t second);

}
