// asking: the context of one membership decision, read once at its start inside the
// decision's write transaction, and the small checks the step handlers share.
#pragma once

#include "data/members.h"
#include "data/members/membership.h"

#include "core/app.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_data::members {

template<class T>
using Answer = zorv_core::Result<T, DataError>;

struct Asking {
    std::vector<MemberRecord> members;  // departed ones included, by "joined_at, id"
    driver::Sql& sql;
    Authenticated const& asker;
    roles::Roles roles;

    std::string const& asker_id() const { return asker.asker.who.id; }
    // The first current member with this id.
    std::optional<Who> current(std::string_view member) const;
    // Passes for the owner and the admins.
    std::optional<Refused> runs_the_space() const;
    // Appends `what` to the activity log as the asker.
    Answer<void> audit(audit::Audited const& what) const;
};

Refused no_such_member();
// A space role's name as the refusal sentences write it.
std::string role_name(roles::SpaceRole role);
// The app role names the space's current apps declare, sorted, without repeats.
Answer<std::vector<std::string>> named_roles(driver::Sql& sql);
// The app's manifest at its newest sources: nothing when the app has no files now; an
// unreadable or missing app.json is a manifest that does not read.
struct CurrentApp {
    std::optional<zorv_core::app::AppManifest> manifest;
};
Answer<std::optional<CurrentApp>> current_app(driver::Sql& sql, std::string const& app);

Answer<Decision> remove(Asking const& asking, std::string const& member);
Answer<Decision> choose_users(Asking const& asking, step::ChooseUsers const& step);
Answer<Decision> invite(Asking const& asking, step::Invite const& step);
Answer<Decision> take_back(Asking const& asking, std::string const& id);
Answer<Decision> join(Asking const& asking, JoinBy const& by);
Answer<Decision> wait(Asking const& asking, std::string const& code_hash);

}
