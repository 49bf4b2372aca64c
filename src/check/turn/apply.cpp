/*
 * Takes the folders of one turn through a fixed series of stages and writes to the store only at
 * the end. The folders are sorted against their stored versions, the roles are asked, then
 * sources, schemas and table names are checked and the next catalog is planned. A stage hands on
 * either its data or a TurnAnswer that ends the turn, while store failures travel apart as
 * DataError. The versions read early go back with the commits, so a change made by someone else in
 * between comes out as a conflict and is answered with Moved.
 */
#include "check/check.h"
#include "check/pages.h"
#include "check/queries.h"
#include "check/schema.h"
#include "check/themes.h"
#include "check/turn.h"
#include "check/turn/messages.h"
#include "check/wording.h"
#include "core/app_json.h"
#include "core/ascii.h"
#include "core/author.h"
#include "core/utf8.h"

#include <algorithm>

namespace zorv_check::turn {

namespace json = zorv_core::json;
namespace store = zorv_data::store;
namespace catalog = zorv_data::catalog;
namespace roles = zorv_data::roles;
namespace turn_answer = zorv_core::protocol::turn_answer;
using wording::filled;
using Files = std::map<std::string, std::string>;

namespace {

constexpr std::string_view layout = zorv_core::app::layout_app;

TurnAnswer refused(std::string text) { return turn_answer::Refused{std::move(text)}; }

TurnAnswer problems_answer(std::vector<Diagnostic> const& problems) {
    turn_answer::Problems out;
    for (auto const& d : problems)
        out.problems.push_back(to_problem(d));
    return out;
}

void in_folder(std::string const& folder, std::vector<Diagnostic> problems, std::vector<Diagnostic>& into) {
    for (auto& d : problems) {
        // The checks name files inside their folder, so "app.tsx" of the app books becomes
        // "books/app.tsx" here. Problems that already carry their folder must not pass through, or
        // it would stand there twice.
        d.file = folder + "/" + d.file;
        into.push_back(std::move(d));
    }
}

// The role gate; a refusal text, or nothing when the person may change every proposal.
std::optional<std::string> gate_problem(Gate const& gate, roles::Roles const& held, std::vector<Proposed> const& proposals) {
    using zorv_core::roles::AppChangers;
    using zorv_core::roles::SpaceRole;
    auto role = held.role_of(gate.me);
    // Comes before the loop because a guest is refused for any proposal at all, a new app
    // included.
    if (role == SpaceRole::Guest)
        return std::string(turn::guest);
    // The first proposal the person may not change refuses the whole turn; the permitted ones
    // beside it are not written either.
    for (auto const& p : proposals) {
        if (role == SpaceRole::Member && p.id == layout)
            return std::string(member_layout);
        // The shared layout gets here only for roles other than member and guest, so it needs no
        // look at users or changers.
        if (p.id == layout || !p.made_from)
            continue;  // a new app is anyone's to make but a guest's
        // Kept as a lambda because the name costs a read of the store, which is needed only once a
        // refusal is certain.
        auto name = [&] { return name_of(gate.store, p.id); };
        if (!held.may_use(p.id, gate.me))
            return filled(not_a_user, {{"name", name()}, {"folder", p.folder}});
        // Use and change are separate rights: a member who uses the app still passes only when its
        // changers are Members, an admin passes unless they are Owner, and the owner is not held
        // back by this setting.
        auto changers = held.changers_of(p.id);
        if (role == SpaceRole::Admin && changers == AppChangers::Owner)
            return filled(only_who, {{"who", owner_alone}, {"name", name()}, {"role", an_admin},
                                               {"folder", p.folder}});
        if (role == SpaceRole::Member && changers != AppChangers::Members)
            return filled(only_who,
                          {{"who", changers == AppChangers::Owner ? owner_alone : admins_and_owner},
                           {"name", name()}, {"role", a_member}, {"folder", p.folder}});
    }
    return std::nullopt;
}

// The frontend gets repaired UTF-8, while the commit stores the bytes as they were proposed.
// Positions in problems therefore refer to the repaired text.
std::string text_of(std::string const& bytes) { return zorv_core::utf8::repaired(bytes); }

std::optional<zorv_core::pages::AppPages> declared_pages(syntax::Frontend& frontend, Files const& sources) {
    auto app = sources.find("app.tsx");
    if (app == sources.end())
        return std::nullopt;
    // Without app.tsx there is no value at all, which offers_anew treats as different from a page
    // declaration that was read.
    return pages::pages_of(frontend, text_of(app->second));
}

// Whether what the app offers other apps (functions, tables, pages) changes.
bool offers_anew(syntax::Frontend& frontend, Proposed const& p) {
    // These two files are compared byte by byte, so even a changed comment in schema.ts counts as
    // a new offer. Adding or removing either file counts too, which covers new and emptied apps.
    for (auto path : {"functions.ts", "schema.ts"}) {
        auto now = p.sources.find(path);
        auto was = p.before.find(path);
        bool in_now = now != p.sources.end(), in_was = was != p.before.end();
        if (in_now != in_was || (in_now && now->second != was->second))
            return true;
    }
    // Pages are compared as declared, not as text: an edit of app.tsx that leaves its page
    // declarations equal does not cause other apps to be checked again.
    return declared_pages(frontend, p.sources) != declared_pages(frontend, p.before);
}

// What the turn would do to the tables, gathered before anything is written: the schemas by app id
// in proposal order, the full next table list, and the store steps that lead there. Only
// plan_tables fills the last two.
struct Planned {
    std::vector<std::pair<std::string, zorv_data::schema::Schema>> schemas;
    std::vector<catalog::CatalogTable> tables;
    std::vector<store::Step> steps;
};

// Each proposal's schema as read (an empty one for an app without schema.ts); a schema that
// cannot be read is a problem.
void read_schemas(Gate const& gate, std::vector<Proposed> const& proposals, Planned& planned,
                  std::vector<Diagnostic>& problems) {
    for (auto const& p : proposals) {
        // The themes folder holds no app, so it gets no schema; an empty one would be planned like
        // that of an app.
        if (p.id == "themes")
            continue;
        auto schema_file = p.sources.find("schema.ts");
        if (schema_file == p.sources.end()) {
            // The empty schema keeps the app in the plan. An app that drops schema.ts, or is
            // emptied altogether, thus still has its stored tables compared with a schema that
            // declares none.
            planned.schemas.emplace_back(p.id, zorv_data::schema::Schema{});
            continue;
        }
        auto read = schema::parse_schema(gate.frontend, text_of(schema_file->second));
        if (read)
            planned.schemas.emplace_back(p.id, std::move(*read));
        else
            in_folder(p.id, std::move(read.error()), problems);
    }
}

// The tables the checks see: every proposal's new tables, then the stored ones of the apps
// the turn leaves alone.
SpaceTables tables_seen(Planned const& planned, std::vector<Proposed> const& proposals,
                        store::Versioned<catalog::Catalog> const& stored) {
    SpaceTables space;
    for (auto const& [id, schema] : planned.schemas) {
        // The running count goes along with each schema: if the first app declares two tables, the
        // second app's call receives 2.
        auto declared = queries::declared_tables(id, schema, space.tables.size());
        space.tables.insert(space.tables.end(), declared.begin(), declared.end());
    }
    // Stored tables of an app in the turn stay out, because its proposed schema has already spoken
    // for it. Otherwise a dropped table would still look usable and a kept one would appear twice.
    for (auto const& t : stored.value.tables)
        if (!t.hidden && std::none_of(proposals.begin(), proposals.end(), [&](auto const& p) { return p.id == t.app; }))
            space.tables.push_back(t);
    return space;
}

using Users = std::vector<std::pair<std::string, Files>>;

// The stored apps outside the turn that use an app whose offer changes, with their sources:
// they are checked again.
zorv_core::Result<Users, DataError> users_of_new_offers(Gate const& gate, std::vector<Proposed> const& proposals,
                                                        bool by_the_person) {
    auto is_proposal = [&](std::string const& id) {
        return std::any_of(proposals.begin(), proposals.end(), [&](auto const& p) { return p.id == id; });
    };
    // An app emptied by the person themselves is not selected, so apps that still use it are not
    // checked on its account and cannot stop the removal. The same removal by another author does
    // have its users checked.
    std::vector<std::string> selected;
    for (auto const& p : proposals)
        if (p.id != "themes" && !(by_the_person && p.sources.empty()) && offers_anew(gate.frontend, p))
            selected.push_back(p.id);
    Users users;
    // Returning here spares the reading of every stored app when no offer changes, as with a turn
    // that only restyles pages.
    if (selected.empty())
        return users;
    auto apps = ZORV_TRY(gate.store.apps());
    for (auto const& app : apps) {
        // Apps in the turn are checked as proposals anyway, and their stored sources are out of
        // date for this turn.
        if (is_proposal(app))
            continue;
        auto stored_sources = ZORV_TRY(gate.store.sources(app));
        auto manifest = manifest_of(stored_sources.value);
        if (manifest && std::any_of(manifest->uses.begin(), manifest->uses.end(), [&](auto const& u) {
                return std::find(selected.begin(), selected.end(), u) != selected.end();
            }))
            users.emplace_back(app, std::move(stored_sources.value));
    }
    return users;
}

// Adds the pages of the apps the proposals and their users name in "uses": a proposal's as
// proposed, another app's as stored.
zorv_core::Result<void, DataError> add_used_pages(Gate const& gate, std::vector<Proposed> const& proposals,
                                                  Users const& users, SpaceTables& space) {
    std::vector<std::string> used;
    auto add_uses = [&](Files const& sources) {
        if (auto manifest = manifest_of(sources))
            used.insert(used.end(), manifest->uses.begin(), manifest->uses.end());
    };
    for (auto const& p : proposals)
        if (p.id != "themes")
            add_uses(p.sources);
    for (auto const& [id, sources] : users)
        add_uses(sources);
    // Sorting puts equal ids side by side, which std::unique needs to drop all repeats. Each used
    // app then has its app.tsx read once, however many apps name it.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (auto const& id : used) {
        std::optional<zorv_core::pages::AppPages> declared;
        // The proposed version wins over the stored one, so an app can use a page that another app
        // of the same turn is only now adding.
        auto proposal = std::find_if(proposals.begin(), proposals.end(), [&](auto const& p) { return p.id == id; });
        if (proposal != proposals.end())
            declared = declared_pages(gate.frontend, proposal->sources);
        else
            declared = declared_pages(gate.frontend, ZORV_TRY(gate.store.sources(id)).value);
        if (declared)
            space.pages.emplace(id, std::move(*declared));
    }
    return {};
}

// The checks of every proposal, of the own layout and of the users, against the space.
void check_all(Gate const& gate, std::vector<Proposed> const& proposals, std::optional<Proposed> const& own_layout,
               Users const& users, SpaceTables const& space, std::vector<Diagnostic>& problems) {
    // Both outcomes of check_sources can carry problems, so they are collected from a failed
    // report and from sources that were checked to the end.
    auto checked = [&](std::string const& folder, Files const& sources) {
        auto result = check_sources(gate.frontend, AppFiles::from_sources(folder, sources), space);
        if (auto const* report = std::get_if<CheckReport>(&result))
            return report->problems;
        return std::get<CheckedSources>(result).problems;
    };
    for (auto const& p : proposals) {
        if (p.id == "themes") {
            // These problems already begin with "themes/", so they are added as they are, without
            // in_folder.
            for (auto& problem : themes::theme_problems(p.sources))
                problems.push_back(std::move(problem));
        } else if (!p.sources.empty()) {
            // An emptied folder has nothing to check and is passed over; its effect on the tables
            // is still planned later.
            in_folder(p.id, checked(p.id, p.sources), problems);
        }
    }
    // The own layout is not among the proposals, so its schema is never read or planned. The mere
    // presence of schema.ts is the problem, whatever the file holds.
    if (own_layout && !own_layout->sources.empty()) {
        if (own_layout->sources.count("schema.ts"))
            problems.push_back(Diagnostic::in_file(std::string(layout) + "/schema.ts", std::string(own_layout_tables)));
        in_folder(std::string(layout), checked(std::string(layout), own_layout->sources), problems);
    }
    for (auto const& [id, sources] : users)
        in_folder(id, checked(id, sources), problems);
}

// The next catalog's tables and the store's steps to them, from each schema's plan; a
// schema that cannot be planned is a problem.
void plan_tables(Gate const& gate, store::Versioned<catalog::Catalog> const& stored, Planned& planned,
                 std::vector<Diagnostic>& problems) {
    // Starting from the stored list keeps the tables of apps outside the turn in the next catalog,
    // since the commit replaces the list as a whole.
    planned.tables = stored.value.tables;
    for (auto const& [id, schema] : planned.schemas) {
        // Each schema is planned against the stored tables, not against the list growing here, so
        // one app's plan does not depend on the order of the proposals.
        auto plan = zorv_data::schema::plan(id, stored.value.tables, schema, gate.fresh_table_id);
        if (!plan) {
            for (auto const& text : plan.error())
                problems.push_back(Diagnostic::in_file(id + "/schema.ts", text));
            continue;
        }
        planned.steps.insert(planned.steps.end(), plan->store_steps.begin(), plan->store_steps.end());
        for (auto const& table : plan->catalog_tables) {
            // Tables are matched by id, not by name: a table with a known id is replaced where it
            // stands, and one with a new id goes to the end. Keeping places matters because
            // main_change compares the two lists to see whether anything changed.
            auto place = std::find_if(planned.tables.begin(), planned.tables.end(), [&](auto const& t) { return t.id == table.id; });
            if (place != planned.tables.end())
                *place = table;
            else
                planned.tables.push_back(table);
        }
    }
}

// The first table name that the turn declares while another app owns it already (a stored
// app outside the turn, or another proposal), as the answer that ends the turn.
std::optional<TurnAnswer> taken_table(Gate const& gate, store::Versioned<catalog::Catalog> const& stored,
                                      Planned const& planned) {
    // Stored tables of apps in the turn are not counted as owned, because their new schemas
    // decide. One app can therefore give up a table name and another take it in the same turn.
    auto in_turn = [&](std::string const& app) {
        return std::any_of(planned.schemas.begin(), planned.schemas.end(), [&](auto const& s) { return s.first == app; });
    };
    for (auto const& [id, schema] : planned.schemas)
        for (auto const& declared : schema.tables) {
            std::optional<std::string> owner;
            // Names are compared without regard to ASCII case, so "Books" collides with a stored
            // "books". A stored owner is looked for first and is the one reported even if another
            // proposal declares the name too.
            for (auto const& t : stored.value.tables)
                if (!owner && !t.hidden && !in_turn(t.app) && zorv_core::ascii::equal_ignoring_case(t.name, declared.name))
                    owner = t.app;
            for (auto const& [other, other_schema] : planned.schemas)
                if (!owner && other != id)
                    for (auto const& t : other_schema.tables)
                        if (!owner && zorv_core::ascii::equal_ignoring_case(t.name, declared.name))
                            owner = other;
            // When two proposals clash, the problem lands on the one that comes first: if notes
            // and then library both declare books, the answer points to notes/schema.ts and names
            // library as the owner.
            if (owner)
                return problems_answer({Diagnostic::in_file(
                    id + "/schema.ts", filled(table_taken, {{"table", declared.name},
                                                                      {"name", name_of(gate.store, *owner)},
                                                                      {"owner", *owner}}))});
        }
    return std::nullopt;
}

// Checks every proposal and the own layout, then plans the next catalog; problems end the
// turn.
zorv_core::Result<std::variant<Planned, TurnAnswer>, DataError> check_and_plan(
    Gate const& gate, std::vector<Proposed> const& proposals, std::optional<Proposed> const& own_layout,
    store::Versioned<catalog::Catalog> const& stored, bool by_the_person) {
    Planned planned;
    std::vector<Diagnostic> problems;
    // Schemas come first because the tables visible to the checks are built from them. A schema
    // that can't be read does not stop the checks, so the agent gets its problems together with
    // those of the other files.
    read_schemas(gate, proposals, planned, problems);
    auto space = tables_seen(planned, proposals, stored);
    auto users = ZORV_TRY(users_of_new_offers(gate, proposals, by_the_person));
    ZORV_TRY(add_used_pages(gate, proposals, users, space));
    check_all(gate, proposals, own_layout, users, space, problems);
    // Planning must wait for a clean check: a schema that could not be read is missing from
    // planned.schemas, and a plan made without it would be incomplete.
    if (!problems.empty())
        return problems_answer(problems);
    plan_tables(gate, stored, planned, problems);
    if (!problems.empty())
        return problems_answer(problems);
    if (auto taken = taken_table(gate, stored, planned))
        return *taken;
    return planned;
}

// The app the store's refusal of the main commit belongs to.
std::string owner_of(Planned const& planned, std::string const& text) {
    // The refusal is only a sentence, so the app is found by looking for one of its table names in
    // that text. Proposal order decides between several matches, and without a match the first
    // planned app is named.
    for (auto const& [id, schema] : planned.schemas)
        for (auto const& t : planned.tables)
            if (t.app == id && (t.name.empty() || text.find(t.name) != std::string::npos))
                return id;
    return planned.schemas.empty() ? std::string() : planned.schemas.front().first;
}

store::SourcesChange code_change(syntax::Frontend& frontend, Proposed const& p) {
    store::SourcesChange change;
    for (auto& t : queries::templates(frontend, p.sources))
        change.templates.push_back(std::move(t.parts));
    change.app = p.id;
    // The version the folder was made from goes with the change; an empty one marks an app that
    // has no stored version yet.
    change.was = p.made_from;
    change.files = p.sources;
    return change;
}

// One new private app on its way through two writes: its users go into the main commit, and the
// audit entry is recorded only once that commit has succeeded.
struct MadePrivate {
    std::string app;
    zorv_core::roles::AppUsers users;
    zorv_data::audit::Audited entry;
};

roles::RoleChange users_change(std::string const& app, zorv_core::roles::AppUsers users) {
    return roles::change::Users{app, std::move(users)};
}


}

