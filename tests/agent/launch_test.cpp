/*
 * Checks how an agent's command is found, prepared and asked for its version, from plain text
 * parsing up to running real programs. Tests that need programs write small shell scripts into a
 * temporary folder and hand that folder over as the whole search path, so what is installed on the
 * machine doesn't decide the result. Overrides and home folders come from environment variables,
 * which the whole process shares, so ScopedEnv sets them and puts them back. Coroutines such as
 * detect and find_tool are run to their end on an io_context local to the test. Word splitting is
 * compared with Python's own shlex instead of a handwritten table.
 */
#include "agent/launch.h"

#include "agent/json.h"
#include "run.h"
#include "scripts.h"
#include "fixtures/command_output.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace zorv_agent::launch;
namespace fs = std::filesystem;
using zorv_agent::json::Json;

// Runs python3 on a program that reads one JSON value from a file and prints one.
Json python_oracle(std::string const& program, Json const& input) {
    // The two file names are fixed, so each call overwrites the files of the call before: calls
    // must follow one another, not overlap.
    auto in = zorv_test::temp_path("oracle-in.json");
    auto code = zorv_test::temp_path("oracle.py");
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before Python opens them. The program finds the value under the name
        // `input`, with json and sys already imported.
        std::ofstream(in) << input.dump();
        std::ofstream(code) << "import json, sys\ninput = json.load(open(sys.argv[1]))\n" << program;
    }
    std::string command = std::string(ZORV_PYTHON3) + " " + code + " " + in;
    return Json::parse(zorv_test::command_output(command));
}

TEST(Launch, ParsesVersionsFromProgramOutput) {
    struct Case {
        char const* text;
        std::optional<std::string> version;
    };
    // Wrapping around a version is dropped: "v1.4.2," gives 1.4.2 and "vv3.0-beta+7);" loses both
    // v's and the closing signs. A foreign character inside the word, as in "1.2/3", rejects the
    // word. The last literal is written in two parts because a hex escape takes every hex digit
    // that follows: "\x80" joined to "4.5" would be read as \x804.
    Case const cases[] = {
        {"2.1.331 (Claude Code)\n", "2.1.331"},
        {"codex-cli 0.172.0", "0.172.0"},
        {"tool v1.4.2, built today", "1.4.2"},
        {"vv3.0-beta+7);", "3.0-beta+7"},
        {"version 12 then 1.2", "1.2"},  // a word needs a dot
        {"1.2/3", std::nullopt},          // and only letters, digits, ".", "-", "+"
        {"no version here", std::nullopt},
        {"\xE3\x80\x80" "4.5\xE3\x80\x80", "4.5"},  // ideographic spaces around it
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_version(c.text), c.version);
    }
}

TEST(Launch, ComparesVersionsNumberByNumber) {
    struct Case {
        char const* version;
        char const* minimum;
        bool older;
    };
    // Pieces compare as numbers, so 10.0 is newer than 9.9.9 and 2.1.4 is older than 2.1.331. When
    // one version runs out of pieces first, it is the older one: 1.2 comes before 1.2.0. In
    // "1.x.5" the x counts as 0, which leaves 1.0.5 against 1.0.4. The overflowing case becomes
    // 0.1 against 0.1, equal and so not older.
    Case const cases[] = {
        {"2.1.331", "2.1.331", false}, {"2.1.330", "2.1.331", true}, {"10.0", "9.9.9", false},
        {"2.1.4", "2.1.331", true},    {"1.2", "1.2.0", true},       {"0.172.0-beta", "0.172.0", false},
        {"1.x.5", "1.0.4", false},  // a piece that is not a number counts as 0
        {"99999999999999999999999.1", "0.1", false},  // an overflowing piece counts as 0 too
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " vs " + c.minimum);
        EXPECT_EQ(older(c.version, c.minimum), c.older);
    }
}

