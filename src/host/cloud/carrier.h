// carrier: one HTTP partner of tallowin cloud for one operation: the cloud address, the
// session token when there is one, and an agent whose connections its requests share.
//
// Every call blocks (run it on a worker thread) and nothing retries or logs: a failure is
// given back as a CloudProblem. Statuses are not errors: `answered` sorts each answer out,
// 2xx passing, then the call's known statuses in their order, then 401 as SignedOut and
// 410 as SpaceGone, and any other status as Refused("<status> <trimmed body>"). A
// success whose body is not the JSON the call reads is Refused("<address> isn't tallowin
// cloud"). The time-out bounds a whole call; at most 10 redirects are followed.
//
// A carrier may be copied and used from several threads; its copies share the agent.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "host/cloud/access.h"
#include "host/cloud/problem.h"

#include <chrono>
#include <filesystem>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_host::cloud {

template<class T>
using Cloud = zorv_core::Result<T, CloudProblem>;

inline constexpr std::size_t json_limit = 10 * 1024 * 1024;
inline constexpr std::size_t conversation_limit = 16 * 1024 * 1024;
inline constexpr std::size_t part_size = 8 * 1024 * 1024;
inline constexpr std::size_t file_limit = 25 * 1024 * 1024;

inline constexpr std::chrono::seconds short_call{15};
inline constexpr std::chrono::seconds long_call{600};
// An untimed call gives up when nothing arrives for this long.
inline constexpr std::chrono::seconds stall_limit{60};

struct KnownStatus {
    std::uint16_t status = 0;
    CloudProblem problem;
};
using Known = std::vector<KnownStatus>;
using Query = std::vector<std::pair<std::string, std::string>>;

struct Answer {
    long status = 0;
    std::string body;
    bool whole = true;  // false when the body ran past its limit or was cut off
    bool over = false;  // the body ran past its limit and holds its first `limit` bytes
};

enum class Method { Get, Post, Put, Delete };

struct HttpRequest {
    Method method = Method::Get;
    std::string path;
    Query query;
    std::optional<std::string> body;   // sent as it stands
    std::string content_type;          // with a body
    std::size_t limit = json_limit;    // the most of the answer's body that is read
    // When set, the body of a successful answer goes here piece by piece (each at most
    // `limit` bytes) instead of into the answer; false stops the transfer.
    std::function<bool(std::string_view)> take;
};

struct Agent;

class Carrier {
public:
    // No time-out means none, but a call that receives nothing for stall_limit gives up.
    static Carrier within(std::string address, std::optional<std::string> session,
                          std::optional<std::chrono::milliseconds> timeout, Trust trust = {});

    std::string const& address() const { return m_address; }
    std::optional<std::string> const& session() const { return m_session; }
    // The address followed by the path; an address with a path of its own keeps it first.
    std::string url(std::string_view path) const;
    // For tests of stalled answers: how long an untimed call waits for the next byte.
    void stall_after(std::chrono::milliseconds limit) { m_stall = limit; }

    // One request, answered or not; NoAnswer when it couldn't be made, sent or answered.
    Cloud<Answer> send(HttpRequest const& request) const;

    Cloud<Answer> get(std::string_view path) const;
    Cloud<zorv_core::json::Value> get_json(std::string_view path, Known const& known = {},
                                           std::size_t limit = json_limit) const;
    Cloud<zorv_core::json::Value> post(std::string_view path, Query const& query,
                                       std::optional<zorv_core::json::Value> const& body, Known const& known = {}) const;
    // The answer, or (refused = true) the body of an answer with the refusal status.
    struct OrRefusal {
        bool refused = false;
        zorv_core::json::Value value;
    };
    Cloud<OrRefusal> post_or_refusal(std::string_view path, zorv_core::json::Value const& body,
                                     std::uint16_t refusal, Known const& known = {}) const;
    Cloud<void> put_json(std::string_view path, zorv_core::json::Value const& body, Known const& known = {}) const;
    Cloud<zorv_core::json::Value> put_json_answering(std::string_view path, zorv_core::json::Value const& body,
                                                     Known const& known = {}) const;
    Cloud<void> delete_knowing(std::string_view path, Known const& known = {}) const;
    // DELETE sent once; its answer and any failure are dropped.
    void delete_ignoring(std::string_view path) const;

    // ---- bytes ----
    // The file in parts of part_size, PUT to "<path>/parts/<n>" with the upload id; the
    // receipts in part order. An empty file is one empty part.
    struct Part {
        std::uint16_t part = 0;
        std::string etag;
        bool operator==(Part const&) const = default;
    };
    Cloud<std::vector<Part>> send_parts(std::string_view path, std::string const& upload,
                                        std::filesystem::path const& file,
                                        std::function<void(std::size_t)> const& progress = {}) const;
    // PUT "<path>/files/<hash>"; the cloud's record of the kept file.
    Cloud<zorv_core::json::Value> put_file(std::string_view path, std::string const& hash, std::string bytes) const;
    // GET "<path>/files/<hash>", at most file_limit bytes, checked against the hash.
    Cloud<std::string> file(std::string_view path, std::string const& hash) const;

    // A successful answer read as JSON within its limit, or the not-the-cloud refusal.
    Cloud<zorv_core::json::Value> json(Answer const& answer) const;
    CloudProblem not_the_cloud() const;

    // Reads a JSON value as a record; one that doesn't fit is the not-the-cloud refusal.
    template<class F>
    auto as(zorv_core::json::Value const& value, F&& read) const
        -> Cloud<typename std::invoke_result_t<F, zorv_core::json::Value const&>::value_type> {
        auto record = read(value);
        if (!record)
            return tl::make_unexpected(not_the_cloud());
        return std::move(*record);
    }

private:
    Carrier(std::string address, std::optional<std::string> session, std::optional<std::chrono::milliseconds> timeout,
            std::shared_ptr<Agent> agent)
        : m_address(std::move(address)), m_session(std::move(session)), m_timeout(timeout), m_agent(std::move(agent)) {}

    Cloud<Answer> sent_and_answered(HttpRequest const& request, Known const& known) const;

    std::string m_address;
    std::optional<std::string> m_session;
    std::optional<std::chrono::milliseconds> m_timeout;
    std::chrono::milliseconds m_stall = stall_limit;
    std::shared_ptr<Agent> m_agent;
};

namespace carrier {
std::string bearer(std::string_view token);
// The rule every verb uses on an answer.
Cloud<Answer> answered(Answer answer, Known const& known);
// A JSON body as the carrier sends it: two-space indent, one key per line.
std::string body_text(zorv_core::json::Value const& body);
}

}
