/*
 * Checks how the carrier turns HTTP answers into values or problems, what its requests carry, and
 * how it moves files. The handlers mostly pick an answer by the request's target, so one server
 * covers many cases, and the server's record shows what was really sent. The tests pin the order
 * of the decisions: a refusal's own record, then the statuses the caller knows, then the defaults,
 * with limits on size, redirects and time beside them. Requests run one after another, so the
 * places in heard() follow the order of the calls.
 */
#include "canned.h"
#include "core/sha256.h"
#include "host/cloud/carrier.h"

#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zorv_host::cloud {
namespace {

using cloud_test::Canned;
using cloud_test::CannedServer;
using cloud_test::Heard;
namespace json = zorv_core::json;

// Without a session no authorization header is sent. The path goes after the server's address and
// so stands before the target of each request.
Carrier carrier_of(CannedServer const& server, std::optional<std::string> session = std::nullopt,
                   std::string path = "") {
    return Carrier::within(server.address() + path, std::move(session), std::chrono::seconds(15));
}

TEST(Carrier, StatusesOfTheAnswers) {
    CannedServer server([](Heard const& h) -> Canned {
        if (h.target == "/204")
            return {204, ""};
        if (h.target == "/401")
            return {401, "who?"};
        if (h.target == "/410")
            return {410, ""};
        if (h.target == "/403")
            return {403, "no"};
        if (h.target == "/503")
            return {503, "  \n busy\t "};
        if (h.target == "/503-empty")
            return {503, ""};
        if (h.target == "/not-json")
            return {200, "<html>"};
        return {200, "{\"ok\":true}"};
    });
    auto const carrier = carrier_of(server);
    // The problem for a successful answer that can't be read as JSON, which includes a 204 with no
    // body when a value was asked for.
    auto const not_cloud = CloudProblem::refused(server.address() + " isn't tallowin cloud");

    EXPECT_EQ(carrier.get_json("/ok").value(), json::Value(json::Object{}.add("ok", true)));
    EXPECT_EQ(carrier.get_json("/204").error(), not_cloud);
    EXPECT_EQ(carrier.get_json("/not-json").error(), not_cloud);
    EXPECT_EQ(carrier.get_json("/401").error(), signed_out());
    EXPECT_EQ(carrier.get_json("/410").error(), space_gone());
    EXPECT_EQ(carrier.get_json("/403").error(), CloudProblem::refused("403 no"));
    // The body was "  \n busy\t ", so blanks and line breaks around a refusal's words are cut
    // away. An empty body still leaves the status and its blank.
    EXPECT_EQ(carrier.get_json("/503").error(), CloudProblem::refused("503 busy"));
    EXPECT_EQ(carrier.get_json("/503-empty").error(), CloudProblem::refused("503 "));
    // Known statuses go first, in their order, and before the defaults for 401 and 410.
    Known const known{{403, {problem::NotYourRole{}}}, {403, {problem::NotAMember{}}}, {401, {problem::OwnerStays{}}}};
    EXPECT_EQ(carrier.get_json("/403", known).error(), CloudProblem{problem::NotYourRole{}});
    EXPECT_EQ(carrier.get_json("/401", known).error(), CloudProblem{problem::OwnerStays{}});
    // The same 204 that fails get_json is a success here, as these calls need no value back.
    EXPECT_TRUE(carrier.delete_knowing("/204"));
    EXPECT_TRUE(carrier.put_json("/204", json::Value(nullptr)));
}

TEST(Carrier, RefusalRecordsAreReadBeforeKnownStatuses) {
    CannedServer server([](Heard const& h) -> Canned {
        if (h.target == "/typed")
            return {403, "{\"domain\":\"example.org\"}"};
        if (h.target == "/untyped")
            return {403, "forbidden"};
        return {404, ""};
    });
    auto const carrier = carrier_of(server);
    Known const known{{403, {problem::NotYourRole{}}}, {404, {problem::InvitationNotOpen{}}}};
    // The 403 names the status whose body is read as a record. It comes back as a value marked
    // `refused` instead of an error, although `known` lists 403 as well.
    auto const typed = carrier.post_or_refusal("/typed", json::Object{}, 403, known).value();
    EXPECT_TRUE(typed.refused);
    EXPECT_EQ(typed.value, json::Value(json::Object{}.add("domain", "example.org")));
    // A 403 whose body isn't JSON does not fall back to the known 403; it counts as not the cloud.
    EXPECT_EQ(carrier.post_or_refusal("/untyped", json::Object{}, 403, known).error(),
              CloudProblem::refused(server.address() + " isn't tallowin cloud"));
    // The answer is 404, not the status set aside for records, so the known statuses decide.
    EXPECT_EQ(carrier.post_or_refusal("/gone", json::Object{}, 403, known).error(),
              CloudProblem{problem::InvitationNotOpen{}});
}

TEST(Carrier, JsonBodiesUpToTheirLimit) {
    // The two quotes count towards the size, so of_size(5) is "aaa" in its quotes, five bytes in
    // all.
    auto const of_size = [](std::size_t size) { return "\"" + std::string(size - 2, 'a') + "\""; };
    CannedServer server([&](Heard const& h) -> Canned {
        if (h.target == "/limit")
            return {200, of_size(json_limit)};
        if (h.target == "/over")
            return {200, of_size(json_limit + 1)};
        if (h.target == "/conversation")
            return {200, of_size(conversation_limit)};
        if (h.target == "/big-refusal")
            return {500, std::string(json_limit + 1, 'x')};
        return {200, of_size(conversation_limit + 1)};
    });
    auto const carrier = carrier_of(server);
    auto const not_cloud = CloudProblem::refused(server.address() + " isn't tallowin cloud");
    EXPECT_TRUE(carrier.get_json("/limit"));
    EXPECT_EQ(carrier.get_json("/over").error(), not_cloud);
    // The limit belongs to the call, so a conversation can be given another one than the default.
    EXPECT_TRUE(carrier.get_json("/conversation", {}, conversation_limit));
    EXPECT_EQ(carrier.get_json("/conversation-over", {}, conversation_limit).error(), not_cloud);
    // The words of a refusal that is too long are dropped, but its status is kept, so this isn't
    // mistaken for a server that isn't the cloud.
    EXPECT_EQ(carrier.get_json("/big-refusal").error(), CloudProblem::refused("500 "));
}

TEST(Carrier, RedirectsAreFollowedUpToTen) {
    CannedServer server([](Heard const& h) -> Canned {
        // "/hop/<n>" sends on to "/hop/<n-1>"; "/hop/0" answers.
        auto const n = std::stoi(h.target.substr(5));
        if (n == 0)
            return {200, "{\"arrived\":true}"};
        return {302, "", {{"Location", "/hop/" + std::to_string(n - 1)}}};
    });
    auto const carrier = carrier_of(server);
    // From 10 down to 0 takes ten redirects and eleven requests. Starting from 11 would need an
    // eleventh redirect, and the carrier gives up with no answer.
    EXPECT_TRUE(carrier.get_json("/hop/10"));
    EXPECT_EQ(carrier.get_json("/hop/11").error(), no_answer());
}

TEST(Carrier, NoAnswerWhenNothingAnswers) {
    std::string address;
    {
        // The server is stopped at the end of this block, so the address is a real one on which
        // nothing listens any more.
        CannedServer gone([](Heard const&) -> Canned { return {}; });
        address = gone.address();
    }
    auto const carrier = Carrier::within(address, std::nullopt, std::chrono::seconds(15));
    EXPECT_EQ(carrier.get_json("/spaces").error(), no_answer());
    carrier.delete_ignoring("/session");  // returns after the failure, nothing to see

    CannedServer stalled([](Heard const&) -> Canned { return {200, "", {}, true}; });
    // Here the limit covers the whole request, and it ends the wait on a connection that stays
    // silent.
    auto const timed = Carrier::within(stalled.address(), std::nullopt, std::chrono::milliseconds(300));
    EXPECT_EQ(timed.get_json("/spaces").error(), no_answer());
    // With no limit on the whole request, only the stall time can end it, so it has to be set
    // before the request is made.
    auto untimed = Carrier::within(stalled.address(), std::nullopt, std::nullopt);
    untimed.stall_after(std::chrono::milliseconds(1000));
    EXPECT_EQ(untimed.get_json("/spaces").error(), no_answer());
}

TEST(Carrier, WhatARequestCarries) {
    CannedServer server([](Heard const&) -> Canned { return {200, "{}"}; });
    auto const signed_in = carrier_of(server, "tok-1", "/base");
    // The query value holds a blank and an ampersand, which must arrive as %20 and %26; a bare
    // ampersand would start another parameter.
    ASSERT_TRUE(signed_in.post("/spaces", {{"upload", "a b&c"}}, json::Value(json::Object{}.add("name", "N"))));
    ASSERT_TRUE(carrier_of(server).get_json("/spaces"));
    ASSERT_TRUE(carrier_of(server).post("/support", {}, std::nullopt));
    auto const heard = server.heard();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].method, "POST");
    EXPECT_EQ(heard[0].target, "/base/spaces?upload=a%20b%26c");
    EXPECT_EQ(heard[0].headers.at("authorization"), "Bearer tok-1");
    EXPECT_EQ(heard[0].headers.at("content-type"), "application/json; charset=utf-8");
    // JSON bodies are sent in the indented form, so the comparison includes line breaks and
    // blanks.
    EXPECT_EQ(heard[0].body, "{\n  \"name\": \"N\"\n}");
    EXPECT_EQ(heard[1].headers.count("authorization"), 0u);
    EXPECT_EQ(heard[2].body, "");
    // A token that can't be a header value is never sent.
    EXPECT_EQ(carrier_of(server, "bad\r\nX-Evil: 1").get_json("/spaces").error(), no_answer());
    // Still three, so the failure came before anything reached the server.
    EXPECT_EQ(server.heard().size(), 3u);
}

}
}