std::optional<zorv_core::app::AppManifest> manifest_of(Files const& sources) {
    auto file = sources.find("app.json");
    // A missing app.json and one that can't be read give the same empty result, so callers can't
    // tell them apart; an unreadable manifest simply contributes no uses.
    if (file == sources.end())
        return std::nullopt;
    auto manifest = json::read_text(file->second, zorv_core::app::read_manifest);
    if (!manifest)
        return std::nullopt;
    return std::move(*manifest);
}

std::string name_of(store::Store& s, std::string const& app) {
    auto stored = s.sources(app);
    // This serves the wording of messages, so it does not fail: a store error, an app never stored
    // and an unreadable manifest all fall back to the id.
    if (!stored || !stored->at)
        return app;
    auto manifest = manifest_of(stored->value);
    return manifest ? manifest->name : app;
}

namespace {

// The turn's folders sorted: what each app proposes (the member's own layout apart), or
// the answer that stops the turn: a folder that moved on since, or folders that are no app.
struct Sorted {
    // Holds only folders that differ from the store, so both fields empty means the turn changes
    // nothing.
    std::vector<Proposed> proposals;
    std::optional<Proposed> own_layout;
};

zorv_core::Result<std::variant<Sorted, TurnAnswer>, DataError> sorted_folders(Gate const& gate,
                                                                              std::vector<zorv_core::protocol::TurnApp>& apps) {
    std::vector<Proposed> proposals;
    std::optional<Proposed> own_layout;
    std::vector<std::string> moved;
    std::vector<Diagnostic> folder_problems;
    for (auto& app : apps) {
        auto& sources = app.sources.files;
        if (auto owner = zorv_core::app::own_layout_owner(app.id)) {
            // Someone else's layout ends the turn at once, ahead of any moved folders or folder
            // problems found so far.
            if (*owner != gate.me)
                return refused(std::string(others_own_layout));
        } else if (app.id != "themes" && !zorv_core::app::is_app_id(app.id)) {
            folder_problems.push_back(Diagnostic::in_file(app.id, filled(not_an_app_folder, {{"folder", app.id}})));
            continue;
        }
        // A member's own layout is stored under an id of its own but shown as default-layout, the
        // folder name the agent works with. Messages use the folder, store calls use the id.
        std::string folder = zorv_core::app::own_layout_owner(app.id) ? std::string(layout) : app.id;
        // Nothing of a path that can't be stored goes further.
        auto bad_paths = path_problems(folder, sources);
        if (!bad_paths.empty()) {
            folder_problems.insert(folder_problems.end(), bad_paths.begin(), bad_paths.end());
            continue;
        }
        auto stored = ZORV_TRY(gate.store.sources(app.id));
        // Versions are compared before contents: a folder made from an older version counts as
        // moved even when its files happen to equal the stored ones. For a new app both sides are
        // empty and match.
        bool matches = stored.at == app.made_from;
        if (!matches) {
            moved.push_back(folder);
            continue;
        }
        if (sources == stored.value)
            continue;
        // This moves the files out of the turn and out of the stored value, so neither may be read
        // afterwards. The version is copied, which is why stored.at can still be asked below.
        Proposed p{stored.at, app.id, folder, std::nullopt, std::move(sources), std::move(stored.value)};
        if (zorv_core::app::own_layout_owner(app.id)) {
            own_layout = std::move(p);
        } else {
            // The choice of users is taken only for an app without a stored version; for an
            // existing app it is ignored, so a turn can't change who uses it.
            if (!stored.at)
                p.users = app.users;
            proposals.push_back(std::move(p));
        }
    }
    // Moved folders are answered before folder problems, since the agent has to start again from
    // the newer version anyway.
    if (!moved.empty())
        return TurnAnswer(turn_answer::Moved{moved});
    if (!folder_problems.empty())
        return problems_answer(folder_problems);
    return Sorted{std::move(proposals), std::move(own_layout)};
}

// The new apps the turn makes private, each with who may use it (the members still here
// and the roles that are good, the asker always); the asker's name is taken from the list.
zorv_core::Result<std::vector<MadePrivate>, DataError> made_private(Gate const& gate, std::vector<Proposed> const& proposals,
                                                                    zorv_data::audit::Asker& asker) {
    std::vector<MadePrivate> made;
    // The member list is read only when some new app names its users; other turns keep the id as
    // the asker's name.
    bool any_private = std::any_of(proposals.begin(), proposals.end(), [](auto const& p) { return p.users.has_value(); });
    if (!any_private)
        return made;
    auto members = ZORV_TRY(gate.store.members());
    auto present = [&](std::string const& id) -> zorv_data::members::MemberRecord const* {
        for (auto const& m : members)
            if (m.member.id == id && !m.left_at)
                return &m;
        return nullptr;
    };
    if (auto const* mine = present(gate.me))
        asker.who.name = mine->member.name;
    for (auto const& p : proposals) {
        if (!p.users)
            continue;
        zorv_core::roles::AppUsers users{{}, {}, true};
        // Ids of people who left or were never members are dropped silently, as are roles with a
        // problem; neither stops the turn.
        for (auto const& m : p.users->members)
            if (present(m))
                users.members.push_back(m);
        for (auto const& r : p.users->roles)
            if (!zorv_core::roles::app_role_problem(r))
                users.roles.push_back(r);
        // Added after the filtering so that the person who asks is in the list even if the turn
        // left them out, and can use the app just made.
        users = zorv_core::roles::with_member(std::move(users), gate.me);
        zorv_data::audit::event::UsersChosen chosen;
        chosen.app = p.id;
        chosen.is_private = true;
        // The audit entry pairs each id with the name held now, so an id without a present member
        // gets no line in it.
        for (auto const& m : users.members)
            if (auto const* record = present(m))
                chosen.given.push_back({m, record->member.name});
        chosen.roles_given = users.roles;
        made.push_back(MadePrivate{p.id, users, chosen});
    }
    return made;
}

// The one commit of the main apps: the catalog when the tables change, their sources, and
// who may use the new private apps, written with the apps.
store::Apply main_change(Gate const& gate, Planned const& planned, store::Versioned<catalog::Catalog> const& stored,
                         std::vector<Proposed const*> const& main, std::vector<MadePrivate> const& made) {
    store::Apply change;
    // With equal tables the commit carries no catalog part at all, so a turn that only edits code
    // does not depend on the catalog's version.
    if (planned.tables != stored.value.tables) {
        store::CatalogChange catalog_change;
        // The version read before the checks goes along, so the plan is bound to the catalog it
        // was made from.
        catalog_change.was = stored.at;
        catalog_change.steps = planned.steps;
        catalog_change.catalog.tables = planned.tables;
        change.catalog = std::move(catalog_change);
    }
    for (auto const* p : main)
        change.sources.push_back(code_change(gate.frontend, *p));
    // Users travel in the same commit as the sources, so a private app is never stored for a
    // moment without its limits.
    for (auto const& m : made)
        change.roles.push_back(users_change(m.app, m.users));
    return change;
}

// The answer when the store did not take the main commit: the folders moved meanwhile, or
// the store's refusal as a problem of the schema that caused it.
zorv_core::Result<TurnAnswer, DataError> main_not_applied(DataError const& error, Planned const& planned,
                                                          std::vector<Proposed const*> const& main) {
    // The conflict is not traced to one folder, so the folders of the whole commit are reported as
    // moved.
    if (std::holds_alternative<DataError::Conflict>(error.kind)) {
        std::vector<std::string> folders;
        for (auto const* p : main)
            if (folders.empty() || folders.back() != p->folder)
                folders.push_back(p->folder);
        return turn_answer::Moved{folders};
    }
    if (auto const* refusal = error.refusal())
        return problems_answer({Diagnostic::in_file(owner_of(planned, refusal->sentence) + "/schema.ts", refusal->sentence)});
    return tl::make_unexpected(error);
}

}

