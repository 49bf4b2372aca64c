/*
 * Sends HTTP requests to one base address through libcurl and turns what comes back into answers,
 * JSON values or problems. The public calls build an HttpRequest and pass it to send, which blocks
 * its thread while take_head and take_body fill a Reading; outcome then decides whether that
 * counts as an answer. carrier::answered maps the status to a problem, and json accepts only a
 * whole body that parses. Uploads go out in numbered parts or as one file named by its hash, and
 * downloads are checked against that hash.
 */
#include "host/cloud/carrier.h"

#include "core/sha256.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "host/cloud/address.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

namespace zorv_host::cloud {

namespace zj = zorv_core::json;

// The agent: libcurl's shared connection cache and name lookups, which every request of
// the carrier and its copies use. The share's locks make it safe from several threads.
struct Agent {
    CURLSH* share = nullptr;
    // One mutex for each kind of shared data, indexed by libcurl's own constant. They outlive the
    // destructor's body, where the cleanup still calls lock and unlock.
    std::mutex locks[CURL_LOCK_DATA_LAST];
    Trust trust;

    Agent() {
        // The global set-up has to run once in the process, before the first share or easy handle
        // is made.
        static std::once_flag global;
        std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Agent::lock);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Agent::unlock);
        // libcurl keeps this pointer for the lock calls, so an Agent must stay where it was built;
        // that is why copying is deleted.
        curl_share_setopt(share, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~Agent() { curl_share_cleanup(share); }
    Agent(Agent const&) = delete;
    Agent& operator=(Agent const&) = delete;

    // The kind of access is ignored, so readers exclude each other just as writers do.
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Agent*>(self)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) { static_cast<Agent*>(self)->locks[data].unlock(); }
};

namespace {

// What one transfer has gathered, written by the two callbacks and read by outcome afterwards.
// `take` points into the request, which must outlive the transfer.
struct Reading {
    CURL* handle = nullptr;
    std::function<bool(std::string_view)> const* take = nullptr;
    bool taking_stopped = false;
    std::string body;
    std::size_t limit = json_limit;
    bool over = false;
    bool head_ended = false;  // the head of the last answer was read whole
    long status = 0;
};

// Returning fewer bytes than were given makes libcurl end the transfer with an error; the flag set
// just before tells outcome why.
std::size_t take_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& reading = *static_cast<Reading*>(user);
    auto const bytes = size * count;
    // With a taker, the bytes of a 2xx answer go straight to it and never into `body`. Those of
    // another status are gathered, because answered puts them into the problem's words.
    if (reading.take && *reading.take) {
        long status = 0;
        curl_easy_getinfo(reading.handle, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && status <= 299) {
            if (!(*reading.take)(std::string_view(data, bytes))) {
                reading.taking_stopped = true;
                return 0;
            }
            return bytes;
        }
        // json_limit counts here and not reading.limit, which for a taker is only a buffer size.
        // The chunk that would pass the limit is dropped whole.
        if (reading.body.size() + bytes > json_limit) {
            reading.over = true;
            return 0;
        }
        reading.body.append(data, bytes);
        return bytes;
    }
    // With a limit of 10, 8 bytes kept and 5 arriving, 2 are added and the transfer stops. A body
    // of exactly 10 passes. The size never exceeds the limit, so the subtraction below can't wrap.
    if (reading.body.size() + bytes > reading.limit) {
        // The body keeps its first `limit` bytes; the rest is not read.
        reading.body.append(data, reading.limit - reading.body.size());
        reading.over = true;
        return 0;  // stops the transfer
    }
    reading.body.append(data, bytes);
    return bytes;
}

// Called for each header line, the status line and the closing blank line included. One transfer
// can bring several heads, from redirects or interim answers, and each status line starts over, so
// that only the last answer counts.
std::size_t take_head(char* data, std::size_t size, std::size_t count, void* user) {
    auto& reading = *static_cast<Reading*>(user);
    std::string_view const line(data, size * count);
    if (line.starts_with("HTTP/")) {
        reading.head_ended = false;
        reading.body.clear();
    } else if (line == "\r\n" || line == "\n") {
        reading.head_ended = true;
    }
    return size * count;
}

// Owns the handle and the header list until send returns, on its early returns too.
struct Easy {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~Easy() {
        curl_slist_free_all(headers);
        curl_easy_cleanup(handle);
    }
    void header(std::string const& line) { headers = curl_slist_append(headers, line.c_str()); }
};

bool is_redirect(long status) { return status >= 300 && status < 400; }

