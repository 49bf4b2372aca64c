// link_session: one connection attempt of a link and its conversations, from a join to a
// stop, shared by the link and its connection thread. Only the link's own sources include
// it.
#pragma once

#include "host/cloud/access.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace zorv_host::cloud {

struct Session {
    std::string address;
    std::string token;
    std::string member_id;
    std::string member_name;
    Trust trust;

    std::mutex stopped_lock;  // guards stopped
    std::condition_variable wake;
    bool stopped = false;

    std::mutex outgoing_lock;  // guards poke and cut
    std::function<void()> poke;  // present while a connection is open: write what waits
    std::function<void()> cut;   // closes the open connection

    bool is_stopped() {
        std::scoped_lock lock(stopped_lock);
        return stopped;
    }
    void stop() {
        {
            std::scoped_lock lock(stopped_lock);
            stopped = true;
        }
        wake.notify_all();
        std::function<void()> cutting;
        {
            std::scoped_lock lock(outgoing_lock);
            poke = nullptr;
            cutting = std::exchange(cut, nullptr);
        }
        if (cutting)
            cutting();
    }
    bool nudge() {
        std::function<void()> poking;
        {
            std::scoped_lock lock(outgoing_lock);
            poking = poke;
        }
        if (!poking)
            return false;
        poking();
        return true;
    }
};

}