zorv_core::Result<TurnAnswer, DataError> apply_turn(Gate const& gate, zorv_core::protocol::turn_ask::Apply turn) {
    // Sorting takes the files out of turn.apps; below this line only the turn's other fields are
    // still used.
    auto sorting = ZORV_TRY(sorted_folders(gate, turn.apps));
    if (auto const* answer = std::get_if<TurnAnswer>(&sorting))
        return *answer;
    auto& proposals = std::get<Sorted>(sorting).proposals;
    auto& own_layout = std::get<Sorted>(sorting).own_layout;

    if (!proposals.empty()) {
        auto held = ZORV_TRY(gate.store.roles());
        // Roles are asked before the costly checks, so a person who may not change an app hears
        // that and not a list of problems in its code.
        if (auto problem = gate_problem(gate, held, proposals))
            return refused(*problem);
    }
    // Folders equal to the stored ones land with an empty commit: nothing is written and the
    // answer carries no commit id.
    if (proposals.empty() && !own_layout)
        return turn_answer::Landed{zorv_core::host::Commit{}};

    // Read once and used for the checks, the plan and the commit alike, so all three speak of the
    // same version.
    auto stored_catalog = gate.store.catalog();
    auto author = zorv_core::author::read(turn.author);
    auto const* person = author ? std::get_if<zorv_core::author::Person>(&*author) : nullptr;
    // An author text that can't be read, or one that names someone else, counts as not by the
    // person.
    bool by_the_person = person && person->member == gate.me;
    auto checked = ZORV_TRY(check_and_plan(gate, proposals, own_layout, stored_catalog, by_the_person));
    if (auto const* answer = std::get_if<TurnAnswer>(&checked))
        return *answer;
    auto& planned = std::get<Planned>(checked);

    // Both possible commits use this one stamp, so they share the turn's id, author and intent.
    auto stamp = store::Stamp::make(turn.author, turn.intent).in_turn(turn.id).asked_by_member(gate.me);
    if (turn.conversation)
        stamp = std::move(stamp).in_conversation(*turn.conversation);

    bool layout_in_main = std::any_of(proposals.begin(), proposals.end(), [](auto const& p) { return p.id == layout; });
    std::vector<Proposed const*> main;
    for (auto const& p : proposals)
        main.push_back(&p);
    // If the turn also changes the space's layout, the own layout joins the main commit and both
    // land or fail together.
    if (own_layout && layout_in_main)
        main.push_back(&*own_layout);

    // The id stands in for the name until made_private finds the member's record.
    zorv_data::audit::Asker asker{{gate.me, gate.me}, "Chat"};
    auto made = ZORV_TRY(made_private(gate, proposals, asker));
    std::optional<store::ChangeId> main_commit;
    if (!main.empty()) {
        auto applied = gate.store.apply(stamp, main_change(gate, planned, stored_catalog, main, made));
        if (!applied)
            return main_not_applied(applied.error(), planned, main);
        main_commit = *applied;
        for (auto const& m : made)
            ZORV_TRY(gate.store.record(asker, m.entry));
    }

    std::optional<store::ChangeId> layout_commit;
    // Reached when the space's layout is not in the turn. This commit has sources only, since an
    // own layout brings no tables and no choice of users.
    if (own_layout && !layout_in_main) {
        store::Apply change;
        change.sources.push_back(code_change(gate.frontend, *own_layout));
        auto applied = gate.store.apply(stamp, change);
        if (!applied) {
            if (std::holds_alternative<DataError::Conflict>(applied.error().kind))
                return turn_answer::Moved{{std::string(layout)}};
            return tl::make_unexpected(applied.error());
        }
        layout_commit = *applied;
    }
    // The main commit names the turn: taking it back takes back every commit of the turn.
    zorv_core::host::Commit commit;
    // The own layout's id is given only when there was no main commit.
    if (main_commit)
        commit.id = *main_commit;
    else if (layout_commit)
        commit.id = *layout_commit;
    return turn_answer::Landed{commit};
}

}
