/*
 * Turns tool calls, paths and replies into short plain phrases. A path is split by components;
 * subject looks through the parts for a telling folder or name, while file_name keeps just a last
 * part that can be shown. step and question build their sentence from the subject of the first
 * path and attach the list from shown_files. A reply goes through summary, which strips Markdown
 * line by line and passes the first usable line to first_sentence and then to shortened. No state
 * is kept between calls, and a path is judged by its spelling alone, without looking at the disk.
 */
#include "app/chat/words.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <unicode/uchar.h>

#include <filesystem>

namespace zorv_mac::model::chat::words {

namespace utf8 = zorv_core::utf8;
using zorv_core::white_space::trimmed;

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}
bool starts_with(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The components of a path split at "/", empty ones left out.
std::vector<std::string_view> components(std::string_view path) {
    // The parts are views into path, so they are valid only while its characters are. In "/a//b/"
    // each empty stretch gives slash == at and is skipped, which leaves "a" and "b".
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto slash = path.find('/', at);
        if (slash == std::string_view::npos)
            slash = path.size();
        if (slash > at)
            parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// The last component when it is a name (not "." or "..") in valid UTF-8.
std::optional<std::string> file_name(std::string_view path) {
    auto parts = components(path);
    if (parts.empty())
        return std::nullopt;
    auto name = parts.back();
    // A path can hold bytes that are not UTF-8, and the result is shown as text, so such a name
    // counts as no name.
    if (name == "." || name == ".." || !utf8::is_valid(name))
        return std::nullopt;
    return std::string(name);
}

}

// The order of the tests decides: the folder tests come before the name tests, and whole names
// before endings. So "themes/app.json" is the space's look although app.json has a phrase of its
// own, and "app.tsx" is the screen rather than part of it.
std::string subject(std::string_view path) {
    auto parts = components(path);
    // Without a usable name the empty string matches none of the name tests, so the path ends up
    // as "a file" unless a .zorv folder is on it.
    auto name = file_name(path).value_or("");
    for (auto part : parts)
        if (part == ".zorv")
            return "how tallowin apps work";
    if (ends_with(name, ".json"))
        for (auto part : parts)
            if (part == "themes")
                return "the space's look";
    if (name == "app.tsx")
        return "the screen";
    if (name == "app.json")
        return "the app's name and look";
    if (name == "AGENTS.md" || name == "CLAUDE.md")
        return "how tallowin apps work";
    if (name == "schema.ts")
        return "the data";
    if (ends_with(name, ".tsx"))
        return "part of the screen";
    if (ends_with(name, ".ts"))
        return "the app's logic";
    return "a file";
}

std::vector<std::string> shown_files(ToolKind kind, std::vector<std::string> const& paths) {
    std::vector<std::string> names;
    // These kinds list no files even when paths are given; their sentences in step and question
    // name no path either.
    if (kind == ToolKind::Search || kind == ToolKind::Execute || kind == ToolKind::Fetch)
        return names;
    for (auto const& path : paths) {
        auto name = file_name(path);
        if (!name)
            continue;
        // Two paths with the same last component, such as "a/app.tsx" and "b/app.tsx", show one
        // name, at the place of the first.
        bool seen = false;
        for (auto const& known : names)
            seen = seen || known == *name;
        if (!seen)
            names.push_back(*name);
    }
    return names;
}

std::optional<StepWords> step(ToolKind kind, std::vector<std::string> const& paths) {
    // The leading space lets the phrase follow the verb directly: Edit with "src/app.tsx" gives
    // "Changing" + " the screen". With several paths the sentence names the first alone, while the
    // file list covers the others too.
    std::string thing = paths.empty() ? std::string() : " " + subject(paths.front());
    auto words = [&](char const* running, char const* done, char const* bare_running, char const* bare_done) {
        // Without a path there is no thing to name, so the bare forms stand as whole sentences.
        if (paths.empty())
            return StepWords{bare_running, bare_done, shown_files(kind, paths)};
        return StepWords{running + thing, done + thing, shown_files(kind, paths)};
    };
    switch (kind) {
    case ToolKind::Read: return words("Reading", "Read", "Looking over the app", "Looked over the app");
    case ToolKind::Edit: return words("Changing", "Changed", "Making changes", "Made changes");
    case ToolKind::Delete: return words("Removing", "Removed", "Tidying up", "Tidied up");
    case ToolKind::Move: return words("Moving", "Moved", "Tidying up", "Tidied up");
    case ToolKind::Search: return StepWords{"Looking through the app", "Looked through the app", {}};
    case ToolKind::Fetch: return StepWords{"Looking something up online", "Looked something up online", {}};
    case ToolKind::Execute:
    case ToolKind::Think:
    case ToolKind::Other: return std::nullopt;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new kind is not handled.
    return std::nullopt;
}

// Unlike step, this has a text for every kind, Execute, Think and Other included, because a
// permission request must ask something.
Question question(ToolKind kind, std::vector<std::string> const& paths, std::optional<ShellCommand> const& command) {
    auto thing = paths.empty() ? std::string("a file") : subject(paths.front());
    Question asked;
    switch (kind) {
    case ToolKind::Read: asked.text = "Read " + thing + "?"; break;
    case ToolKind::Edit: asked.text = "Change " + thing + "?"; break;
    case ToolKind::Delete: asked.text = "Remove " + thing + "?"; break;
    case ToolKind::Move: asked.text = "Move " + thing + "?"; break;
    case ToolKind::Search: asked.text = "Look through files on this computer?"; break;
    case ToolKind::Execute: asked.text = "Run a command on this computer?"; break;
    case ToolKind::Fetch: asked.text = "Look something up on the internet?"; break;
    case ToolKind::Think:
    case ToolKind::Other: asked.text = "Go ahead with the next step?"; break;
    }
    asked.files = shown_files(kind, paths);
    // The command text is passed on whole and unshortened, so the person sees exactly what the
    // request holds; only the purpose is tidied and cut.
    if (kind == ToolKind::Execute && command) {
        asked.command = command->text;
        if (command->purpose) {
            // Every run of white space becomes one space.
            std::string one_line;
            bool in_space = false;
            utf8::for_each_lossy(*command->purpose, [&](char32_t c, std::string_view bytes) {
                // White space is only remembered here and written when the next visible character
                // arrives. That drops it at both ends: " a \n b " becomes "a b".
                if (zorv_core::white_space::is_white(c)) {
                    in_space = true;
                    return;
                }
                if (in_space && !one_line.empty())
                    one_line += ' ';
                in_space = false;
                one_line += bytes;
            });
            // A purpose of nothing but white space leaves the field unset instead of giving an
            // empty line.
            if (!one_line.empty())
                asked.purpose = shortened(one_line, 160);
        }
    }
    return asked;
}

std::string shortened(std::string_view text, std::size_t limit) {
    if (utf8::scalar_count(text) <= limit)
        return std::string(text);
    // Counts characters, not bytes, so the cut never splits a UTF-8 sequence, and keeps one place
    // free for the ellipsis. "hello world" with limit 7 gives the head "hello ", which the loop
    // below trims, so the result is "hello…".
    auto cut = limit == 0 ? 0 : utf8::byte_offset_of_scalar(text, limit - 1);
    auto head = text.substr(0, cut);
    // Only trailing white space goes, also when the head is nothing but white space.
    while (!head.empty()) {
        auto last = head.size() - 1;
        // UTF-8 continuation bytes have the top bits 10, so stepping back over them finds the
        // first byte of the last character.
        while (last > 0 && (static_cast<unsigned char>(head[last]) & 0xC0) == 0x80)
            --last;
        auto decoded = utf8::decode(head, last);
        // The decoded character must end exactly where the head ends; otherwise the tail is not
        // one whole character and trimming stops rather than removing the wrong bytes.
        if (!decoded || last + decoded->length != head.size() || !zorv_core::white_space::is_white(decoded->scalar))
            break;
        head.remove_suffix(decoded->length);
    }
    return std::string(head) + "\u2026";
}

bool is_letter_or_number(char32_t c) {
    // ASCII is answered without a lookup in the ICU tables.
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    auto ch = static_cast<UChar32>(c);
    // Alphabetic is the derived property (letters, and marks and symbols such as Ⓐ that
    // stand for letters), wider than the letter categories alone.
    return u_hasBinaryProperty(ch, UCHAR_ALPHABETIC) || u_getIntPropertyValue(ch, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The mark counts only with a space after it, so "3.5 MB" and "-5" stay whole, while "12. Done"
// has two digits, then ". ", and gives "Done".
std::string without_list_mark(std::string_view line) {
    if (starts_with(line, "- ") || starts_with(line, "* ") || starts_with(line, "+ "))
        return std::string(line.substr(2));
    std::size_t digits = 0;
    while (digits < line.size() && is_ascii_digit(line[digits]))
        ++digits;
    // The length test comes first, as it makes both line[digits] and line[digits + 1] valid to
    // read.
    if (digits > 0 && digits + 2 <= line.size() && (line[digits] == '.' || line[digits] == ')') && line[digits + 1] == ' ')
        return std::string(line.substr(digits + 2));
    return std::string(line);
}

// Keeps the words of a link and drops its target: "See [the page](zorv:a/b) now" becomes "See the
// page now". When one of the three marks is missing, the rest of the line is copied unchanged.
std::string without_links(std::string_view line) {
    std::string out;
    std::size_t at = 0;
    while (at < line.size()) {
        auto open = line.find('[', at);
        if (open == std::string_view::npos)
            break;
        auto middle = line.find("](", open + 1);
        if (middle == std::string_view::npos)
            break;
        auto close = line.find(')', middle + 2);
        if (close == std::string_view::npos)
            break;
        out += line.substr(at, open - at);
        out += line.substr(open + 1, middle - open - 1);
        at = close + 1;
    }
    out += line.substr(at);
    return out;
}

// what must not be empty: find would match at the same place again and the loop would not end.
void remove_all(std::string& text, std::string_view what) {
    std::string out;
    std::size_t at = 0;
    for (auto found = text.find(what); found != std::string::npos; found = text.find(what, at)) {
        out += text.substr(at, found - at);
        at = found + what.size();
    }
    out += text.substr(at);
    text = std::move(out);
}

bool is_closing_mark(char32_t c) {
    return c == ')' || c == '"' || c == '\'' || c == 0x201D || c == 0xFF09 || c == 0x300D || c == 0x300F;
}

// The line up to and with its first sentence mark and the closing marks after it.
std::string first_sentence(std::string const& line) {
    std::size_t at = 0;
    while (at < line.size()) {
        auto d = utf8::decode(line, at);
        // A byte that does not decode is stepped over singly, so the search goes on after it and
        // the byte stays in the returned text.
        if (!d) {
            ++at;
            continue;
        }
        auto next = at + d->length;
        if (d->scalar == 0x3002 || d->scalar == 0xFF1F || d->scalar == 0xFF01 || d->scalar == '.' || d->scalar == '!' ||
            d->scalar == '?') {
            // Closing quotes and brackets belong to the sentence, so the end moves past them
            // before the next character is tested.
            auto end = next;
            while (end < line.size()) {
                auto m = utf8::decode(line, end);
                if (!m || !is_closing_mark(m->scalar))
                    break;
                end += m->length;
            }
            bool wide = d->scalar > 0x7F;
            bool ends = end == line.size();
            if (!ends) {
                auto after = utf8::decode(line, end);
                ends = after && zorv_core::white_space::is_white(after->scalar);
            }
            // An ASCII mark ends the sentence only before white space or the end of the line:
            // "Uses v1.2 now. Done." passes the point in "1.2" and gives "Uses v1.2 now.". The
            // marks beyond ASCII end it at once, since Chinese and Japanese text puts no space
            // after them.
            if (wide || ends)
                return line.substr(0, end);
        }
        at = next;
    }
    return line;
}

}

std::optional<std::string> summary(std::string_view text) {
    bool fenced = false;
    std::size_t at = 0;
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        auto raw = text.substr(at, end - at);
        bool last = end == text.size();
        at = end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        auto line = trimmed(raw);
        // Either fence mark flips the state, and the fence line itself is never used. Lines inside
        // a fence are skipped because they are code rather than something said.
        if (line.size() > 2 && (starts_with(line, "```") || starts_with(line, "~~~"))) {
            fenced = !fenced;
        } else if (!line.empty() && !fenced && line.front() != '#' && line.front() != '>') {
            // The list mark has to go before the asterisks do, or "* item" would no longer be
            // recognised as a list line.
            auto cleaned = without_links(trimmed(without_list_mark(line)));
            remove_all(cleaned, "*");
            // Only the double underscore is removed, so a name such as my_file keeps its single
            // one.
            remove_all(cleaned, "__");
            remove_all(cleaned, "~~");
            remove_all(cleaned, "`");
            auto said = std::string(trimmed(cleaned));
            bool says = false;
            utf8::for_each_lossy(said, [&](char32_t c, std::string_view) { says = says || is_letter_or_number(c); });
            // A line ending in a colon only introduces what follows, and a line without a letter
            // or number, such as "---", says nothing; both let the search go on to the next line.
            if (!said.empty() && !ends_with(said, ":") && !ends_with(said, "\uFF1A") && says)
                return shortened(first_sentence(said), 100);
        }
        if (last)
            break;
    }
    return std::nullopt;
}

}
