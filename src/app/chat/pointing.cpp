/*
 * Turns apps and their pages into targets, offers those that fit a half-typed mention, and finds
 * the mentions again in a finished text. The target's name links the steps: matching compares it
 * without regard to case, while pointed_at needs it exactly as written after the "@". Case mapping
 * goes through UTF-16 because ICU's string functions work on that, and the text comes back as
 * UTF-8.
 */
#include "app/chat/pointing.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace zorv_mac::model::chat::pointing {

namespace utf8 = zorv_core::utf8;

namespace {

std::u16string to_u16(std::string_view text) {
    std::u16string out;
    utf8::for_each_lossy(text, [&](char32_t c, std::string_view) {
        // A scalar past 0xFFFF takes two units. For 0x1F600 the rest is 0xF600, whose upper bits
        // give 0xD83D and whose low ten bits give 0xDE00.
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    });
    return out;
}

std::string from_u16(std::u16string const& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            // Undoes the split in to_u16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The second unit is used up here, so the index skips it.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        utf8::append(out, c);
    }
    return out;
}

template<class Map>
std::string mapped(std::string_view text, Map map) {
    auto source = to_u16(text);
    // Case mapping can lengthen text, as "ß" becomes "SS", but one unit grows to three at most.
    // The extra four keep the buffer from being empty when the source is.
    std::u16string out(source.size() * 3 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    auto length = map(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      reinterpret_cast<UChar const*>(source.data()), static_cast<int32_t>(source.size()), "", &status);
    // On failure the caller gets the text back with its case unchanged.
    if (U_FAILURE(status))
        return std::string(text);
    out.resize(static_cast<std::size_t>(length));
    return from_u16(out);
}

}

std::string upper_case(std::string_view text) { return mapped(text, u_strToUpper); }
std::string lower_case(std::string_view text) { return mapped(text, u_strToLower); }

Target Target::of_app(std::string app, std::string name) { return Target{std::move(app), std::move(name), std::nullopt}; }

Target Target::of_page(std::string app, std::string const& app_name, std::string page) {
    // The name must be built before page is moved into the target. App "Budget" with page
    // "monthly-view" is named "Budget › Monthly view".
    auto name = app_name + " \u203A " + page_in_words(page);
    return Target{std::move(app), std::move(name), std::move(page)};
}

std::string page_in_words(std::string_view page) {
    std::string spaced(page);
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    // Decoding a whole scalar keeps a first letter of several bytes, such as "é", in one piece for
    // upper_case.
    auto first = utf8::decode(spaced, 0);
    if (!first)
        return spaced;
    return upper_case(std::string_view(spaced).substr(0, first->length)) + spaced.substr(first->length);
}

std::vector<Target> targets_of(std::vector<std::pair<std::string, std::string>> const& apps, PagesOf const& pages) {
    std::vector<Target> targets;
    for (auto const& [id, name] : apps) {
        targets.push_back(Target::of_app(id, name));
        // Calling an empty std::function would throw, so without pages just the app targets are
        // made.
        if (!pages)
            continue;
        auto declared = pages(id);
        // An app with a single declared page is offered as the app alone.
        if (declared && declared->size() > 1)
            for (auto const& page : *declared)
                targets.push_back(Target::of_page(id, name, page));
    }
    return targets;
}

// Gives "Bud" for "see @Bud" and an empty name for a lone "@", but none for "a@b", where the "@"
// doesn't start a word.
std::optional<std::string> typed_after_at(std::string_view text) {
    auto at = text.rfind('@');
    if (at == std::string_view::npos)
        return std::nullopt;
    if (at > 0) {
        // The scalar before the "@" must be white space.
        std::size_t start = at - 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so this steps back to where the
        // character begins.
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            --start;
        auto before = utf8::decode(text, start);
        // The length check makes sure that the decoded character ends right at the "@".
        if (!before || start + before->length != at || !zorv_core::white_space::is_white(before->scalar))
            return std::nullopt;
    }
    auto typed = text.substr(at + 1);
    // A line break of any kind ends the mention: LF, VT, FF, CR, NEL, LS and PS.
    for (std::string_view line_break : {"\n", "\v", "\f", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"})
        if (typed.find(line_break) != std::string_view::npos)
            return std::nullopt;
    // Spaces inside a name are fine, so "@Monthly v" is still being typed, while "@Budget " with a
    // space at its end is finished.
    if (!typed.empty() && zorv_core::white_space::trimmed(typed).size() != typed.size()) {
        // Leading white space is allowed only when it isn't at the end: check the end alone.
        std::size_t start = typed.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(typed[start]) & 0xC0) == 0x80)
            --start;
        auto last = utf8::decode(typed, start);
        if (last && zorv_core::white_space::is_white(last->scalar))
            return std::nullopt;
    }
    // The limit counts characters rather than bytes: 40 pass, 41 don't.
    if (utf8::scalar_count(typed) > 40)
        return std::nullopt;
    return std::string(typed);
}

// The typed text may stand anywhere in a name, so "view" finds "Budget › Monthly view". An empty
// one keeps every target, in the given order.
std::vector<Target> matching(std::vector<Target> const& targets, std::string_view typed) {
    auto wanted = lower_case(typed);
    std::vector<Target> kept;
    for (auto const& target : targets)
        if (lower_case(target.name).find(wanted) != std::string::npos)
            kept.push_back(target);
    return kept;
}

std::vector<Target> pointed_at(std::string_view text, std::vector<Target> const& targets) {
    std::vector<Target const*> longest_first;
    for (auto const& target : targets)
        longest_first.push_back(&target);
    // Longer names go first, so that "@Budget › Monthly view" isn't taken for "@Budget". Names of
    // equal length keep the caller's order.
    std::stable_sort(longest_first.begin(), longest_first.end(), [](Target const* a, Target const* b) {
        return utf8::scalar_count(a->name) > utf8::scalar_count(b->name);
    });
    std::string copy(text);
    std::vector<std::pair<std::size_t, Target const*>> found;
    for (auto const* target : longest_first) {
        auto mention = "@" + target->name;
        auto first = copy.find(mention);
        if (first == std::string::npos)
            continue;
        found.emplace_back(first, target);
        // Blanking a mention with as many bytes keeps later offsets true and hides it from shorter
        // names. In "@Budget › Monthly view or @Budget" the page is found at 0 and the app then at
        // 28, not at 0.
        for (auto at = first; at != std::string::npos; at = copy.find(mention, at + mention.size()))
            copy.replace(at, mention.size(), std::string(mention.size(), ' '));
    }
    std::stable_sort(found.begin(), found.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<Target> out;
    for (auto const& [at, target] : found)
        out.push_back(*target);
    return out;
}

std::optional<std::string> told_to_agent(std::vector<Target> const& targets) {
    if (targets.empty())
        return std::nullopt;
    std::string phrases;
    for (auto const& target : targets) {
        if (!phrases.empty())
            phrases += "; ";
        // The agent is told the folder and the declared page name, since the name after the "@" is
        // worded for people.
        if (target.page)
            phrases += "\u201C@" + target.name + "\u201D is the page " + *target.page + " of the app in " + target.app + "/";
        else
            phrases += "\u201C@" + target.name + "\u201D is the app in " + target.app + "/";
    }
    return "The person points at what they mean with @: " + phrases + ".";
}

}
