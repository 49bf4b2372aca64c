// The services of this computer and the shell's actions, from the app's code to the
// request and action channels, and the shell's answers back to the script.
#include "core/files_json.h"
#include "core/json.h"
#include "core/links.h"
#include "test_app.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace zorv_runtime;
namespace host = zorv_core::host;
namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
namespace files = zorv_core::files;
using zorv_runtime_tests::TestApp;

// What each logged case said: the logs are inserts of {i, said} (or {said}) into "log".
std::map<std::int64_t, std::string> said_by_case(std::vector<host::Write> const& writes) {
    std::map<std::int64_t, std::string> said;
    for (auto const& write : writes) {
        // Only a write's first edit is looked at, and one that is not an insert into "log" is
        // passed over, so an app may write other data without disturbing the result.
        auto const* insert = std::get_if<host::Insert>(&write.edits.at(0));
        if (!insert || insert->table != "log")
            continue;
        auto const* i = insert->values.find("i");
        auto const* text = insert->values.find("said");
        // A log without i gets the count of entries so far, which numbers such logs 0, 1, 2 in the
        // order they were written.
        auto index = std::int64_t(said.size());
        // A whole number from the script may be held as signed or unsigned, so both are tried
        // before falling back to the count.
        if (auto const* n = i ? std::get_if<std::int64_t>(&i->data) : nullptr)
            index = *n;
        else if (auto const* u = i ? std::get_if<std::uint64_t>(&i->data) : nullptr)
            index = std::int64_t(*u);
        // A missing or non-string message becomes "?", so it shows up as a mismatch instead of
        // passing for a case that logged nothing. A second log with the same i replaces the first.
        said[index] = text && text->string() ? *text->string() : "?";
    }
    return said;
}

// Meant for logs without i: the map is sorted by index, and there the index is the order of
// writing.
std::vector<std::string> said_in_order(std::vector<host::Write> const& writes) {
    std::vector<std::string> out;
    for (auto const& [i, text] : said_by_case(writes))
        out.push_back(text);
    return out;
}

// Runs each case's code in one press of the button and logs what it said: "ok" when
// it returned, its error's message when it threw or its promise rejected; a promise
// still waiting logs nothing.
std::string app_running(std::vector<std::string> const& codes) {
    // Each code becomes the body of its own arrow function, so nothing runs until the press and an
    // error stays with its own case. The place in the list is the i that the case logs.
    std::string list;
    for (auto const& code : codes)
        list += "  () => " + code + ",\n";
    // All cases run inside one onPress, before any await, which is what lets the panel, clipboard
    // and browser calls through. Promises get only a catch, so one that is fulfilled logs nothing,
    // just like one that waits. The script's ref builds the same file as kept_ref, and the two
    // must stay alike for the requests to compare equal.
    return R"(import { Button, db, saveFile, print, copy, openLink, setBadge, notify, pickFile, openApp } from "zorv";
const ref = (hash) => ({ hash, name: "p.png", type: "image/png", size: 3, width: null, height: null, display: null, thumbnail: null });
const log = (i, said) => { db.insert("log", { i, said }); };
const cases = [
)" + list + R"(];
const run = () => cases.forEach((c, i) => {
  try {
    const r = c();
    if (r instanceof Promise) r.catch((e) => log(i, e.message));
    else log(i, "ok");
  } catch (e) { log(i, e.message); }
});
export default function App() { return <Button label="go" onPress={run} />; }
)";
}

// A well-formed hash: 64 lowercase characters. The cases also try 64 capital A's, which are
// refused.
std::string const kept_hash(64, 'a');

// The hash is unwrapped without a check, so kept_hash must stay one that from_str accepts.
files::FileRef kept_ref() { return files::FileRef{*files::Hash::from_str(kept_hash), "p.png", "image/png", 3, {}, {}, {}, {}}; }

// One call and its outcome. The code must be a single JavaScript expression, since it is placed
// after an arrow.
struct ServiceCase {
    std::string code;
    std::string said;  // "ok", "pending" (a promise still waiting), or the message
};

// The part shared by the messages about files that are not kept ones; it follows "saveFile's file"
// or "copy's image", hence the space at its start.
std::string const refs_file = " is a FileRef the space keeps, such as a file() column's value";