TEST(Launch, MergesTheSearchPathWithoutRepeats) {
    auto path = SearchPath::merge(std::string("/shell/bin:bin::/usr/bin/:/usr/local/bin"), fs::path("/home/p"),
                                  std::string("/usr/bin:/own/bin:relative"));
    // The order is the shell's folders, then the usual install places, then the process's own
    // path, and the first mention of a folder wins. The relative "bin" and "relative" and the
    // empty entry are dropped. "/usr/bin/" loses its trailing slash, which is how the later
    // "/usr/bin" is recognised as a repeat.
    std::vector<fs::path> const expected{"/shell/bin",          "/usr/bin", "/usr/local/bin", "/home/p/.local/bin",
                                         "/opt/homebrew/bin", "/home/p/.bun/bin", "/own/bin"};
    EXPECT_EQ(path.folders, expected);
}

TEST(Launch, AFolderHoldingAColonIsLeftOutOfPathAlone) {
    // PATH has no way to escape a colon: "/odd:folder" would be read as the two entries "/odd" and
    // "folder".
    SearchPath path{{"/a", "/odd:folder", "/b"}};
    EXPECT_EQ(path.joined(), "/a:/b");
    auto spec = path.command("/bin/true");
    EXPECT_NE(std::find(spec.env.begin(), spec.env.end(), "PATH=/a:/b"), spec.env.end());
}

TEST(Launch, SplitsOverridesAsPythonShlexDoes) {
    std::vector<std::string> const cases{
        "claude",
        "  spaced   out  ",
        "\"/Applications/My Agent/agy\" acp",
        "'single $HOME quoted' x",
        "a\\ b c",
        "\"a \\\"q\\\" b\"",
        "mixed'quo'ted\"words\"",
        "''",
        "\"back\\\\slash\"",
        "\"unclosed",
        "'unclosed",
    };
    Json input = Json::array();
    for (auto const& c : cases)
        input.push_back(c);
    // One Python run answers for the whole list, in order, so results are matched to cases by
    // index. Text that shlex refuses becomes null, which keeps it apart from an empty list of
    // words.
    auto expected = python_oracle(
        "import shlex\nout = []\nfor text in input:\n"
        "    try:\n        out.append(shlex.split(text))\n    except ValueError:\n        out.append(None)\n"
        "print(json.dumps(out))\n",
        input);
    ASSERT_EQ(expected.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i]);
        auto words = split_words(cases[i]);
        // Null stands for an unclosed quote here, and split_words must then give no value at all.
        // The "''" case is different: it is valid and yields one empty word.
        if (expected[i].is_null()) {
            EXPECT_FALSE(words);
            continue;
        }
        ASSERT_TRUE(words);
        EXPECT_EQ(*words, expected[i].get<std::vector<std::string>>());
    }
}

// Sets an environment variable, or unsets it when given no value, until the end of the scope. Two
// of these on the same variable may nest: destructors run in reverse order, so each puts back what
// it found.
struct ScopedEnv {
    std::string key;
    // Empty when the variable was not set at all, which is restored with unsetenv; a variable set
    // to an empty string is kept as that.
    std::optional<std::string> old;
    ScopedEnv(std::string k, std::optional<std::string> value) : key(std::move(k)) {
        // The value is copied before the change below, because the pointer from getenv may no
        // longer be valid after setenv or unsetenv.
        if (auto const* was = std::getenv(key.c_str()))
            old = was;
        if (value)
            ::setenv(key.c_str(), value->c_str(), 1);
        else
            ::unsetenv(key.c_str());
    }
    ~ScopedEnv() {
        if (old)
            ::setenv(key.c_str(), old->c_str(), 1);
        else
            ::unsetenv(key.c_str());
    }
};

