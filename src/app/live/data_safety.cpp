// Data safety: the files an export holds, exports, the activity log, undoing a change,
// and imports read, previewed and made.
#include "app/live/controller.h"

#include "app/live/state.h"
#include "app/log.h"
#include "app/time.h"

#include "host/cloud/data_calls.h"
#include "host/export/import_prepared.h"
#include "host/export/preview_export.h"

#include <algorithm>
#include <set>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

// ---- data safety and carrying --------------------------------------------------------------

Task<cloud::Answer<zorv_host::exports::FilesHeld>> Live::files_held(std::string const& space_id, std::vector<std::string> apps) {
    // The lookup happens before the job is spawned, so the job never reads m_state or the space_id
    // reference, which may be gone by the time it runs. A space that doesn't open isn't reported
    // here: its problem travels into the job, and the caller gets a Task either way, with the
    // failure as its answer.
    auto space = m_state->host->space(space_id);
    std::optional<cloud::Problem> unopened;
    if (!space)
        unopened = cloud::failed(outermost(space.error()));
    return spawn(m_state->pool, [space = space ? std::optional(*space) : std::nullopt, unopened,
                          apps = std::move(apps)]() -> cloud::Answer<zorv_host::exports::FilesHeld> {
        // Exactly one of unopened and space holds a value, so this check has to come before
        // anything that dereferences space.
        if (unopened)
            return tl::unexpected(*unopened);
        // The two sources fail with different error types, so each branch uses its own converter:
        // cloud::problem_of for the service, the plain problem_of for the store. Both end as the
        // one cloud::Problem the caller reads.
        if (space->in_cloud()) {
            auto held = zorv_host::cloud::measure_export(*space, apps);
            if (!held)
                return tl::unexpected(cloud::problem_of(held.error()));
            return *held;
        }
        auto held = zorv_host::exports::files_held(*space, apps);
        if (!held)
            return tl::unexpected(problem_of(held.error()));
        return *held;
    });
}

// Runs in two steps, making the export and then saving it into the folder. When the first fails,
// nothing is saved; when the second fails, only the problem is returned and the export made is
// dropped. On success the pair holds the export and what save_export returned for it.
Task<cloud::Answer<std::pair<zorv_host::exports::Exported, fs::path>>> Live::export_space(std::string const& space_id,
                                                                                             std::vector<std::string> apps,
                                                                                             bool with_files, fs::path folder) {
    using Answer = cloud::Answer<std::pair<zorv_host::exports::Exported, fs::path>>;
    auto space = m_state->host->space(space_id);
    std::optional<cloud::Problem> unopened;
    if (!space)
        unopened = cloud::failed(outermost(space.error()));
    // Read before the job is spawned, so the time is that of the request and not of the moment the
    // pool gets to it. A clock set before 1970 gives a negative count, which becomes 0. The type
    // is spelled out because the literal 0 is an int and std::max deduces one type for both
    // arguments.
    auto now = std::max<std::int64_t>(0, m_state->host->services().clock->now_ms());
    return spawn(m_state->pool, [space = space ? std::optional(*space) : std::nullopt, unopened, apps = std::move(apps), with_files,
                          folder = std::move(folder), now]() -> Answer {
        if (unopened)
            return tl::unexpected(*unopened);
        // A cloud space's export is the service's, which keeps it in the space's activity.
        std::optional<zorv_host::exports::Exported> exported;
        if (space->in_cloud()) {
            // The last argument is the opposite of with_files: a caller asking for files passes
            // true and false arrives here. The local export below takes the same inverted flag, so
            // the two calls have to change together.
            auto answer = zorv_host::cloud::export_data(*space, apps, !with_files);
            if (!answer)
                return tl::unexpected(cloud::problem_of(answer.error()));
            exported = std::move(*answer);
        } else {
            auto answer = zorv_host::exports::export_space(*space, apps, !with_files);
            if (!answer)
                return tl::unexpected(problem_of(answer.error()));
            exported = std::move(*answer);
        }
        // Both kinds of space meet here. Each failing branch has already returned, so exported
        // holds a value.
        auto saved = zorv_host::exports::save_export(*space, folder, now, *exported);
        if (!saved)
            return tl::unexpected(problem_of(saved.error()));
        // The export may be moved from only now, since save_export reads it in the step before.
        return std::make_pair(std::move(*exported), std::move(*saved));
    });
}

