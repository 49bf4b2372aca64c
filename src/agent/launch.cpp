/*
 * Turns an agent kind into a command that can be started, and judges what the started program
 * prints. `merge` builds an ordered folder list, `resolve` looks up an override's first word or
 * the kind's default word in it, and `spec_of` adds arguments and environment for the child. The
 * version functions work on plain text: `version_in` picks a version out of captured output and
 * `older` compares it with a minimum. No child is started here.
 */
#include "agent/launch.h"

#include "core/utf8.h"
#include "core/white_space.h"

#include <charconv>
#include <sys/stat.h>

namespace zorv_agent::launch {

namespace fs = std::filesystem;
using zorv_core::Result;

namespace {

// Keeps empty pieces: "a::b" gives "a", "" and "b", and empty text gives one empty piece. The
// pieces are views into `text`, which must outlive them.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        auto end = text.find(separator, start);
        out.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

// Folders compare by component, so "/a/b/" and "/a/b" are one folder.
fs::path normal_folder(fs::path const& folder) {
    // A trailing slash shows up as an empty last component when a path is iterated, so skipping
    // empty parts drops it. Links and ".." are left as they are.
    fs::path out;
    for (auto const& part : folder)
        if (!part.empty())
            out /= part;
    return out;
}

void add_folder(std::vector<fs::path>& folders, fs::path const& folder) {
    if (!folder.is_absolute())
        return;
    auto normal = normal_folder(folder);
    // The first mention keeps its place, so a folder repeated later in the list can't change the
    // search order.
    for (auto const& known : folders)
        if (known == normal)
            return;
    folders.push_back(normal);
}

void add_list(std::vector<fs::path>& folders, std::optional<std::string> const& list) {
    if (!list)
        return;
    // An empty piece, which a shell would read as the current folder, is not absolute and so is
    // dropped by `add_folder`.
    for (auto piece : pieces(*list, ':'))
        add_folder(folders, fs::path(std::string(piece)));
}

}

// The order of the calls is the precedence, since `find` stops at the first match: a program in
// the login shell's PATH wins over the same name in a fixed folder. Any missing input just adds
// nothing, so the two fixed folders outside home are there even when all three are absent.
SearchPath SearchPath::merge(std::optional<std::string> const& shell_path, std::optional<fs::path> const& home,
                             std::optional<std::string> const& own_path) {
    SearchPath path;
    add_list(path.folders, shell_path);
    if (home)
        add_folder(path.folders, *home / ".local/bin");
    add_folder(path.folders, "/opt/homebrew/bin");
    add_folder(path.folders, "/usr/local/bin");
    if (home)
        add_folder(path.folders, *home / ".bun/bin");
    add_list(path.folders, own_path);
    return path;
}

bool is_executable_file(fs::path const& path) {
    struct stat info {};
    // `stat` follows links, so a link to a program counts and a dangling one fails here.
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::optional<fs::path> SearchPath::find(std::string_view name) const {
    if (name.empty())
        return std::nullopt;
    fs::path given{std::string(name)};
    // A path such as "bin/tool" has two components and skips the folders, as in a shell; a
    // relative one is then read from the current working directory.
    if (std::distance(given.begin(), given.end()) > 1 || given.is_absolute()) {
        if (is_executable_file(given))
            return given;
        return std::nullopt;
    }
    for (auto const& folder : folders) {
        auto candidate = folder / given;
        if (is_executable_file(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::string SearchPath::joined() const {
    std::string out;
    for (auto const& folder : folders) {
        auto text = folder.string();
        if (text.find(':') != std::string::npos)
            continue;
        if (!out.empty())
            out += ':';
        out += text;
    }
    return out;
}

namespace {

bool named(std::string_view entry, std::string_view key) {
    // The "=" must come right after the key, so "PATH" doesn't match an entry like "PATHS=x". The
    // size check keeps the index inside the entry.
    return entry.size() > key.size() && entry.substr(0, key.size()) == key && entry[key.size()] == '=';
}

void set_env(std::vector<std::string>& env, std::string_view key, std::string_view value) {
    // Every old entry goes first, because a child given two entries for one key may read either of
    // them.
    std::erase_if(env, [&](std::string const& entry) { return named(entry, key); });
    env.push_back(std::string(key) + "=" + std::string(value));
}

}

process::Spec SearchPath::command(fs::path const& program) const {
    process::Spec spec;
    spec.program = program;
    spec.env = process::own_environment();
    std::erase_if(spec.env, [](std::string const& entry) {
        return named(entry, "CLAUDECODE") || named(entry, "CLAUDE_CODE_ENTRYPOINT");
    });
    set_env(spec.env, "PATH", joined());
    return spec;
}

process::Spec spec_of(AgentCommand const& command, std::vector<std::string> const& extra, SearchPath const& path) {
    auto spec = path.command(command.program);
    spec.args = command.args;
    spec.args.insert(spec.args.end(), extra.begin(), extra.end());
    // Set after `path.command` has filled the environment, so the command's own pairs win over
    // inherited values, and even over the PATH set there.
    for (auto const& [key, value] : command.env)
        set_env(spec.env, key, value.string());
    return spec;
}

// The views point at string literals, so they stay valid for the whole run. With an empty
// `minimum`, `detect` skips the age check.
KindFacts facts(AgentKind kind) {
    switch (kind) {
    case AgentKind::ClaudeCode: return {"ZORV_CLAUDE", "claude", "2.1.331"};
    case AgentKind::Codex: return {"ZORV_CODEX", "codex", "0.172.0"};
    case AgentKind::Antigravity: return {"ZORV_AGY", "agy", ""};
    }
    return {};
}

// Scans once, building `word` until an unquoted blank ends it. Quoted parts join what touches
// them: a'b c'd is the single word "ab cd". Blank text gives an empty list rather than nothing,
// and `resolve` refuses both.
std::optional<std::vector<std::string>> split_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    std::size_t i = 0;
    auto const is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < text.size()) {
        char c = text[i];
        if (is_blank(c)) {
            if (in_word)
                words.push_back(std::exchange(word, {}));
            in_word = false;
            ++i;
            continue;
        }
        // Set before the quotes are read, so that '' or "" counts as a word although it adds no
        // characters.
        in_word = true;
        if (c == '\\') {
            if (i + 1 >= text.size())
                return std::nullopt;
            if (text[i + 1] != '\n')  // a backslash before a line feed joins the lines
                word += text[i + 1];
            i += 2;
        } else if (c == '\'') {
            auto end = text.find('\'', i + 1);
            if (end == std::string_view::npos)
                return std::nullopt;
            word.append(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return std::nullopt;
                char d = text[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                // Inside double quotes a backslash escapes only these five characters; before any
                // other it stays, so "a\tb" keeps both the backslash and the t. A backslash at the
                // very end is added as text, and the next round then reports the unclosed quote.
                if (d == '\\' && i + 1 < text.size() && std::string_view("$`\"\\\n").find(text[i + 1]) != std::string_view::npos) {
                    if (text[i + 1] != '\n')
                        word += text[i + 1];
                    i += 2;
                    continue;
                }
                word += d;
                ++i;
            }
        } else {
            word += c;
            ++i;
        }
    }
    if (in_word)
        words.push_back(std::move(word));
    return words;
}

namespace {

// The override's text when it counts: set, valid UTF-8 and not only white space.
std::optional<std::string> override_of(AgentKind kind) {
    auto const* value = std::getenv(std::string(facts(kind).variable).c_str());
    if (!value)
        return std::nullopt;
    std::string_view text(value);
    if (!zorv_core::utf8::is_valid(text) || zorv_core::white_space::trimmed(text).empty())
        return std::nullopt;
    // Copied, because the text `getenv` points to may change when the environment does.
    return std::string(text);
}

}

// An override that is set but can't be used is an error; the default command isn't tried in its
// place.
Result<Resolved, std::string> resolve(AgentKind kind, SearchPath const& path) {
    auto const kind_facts = facts(kind);
    std::string const name(zorv_core::agent::name(kind));
    if (auto text = override_of(kind)) {
        auto const unusable = std::string(kind_facts.variable) + " names a command that can't be found on this computer.";
        auto words = split_words(*text);
        if (!words || words->empty())
            return tl::make_unexpected(unusable);
        auto program = path.find(words->front());
        if (!program)
            return tl::make_unexpected(unusable);
        AgentCommand command(name, *program);
        // The words after the program come first among its arguments, ahead of anything `spec_of`
        // appends: "wrap --fast claude" runs wrap with "--fast" and "claude".
        command.args.assign(words->begin() + 1, words->end());
        return Resolved{std::move(command), std::string(kind_facts.word)};
    }
    auto program = path.find(kind_facts.word);
    if (!program)
        return tl::make_unexpected(name + " isn't installed. Install it and sign in to use it here.");
    AgentCommand command(name, *program);
    // Added to the default command only; an override runs with just its own words.
    if (kind == AgentKind::Antigravity)
        command.arg("acp");
    return Resolved{std::move(command), std::string(kind_facts.word)};
}

// Splits the text at white space, then gives the first word that looks like a version once
// trimmed: "tool v1.2.3, built today" gives "1.2.3". The result is a copy, so `text` may be a
// temporary.
std::optional<std::string> parse_version(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = std::string_view::npos;
    std::size_t at = 0;
    while (at < text.size()) {
        auto decoded = zorv_core::utf8::decode(text, at);
        // A byte that doesn't decode counts as one non-white byte, so the loop always moves
        // forward.
        std::size_t length = decoded ? decoded->length : 1;
        bool white = decoded && zorv_core::white_space::is_white(decoded->scalar);
        if (white && start != std::string_view::npos) {
            words.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (!white && start == std::string_view::npos) {
            start = at;
        }
        at += length;
    }
    if (start != std::string_view::npos)
        words.push_back(text.substr(start));
    for (auto word : words) {
        while (!word.empty() && word.front() == 'v')
            word.remove_prefix(1);
        while (!word.empty() && (word.back() == ')' || word.back() == ',' || word.back() == ';'))
            word.remove_suffix(1);
        // Needs a leading digit and a dot, so a bare year or build number such as "2024" is passed
        // over.
        if (word.empty() || word.front() < '0' || word.front() > '9' || word.find('.') == std::string_view::npos)
            continue;
        bool fits = true;
        for (char c : word) {
            bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '+';
            fits = fits && ok;
        }
        if (fits)
            return std::string(word);
    }
    return std::nullopt;
}

namespace {

// Drops everything from the first "-" or "+", so "2.1.0-beta.3" gives 2, 1, 0 and a pre-release
// counts as equal to its release.
std::vector<std::uint64_t> numbers_of(std::string_view version) {
    auto cut = version.find_first_of("-+");
    if (cut != std::string_view::npos)
        version = version.substr(0, cut);
    std::vector<std::uint64_t> numbers;
    for (auto piece : pieces(version, '.')) {
        std::uint64_t n = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
        bool whole = !piece.empty() && ec == std::errc() && end == piece.data() + piece.size();
        // A piece that is empty, not wholly digits or too large for 64 bits counts as 0, so later
        // pieces keep their positions: "1.x.4" gives 1, 0, 4.
        numbers.push_back(whole ? n : 0);
    }
    return numbers;
}

}

bool older(std::string_view version, std::string_view minimum) {
    auto a = numbers_of(version);
    auto b = numbers_of(minimum);
    // Compares numbers, not text: 0.99.0 is older than 0.172.0 because 99 < 172, though as text
    // "99" sorts after "172".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

std::optional<std::string> version_in(process::Output const& output) {
    // Standard error is read only when standard output holds no version.
    if (auto found = parse_version(zorv_core::utf8::repaired(output.out)))
        return found;
    return parse_version(zorv_core::utf8::repaired(output.err));
}

std::string too_old(std::string_view name, std::string_view version, std::string_view minimum) {
    return std::string(name) + " " + std::string(version) + " is too old for tallowin. Update it to " + std::string(minimum) +
           " or newer, then try again.";
}

// Whatever startup files print before the first marker is ignored. Two markers with nothing
// between them give an empty text, not nothing, and `merge` then adds no folder for it.
std::optional<std::string> between_markers(std::string_view output) {
    constexpr std::string_view marker = "__ZORV_PATH__";
    auto first = output.find(marker);
    if (first == std::string_view::npos)
        return std::nullopt;
    auto rest = output.substr(first + marker.size());
    auto second = rest.find(marker);
    if (second == std::string_view::npos)
        return std::nullopt;
    return zorv_core::utf8::repaired(rest.substr(0, second));
}

}