// A key "upload" with the value "a b" adds "?upload=a%20b"; later pairs are joined with "&". The
// target must not already hold a query, or a second "?" would be added.
std::string with_query(std::string target, Query const& query) {
    char separator = '?';
    for (auto const& [key, value] : query) {
        target += separator;
        target += query_piece(key) + "=" + query_piece(value);
        separator = '&';
    }
    return target;
}

void set_method_and_body(Easy& easy, HttpRequest const& request) {
    auto* const h = easy.handle;
    switch (request.method) {
    case Method::Get: curl_easy_setopt(h, CURLOPT_HTTPGET, 1L); break;
    case Method::Post: curl_easy_setopt(h, CURLOPT_POST, 1L); break;
    // This replaces only the verb. A body set further down turns the transfer into a POST inside
    // libcurl, still sent under this name.
    case Method::Put: curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "PUT"); break;
    case Method::Delete: curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
    }
    if (request.body) {
        if (!request.content_type.empty())
            easy.header("Content-Type: " + request.content_type);
        // The size is given because the body may hold zero bytes, at which libcurl would otherwise
        // stop counting.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        // libcurl doesn't copy these bytes: the request has to live until the transfer is over.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body->data());
    } else if (request.method == Method::Post) {
        // A POST without fields would make libcurl read the body from its read callback, by
        // default standard input.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
    }
}

// The answer of a finished transfer, or none.
Cloud<Answer> outcome(CURLcode code, Reading& reading) {
    long status = 0;
    curl_easy_getinfo(reading.handle, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK)
        return Answer{status, std::move(reading.body), true};
    // A failure after the head of the final answer leaves an answer whose body is unread.
    if (reading.taking_stopped)
        return Answer{status, {}, false};
    // Stopped by take_body at the limit: the status and the bytes kept are still handed on, marked
    // as not whole.
    if (reading.over)
        return Answer{status, std::move(reading.body), false, true};
    // A connection lost in the middle of a 200 body still gives a 200, marked as not whole, so
    // json and file refuse it. A redirect that could not be followed is no answer.
    if (reading.head_ended && status != 0 && !is_redirect(status) && code != CURLE_TOO_MANY_REDIRECTS)
        return Answer{status, std::move(reading.body), false};
    return tl::make_unexpected(no_answer());
}

}

Carrier Carrier::within(std::string address, std::optional<std::string> session,
                        std::optional<std::chrono::milliseconds> timeout, Trust trust) {
    // Each call makes a new agent with its own connections. The trust is set before the carrier
    // exists, so requests only ever read it.
    auto agent = std::make_shared<Agent>();
    agent->trust = std::move(trust);
    return Carrier(std::move(address), std::move(session), timeout, std::move(agent));
}

std::string Carrier::url(std::string_view path) const { return m_address + std::string(path); }

CloudProblem Carrier::not_the_cloud() const { return CloudProblem::refused(m_address + " isn't tallowin cloud"); }

Cloud<Answer> Carrier::send(HttpRequest const& request) const {
    Easy easy;
    if (!easy.handle)
        return tl::make_unexpected(no_answer());
    auto* const h = easy.handle;

    auto const target = with_query(url(request.path), request.query);
    curl_easy_setopt(h, CURLOPT_URL, target.c_str());
    curl_easy_setopt(h, CURLOPT_SHARE, m_agent->share);
    // libcurl may otherwise use signals to time out name lookups, which doesn't work in a program
    // with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // An https address may be redirected only to https, so a request never falls back to an
    // unencrypted connection. A plain one may move up to https.
    bool const plain = m_address.starts_with("http://");
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, plain ? "http,https" : "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, plain ? "http,https" : "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    // An eleventh redirect fails the transfer, and outcome reports no answer.
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // A proxy taken from the environment would look for "localhost" on its own machine, so
    // loopback addresses go around it.
    if (is_loopback_address(m_address))
        curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    // This bounds the whole transfer, body included, and not just the wait for the first byte.
    if (m_timeout) {
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeout->count()));
    } else {
        // No time-out: a call stuck with nothing arriving still ends.
        auto const seconds = std::max<long>(1, static_cast<long>((m_stall.count() + 999) / 1000));
        // The transfer ends after that many seconds below 1 byte per second. The stall time is
        // rounded up, so 1500 ms gives 2, and is at least 1 because 0 would switch the check off.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);
    }
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 demands that the certificate names the host being called.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string authority;
    if (m_agent->trust.authority) {
        authority = m_agent->trust.authority->string();
        curl_easy_setopt(h, CURLOPT_CAINFO, authority.c_str());
        // Without this the built-in certificate directory would still be accepted beside the given
        // file.
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }

    // A line break inside the token would end this header and begin another. Nothing is sent in
    // that case.
    if (m_session) {
        // A token that can't be a header value can't be sent.
        for (char c : *m_session)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                return tl::make_unexpected(no_answer());
        easy.header("Authorization: " + carrier::bearer(*m_session));
    }
    // libcurl would otherwise ask for a "100 Continue" before large bodies.
    easy.header("Expect:");

    set_method_and_body(easy, request);
    // libcurl keeps the pointer and not a copy, so the list is freed only with `easy`, after the
    // transfer.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);

    Reading reading;
    reading.limit = request.limit;
    reading.handle = h;
    reading.take = &request.take;
    // For a taker the limit only sizes the receive buffer, up to libcurl's maximum; the total it
    // may receive is not capped here.
    if (request.take)
        curl_easy_setopt(h, CURLOPT_BUFFERSIZE, static_cast<long>(std::min<std::size_t>(request.limit, CURL_MAX_READ_SIZE)));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &take_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reading);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &take_head);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reading);

    // Blocks until the transfer ends. The callbacks, and with them the request's `take`, run on
    // this thread.
    auto const code = curl_easy_perform(h);
    return outcome(code, reading);
}

