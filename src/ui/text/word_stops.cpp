/*
 * Merges the plain word boundaries with ICU's dictionary words. word_stops() finds the runs of
 * dictionary scripts, drops the plain boundaries strictly inside them and lets
 * add_dictionary_words() supply others. The merged list is then sorted, freed of duplicates and
 * cut down to grapheme boundaries.
 */
#include "ui/text/grapheme.h"
#include "ui/text/scalars.h"
#include "ui/text/word.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace zorv_ui::text {
namespace {

// Scripts whose words are found by dictionary: their letters have the line break class SA.
bool is_dictionary_script(char32_t c) {
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK) == U_LB_COMPLEX_CONTEXT;
}

// ICU's word boundaries of `run`, its ends included (the iterator reads the UTF-8 in
// place, so its positions are byte offsets), shifted by `offset`.
void add_dictionary_words(std::string_view run, std::size_t offset, std::vector<std::size_t>& out) {
    // The ends go in before anything can fail, so a run without a working iterator still counts as
    // one word.
    out.push_back(offset);
    out.push_back(offset + run.size());
    // The iterator is costly to create and holds a current text, so each thread keeps its own.
    // After a failed creation it stays null and the next call tries again.
    thread_local std::unique_ptr<icu::BreakIterator> words;
    UErrorCode status = U_ZERO_ERROR;
    if (!words) {
        words.reset(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            words.reset();
            return;
        }
    }
    UText* ut = utext_openUTF8(nullptr, run.data(), static_cast<int64_t>(run.size()), &status);
    if (U_FAILURE(status)) {
        utext_close(ut);
        return;
    }
    words->setText(ut, status);
    // Both ends are already in the list, so only positions strictly inside the run are added.
    for (int32_t p = words->next(); p != icu::BreakIterator::DONE && U_SUCCESS(status); p = words->next())
        if (p > 0 && static_cast<std::size_t>(p) < run.size())
            out.push_back(offset + static_cast<std::size_t>(p));
    words->setText(icu::UnicodeString());
    utext_close(ut);
}

}

std::vector<std::size_t> word_stops(std::string_view text) {
    auto const plain = word_boundaries(text);
    auto const graphemes = grapheme_boundaries(text);
    auto const scalars = scalars_of(text);
    // Runs of dictionary scripts, marks and joiners after their letters included.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < scalars.size();) {
        if (!is_dictionary_script(scalars[i].value)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < scalars.size() && is_dictionary_script(scalars[j].value))
            ++j;
        std::size_t end = j < scalars.size() ? scalars[j].at : text.size();
        runs.emplace_back(scalars[i].at, end);
        i = j;
    }
    std::vector<std::size_t> out;
    std::size_t r = 0;
    // For "ab" and four Thai letters of three bytes each, the run is 2 to 14: 0, 2 and 14 are
    // kept, while 5, 8 and 11 are dropped.
    for (auto b : plain) {
        while (r < runs.size() && runs[r].second < b) {
            add_dictionary_words(text.substr(runs[r].first, runs[r].second - runs[r].first), runs[r].first, out);
            ++r;
        }
        bool inside_run = r < runs.size() && b > runs[r].first && b < runs[r].second;
        if (!inside_run)
            out.push_back(b);
    }
    // A run that reaches the end of the text has no boundary beyond it, so the loop above never
    // gets to it.
    for (; r < runs.size(); ++r)
        add_dictionary_words(text.substr(runs[r].first, runs[r].second - runs[r].first), runs[r].first, out);
    // Run ends were added before the inner words and can repeat plain boundaries; std::unique
    // removes only neighbouring duplicates, so the sort must come first.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    std::erase_if(out, [&](std::size_t b) { return !std::binary_search(graphemes.begin(), graphemes.end(), b); });
    return out;
}

}
