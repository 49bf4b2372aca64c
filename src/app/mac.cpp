/*
 * Gathers facts about the computer and its person from the environment, the C library, the passwd
 * entry and /proc, and can run a command and keep what it prints. The parsing functions take their
 * input as arguments, a getter included, so they can be called without touching the system; the
 * private readers fetch the raw values and supply fallbacks. `read_facts` joins the two, reading
 * the languages before the locale that is chosen from them.
 */
#include "app/mac.h"

#include "core/ascii.h"
#include "core/descriptor.h"
#include "core/utf8.h"
#include "core/white_space.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zorv_mac::mac {

using zorv_core::format::Weekday;
using zorv_core::white_space::trimmed;

namespace {

// An empty string means that the command succeeded and printed nothing; no value means that it
// could not run or did not exit with 0.
std::optional<std::string> run(Command const& command) {
    int out[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy made as its
    // standard output does not carry the flag and survives.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return std::nullopt;
    zorv_core::Descriptor read_end{out[0]}, write_end{out[1]};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, write_end.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<char*> argv;
    // The spawn call wants non-const pointers but does not write through them. They borrow from
    // `command`, which must stay unchanged until the call returns.
    argv.push_back(const_cast<char*>(command.program.c_str()));
    for (auto const& argument : command.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = -1;
    int const spawned = ::posix_spawnp(&child, command.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before reading starts: while it is open the pipe never
    // reports its end, and the loop below would wait forever.
    write_end.close();
    if (spawned != 0)
        return std::nullopt;

    std::string output;
    char buffer[4096];
    // The output is drained before the child is waited for. In the other order, a child that fills
    // the pipe would block on its write while the parent blocks on the wait.
    for (;;) {
        auto const n = ::read(read_end.get(), buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has not exited in this sense, so its partial output is dropped
    // too.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output;
}

// The tag of a locale name: no encoding (".UTF-8") or modifier ("@euro"); C and POSIX are none.
std::optional<std::string> tag_of(std::string_view name) {
    // Cutting at the first of either sign drops both parts: "de_DE.UTF-8@euro" gives "de_DE", and
    // "C.UTF-8" becomes "C", which counts as none.
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return std::nullopt;
    return std::string(name);
}

std::string computer_name() {
    // Zero-filled and offered one byte short, so the text is terminated even if the name was cut
    // to fit.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "This computer";
    auto const text = trimmed(name);
    return text.empty() || !zorv_core::utf8::is_valid(text) ? "This computer" : std::string(text);
}

// The passwd entry's name field up to its first comma (the rest holds rooms and phones).
std::string full_name() {
    passwd entry{};
    passwd* found = nullptr;
    // The entry's strings live in this buffer, so it must outlast `gecos` and `name`. A user
    // without an entry is not an error to getpwuid_r, hence the separate test of `found`.
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_gecos)
        return {};
    std::string_view gecos(found->pw_gecos);
    auto const name = trimmed(gecos.substr(0, gecos.find(',')));
    return zorv_core::utf8::is_valid(name) ? std::string(name) : std::string();
}

Weekday first_weekday() {
    // The empty name takes LC_TIME from the environment without changing the process's locale.
    // Both values are copied out before the locale is freed.
    locale_t const time = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (time == static_cast<locale_t>(0))
        return Weekday::Sunday;
    // Both items are numbers that glibc hands over in the pointer's place.
    auto const week_1stday = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_TIME_WEEK_1STDAY, time)));
    int const first = static_cast<unsigned char>(*::nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, time));
    ::freelocale(time);
    return first_weekday_from(week_1stday, first);
}

std::filesystem::path executable() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    // With the bare name as fallback, the bridge becomes the relative path "tallowin-mcp".
    return ec ? std::filesystem::path("tallowin") : path;
}

}

std::optional<std::string> said(Command const& command) {
    auto const output = run(command);
    if (!output || !zorv_core::utf8::is_valid(*output))
        return std::nullopt;
    auto const text = trimmed(*output);
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}