namespace zorv_host::cloud {
namespace {

TEST(CarrierBytes, PartsOfEightMebibytes) {
    // Each etag tells the part's number and the bytes received, so "e3-1" is part 3 with one byte.
    // In "/support/r1/parts/1?upload=..." the number lies between the end of "/parts/" and the
    // question mark.
    CannedServer server([](Heard const& h) -> Canned {
        auto const at = h.target.find("/parts/");
        auto const number = h.target.substr(at + 7, h.target.find('?') - at - 7);
        return {200, "{\"part\":" + number + ",\"etag\":\"e" + number + "-" + std::to_string(h.body.size()) + "\"}"};
    });
    auto const carrier = carrier_of(server, "tok");
    // The process id keeps test runs at the same time out of each other's folder.
    auto const folder = std::filesystem::temp_directory_path() / ("parts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Row {
        std::size_t size;
        std::vector<std::string> etags;
    };
    auto const mib8 = std::to_string(part_size);
    // The rows are the edges of the split: an empty file still sends one empty part, an exact
    // multiple adds no empty part at the end, and one byte more makes a third part of that byte.
    for (auto const& row : {Row{0, {"e1-0"}}, Row{2 * part_size, {"e1-" + mib8, "e2-" + mib8}},
                            Row{2 * part_size + 1, {"e1-" + mib8, "e2-" + mib8, "e3-1"}}}) {
        auto const file = folder / "packed";
        {
            // The same file is overwritten for each row. The inner block closes the stream, so the
            // bytes are on disk before they are sent.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << std::string(row.size, 'x');
        }
        std::size_t sent = 0;
        // The callback gets the bytes newly sent each time, not a running total, so its numbers
        // add up to the file's size.
        auto const parts = carrier.send_parts("/support/r1", "up 1", file, [&](std::size_t n) { sent += n; });
        ASSERT_TRUE(parts) << debug(parts.error());
        std::vector<std::string> etags;
        for (auto const& part : *parts)
            etags.push_back(part.etag);
        EXPECT_EQ(etags, row.etags);
        EXPECT_EQ(sent, row.size);
    }
    auto const heard = server.heard();
    // The first request is the single empty part of the first row.
    EXPECT_EQ(heard[0].method, "PUT");
    EXPECT_EQ(heard[0].target, "/support/r1/parts/1?upload=up%201");
    EXPECT_EQ(heard[0].headers.at("content-type"), "application/octet-stream");
    EXPECT_EQ(heard[0].headers.at("authorization"), "Bearer tok");
    std::filesystem::remove_all(folder);
}

TEST(CarrierBytes, KeptFilesComeBackWholeAndUnchanged) {
    std::string const limit(file_limit, 'a');
    std::string const over(file_limit + 1, 'a');
    auto const hash = [](std::string const& bytes) { return zorv_core::sha256::hex(zorv_core::sha256::of(bytes)); };
    auto const limit_hash = hash(limit);
    auto const over_hash = hash(over);
    // The target ends with the hash asked for, which picks the answer. For another hash the server
    // sends bytes that don't match it.
    CannedServer server([&](Heard const& h) -> Canned {
        if (h.target.ends_with(limit_hash))
            return {200, limit};
        if (h.target.ends_with(over_hash))
            return {200, over};
        return {200, "something else"};
    });
    auto const carrier = carrier_of(server);
    EXPECT_EQ(carrier.file("/spaces/s1", limit_hash).value().size(), file_limit);
    // These bytes do match their hash, so it is the one byte over the limit that makes the call
    // fail.
    EXPECT_EQ(carrier.file("/spaces/s1", over_hash).error(), no_answer());
    auto const asked = hash("what was kept");
    // The size is fine here but the hash of what came differs from the one asked for, and the
    // problem names the file so that it can be told from a lost connection.
    EXPECT_EQ(carrier.file("/spaces/s1", asked).error(), CloudProblem::failed("the file " + asked + " came back changed"));
}

}
}
