// kept: the conversations of a space kept in the cloud. A CloudKeeper uploads every saved
// record of one open conversation on a thread of its own; brought_from_cloud reconciles a
// space's conversations with the cloud's in both directions; keep_every_conversation_in_cloud
// uploads them all when a space moves to the cloud. Problems are logged, never shown.
#pragma once

#include "app/chat_loop/record.h"
#include "core/protocol/state.h"
#include "core/result.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zorv_mac::chat_loop::kept {

// Why a cloud call failed. `quiet` for the two cases nobody needs to hear of: the account
// is not a member of the space, or the cloud does not have the space.
struct CloudProblem {
    std::string text;
    bool quiet = false;
};

// The conversation calls of a space's cloud client; safe from any thread.
class Conversations {
public:
    virtual ~Conversations() = default;
    virtual std::filesystem::path folder() const = 0;  // the space folder on this computer
    // None for a space kept on this computer.
    virtual std::optional<std::string> cloud_id() const = 0;
    virtual zorv_core::Result<void, CloudProblem> keep_conversation(std::string const& id, record::Record const& record) = 0;
    virtual zorv_core::Result<std::vector<zorv_core::protocol::KeptConversation>, CloudProblem> kept_conversations() = 0;
    virtual zorv_core::Result<record::Record, CloudProblem> kept_conversation(std::string const& id) = 0;
};

// Uploads the newest saved record of one conversation, one upload at a time.
class CloudKeeper {
public:
    // None for a space without a cloud id.
    static std::unique_ptr<CloudKeeper> for_space(std::shared_ptr<Conversations> space);
    explicit CloudKeeper(std::shared_ptr<Conversations> space);
    // Closes the queue and waits until the last queued record was uploaded or failed.
    ~CloudKeeper();
    CloudKeeper(CloudKeeper const&) = delete;
    CloudKeeper& operator=(CloudKeeper const&) = delete;

    // Queues a copy and returns at once.
    void keep(record::Record record);

private:
    void run();

    std::shared_ptr<Conversations> m_space;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<record::Record> m_queue;
    bool m_closed = false;
    std::thread m_thread;
};

// Whether a conversation's chat loop runs now; asked again right before each save.
using Running = std::function<bool(std::string const& id)>;

// The records fetched from the cloud and saved here, in the order fetched.
std::vector<record::Record> brought_from_cloud(Conversations& space, Running const& running);
void keep_every_conversation_in_cloud(Conversations& space);

}