// The order matters: the calls that pass must stand in the same order as in expected_requests, so
// a new passing case needs its request added at the matching place there. The error for the ftp
// address is taken from the links code itself, so that wording is not repeated here.
std::vector<ServiceCase> service_cases() {
    return {
        {R"(saveFile(5))", R"(saveFile takes what to save, as in saveFile({ name: "Expenses.csv", text: csv }))"},
        {R"(saveFile({ name: "  ", text: "x" }))", R"(saveFile needs a name for the file, such as name: "Expenses.csv")"},
        {R"(saveFile({ name: "a" }))",
         R"(saveFile needs what to write: text, bytes, file or document, as in saveFile({ name: "Expenses.csv", text: csv }))"},
        {R"(saveFile({ name: "a", text: "x", bytes: "eA==" }))",
         "saveFile writes one thing, but was given text and bytes: keep only one of text, bytes, file and document"},
        {R"(saveFile({ name: "a/b:c", text: "x", bytes: null }))", "pending"},
        {R"(saveFile({ name: "a", text: 5 }))", "saveFile's text is a string"},
        {R"(saveFile({ name: "a", bytes: "eA=" }))", "saveFile's bytes are a Uint8Array"},  // padding missing
        {R"(saveFile({ name: "a", bytes: "eB==" }))", "saveFile's bytes are a Uint8Array"},  // trailing bits set
        {R"(saveFile({ name: "v", bytes: new Uint8Array([1, 2, 3, 4]).subarray(1, 3) }))", "pending"},
        {R"(saveFile({ name: "a", document: { title: 5, markdown: "m" } }))", "saveFile's document title is a string"},
        {R"(saveFile({ name: "a", document: { title: "T" } }))",
         "saveFile's document is { title?, markdown }, its text written as Markdown"},
        // A hash that is no kept file's names no file: it could reach outside the kept files.
        {R"(saveFile({ name: "a", file: ref("../../../etc/passwd") }))", "saveFile's file" + refs_file},
        {R"(saveFile({ name: "a", file: ref(")" + std::string(64, 'A') + R"(") }))", "saveFile's file" + refs_file},
        {R"(saveFile({ name: "f", file: ref(")" + kept_hash + R"(") }))", "pending"},
        {R"(saveFile({ name: " x\ty ", document: { markdown: "m", title: null } }))", "pending"},
        {R"(print())", "ok"},
        {R"(print({ markdown: 5 }))", "print's document is { title?, markdown }, its text written as Markdown"},
        {R"(print({ markdown: "# Hi", title: "T" }))", "ok"},
        {R"(copy(5))", R"(copy takes text, as in copy("Hello"), or { text, image })"},
        {R"(copy())", R"(copy takes text, as in copy("Hello"), or { text, image })"},
        {R"(copy({ text: null }))", R"(copy needs text or an image, as in copy("Hello") or copy({ image: row.photo }))"},
        {R"(copy({ text: 5 }))", "copy's text is a string"},
        {R"(copy({ image: ref("x/y") }))", "copy's image" + refs_file},
        {R"(copy("Hello"))", "ok"},
        {R"(copy({ text: "a", image: ref(")" + kept_hash + R"(") }))", "ok"},
        {R"(openLink(5))", R"(openLink takes a web address, as in openLink("https://example.com"))"},
        {R"(openLink("ftp://example.com"))", zorv_core::links::web_address("ftp://example.com").error()},
        {R"(openLink(" https://example.com/a "))", "ok"},
        {R"(setBadge(2.7))", "ok"},
        {R"(setBadge(0.5))", "ok"},
        {R"(setBadge(-1))", "setBadge takes a count of 0 or more, true for a dot, or null to clear it"},
        {R"(setBadge("3"))", "setBadge takes a count of 0 or more, true for a dot, or null to clear it"},
        {R"(setBadge(true))", "ok"},
        {R"(setBadge())", "ok"},
        {R"(setBadge(1e12))", "ok"},
        {R"(notify("  "))", R"(notify needs a title, as in notify("Rent is due tomorrow"))"},
        {R"(notify(" Rent ", { body: " due " }))", "ok"},
        {R"(notify("x", { body: 5 }))", "notify's body is a string"},
        {R"(notify("x", 5))", "ok"},
        {R"(pickFile({ accept: "image/*", multiple: true }))", "pending"},
        {R"(pickFile())", "pending"},  // a second panel while one is open never settles
    };
}

std::vector<Request> expected_requests() {
    using namespace request;
    // What the shell gets is already tidied. The name "a/b:c" becomes "a-b-c", and a tab inside a
    // name becomes a space. The byte view subarray(1, 3) of 1, 2, 3, 4 sends just 2 and 3. Badge
    // 2.7 is cut to 2, 0.5 becomes 0 and so clears the badge, and 1e12 stops at 4294967295, the
    // largest 32-bit count. A notification's title is trimmed but its body is not, and a body
    // option that is the number 5 counts as none. Save requests are numbered from 1, and refused
    // calls use up no number; the open panel has its own count.
    return {
        SaveFile{1, "a-b-c", Saved(std::string("x"))},
        SaveFile{2, "v", Saved(Bytes{2, 3})},
        SaveFile{3, "f", Saved(kept_ref())},
        SaveFile{4, "x y", Saved(Document{"m", std::nullopt})},
        Print{},
        Print{Document{"# Hi", "T"}},
        Copy{"Hello", std::nullopt},
        Copy{"a", kept_ref()},
        OpenLink{"https://example.com/a"},
        SetBadge{badge::Count{2}},
        SetBadge{badge::Clear{}},
        SetBadge{badge::Dot{}},
        SetBadge{badge::Clear{}},
        SetBadge{badge::Count{4294967295u}},
        Notify{"Rent", " due "},
        Notify{"x", std::nullopt},
        PickFile{1, true},
    };
}

// Each service checks its arguments with its own message, and what passes reaches the
// request channel exactly once, as the shell will read it.
TEST(Services, CheckTheirArgumentsAndSendOneRequestEach) {
    auto cases = service_cases();
    std::vector<std::string> codes;
    for (auto const& c : cases)
        codes.push_back(c.code);
    TestApp app(app_running(codes));
    // The mount has to reach the mirror first, or there is no button to find and press.
    app.mirror_batches();
    app.press(*app.mirror().find(tree::Kind::Button, "label", "go"));
    auto said = said_by_case(app.data().writes());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].code);
        auto found = said.find(std::int64_t(i));
        // A case without a log reads as "pending". A call that should have failed but raised no
        // error therefore shows up here as a difference.
        EXPECT_EQ(found == said.end() ? "pending" : found->second, cases[i].said);
    }
    auto requests = app.requests();
    auto expected = expected_requests();
    // Stops the test when the counts differ, so the loop below cannot index past the shorter list.
    // The count also shows that the second pickFile sent nothing.
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(requests[i] == expected[i]) << "request " << i;
    EXPECT_TRUE(app.faults().empty());
}

// The shared end of the five messages, added after each service's own opening words.
std::string const panel_rule =
    " only while the app handles something the person did: call it from an event handler, such as a Button's onPress, "
    "before any await";

// The panels, the clipboard and the browser wait for the person's own action: not from
// an effect, a timer or after an await; badges and notifications only not while a
// component renders.
TEST(Services, KeepToTheMomentsTheyAreAllowedIn) {
    // Each service is tried at several moments. App's render tries setBadge, notify and openApp;
    // its effect tries the five panel-like calls and then setBadge and notify; the press tries the
    // five again after an await, when the handler's own synchronous part is over. The logs carry
    // no i, so they are numbered as they come.
    TestApp app(R"(import { Button, db, saveFile, print, copy, openLink, setBadge, notify, openApp, pickFile, useEffect } from "zorv";
const log = (said) => { db.insert("log", { said }); };
const tryIt = (f) => {
  try { const r = f(); if (r instanceof Promise) r.catch((e) => log(e.message)); else log("ok"); } catch (e) { log(e.message); }
};
const byPerson = [() => saveFile({ name: "a", text: "x" }), () => print(), () => copy("x"), () => openLink("https://example.com"),
  () => pickFile()];
export default function App() {
  useEffect(() => { byPerson.forEach(tryIt); tryIt(() => setBadge(1)); tryIt(() => notify("n")); }, []);
  tryIt(() => setBadge(1));
  tryIt(() => notify("n"));
  tryIt(() => openApp("board"));
  return <Button label="go" onPress={async () => { await Promise.resolve(); byPerson.forEach(tryIt); }} />;
}
)");
    app.mirror_batches();
    app.press(*app.mirror().find(tree::Kind::Button, "label", "go"));
    auto said = said_in_order(app.data().writes());
    // Both lists are sorted, so the test checks which messages came and how often, not how render,
    // effect and press follow one another.
    std::sort(said.begin(), said.end());
    // Three refusals from the render, two "ok" from the effect, and 2 * 5 panel refusals from the
    // loop make 15 messages. Another render of App would add its three again and fail the
    // comparison.
    std::vector<std::string> expected{
        "setBadge is called from an event handler or an effect, never while a component renders",
        "notify is called from an event handler or an effect, never while a component renders",
        "openApp(\"board\") opens an app when something happens: call it from an event handler or an effect, never while a "
        "component renders",
        "ok",
        "ok",
    };
    // Once for the effect and once for the press after its await.
    for (int twice = 0; twice < 2; ++twice)
        for (char const* what : {"saveFile shows this computer's save panel", "print shows this computer's print panel",
                                 "copy changes the person's clipboard", "openLink opens the person's browser",
                                 "pickFile shows this computer's open panel"})
            expected.push_back(what + panel_rule);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(said, expected);
    auto requests = app.requests();
    // Only the effect's badge and notification get through, in the order they were called: a
    // refused call must send no request besides giving its message.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0] == Request(request::SetBadge{badge::Count{1}}));
    EXPECT_TRUE(requests[1] == Request(request::Notify{"n", std::nullopt}));
}

}
