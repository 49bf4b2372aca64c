/*
 * Column matching runs two passes over the table's visible columns, exact names first and folded
 * names second, sharing one list of used file columns so that no file column is taken twice.
 * Folding drops common separators and letter case. A separate function words an import's title
 * from its counts and labels.
 */
#include "data/import/matching.h"

#include "core/ascii.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "data/import/lowered.h"

namespace zorv_data::import::matching {

namespace {

using zorv_core::white_space::trimmed;

// Row ids and authors come back through the import's own id rule, never through a match.
bool never_matched(std::string_view name) {
    auto const bare = trimmed(name);
    return zorv_core::ascii::equal_ignoring_case(bare, "id") || zorv_core::ascii::equal_ignoring_case(bare, "addedBy");
}

std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}

std::string normalized(std::string_view text) {
    std::string folded;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t scalar, std::string_view bytes) {
        if (scalar == ' ' || scalar == '\t' || scalar == '-' || scalar == '.' || scalar == '_') return;
        if (scalar < 0x80) {
            folded += zorv_core::ascii::lower(static_cast<char>(scalar));
        } else {
            folded += lowered(bytes);  // one character at a time: no context such as a final sigma
        }
    });
    return folded;
}

std::vector<ColumnMatch> match_columns(std::span<std::string const> file_columns, catalog::CatalogTable const& table) {
    std::vector<ColumnMatch> matches;
    for (auto const* column : table.visible_columns()) matches.push_back(ColumnMatch{column->name, std::nullopt});
    std::vector<bool> used(file_columns.size(), false);
    // Scans from the left, so of two file columns that fit, the first free one wins; when none
    // fits, the match keeps an empty source.
    auto take = [&](ColumnMatch& match, auto&& fits) {
        for (std::size_t i = 0; i < file_columns.size(); ++i) {
            if (used[i] || never_matched(file_columns[i]) || !fits(file_columns[i])) continue;
            match.source = i;
            used[i] = true;
            return;
        }
    };
    // With table columns e_mail and email and one file column "email", a single pass would let
    // e_mail take it by folding; finishing this pass first gives it to email.
    for (auto& match : matches) {
        take(match, [&](std::string const& name) {
            return zorv_core::ascii::equal_ignoring_case(trimmed(name), match.column);
        });
    }
    for (auto& match : matches) {
        if (match.source) continue;
        auto const folded = normalized(match.column);
        // A name such as "_-_" folds to nothing and would match any other name made up of
        // separators.
        if (folded.empty()) continue;
        take(match, [&](std::string const& name) { return normalized(name) == folded; });
    }
    return matches;
}

std::string import_intent(std::size_t rows, std::size_t files, std::span<std::string const> labels) {
    auto what = counted(rows, "row");
    if (files > 0) what += " and " + counted(files, "file");
    std::string into;
    if (labels.empty()) {
        into = "the space";
    } else {
        // For A, B and C the loop builds "A, B", and the last label then adds " and C".
        for (std::size_t i = 0; i + 1 < labels.size(); ++i) into += (i ? ", " : "") + labels[i];
        into = labels.size() == 1 ? labels[0] : into + " and " + labels.back();
    }
    return "Import " + what + " into " + into;
}

}