TEST(Launch, ResolvesKindsAndOverrides) {
    auto bin = fs::path(zorv_test::temp_path("resolve-bin"));
    fs::create_directories(bin / "with space");
    zorv_test::script("resolve-bin/claude", "#!/bin/sh\n");
    zorv_test::script("resolve-bin/with space/agy", "#!/bin/sh\n");
    SearchPath path{{bin}};
    {
        // An override of blanks alone counts as no override, so the default name is looked up in
        // the search path.
        ScopedEnv blank("ZORV_CLAUDE", "   ");
        auto resolved = resolve(AgentKind::ClaudeCode, path);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->command.program, bin / "claude");
        EXPECT_EQ(resolved->word, "claude");
    }
    {
        // The quotes keep the folder with a space in one word; the words after the program become
        // its arguments.
        ScopedEnv quoted("ZORV_AGY", "\"" + (bin / "with space/agy").string() + "\" acp");
        auto resolved = resolve(AgentKind::Antigravity, path);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->command.program, bin / "with space/agy");
        EXPECT_EQ(resolved->command.args, std::vector<std::string>{"acp"});
        EXPECT_EQ(resolved->command.name, "Antigravity");
    }
    {
        // An override that can't be split gets the same message as one whose program is missing.
        // It names the variable, unlike the message for an agent that isn't installed.
        ScopedEnv unclosed("ZORV_CODEX", "'codex");
        auto resolved = resolve(AgentKind::Codex, path);
        ASSERT_FALSE(resolved);
        EXPECT_EQ(resolved.error(), "ZORV_CODEX names a command that can't be found on this computer.");
    }
    {
        ScopedEnv none("ZORV_CODEX", std::nullopt);
        auto resolved = resolve(AgentKind::Codex, path);
        ASSERT_FALSE(resolved);
        EXPECT_EQ(resolved.error(), "Codex isn't installed. Install it and sign in to use it here.");
    }
    {
        ScopedEnv none("ZORV_AGY", std::nullopt);
        // The other agy lies in a subfolder that is not on the search path, so a copy is put in
        // `bin` itself. Overwriting is allowed because a file from an earlier run may still be
        // there.
        fs::copy_file(bin / "claude", bin / "agy", fs::copy_options::overwrite_existing);
        auto resolved = resolve(AgentKind::Antigravity, path);
        ASSERT_TRUE(resolved);
        // Without an override, "acp" comes from the default command and not from the environment.
        EXPECT_EQ(resolved->command.args, std::vector<std::string>{"acp"});
    }
}

TEST(Launch, FindsOnlyExecutableRegularFiles) {
    auto bin = fs::path(zorv_test::temp_path("find-bin"));
    // Folders normally carry execute permission too, so a check of the permission bits alone would
    // take this one for a program.
    fs::create_directories(bin / "folder-tool");
    zorv_test::script("find-bin/tool", "#!/bin/sh\n");
    std::ofstream(bin / "plain") << "not executable";
    SearchPath path{{bin}};
    EXPECT_EQ(path.find("tool"), bin / "tool");
    EXPECT_FALSE(path.find("plain"));
    EXPECT_FALSE(path.find("folder-tool"));
    EXPECT_EQ(path.find((bin / "tool").string()), bin / "tool");
    EXPECT_FALSE(path.find("./tool"));  // a path of several components is taken as it stands
}

