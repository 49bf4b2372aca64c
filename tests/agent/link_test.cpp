/*
 * Checks how paths, prompts, shell commands and pictures are turned into what an agent is given,
 * and how a Link reports the start and the end of a session. The first tests compare plain
 * function results with literal values, or with what Python gives for the same bytes. The later
 * ones hand a Link the sending ends of two channels and poll the receiving ends, so that one
 * reply, a closed channel and an empty one can be told apart. The last one runs a coroutine to see
 * that a throwing opening still produces an answer.
 */
#include "agent/link.h"
#include "agent/session_start.h"

#include "agent/channel_asio.h"
#include "agent/json.h"
#include "scripts.h"
#include "fixtures/command_output.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <stdexcept>


namespace {

using namespace zorv_agent;
using namespace zorv_core::agent;
namespace fs = std::filesystem;

// The path goes to Python through a file, because it may hold quotes, `$` or bytes that are not
// UTF-8, which a shell command line would change or reject. Python reads it as bytes, so each byte
// outside the unescaped set becomes its own %XX.
std::string python_quote(std::string const& bytes) {
    auto in = zorv_test::temp_path("quote-in");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Python opens the file.
    std::ofstream(in, std::ios::binary) << bytes;
    std::string command = std::string(ZORV_PYTHON3) +
                          " -c \"import sys, urllib.parse; sys.stdout.write(urllib.parse.quote(open(sys.argv[1], 'rb').read(), "
                          "safe='/-._~'))\" " +
                          in;
    return zorv_test::command_output(command);
}

TEST(Link, FileUrisEscapeAsPythonQuoteDoes) {
    // Covers a plain path, a two-byte character (%C3%A9), a literal percent sign (%25), a lone
    // byte FF that is not valid UTF-8 (%FF), and punctuation.
    std::string const paths[] = {"/tmp/work/notes/plan.md", "/tmp/a b#1.txt", "/caf\xC3\xA9/100%.txt", "/odd\xFF/?&=+:@!$'()*,;[]",
                                 "/tilde~/under_score-dash.dot"};
    for (auto const& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(link::file_uri(path), "file://" + python_quote(path));
    }
}

TEST(Link, FileLinksShowTheNameAndEscapeOnlyTheAddress) {
    EXPECT_EQ(link::file_link("/tmp/work", "notes/plan.md"), "[@plan.md](file:///tmp/work/notes/plan.md)");
    // The address needs %20 and %23 because a bare space would break the link and a bare # would
    // begin a fragment; the label keeps both as typed.
    EXPECT_EQ(link::file_link("/tmp", "a b#1.txt"), "[@a b#1.txt](file:///tmp/a%20b%231.txt)");
    // An absolute name is not put under the folder.
    EXPECT_EQ(link::file_link("/tmp/work", "/abs/x.txt"), "[@x.txt](file:///abs/x.txt)");
    // For `..` the label falls back to the whole joined path, and the address keeps the dots: it
    // is not shortened to /tmp.
    EXPECT_EQ(link::file_link("/tmp/work", ".."), "[@/tmp/work/..](file:///tmp/work/..)");
}

TEST(Link, PromptTextsLeaveOutABlankText) {
    hub::Prompt prompt{"   ", {"a.txt", "sub/b.txt"}, {}};
    EXPECT_EQ(link::prompt_texts(prompt, "/w"),
              (std::vector<std::string>{"[@a.txt](file:///w/a.txt)", "[@b.txt](file:///w/sub/b.txt)"}));
    // Blankness decides only whether the text is left out. A text that is kept goes first, ahead
    // of the file links, with its outer spaces and line feed untouched.
    prompt.text = " keep me \n";
    EXPECT_EQ(link::prompt_texts(prompt, "/w").front(), " keep me \n");
}

TEST(Link, ShellCommandTakesTheFirstPurposeThatSaysSomething) {
    // The absent purpose and the one of only white space are passed over, the third is trimmed to
    // "list files", and "later" is not used.
    auto shell = link::shell_command("  ls -la  ", {std::nullopt, "  \t ", "  list files  ", "later"});
    EXPECT_EQ(shell, (ShellCommand{"ls -la", "list files"}));
    EXPECT_EQ(link::shell_command("ls", {}), (ShellCommand{"ls", std::nullopt}));
    // Without a command there is nothing to show, so a usable purpose does not rescue a blank or
    // absent one.
    EXPECT_FALSE(link::shell_command("   ", {"x"}));
    EXPECT_FALSE(link::shell_command(std::nullopt, {"x"}));
}

TEST(Link, PictureDataIsBase64OfReadableFilesInOrder) {
    // RFC 4648 section 10.
    std::pair<char const*, char const*> const vectors[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    std::vector<hub::PromptPicture> pictures;
    std::vector<link::PictureData> expected;
    int i = 0;
    for (auto [bytes, base64] : vectors) {
        // Each picture gets a file of its own, since picture_data is called only after the loop
        // and must find all the contents still there.
        auto path = zorv_test::temp_path("picture-" + std::to_string(i++));
        std::ofstream(path, std::ios::binary) << bytes;
        pictures.push_back({path, "image/png"});
        expected.push_back({"image/png", base64});
        // `i` has already been advanced, so this holds after the second vector: the missing file
        // lands between "f" and "fo". It must vanish without a gap, whereas the empty file of the
        // first vector stays, with empty data.
        if (i == 2) {
            pictures.push_back({"/nonexistent/picture.png", "image/jpeg"});  // left out
        }
    }
    EXPECT_EQ(link::picture_data(pictures), expected);
}

// Each block has fresh channels and tries another order of calls. The io_context is never run:
// what is sent can be polled at once.
TEST(Link, GivesOneStartReplyAndSaysStoppedOnce) {
    boost::asio::io_context io;
    link::Words words{"Codex", "codex"};
    {
        auto [reply, replies] = channel::make<link::StartReply>(io.get_executor());
        auto [events, received] = channel::make<AgentEvent>(io.get_executor());
        link::Link link(std::move(reply), std::move(events));
        link.refuse({hub::StartKind::SignInNeeded, words.sign_in_text()});
        // The refusal has used up the one reply, so a start reported afterwards returns false and
        // sends nothing.
        EXPECT_FALSE(link.started({"s", false}));
        auto first = replies.poll();
        ASSERT_TRUE(std::holds_alternative<link::StartReply>(first));
        EXPECT_EQ(std::get<hub::StartError>(std::get<link::StartReply>(first)).message,
                  "Codex needs you to sign in. Open Terminal, run codex, and follow the steps.");
        // Closed, not Empty: after its one reply the link no longer holds the sending end, so a
        // waiting caller could not hang on a second.
        EXPECT_TRUE(std::holds_alternative<channel::Closed>(replies.poll()));
        link.stop_report(words);
        link.stop_report(words);
        EXPECT_EQ(std::get<AgentEvent>(received.poll()), AgentEvent(Failed{"Codex stopped unexpectedly."}));
        // Empty, not Closed: the link still holds the event channel, and the second report added
        // nothing to it.
        EXPECT_TRUE(std::holds_alternative<channel::Empty>(received.poll()));
    }
    {
        auto [reply, replies] = channel::make<link::StartReply>(io.get_executor());
        auto [events, received] = channel::make<AgentEvent>(io.get_executor());
        link::Link link(std::move(reply), std::move(events));
        EXPECT_TRUE(link.started({"s", true}));
        // The reverse order: the late refusal is dropped, and the reply polled below is still the
        // session's.
        link.refuse({hub::StartKind::FailedToStart, "late"});
        EXPECT_TRUE(std::holds_alternative<link::SessionInfo>(std::get<link::StartReply>(replies.poll())));
        EXPECT_TRUE(std::holds_alternative<channel::Closed>(replies.poll()));
    }
    {
        auto [reply, replies] = channel::make<link::StartReply>(io.get_executor());
        auto [events, received] = channel::make<AgentEvent>(io.get_executor());
        link::Link link(std::move(reply), std::move(events));
        replies.close();  // nobody waits any more
        EXPECT_FALSE(link.started({"s", false}));
    }
}

TEST(Link, EndingsBecomeEvents) {
    // With no program name to run, the sign-in text is the short sentence, without the advice to
    // open Terminal.
    link::Words words{"Antigravity", std::nullopt};
    EXPECT_EQ(link::event_of(StopReason::Canceled, words), AgentEvent(TurnEnded{StopReason::Canceled}));
    EXPECT_EQ(link::event_of(link::SignInNeeded{}, words), AgentEvent(Failed{"Antigravity needs you to sign in."}));
    EXPECT_EQ(link::event_of(link::TurnFailed{}, words), AgentEvent(Failed{"Antigravity couldn't finish that request."}));
}

// An opening that throws is a start that failed, told to the link at once: the start does
// not wait for a stop signal, which its caller sends only once the start has answered.
TEST(Link, AnOpeningThatThrowsIsAFailedStart) {
    boost::asio::io_context io;
    link::Words words{"Codex", "codex"};
    auto [reply, replies] = channel::make<link::StartReply>(io.get_executor());
    auto [events, received] = channel::make<AgentEvent>(io.get_executor());
    // `stopper` stays in scope and sends nothing, so the stop channel neither signals nor closes
    // while the start is under way.
    auto [stopper, stop] = channel::make<channel::Unit>(io.get_executor());
    link::Link link(std::move(reply), std::move(events));
    link::SessionPlan plan;
    plan.folder = fs::temp_directory_path();
    auto open = [](link::SessionPlan const&, fs::path const&,
                   link::Words const&) -> boost::asio::awaitable<zorv_core::Result<int, hub::StartError>> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
        // the exception comes out when the opening is awaited, not when it is called.
        throw std::runtime_error("no process");
        co_return 0;
    };
    // Becomes true only if open_session returns, and returns an error; a start that hangs leaves
    // it false.
    bool answered = false;
    boost::asio::co_spawn(io, [&]() -> boost::asio::awaitable<void> {
        auto opened = co_await link::open_session(plan, words, link, stop, open);
        answered = !opened;
    }, boost::asio::detached);
    io.run_for(std::chrono::seconds(30));  // a bound on a failure, not a wait: it answers at once
    ASSERT_TRUE(answered) << "the start waited for a stop";
    auto first = replies.poll();
    ASSERT_TRUE(std::holds_alternative<link::StartReply>(first));
    // The person gets the general sentence; the exception's own text, "no process", is not in it.
    EXPECT_EQ(std::get<hub::StartError>(std::get<link::StartReply>(first)).message, "Codex couldn't start.");
}

}
