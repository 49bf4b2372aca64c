/*
 * Adapts the cloud client's conversation calls to the interface the chat loop uses. Each call
 * passes the held space on, turns records to or from JSON where needed, and sends client failures
 * through problem_of, so callers see one problem type. Deleting a cloud copy is a free function
 * beside the adapter, with the same mapping of problems.
 */
#include "app/live/kept_conversations.h"

#include "host/cloud/conversations.h"
#include "host/cloud/link.h"
#include "host/cloud/problem.h"

namespace zorv_mac::live {

namespace {

namespace hc = zorv_host::cloud;
using chat_loop::kept::CloudProblem;

// Not being a member and the space being gone are heard elsewhere (the space shows why).
CloudProblem problem_of(hc::CloudProblem const& problem) {
    // Only the flag differs for these two: the words are filled in either way, so a caller can
    // still log them.
    bool quiet = problem.is<hc::problem::NotAMember>() || problem.is<hc::problem::SpaceGone>();
    return {hc::words(problem), quiet};
}

class InCloud final : public chat_loop::kept::Conversations {
public:
    explicit InCloud(zorv_host::space::Space space) : m_space(std::move(space)) {}

    std::filesystem::path folder() const override { return m_space.folder(); }
    std::optional<std::string> cloud_id() const override {
        if (auto const& link = m_space.link())
            return link->cloud_id();
        return std::nullopt;
    }
    zorv_core::Result<void, CloudProblem> keep_conversation(std::string const& id, chat_loop::record::Record const& record) override {
        if (auto kept = hc::keep_conversation(m_space, id, chat_loop::record::to_json(record)); !kept)
            return tl::unexpected(problem_of(kept.error()));
        return {};
    }
    zorv_core::Result<std::vector<zorv_core::protocol::KeptConversation>, CloudProblem> kept_conversations() override {
        auto listed = hc::kept_conversations(m_space);
        if (!listed)
            return tl::unexpected(problem_of(listed.error()));
        // The client's result has another error type, so the list is moved out into a new result
        // instead of being returned as it is.
        return std::move(*listed);
    }
    zorv_core::Result<chat_loop::record::Record, CloudProblem> kept_conversation(std::string const& id) override {
        auto fetched = hc::kept_conversation(m_space, id);
        if (!fetched)
            return tl::unexpected(problem_of(fetched.error()));
        // Fetching can succeed and the JSON still not be a readable record. That failure has no
        // client problem to map, so it is built here, naming the conversation, with the quiet flag
        // left at its default.
        auto read = chat_loop::record::read_record(*fetched);
        if (!read)
            return tl::unexpected(CloudProblem{"the conversation " + id + " from tallowin cloud can't be read: " + read.error().to_string()});
        return std::move(*read);
    }

private:
    zorv_host::space::Space m_space;
};

}

// The adapter holds its own Space value, so the caller's variable need not outlive it.
std::shared_ptr<chat_loop::kept::Conversations> conversations_in_cloud(zorv_host::space::Space space) {
    return std::make_shared<InCloud>(std::move(space));
}

zorv_core::Result<void, CloudProblem> drop_in_cloud(zorv_host::space::Space const& space, std::string const& id) {
    if (auto dropped = hc::drop_conversation(space, id); !dropped)
        return tl::unexpected(problem_of(dropped.error()));
    return {};
}

}