Cloud<Answer> Carrier::sent_and_answered(HttpRequest const& request, Known const& known) const {
    auto answer = ZORV_TRY(send(request));
    return carrier::answered(std::move(answer), known);
}

// A sign-in page of some network answering 200 with HTML ends here as "<address> isn't tallowin
// cloud", as does a body that is empty or cut short.
Cloud<zj::Value> Carrier::json(Answer const& answer) const {
    if (!answer.whole || answer.body.empty())
        return tl::make_unexpected(not_the_cloud());
    auto value = zj::parse(answer.body);
    if (!value)
        return tl::make_unexpected(not_the_cloud());
    return std::move(*value);
}

// The body is neither parsed nor checked for being whole; that is left to the caller.
Cloud<Answer> Carrier::get(std::string_view path) const {
    auto answer = ZORV_TRY(sent_and_answered({Method::Get, std::string(path), {}, std::nullopt, {}, json_limit, {}}, {}));
    return answer;
}

// A body over `limit` comes back not whole, so json refuses it instead of parsing a part.
Cloud<zj::Value> Carrier::get_json(std::string_view path, Known const& known, std::size_t limit) const {
    auto answer = ZORV_TRY(sent_and_answered({Method::Get, std::string(path), {}, std::nullopt, {}, limit, {}}, known));
    return json(answer);
}

namespace {
// Without a body the content type stays empty too, and a POST then goes out with zero bytes.
HttpRequest with_body(Method method, std::string_view path, Query query, std::optional<zj::Value> const& body) {
    HttpRequest request{method, std::string(path), std::move(query), std::nullopt, {}, json_limit, {}};
    if (body) {
        request.body = carrier::body_text(*body);
        request.content_type = "application/json; charset=utf-8";
    }
    return request;
}
}

Cloud<zj::Value> Carrier::post(std::string_view path, Query const& query, std::optional<zj::Value> const& body,
                                 Known const& known) const {
    auto answer = ZORV_TRY(sent_and_answered(with_body(Method::Post, path, query, body), known));
    return json(answer);
}

Cloud<Carrier::OrRefusal> Carrier::post_or_refusal(std::string_view path, zj::Value const& body,
                                                   std::uint16_t refusal, Known const& known) const {
    auto answer = ZORV_TRY(send(with_body(Method::Post, path, {}, body)));
    // Tested before answered, which would turn this status into a problem. The refusal's body must
    // be JSON as well, and the refusal status wins over an entry for it in `known`.
    if (answer.status == refusal) {
        auto value = ZORV_TRY(json(answer));
        return OrRefusal{true, std::move(value)};
    }
    auto passed = ZORV_TRY(carrier::answered(std::move(answer), known));
    auto value = ZORV_TRY(json(passed));
    return OrRefusal{false, std::move(value)};
}

// Any 2xx status is enough; the body is not looked at, even when it was cut short.
Cloud<void> Carrier::put_json(std::string_view path, zj::Value const& body, Known const& known) const {
    (void)ZORV_TRY(sent_and_answered(with_body(Method::Put, path, {}, body), known));
    return {};
}

Cloud<zj::Value> Carrier::put_json_answering(std::string_view path, zj::Value const& body, Known const& known) const {
    auto answer = ZORV_TRY(sent_and_answered(with_body(Method::Put, path, {}, body), known));
    return json(answer);
}

Cloud<void> Carrier::delete_knowing(std::string_view path, Known const& known) const {
    (void)ZORV_TRY(sent_and_answered({Method::Delete, std::string(path), {}, std::nullopt, {}, json_limit, {}}, known));
    return {};
}

