// feed: the release-notes list published beside the update feed, updates.json: the newest
// version, a download address and the notes of every published update.
//
// Reading requires every key of both records ("missing field …"), refuses a key given
// twice ("duplicate field …") and ignores others. Versions are "major.minor.patch"; a
// release day is a valid "YYYY-MM-DD".
#pragma once

#include "core/format/moment.h"
#include "core/json.h"
#include "core/result.h"
#include "core/version.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv_mac::feed {

using zorv_core::version::Version;

struct Update {
    Version version;
    zorv_core::format::CalendarDate released;
    std::string notes;
    bool operator==(Update const&) const = default;
};

struct Published {
    Version newest;
    std::string download;
    std::vector<Update> updates;  // in any order

    // Fails with "updates.json doesn't read: <reason>".
    static zorv_core::Result<Published> read(std::string_view text);

    // The updates of version at most `version`, newest first, the first listed of each
    // version only. The pointers are into `updates`.
    std::vector<Update const*> up_to(Version version) const;
    // The same for versions above `from` and at most `to`.
    std::vector<Update const*> between(Version from, Version to) const;

    bool operator==(Published const&) const = default;
};

// Keys in the order "newest", "download", "updates"; "version", "released", "notes".
zorv_core::json::Value to_json(Update const& update);
zorv_core::json::Value to_json(Published const& published);

}