Task<cloud::Answer<std::vector<zorv_data::audit::AuditEntry>>> Live::activity_log(std::string const& space_id) {
    auto space = m_state->host->space(space_id);
    std::optional<cloud::Problem> unopened;
    if (!space)
        unopened = cloud::failed(outermost(space.error()));
    return spawn(m_state->pool, [space = space ? std::optional(*space) : std::nullopt,
                          unopened]() -> cloud::Answer<std::vector<zorv_data::audit::AuditEntry>> {
        if (unopened)
            return tl::unexpected(*unopened);
        // A cloud space's log is the service's.
        if (space->in_cloud()) {
            auto answer = zorv_host::cloud::activity_log(*space);
            if (!answer)
                return tl::unexpected(cloud::problem_of(answer.error()));
            // The value is part of a local and not the local itself, so a plain return would copy
            // the whole log; the move avoids that.
            return std::move(*answer);
        }
        auto log = zorv_host::exports::activity_log(*space);
        if (!log)
            return tl::unexpected(problem_of(log.error()));
        return std::move(*log);
    });
}

// Unlike the calls above, this one keeps an unopened space's error as its full text, because the
// Failed alternative of UndoFailure is built from a string. What try_undo_change answers is passed
// on unchanged, so the caller tells a refusal from a failure by the variant's alternative.
Task<Result<void, zorv_host::turns::UndoFailure>> Live::undo_space_change(std::string const& space_id, std::uint64_t change) {
    auto space = m_state->host->space(space_id);
    std::optional<std::string> unopened;
    if (!space)
        unopened = space.error().to_string();
    return spawn(m_state->pool, [space = space ? std::optional(*space) : std::nullopt, unopened,
                          change]() -> Result<void, zorv_host::turns::UndoFailure> {
        if (unopened)
            return tl::unexpected(zorv_host::turns::UndoFailure{zorv_host::turns::undo_failure::Failed{*unopened}});
        return zorv_host::turns::try_undo_change(*space, change);
    });
}

// ---- imports --------------------------------------------------------------------------------

namespace {

// Shared by the two import steps that answer with a fixed sentence, read_import_file and
// preview_import_export. The reason goes to the log here and is lost to the caller, who sees only
// an empty optional. import_schema and import_data look the space up themselves because they hand
// the error's text on.
std::optional<zorv_host::space::Space> opened_for_import(zorv_host::Host& host, std::string const& space_id) {
    auto space = host.space(space_id);
    if (space)
        return std::move(*space);
    log::failed("the space wasn't opened for importing", space.error());
    return std::nullopt;
}

// Which tables already hold ids the previewed export would keep. A cloud space asks the
// service; when it refuses or fails, the log keeps its reason and the person reads the
// cloud's sentence. A space on this computer answers from its store in the host's words.
Result<std::set<std::pair<std::string, std::string>>, std::string> colliding_for_preview(
    zorv_host::space::Space const& space, std::vector<zorv_data::import::preview::CandidateIds> const& candidates) {
    namespace ex = zorv_host::exports;
    if (!space.in_cloud()) {
        // The local store is asked about every candidate with all its ids; the range filter
        // further down applies to the cloud alone.
        std::vector<ex::IdCandidate> asked;
        for (auto const& candidate : candidates)
            asked.push_back(ex::IdCandidate{candidate.app, candidate.table, candidate.ids});
        auto colliding = ex::colliding_tables(space, asked);
        if (colliding)
            return std::move(*colliding);
        log::failed("import IDs weren't checked", colliding.error());
        return tl::unexpected(colliding.error().to_string());
    }
    std::vector<zorv_host::cloud::IdsToCheck> asked;
    for (auto const& candidate : candidates) {
        // The table starts with no ids and receives just those that preserves_row_id accepts for
        // Bits53. With three ids of which one passes, the service is asked about that one; with
        // none passing, the table is left out of the question.
        zorv_host::cloud::IdsToCheck table{candidate.app, candidate.table, {}};
        for (auto id : candidate.ids)
            if (ex::preserves_row_id(ex::IntegerRange::Bits53, id))
                table.ids.push_back(id);
        if (!table.ids.empty())
            asked.push_back(std::move(table));
    }
    // Nothing to ask is a successful answer of no collisions, and the service isn't called. This
    // covers an empty candidate list as well as one whose ids were all filtered out.
    if (asked.empty())
        return std::set<std::pair<std::string, std::string>>{};
    auto answer = zorv_host::cloud::colliding_ids(space, asked);
    if (answer)
        return std::move(*answer);
    auto problem = cloud::problem_of(answer.error());
    // Other kinds of problem still fail the check with their sentence, but leave no line in the
    // log.
    if (problem.kind == cloud::Problem::Kind::Refused || problem.kind == cloud::Problem::Kind::Failed)
        log::failed("import IDs weren't checked", problem.text);
    return tl::unexpected(cloud::trouble(problem));
}

}