void Carrier::delete_ignoring(std::string_view path) const {
    (void)send({Method::Delete, std::string(path), {}, std::nullopt, {}, json_limit, {}});  // the answer is not wanted
}

zorv_core::json::Read<Carrier::Part> read_part(zj::Value const& value) {
    auto fields = ZORV_TRY(zj::Fields::of(value, "struct Part"));
    Carrier::Part part;
    part.part = ZORV_TRY(fields.required("part", zj::read_u16));
    part.etag = ZORV_TRY(fields.required("etag", zj::read_string));
    return part;
}

// Sends the file in order, one part after the other, and returns the receipts in that order. The
// first failure ends it and the receipts so far are dropped; finishing or cancelling the upload is
// up to the caller.
Cloud<std::vector<Carrier::Part>> Carrier::send_parts(std::string_view path, std::string const& upload,
                                                      std::filesystem::path const& file,
                                                      std::function<void(std::size_t)> const& progress) const {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return tl::make_unexpected(CloudProblem::failed("open " + file.string() + ": " + std::strerror(errno)));
    std::vector<Part> parts;
    std::string buffer;
    for (;;) {
        buffer.resize(part_size);
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // A short read at the end of the file sets eof and fail but not bad, so it doesn't count
        // as an error.
        if (in.bad())
            return tl::make_unexpected(CloudProblem::failed("read " + file.string() + ": " + std::strerror(errno)));
        buffer.resize(static_cast<std::size_t>(in.gcount()));
        // A file of exactly two parts is noticed only by a third, empty read, which is not sent.
        // An empty file still sends one empty part, since no receipt exists yet.
        if (buffer.empty() && !parts.empty())
            return parts;
        // Kept now because the buffer is moved into the request below.
        auto const length = buffer.size();
        // Part numbers start at 1, one above the number of receipts held.
        HttpRequest request{Method::Put, std::string(path) + "/parts/" + std::to_string(parts.size() + 1),
                            {{"upload", upload}}, std::move(buffer), "application/octet-stream", json_limit, {}};
        auto const answer = ZORV_TRY(sent_and_answered(request, {}));
        auto const receipt = ZORV_TRY(json(answer));
        parts.push_back(ZORV_TRY(as(receipt, read_part)));
        if (progress)
            progress(length);
        // Less than a full part means the file has ended, which saves another read.
        if (length < part_size)
            return parts;
        buffer = std::string();
    }
}

Cloud<zj::Value> Carrier::put_file(std::string_view path, std::string const& hash, std::string bytes) const {
    HttpRequest request{Method::Put, std::string(path) + "/files/" + hash, {}, std::move(bytes), "application/octet-stream",
                        json_limit, {}};
    auto const answer = ZORV_TRY(sent_and_answered(request, {}));
    return json(answer);
}

Cloud<std::string> Carrier::file(std::string_view path, std::string const& hash) const {
    HttpRequest request{Method::Get, std::string(path) + "/files/" + hash, {}, std::nullopt, {}, file_limit, {}};
    auto answer = ZORV_TRY(sent_and_answered(request, {}));
    // Checked before the hash, so a transfer that broke off or passed file_limit is reported as no
    // answer and not as a changed file.
    if (!answer.whole)
        return tl::make_unexpected(no_answer());
    // Compared as text, so `hash` must be spelled the way sha256::hex writes it.
    if (zorv_core::sha256::hex(zorv_core::sha256::of(answer.body)) != hash)
        return tl::make_unexpected(CloudProblem::failed("the file " + hash + " came back changed"));
    return std::move(answer.body);
}

namespace carrier {

std::string bearer(std::string_view token) { return "Bearer " + std::string(token); }

Cloud<Answer> answered(Answer answer, Known const& known) {
    if (answer.status >= 200 && answer.status <= 299)
        return answer;
    // Looked through before 401 and 410, so a caller can give those its own meaning. The first
    // entry with the status wins.
    for (auto const& pair : known)
        if (pair.status == answer.status)
            return tl::make_unexpected(pair.problem);
    if (answer.status == 401)
        return tl::make_unexpected(signed_out());
    if (answer.status == 410)
        return tl::make_unexpected(space_gone());
    std::string text = std::to_string(answer.status) + " ";
    // A 404 with the body "no such file\n" becomes "404 no such file". A body that is cut short,
    // too long or not UTF-8 is left out, and only the number remains.
    if (answer.whole && answer.body.size() <= json_limit && zorv_core::utf8::is_valid(answer.body))
        text += std::string(zorv_core::white_space::trimmed(answer.body));
    return tl::make_unexpected(CloudProblem::refused(std::move(text)));
}

// The indented form without its final line break; at most one is removed.
std::string body_text(zj::Value const& body) {
    auto text = zj::pretty(body);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

}

}
