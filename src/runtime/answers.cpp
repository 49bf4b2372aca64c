/*
 * Gathers results produced on other threads into one list for the app's thread, and gives a
 * settled request its JSON form. Copies of a Mailbox share both the list and the wake function, so
 * a callback from rows_for() keeps working after the Mailbox that made it is gone.
 */
#include "runtime/answers.h"

#include <optional>
#include <utility>

namespace zorv_runtime::answers {

namespace json = zorv_core::json;

Mailbox::Mailbox(std::function<void()> wake)
    : m_shared(std::make_shared<Shared>()), m_wake(std::make_shared<std::function<void()>>(std::move(wake))) {}

void Mailbox::post(Letter letter) const {
    {
        std::scoped_lock lock(m_shared->mutex);
        m_shared->letters.push_back(std::move(letter));
    }
    // The wake function may be empty; the letter then waits until the owner next looks.
    if (*m_wake)
        (*m_wake)();
}

std::vector<Letter> Mailbox::take() const {
    std::vector<Letter> out;
    std::scoped_lock lock(m_shared->mutex);
    out.swap(m_shared->letters);
    return out;
}

std::vector<zorv_core::host::QueryAnswer> Mailbox::take_rows(std::uint64_t subscription) const {
    std::vector<zorv_core::host::QueryAnswer> out;
    std::scoped_lock lock(m_shared->mutex);
    // With Rows of 1, a Settle and Rows of 2 waiting, asking for 1 leaves the Settle and the Rows
    // of 2.
    std::erase_if(m_shared->letters, [&](Letter& letter) {
        auto* rows = std::get_if<letter::Rows>(&letter);
        if (!rows || rows->subscription != subscription)
            return false;
        out.push_back(std::move(rows->answer));
        return true;
    });
    return out;
}

bool Mailbox::has_letters() const {
    std::scoped_lock lock(m_shared->mutex);
    return !m_shared->letters.empty();
}

zorv_core::host::OnAnswer Mailbox::rows_for(std::uint64_t subscription) const {
    return [mailbox = *this, subscription](zorv_core::host::QueryAnswer answer) {
        mailbox.post(letter::Rows{std::move(answer), subscription});
    };
}

json::Value settlement(letter::Settle const& settle) {
    json::Object object;
    object.add("request", settle.request);
    // The alternative held decides, not the content: a JSON text or null still goes out as
    // "value".
    if (auto const* value = std::get_if<json::Value>(&settle.outcome))
        object.add("value", *value);
    else
        object.add("error", std::get<std::string>(settle.outcome));
    return object;
}

}