// Parses the file before checking the files that go with it, so a file that can't be parsed ends
// the job with the parser's own message and import_file_check isn't reached.
Task<Result<safety::ImportFile, std::string>> Live::read_import_file(std::string const& space_id, std::filesystem::path path) {
    using Answer = Result<safety::ImportFile, std::string>;
    auto space = opened_for_import(*m_state->host, space_id);
    return spawn(m_state->pool, [space = std::move(space), path = std::move(path)]() -> Answer {
        if (!space)
            return tl::unexpected(std::string(safety::unopened_for_import));
        auto parsed = zorv_data::import::parse::parse_path(path.string());
        if (!parsed)
            return tl::unexpected(std::move(parsed.error()));
        std::optional<std::filesystem::path> folder;
        // A bare name such as "data.csv" has no parent and leaves folder empty, while
        // "exports/data.csv" gives "exports". The empty optional is passed on as it is, not
        // replaced by the working folder.
        if (path.has_parent_path())
            folder = path.parent_path();
        // Has to run before the result is built, because building it moves folder away.
        auto files = zorv_host::exports::import_file_check(*space, folder);
        return safety::ImportFile{path.filename().string(), std::move(folder), std::move(*parsed), std::move(files)};
    });
}

// Both failures, a space that didn't open and a schema that couldn't be read, go through
// cloud::failed with the outermost text, so the caller can't tell them apart by kind. There is no
// branch for cloud spaces: the same call serves both.
Task<cloud::Answer<zorv_host::exports::ImportSchema>> Live::import_schema(std::string const& space_id) {
    auto space = m_state->host->space(space_id);
    std::optional<std::string> unopened;
    if (!space)
        unopened = outermost(space.error());
    return spawn(m_state->pool, [space = space ? std::optional(*space) : std::nullopt,
                          unopened]() -> cloud::Answer<zorv_host::exports::ImportSchema> {
        if (unopened)
            return tl::unexpected(cloud::failed(*unopened));
        auto schema = zorv_host::exports::import_schema(*space);
        if (!schema)
            return tl::unexpected(cloud::failed(outermost(schema.error())));
        return std::move(*schema);
    });
}

// Takes the schema as a value of the type import_schema answers with, so the schema isn't read
// again here and the preview is made against the one the caller holds.
Task<Result<zorv_data::import::preview::ExportPreview, std::string>> Live::preview_import_export(std::string const& space_id,
                                                                                                safety::ExportToPreview source,
                                                                                                zorv_host::exports::ImportSchema schema,
                                                                                                bool shared) {
    using Answer = Result<zorv_data::import::preview::ExportPreview, std::string>;
    auto space = opened_for_import(*m_state->host, space_id);
    return spawn(m_state->pool, [space = std::move(space), source = std::move(source), schema = std::move(schema), shared]() -> Answer {
        if (!space)
            return tl::unexpected(std::string(safety::unopened_for_import));
        zorv_data::import::values::ConversionSettings settings;
        settings.zone = time::local_zone();
        settings.shared = shared;
        zorv_data::import::parse::Export exported{source.tables, source.space, source.exported_at};
        // Lets preview_export ask about ids while it works. The reference points at the space
        // inside this job's closure, so the callback is good only during the call below and must
        // not be kept. For a cloud space it may call the service, one more reason for the preview
        // to run in the pool.
        auto colliding = [&space = *space](std::vector<zorv_data::import::preview::CandidateIds> const& candidates) {
            return colliding_for_preview(space, candidates);
        };
        return zorv_host::exports::preview_export(*space, source.folder, exported, schema, std::move(settings), colliding);
    });
}

// The by-value arguments are moved into the job, which owns all it needs once this returns;
// space_id is a reference and is used only for the lookup.
Task<Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> Live::import_data(
    std::string const& space_id, std::string request_id, std::optional<std::filesystem::path> files, std::string intent,
    std::vector<zorv_data::import::preview::TablePreview> tables) {
    using Answer = Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>;
    auto space = m_state->host->space(space_id);
    std::optional<std::string> unopened;
    if (!space)
        unopened = outermost(space.error());
    return spawn(m_state->pool, [space = space ? std::optional(*space) : std::nullopt, unopened, request_id = std::move(request_id),
                          files = std::move(files), intent = std::move(intent), tables = std::move(tables)]() -> Answer {
        // An unopened space becomes the Error alternative of ImportProblem, not ImportRefused, so
        // code that visits the variant treats it as a failure and not as an import turned down.
        if (unopened)
            return tl::unexpected(zorv_host::exports::ImportProblem(Error::failed(*unopened)));
        return zorv_host::exports::import_prepared(*space, request_id, files, intent, tables);
    });
}

}
