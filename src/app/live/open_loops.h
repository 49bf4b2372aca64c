// open_loops: the chat loops the live state made, by space and conversation, for as long
// as anyone holds them. Bringing conversations from the cloud asks it right before each
// save, so that a conversation opened while its copy was fetched is left to its loop.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace zorv_mac::live {

// Safe from any thread.
class OpenLoops {
public:
    void add(std::string const& space, std::string const& conversation, std::weak_ptr<void const> loop);
    // Whether a loop of the conversation is still held somewhere.
    bool open(std::string const& space, std::string const& conversation);

private:
    std::mutex m_mutex;
    std::multimap<std::pair<std::string, std::string>, std::weak_ptr<void const>> m_loops;
};

}