std::vector<std::string> preferred_languages(std::string_view text) {
    std::vector<std::string> tags;
    while (!text.empty()) {
        auto const end = text.find('\n');
        auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimmed(line);
        // The comma goes before the quotes because it stands outside them: `"ja-JP",` loses the
        // comma, then the quotes. The second trim handles a space between quote and comma, which
        // would otherwise hide the closing quote.
        while (!line.empty() && line.back() == ',')
            line.remove_suffix(1);
        line = trimmed(line);
        while (!line.empty() && line.front() == '"')
            line.remove_prefix(1);
        while (!line.empty() && line.back() == '"')
            line.remove_suffix(1);
        if (line.empty() || line == "(" || line == ")")
            continue;
        tags.emplace_back(line);
    }
    return tags;
}

std::vector<std::string> languages_from_environment(std::function<char const*(char const*)> const& get) {
    std::vector<std::string> tags;
    if (char const* list = get("LANGUAGE"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            auto const colon = rest.find(':');
            // Entries that name no language are skipped, not treated as the end:
            // "ja_JP.UTF-8:C:en" gives "ja_JP" and "en". A list with nothing else in it falls
            // through to the variables below.
            if (auto tag = tag_of(rest.substr(0, colon)))
                tags.push_back(std::move(*tag));
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
        if (!tags.empty())
            return tags;
    }
    for (char const* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (char const* value = get(name); value && *value) {
            if (auto tag = tag_of(value))
                tags.push_back(std::move(*tag));
            // The first variable that is set and not empty decides, even when it names no
            // language: LC_ALL=C with LANG=ja_JP.UTF-8 gives an empty list.
            return tags;
        }
    }
    return tags;
}

zorv_core::format::Locale locale_for(std::vector<std::string> const& tags) {
    for (auto const& tag : tags) {
        // The whole part before the separator must match, so "en_GB" qualifies and "eng" does not.
        // With "fr_FR" before "ja_JP" the second tag is used, and it is passed on whole.
        auto const language = std::string_view(tag).substr(0, tag.find_first_of("-_"));
        if (zorv_core::ascii::equal_ignoring_case(language, "en") || zorv_core::ascii::equal_ignoring_case(language, "ja"))
            return zorv_core::format::Locale::from_tag(tag);
    }
    return zorv_core::format::Locale::English;
}

Weekday first_weekday_from(unsigned week_1stday, int first) {
    if (first < 1 || first > 7)
        return Weekday::Sunday;
    zorv_core::format::CalendarDate const base{static_cast<std::int16_t>(week_1stday / 10000),
                                               static_cast<std::uint8_t>(week_1stday / 100 % 100),
                                               static_cast<std::uint8_t>(week_1stday % 100)};
    auto const ymd = std::chrono::year_month_day{std::chrono::year{base.year}, std::chrono::month{base.month},
                                                 std::chrono::day{base.day}};
    // The date must be known to exist before its weekday is asked for: 19971131 fails `ok`, and
    // the lower bound turns away years below 1000.
    if (week_1stday < 10000101 || !ymd.ok())
        return Weekday::Sunday;
    auto const monday_based = static_cast<int>(zorv_core::format::weekday_of(base)) - 1;  // Monday 0 … Sunday 6
    // For 19971130, a Sunday, `monday_based` is 6: `first` 1 gives 6 % 7 + 1 = 7, Sunday, and
    // `first` 2 gives 7 % 7 + 1 = 1, Monday.
    return static_cast<Weekday>((monday_based + first - 1) % 7 + 1);
}

std::filesystem::path bridge_beside(std::filesystem::path const& executable) {
    auto name = executable.filename().string();
    if (name.empty())
        name = "tallowin";
    auto bridge = executable;
    // The suffix follows the full file name, extension included: "app.bin" becomes "app.bin-mcp"
    // in the same folder.
    bridge.replace_filename(name + "-mcp");
    return bridge;
}

Facts read_facts() {
    Facts facts;
    // getenv's pointers are used only during this call and the tags are copies. No other thread
    // may change the environment meanwhile.
    facts.languages = languages_from_environment([](char const* name) { return std::getenv(name); });
    facts.locale = locale_for(facts.languages);
    facts.computer_name = computer_name();
    facts.full_name = full_name();
    facts.first_weekday = first_weekday();
    facts.bridge = bridge_beside(executable());
    return facts;
}

}
