/*
 * Gives the updater for a copy that cannot replace itself, and reads the release-notes list over
 * HTTP with libcurl. start() returns a channel that is already filled and closed, so the reader
 * drains it with try_take until is_done. The list goes from fetch to feed::Published::read, and a
 * failure in either is logged and gives nothing.
 */
#include "app/updates/service.h"

#include "app/log.h"
#include "app/updater.h"

#include <curl/curl.h>

namespace zorv_mac::updates {

namespace {

class FixedCopy final : public Updates {
public:
    States start(bool) override {
        auto queue = std::make_shared<States::Queue>();
        // The order matters: try_take hands out Idle first, and Unavailable stays as the last
        // state.
        queue->states = {updating::Idle{}, updating::Unavailable{}};
        queue->closed = true;  // only a running updater keeps a sending end
        return States(std::move(queue));
    }
    void check_now() override {}
    void check_automatically(bool) override {}
    void restart_to_update() override {}
    std::optional<feed::Published> published() override {
        return read_published(updater::list_address(updater::feed_address(updater::feed_override())));
    }
};

// libcurl calls this once for each piece of the body. Returning any count other than the one
// received would make it abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
}

std::optional<std::string> fetch(std::string const& address, std::string& reason) {
    static std::once_flag started;
    // Global set-up runs once however many threads fetch at the same time.
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        reason = "the HTTP client could not be made";
        return std::nullopt;
    }
    std::string body;
    // Starts zeroed, so an empty first character later means libcurl wrote no message and the
    // general text for the code is used.
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    // Keeps libcurl from using signals for its timeouts, which matters because this runs off the
    // main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // The first address may be http or https, but a redirect is followed only to https.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // a status outside success is a failure
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    auto const code = curl_easy_perform(curl);
    // Freed before the result is looked at, so both ways out release the handle; body and error
    // are locals and stay readable.
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        reason = "GET " + address + ": " + (error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
        return std::nullopt;
    }
    return body;
}

}

// Does not block: an empty queue gives nothing whether or not more may come, and is_done tells the
// two apart.
std::optional<updating::Updating> States::try_take() {
    std::lock_guard lock(m_queue->mutex);
    if (m_queue->states.empty())
        return std::nullopt;
    auto state = std::move(m_queue->states.front());
    m_queue->states.pop_front();
    return state;
}

bool States::is_done() const {
    std::lock_guard lock(m_queue->mutex);
    // A closed queue that still holds states is not done, so those sent before the closing are not
    // lost.
    return m_queue->closed && m_queue->states.empty();
}

std::shared_ptr<Updates> fixed_copy_updates() { return std::make_shared<FixedCopy>(); }

std::optional<feed::Published> read_published(std::string const& address) {
    constexpr std::string_view phrase = "tallowin couldn't read the list of its updates";
    std::string reason;
    auto const body = fetch(address, reason);
    if (!body) {
        log::failed(phrase, std::string_view(reason));
        return std::nullopt;
    }
    auto published = feed::Published::read(*body);
    if (!published) {
        log::failed(phrase, published.error());
        return std::nullopt;
    }
    return std::move(published).value();
}

}
