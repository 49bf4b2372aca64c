// The "space" stream's numbering across starts of the service on one state folder.
#include "client.h"
#include "core/json.h"
#include "devcloud/service.h"
#include "fixtures/json_reading.h"
#include "fixtures/temp_path.h"
#include "socket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace devcloud_test {
namespace {
namespace numbering {

namespace fs = std::filesystem;
namespace json = zorv_core::json;

using namespace zorv_fixtures::json_reading;

std::uint64_t seq_of(json::Value const& frame) {
    auto const* n = std::get_if<std::uint64_t>(&at(frame, "seq").data);
    return n ? *n : 0;
}

struct Greeted {
    std::uint64_t welcome = 0;  // the welcome's seq
    std::uint64_t last = 0;     // the seq of the snapshot, the last "space" frame of the greeting
};

// Greets the space as a device that applied `applied`, reading the "space" frames up to the snapshot.
Greeted greet(Socket& socket, std::optional<std::uint64_t> applied) {
    std::string hello = R"({"hello":{"protocol":1,"zorv":"0.1.0","member":{"id":"x","name":"x"})";
    if (applied)
        hello += R"(,"applied":)" + std::to_string(*applied);
    socket.send("space", hello + "}}");
    Greeted greeted;
    while (true) {
        auto const frame = socket.next();
        if (text(at(frame, "stream")) != "space")
            continue;
        if (at(at(frame, "body"), "welcome").object())
            greeted.welcome = seq_of(frame);
        if (at(at(frame, "body"), "snapshot").object()) {
            greeted.last = seq_of(frame);
            return greeted;
        }
    }
}

TEST(SpaceNumbering, AStartOnTheSameStateNumbersAboveEverythingSentBefore) {
    fs::path const folder = zorv_test::temp_path("devcloud-numbering");
    fs::remove_all(folder);
    zorv_devcloud::Options options;
    options.state = folder / "state";
    auto service = zorv_devcloud::Service::start(options).value();
    auto sign_in = ask(service->port(), {"POST", "/sign-in/dev", {}, R"({"name":"Ann","device":"d"})"});
    auto const token = text(at(json::parse(sign_in.body).value(), "token"));
    auto made = ask(service->port(), {"POST", "/spaces", token, R"({"name":"N","letter":"N","color":"blue"})"});
    auto const space = text(at(json::parse(made.body).value(), "id"));

    std::uint64_t applied = 0;
    for (int connection = 0; connection < 2; ++connection) {
        Socket socket(service->port(), space, token);
        auto const greeted = greet(socket, connection ? std::optional(applied) : std::nullopt);
        EXPECT_GT(greeted.welcome, applied);
        applied = greeted.last;
    }

    // Started again on the same folder, as after a crash or a restart: the same session
    // goes on above what it took in.
    for (int start = 0; start < 2; ++start) {
        service.reset();
        service = zorv_devcloud::Service::start(options).value();
        Socket socket(service->port(), space, token);
        auto const greeted = greet(socket, applied);
        EXPECT_GT(greeted.welcome, applied) << "start " << start;
        applied = greeted.last;
    }

    // A kept number that can't be read counts as none; the service still answers.
    service.reset();
    auto const kept = options.state / "spaces" / space / "space-seq";
    ASSERT_TRUE(fs::exists(kept)) << kept;
    std::ofstream(kept) << "not a number";
    service = zorv_devcloud::Service::start(options).value();
    Socket socket(service->port(), space, token);
    EXPECT_GE(greet(socket, applied).welcome, 1u);
    service.reset();
    fs::remove_all(folder);
}

}
}
}