TEST(Launch, IsolatesCodexWithALinkToThePersonsSignIn) {
    auto root = fs::path(zorv_test::temp_path("isolate"));
    // Leftovers from an earlier run, such as the link itself, would change what the steps below
    // start from.
    fs::remove_all(root);
    auto home = root / "home/.codex";
    fs::create_directories(home);
    fs::create_directories(root / "agents/codex");
    // A regular file already at the link's place must be replaced by the link, not kept.
    std::ofstream(root / "agents/codex/auth.json") << "a copy, not a link";
    AgentCommand command("Codex", "/bin/true");
    auto isolated = isolate(AgentKind::Codex, command, root / "agents", PersonsHomes{home, std::nullopt});
    ASSERT_TRUE(isolated);
    // The home's auth.json is never created, so the link dangles. symlink_status looks at the link
    // itself, where a check that follows it would find nothing.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / "agents/codex/auth.json")));
    EXPECT_EQ(fs::read_symlink(root / "agents/codex/auth.json"), home / "auth.json");
    EXPECT_EQ(isolated->env, (std::vector<std::pair<std::string, fs::path>>{{"CODEX_HOME", root / "agents/codex"}}));

    // A relative home would make the link point inside the isolation folder: no link.
    fs::remove(root / "agents/codex/auth.json");
    ASSERT_TRUE(isolate(AgentKind::Codex, command, root / "agents", PersonsHomes{fs::path(""), std::nullopt}));
    // Here too the link itself is looked for: plain exists would also be false for a dangling link
    // and would hide one made by mistake.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "agents/codex/auth.json")));

    auto claude = isolate(AgentKind::ClaudeCode, AgentCommand("Claude Code", "/bin/true"), root / "agents", PersonsHomes{});
    ASSERT_TRUE(claude);
    EXPECT_EQ(claude->env, (std::vector<std::pair<std::string, fs::path>>{{"CLAUDE_CONFIG_DIR", root / "agents/claude"},
                                                                           {"CLAUDE_SECURESTORAGE_CONFIG_DIR", fs::path()}}));
}

TEST(Launch, AnEmptyCodexHomeMeansThePersonsDefault) {
    // HOME is fixed so that the expected default doesn't depend on who runs the test. An empty
    // variable counts as unset for both agents, but only Codex then gets a folder built from HOME.
    ScopedEnv home("HOME", "/home/person");
    ScopedEnv codex("CODEX_HOME", "");
    ScopedEnv claude("CLAUDE_CONFIG_DIR", "");
    auto homes = PersonsHomes::from_env();
    EXPECT_EQ(homes.codex_home, fs::path("/home/person/.codex"));
    EXPECT_FALSE(homes.claude_config);
}

TEST(Launch, DetectionShowsTheVersionOfTheProgramItShows) {
    auto bin = fs::path(zorv_test::temp_path("detect-bin"));
    fs::create_directories(bin);
    zorv_test::script("detect-bin/claude", "#!/bin/sh\necho '1.0.0 (default)'\n");
    // The default-named script says 1.0.0 and this one 2.1.400, so a version asked of the wrong
    // program shows at once.
    auto chosen = zorv_test::script("detect-bin/chosen-claude", "#!/bin/sh\necho '2.1.400 (chosen)'\n");
    SearchPath path{{bin}};
    ScopedEnv override_("ZORV_CLAUDE", chosen.string() + " --flag");
    ScopedEnv none("ZORV_CODEX", std::nullopt);
    boost::asio::io_context io;
    auto claude = zorv_test::run(io, detect(AgentKind::ClaudeCode, path, Limits{}));
    EXPECT_EQ(claude.info.version, "2.1.400");
    EXPECT_EQ(claude.program_name, "chosen-claude") << "the version is another program's";
    EXPECT_EQ(claude.info.place, chosen.string() + " --flag");
    EXPECT_FALSE(claude.info.problem);
    EXPECT_TRUE(claude.installed);
    EXPECT_TRUE(claude.pictures);
    auto codex = zorv_test::run(io, detect(AgentKind::Codex, path, Limits{}));
    EXPECT_FALSE(codex.installed);
    EXPECT_FALSE(codex.info.place);
    EXPECT_EQ(codex.info.problem, "Codex isn't installed. Install it and sign in to use it here.");

    // An override naming a program of the default command's name speaks for the agent itself.
    fs::create_directories(bin / "own");
    auto own = zorv_test::script("detect-bin/own/claude", "#!/bin/sh\necho '2.1.500'\n");
    // Replaces the override set above while that guard is still alive; codex stays unset
    // throughout.
    ScopedEnv same("ZORV_CLAUDE", own.string());
    auto same_name = zorv_test::run(io, detect(AgentKind::ClaudeCode, path, Limits{}));
    EXPECT_EQ(same_name.info.version, "2.1.500");
    EXPECT_FALSE(same_name.program_name);
    auto plain = zorv_test::run(io, detect(AgentKind::Codex, path, Limits{}));
    EXPECT_FALSE(plain.program_name);

    // An override with words of its own is asked with them, as its session will run it: a
    // launcher that only knows the agent through its arguments answers for that agent.
    auto launcher = zorv_test::script("detect-bin/launcher",
                                      "#!/bin/sh\n[ \"$1\" = agent.js ] || { echo 'launcher 9.9.9'; exit; }\necho '2.1.4 (Claude Code)'\n");
    ScopedEnv with_words("ZORV_CLAUDE", launcher.string() + " agent.js");
    auto launched = zorv_test::run(io, detect(AgentKind::ClaudeCode, path, Limits{}));
    EXPECT_EQ(launched.info.version, "2.1.4");
    // Asked without its argument the launcher would say 9.9.9 and pass as new enough. 2.1.4 is too
    // old because 4 is less than 331 as a number, though as text "4" sorts after "331".
    EXPECT_EQ(launched.info.problem, "Claude Code 2.1.4 is too old for tallowin. Update it to 2.1.331 or newer, then try again.");
}

