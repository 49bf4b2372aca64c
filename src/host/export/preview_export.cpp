/*
 * Gathers what the preview of an export needs and passes it to try_preview_export: the target
 * built from the schema, the questions about files, and a callback that tells which row ids
 * collide. The shorter form of preview_export builds that callback from colliding_tables and then
 * calls the longer form, so both take the same path.
 */
#include "host/export/preview_export.h"

#include "host/export/file_check.h"

namespace zorv_host::exports {

namespace preview = zorv_data::import::preview;

zorv_core::Result<preview::ExportPreview, std::string> preview_export(
    space::Space const& space, std::optional<std::filesystem::path> folder, zorv_data::import::parse::Export const& exported,
    ImportSchema const& schema, zorv_data::import::values::ConversionSettings settings,
    preview::CollidingIds const& colliding) {
    auto const check = import_file_check(space, std::move(folder));
    FileQuestions files(check);
    // The range of row ids becomes a single flag here: true for Bits53, false for Bits64.
    preview::ExportTarget const target{schema.tables, schema.roles, schema.member,
                                       schema.integer_range == IntegerRange::Bits53};
    return preview::try_preview_export(exported, target, std::move(settings), files, colliding);
}

zorv_core::Result<preview::ExportPreview, std::string> preview_export(
    space::Space const& space, std::optional<std::filesystem::path> folder, zorv_data::import::parse::Export const& exported,
    ImportSchema const& schema, zorv_data::import::values::ConversionSettings settings) {
    auto const local = [&space](std::vector<preview::CandidateIds> const& candidates)
        -> zorv_core::Result<std::set<std::pair<std::string, std::string>>, std::string> {
        // colliding_tables takes its own candidate type, so each candidate is copied field by
        // field; an Error it returns becomes the sentence that the callback's result type asks
        // for.
        std::vector<IdCandidate> asked;
        asked.reserve(candidates.size());
        for (auto const& candidate : candidates) asked.push_back(IdCandidate{candidate.app, candidate.table, candidate.ids});
        auto colliding = colliding_tables(space, asked);
        if (!colliding) return tl::make_unexpected(colliding.error().to_string());
        return *colliding;
    };
    return preview_export(space, std::move(folder), exported, schema, std::move(settings), local);
}

}
