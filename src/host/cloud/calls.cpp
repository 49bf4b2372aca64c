#include "host/cloud/calls.h"

#include "host/cloud/link.h"

#include <condition_variable>
#include <mutex>

namespace zorv_host::cloud {

namespace protocol = zorv_core::protocol;
namespace json = zorv_core::json;
using zorv_core::host::Message;

namespace {

std::string outcome_words(protocol::Called const& outcome) {
    return std::get<protocol::called::Threw>(outcome).message;
}

// Delivers the events the function emitted, then its answer.
void deliver(space::Space const& space, std::string const& app, protocol::CallNews const& news) {
    for (auto const& emitted : news.emitted)
        space.send(zorv_core::host::AppEvent{app, emitted.name, emitted.value});
}

zorv_core::Result<json::Value, Message> value_of(protocol::Called const& outcome) {
    if (auto const* returned = std::get_if<protocol::called::Returned>(&outcome))
        return returned->value;
    return tl::make_unexpected(outcome_words(outcome));
}

// One answer awaited by a thread that gives up after its limit; the link may still fill
// it later, which then changes nothing.
template<class T>
struct Awaited {
    std::mutex lock;
    std::condition_variable came;
    std::optional<T> answer;

    void give(T value) {
        {
            std::scoped_lock guard(lock);
            if (answer)
                return;
            answer = std::move(value);
        }
        came.notify_all();
    }
    std::optional<T> wait(std::chrono::milliseconds limit) {
        std::unique_lock guard(lock);
        came.wait_for(guard, limit, [&] { return answer.has_value(); });
        return answer;
    }
};

// The link's words when the space can't be asked now.
std::optional<std::string> unasked(space::Space const& space) {
    auto const& link = space.link();
    if (!link)
        return space.id() + " is not a cloud space";
    if (link->reach() == home::HomeReach::Reached)
        return std::nullopt;
    return link->note().value_or(unreached_text());
}

}

std::string late_text() {
    return std::string(service_name) + " didn't answer in time. A change may still land there: read again before making it again.";
}

CloudCall::CloudCall(std::string from, std::string app, space::Space space, std::weak_ptr<Link> link)
    : m_from(std::move(from)), m_app(std::move(app)), m_space(std::move(space)), m_link(std::move(link)) {}

void CloudCall::call(std::string const& function, std::vector<json::Value> args, zorv_core::host::ValueReply reply) {
    auto link = m_link.lock();
    if (!link || m_space.is_closed()) {
        reply(tl::make_unexpected(m_space.id() + " is closed"));
        return;
    }
    protocol::CallAsk ask;
    ask.sent_at_ms = m_space.services().clock->now_ms();
    ask.from = m_from;
    ask.app = m_app;
    ask.function = function;
    ask.args = std::move(args);
    // The id names the ask inside the link; the answer comes to the callback, which the
    // link keeps until then: it holds the space weakly, or an unanswered call would keep
    // the space, and the space its link, for ever.
    (void)link->call(std::move(ask), [weak = m_space.weak(), app = m_app, reply = std::move(reply)](protocol::CallNews const& news) {
        if (auto held = weak.lock())
            deliver(space::Space::of(std::move(held)), app, news);
        reply(value_of(news.outcome));
    });
}

zorv_core::Result<zorv_core::host::Offering, std::string> offering(space::Space const& space, std::string const& from,
                                                                   std::string const& app) {
    auto const& link = space.link();
    if (!link || !link->app(app))
        return tl::make_unexpected(app + " is not in this space anymore");
    return zorv_core::host::Offering{
        zorv_core::host::RemoteOffering{std::make_shared<CloudCall>(from, app, space, std::weak_ptr<Link>(link))}};
}

zorv_core::Result<std::vector<json::Object>, std::string> read_for_client(space::Space const& space, protocol::OneOffRead read,
                                                                        std::chrono::milliseconds limit) {
    if (auto words = unasked(space))
        return tl::make_unexpected(*words);
    using Answer = zorv_core::Result<std::vector<json::Object>, std::string>;
    auto awaited = std::make_shared<Awaited<Answer>>();
    // The id names the ask inside the link; the answer comes to the callback.
    (void)space.link()->read_once(std::move(read), [awaited](protocol::QueryNews const& news) {
        namespace qn = protocol::query_news;
        if (auto const* rows = std::get_if<qn::Rows>(&news))
            awaited->give(rows->rows);
        else if (auto const* refused = std::get_if<qn::Refused>(&news))
            awaited->give(tl::make_unexpected(refused->words));
        else
            awaited->give(tl::make_unexpected(std::get<qn::Outdated>(news).words));
    });
    auto answer = awaited->wait(limit);
    if (!answer)
        return tl::make_unexpected(late_text());
    return std::move(*answer);
}

zorv_core::Result<zorv_core::host::Commit, std::string> write_on_behalf(space::Space const& space, zorv_core::host::Write write,
                                                                        Behalf who, std::chrono::milliseconds limit) {
    if (auto words = unasked(space))
        return tl::make_unexpected(*words);
    using Answer = zorv_core::Result<zorv_core::host::Commit, std::string>;
    auto awaited = std::make_shared<Awaited<Answer>>();
    protocol::WriteAsk ask;
    ask.sent_at_ms = space.services().clock->now_ms();
    ask.write = std::move(write);
    ask.client = std::move(who.client);
    ask.agent = std::move(who.agent);
    // The id names the ask inside the link; the answer comes to the callback.
    (void)space.link()->write(std::move(ask), [awaited](protocol::WriteNews const& news) {
        if (auto const* landed = std::get_if<protocol::write_news::Landed>(&news))
            awaited->give(landed->commit);
        else
            awaited->give(tl::make_unexpected(std::get<protocol::write_news::Refused>(news).words));
    });
    auto answer = awaited->wait(limit);
    if (!answer)
        return tl::make_unexpected(late_text());
    return std::move(*answer);
}

zorv_core::Result<json::Value, std::string> call_on_behalf(space::Space const& space, std::string const& app,
                                                         std::string const& function, std::vector<json::Value> args,
                                                         Behalf who, std::chrono::milliseconds limit) {
    if (auto words = unasked(space))
        return tl::make_unexpected(*words);
    using Answer = zorv_core::Result<json::Value, std::string>;
    auto awaited = std::make_shared<Awaited<Answer>>();
    protocol::CallAsk ask;
    ask.sent_at_ms = space.services().clock->now_ms();
    ask.from = app;
    ask.app = app;
    ask.function = function;
    ask.args = std::move(args);
    ask.client = std::move(who.client);
    ask.agent = std::move(who.agent);
    // The id names the ask inside the link; the answer comes to the callback, which holds
    // the space weakly (the link keeps it while no answer came).
    (void)space.link()->call(std::move(ask), [awaited, weak = space.weak(), app](protocol::CallNews const& news) {
        if (auto held = weak.lock())
            deliver(space::Space::of(std::move(held)), app, news);
        awaited->give(value_of(news.outcome));
    });
    auto answer = awaited->wait(limit);
    if (!answer)
        return tl::make_unexpected(late_text());
    return std::move(*answer);
}

}