TEST(Launch, ToolsAnswerTheirVersionQuestion) {
    auto bin = fs::path(zorv_test::temp_path("tool-bin"));
    fs::create_directories(bin);
    // "$*" joins all arguments, so the script answers only when "-version", with a single dash, is
    // the sole argument.
    zorv_test::script("tool-bin/ffmpeg", "#!/bin/sh\n[ \"$*\" = -version ] && echo 'ffmpeg version 6.0.1'\n");
    // exec turns the shell into the sleep, so no child is left behind when the process is ended.
    zorv_test::script("tool-bin/slow", "#!/bin/sh\nexec /bin/sleep 5\n");
    SearchPath path{{bin}};
    Limits limits;
    limits.tool = std::chrono::milliseconds(200);
    boost::asio::io_context io;
    auto ffmpeg = zorv_test::run(io, find_tool("ffmpeg", path, limits));
    ASSERT_TRUE(ffmpeg);
    EXPECT_EQ(ffmpeg->version, "6.0.1");
    auto began = std::chrono::steady_clock::now();
    auto slow = zorv_test::run(io, find_tool("slow", path, limits));  // listed without a version
    // Having waited the whole limit shows that the version is missing because time ran out, not
    // because the script failed early.
    EXPECT_GE(std::chrono::steady_clock::now() - began, limits.tool);
    ASSERT_TRUE(slow);
    EXPECT_FALSE(slow->version);
    EXPECT_FALSE(zorv_test::run(io, find_tool("missing", path, limits)));
}

TEST(Launch, LoginShellPathIsTakenBetweenTheMarkers) {
    // The path is what stands between two markers, so a text with a single marker gives nothing.
    EXPECT_EQ(between_markers("banner __ZORV_PATH__/a:/b__ZORV_PATH__ tail"), "/a:/b");
    EXPECT_FALSE(between_markers("only __ZORV_PATH__ one"));
    // A banner first; then the command it is given, run with its own PATH.
    auto shell = zorv_test::script("login-shell", "#!/bin/sh\necho 'Welcome!'\n[ \"$1 $2\" = '-l -c' ] || exit 1\nPATH=/from/shell\neval \"$3\"\n");
    ScopedEnv env("SHELL", shell.string());
    boost::asio::io_context io;
    EXPECT_EQ(zorv_test::run(io, login_shell_path(std::chrono::milliseconds(5000))), "/from/shell");
    auto hanging = zorv_test::script("hanging-shell", "#!/bin/sh\nexec sleep 5\n");
    ScopedEnv hang("SHELL", hanging.string());
    // The shell would sleep for 5 s; at the 200 ms limit the result is no path, not an error
    // thrown to the caller.
    EXPECT_FALSE(zorv_test::run(io, login_shell_path(std::chrono::milliseconds(200))));
}

}
