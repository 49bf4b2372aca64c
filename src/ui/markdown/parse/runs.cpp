// Run lists: joining runs of equal marks, and the finishing pass every paragraph, heading
// and table cell goes through.
#include "ui/markdown/parse.h"

#include "ui/markdown/blank.h"
#include "ui/markdown/emoji.h"
#include "ui/markdown/links.h"

#include <algorithm>

namespace zorv_ui::markdown::parse {

bool same_marks(Run const& a, Run const& b) {
    return a.link == b.link && a.note == b.note && a.strong == b.strong && a.emphasis == b.emphasis &&
           a.strike == b.strike && a.code == b.code && a.underline == b.underline && a.chip == b.chip &&
           a.script == b.script;
}

namespace {

// A run's marks, note and link without its text, which may be long: copying it for every
// piece cut from it would make finishing a paragraph quadratic.
Run marks_of(Run const& run) {
    Run marks;
    marks.link = run.link;
    marks.note = run.note;
    marks.strong = run.strong;
    marks.emphasis = run.emphasis;
    marks.strike = run.strike;
    marks.code = run.code;
    marks.underline = run.underline;
    marks.chip = run.chip;
    marks.script = run.script;
    return marks;
}

}

void append(Runs& runs, std::string_view text, Run const& run) {
    if (text.empty())
        return;
    if (!runs.empty() && !runs.back().chip && !run.chip && same_marks(runs.back(), run)) {
        runs.back().text += text;
        return;
    }
    runs.push_back(marks_of(run));
    runs.back().text = text;
}

void append_between(Runs& runs, std::string_view c) {
    if (!runs.empty() && !runs.back().code && !runs.back().chip) {
        runs.back().text += c;
        return;
    }
    Run run;
    run.text = c;
    runs.push_back(std::move(run));
}

namespace {

// The pieces of one run's text with the "**" pairs the Markdown parser left (common next
// to CJK punctuation) made strong. A pair needs text between that neither starts nor ends
// with white space; a pair that fails leaves its closing "**" free to open the next one.
void append_strong_pairs(Runs& out, Run const& run) {
    std::string_view text = run.text;
    Run plain = marks_of(run);
    plain.code = false;
    plain.chip = false;
    Run strong = plain;
    strong.strong = true;
    std::size_t at = 0;
    while (true) {
        auto const open = text.find("**", at);
        auto const close = open == std::string_view::npos ? open : text.find("**", open + 2);
        if (close == std::string_view::npos) {
            append(out, text.substr(at), plain);
            return;
        }
        auto const inner = text.substr(open + 2, close - open - 2);
        bool const valid = !inner.empty() && blank::trimmed_start(inner).size() == inner.size() &&
                           blank::trimmed_end(inner).size() == inner.size();
        if (valid) {
            append(out, text.substr(at, open - at), plain);
            append(out, inner, strong);
            at = close + 2;
        } else {
            append(out, text.substr(at, close - at), plain);
            at = close;
        }
    }
}

void append_with_emoji(Runs& out, std::string_view text, Run const& run) {
    std::string storage;
    append(out, emoji::with_emoji(text, storage), run);
}

void append_with_links(Runs& out, Run const& run) {
    std::size_t done = 0;
    for (auto const& found : links::autolinks(run.text)) {
        append_with_emoji(out, std::string_view(run.text).substr(done, found.start - done), run);
        Run linked = marks_of(run);
        linked.link = found.target;
        append(out, std::string_view(run.text).substr(found.start, found.end - found.start), linked);
        done = found.end;
    }
    append_with_emoji(out, std::string_view(run.text).substr(done), run);
}

}

Runs finished(Runs runs) {
    Runs paired;
    paired.reserve(runs.size());
    for (auto& run : runs) {
        if (run.strong || run.code || run.chip || run.text.find("**") == std::string::npos)
            paired.push_back(std::move(run));
        else
            append_strong_pairs(paired, run);
    }
    Runs out;
    out.reserve(paired.size());
    for (auto const& run : paired) {
        if (run.chip) {
            if (!run.text.empty())
                out.push_back(run);
        } else if (run.code || run.note.role != NoteMark::Role::None) {
            append(out, run.text, run);
        } else if (run.link) {
            append_with_emoji(out, run.text, run);
        } else {
            append_with_links(out, run);
        }
    }
    std::erase_if(out, [](Run const& r) { return r.text.empty(); });
    return out;
}

}
