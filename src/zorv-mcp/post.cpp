/*
 * Posts one message at a time over a curl handle that is kept between calls, and gathers the
 * answer in memory. Each send resets the handle, sets its options anew, runs the transfer to its
 * end, then looks at the status before the transfer's own result, so an answer that broke off
 * still comes back, marked as not whole. The calls share the handle, so two threads must not send
 * at once.
 */
#include "zorv-mcp/post.h"

#include <curl/curl.h>

namespace zorv_mcp::post {

namespace {

// No answer of the server comes near this; one that does is not taken whole.
constexpr std::size_t max_answer_bytes = 256u * 1024 * 1024;

struct Taken {
    std::string body;
    bool too_long = false;
};

// Any return other than the length offered makes curl end the transfer with a write error; blocks
// taken before that stay in the body.
std::size_t take(char* bytes, std::size_t size, std::size_t count, void* into) {
    auto& taken = *static_cast<Taken*>(into);
    auto const length = size * count;
    if (taken.body.size() + length > max_answer_bytes) {
        taken.too_long = true;
        return 0;  // ends the transfer
    }
    taken.body.append(bytes, length);
    return length;
}

// Curl keeps only a pointer to the list, so it must outlive the transfer; it is freed when send
// returns.
struct HeaderList {
    curl_slist* list = nullptr;
    ~HeaderList() { curl_slist_free_all(list); }
    void add(std::string const& line) { list = curl_slist_append(list, line.c_str()); }
};

}

Poster::Poster() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_handle = curl_easy_init();
}

Poster::~Poster() {
    if (m_handle)
        curl_easy_cleanup(static_cast<CURL*>(m_handle));
    curl_global_cleanup();
}

std::optional<relay::Posted> Poster::send(std::uint16_t port, std::string const& token, std::string_view body) {
    auto* curl = static_cast<CURL*>(m_handle);
    // Forgets the pointers to the previous call's locals, but keeps open connections for reuse.
    curl_easy_reset(curl);
    auto const address = "http://127.0.0.1:" + std::to_string(port) + "/mcp";
    HeaderList headers;
    headers.add("Authorization: Bearer " + token);
    headers.add("Content-Type: application/json");
    headers.add("Accept: application/json, text/event-stream");
    headers.add("Expect:");  // no 100-continue round trip: the server sends no interim answers
    Taken taken;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    // Loopback only: a proxy from the environment must never see the token.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 600L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    // A string_view need not end in a null byte, so curl is told the length; it doesn't copy the
    // body, which must stay valid until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &taken);
    auto const done = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // A timeout in the middle of the body has a status already, so it goes on below with whole set
    // to false.
    if (status == 0)
        return std::nullopt;  // not sent, or no answer came
    relay::Posted posted;
    posted.status = status;
    posted.body = std::move(taken.body);
    posted.whole = done == CURLE_OK && !taken.too_long;
    return posted;
}

}
