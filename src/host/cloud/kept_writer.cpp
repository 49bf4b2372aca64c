#include "host/cloud/kept_writer.h"

#include "core/atomic_file.h"

#include <pthread.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace zorv_host::cloud {

struct KeptWriter::Shared {
    std::string thread_name;

    std::mutex lock;  // guards all below
    std::condition_variable wake;
    std::condition_variable done;
    struct Waiting {
        std::function<std::string()> text;
        std::chrono::steady_clock::time_point due;  // not written before
    };
    std::map<std::filesystem::path, Waiting> waiting;
    std::map<std::filesystem::path, std::uint64_t> newest;  // the newest number handed over, per file
    std::map<std::filesystem::path, std::chrono::steady_clock::time_point> written;  // the last write's start, per file
    bool writing = false;
    bool ending = false;
    unsigned settling = 0;  // callers of settle() waiting: nothing waits out its pace
    std::thread thread;

    static void write(std::filesystem::path const& file, std::function<std::string()> const& text) {
        (void)zorv_core::atomic_file::write(file, text());  // a failed write waits for the next change
    }

    void run() {
        pthread_setname_np(pthread_self(), thread_name.c_str());
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return !waiting.empty() || ending; });
            if (waiting.empty())
                return;
            // The file due soonest; one whose pace has not passed waits, unless a settle()
            // or the end hurries it.
            auto const now = std::chrono::steady_clock::now();
            auto next = waiting.begin();
            auto soonest = next->second.due;
            for (auto it = waiting.begin(); it != waiting.end(); ++it) {
                if (it->second.due < soonest) {
                    soonest = it->second.due;
                    next = it;
                }
            }
            if (soonest > now && !ending && settling == 0) {
                wake.wait_until(guard, soonest);
                continue;
            }
            auto taken = waiting.extract(next);
            // The pace runs from the start of a write: a state handed over while it lasts
            // waits out the pace too.
            written[taken.key()] = now;
            writing = true;
            guard.unlock();
            write(taken.key(), taken.mapped().text);
            guard.lock();
            writing = false;
            done.notify_all();
        }
    }
};

KeptWriter::KeptWriter(std::string thread_name) : m_shared(std::make_shared<Shared>()) {
    m_shared->thread_name = std::move(thread_name);
}

KeptWriter::~KeptWriter() {
    {
        std::scoped_lock guard(m_shared->lock);
        m_shared->ending = true;
    }
    m_shared->wake.notify_all();
    if (m_shared->thread.joinable())
        m_shared->thread.join();
}

void KeptWriter::put(std::filesystem::path const& file, std::uint64_t number, std::function<std::string()> text,
                     std::chrono::milliseconds pace) {
    auto& shared = *m_shared;
    std::function<std::string()> here;
    {
        std::scoped_lock guard(shared.lock);
        auto& newest = shared.newest[file];
        if (number <= newest)
            return;  // a newer state was handed over already
        newest = number;
        auto const last = shared.written.find(file);
        auto const due = last == shared.written.end() ? std::chrono::steady_clock::time_point{} : last->second + pace;
        shared.waiting[file] = Shared::Waiting{std::move(text), due};
        if (!shared.thread.joinable()) {
            try {
                shared.thread = std::thread([&shared] { shared.run(); });
            } catch (std::system_error const&) {
                // No thread: this state is written here, as the next ones will be.
                here = std::move(shared.waiting[file].text);
                shared.waiting.erase(file);
            }
        }
    }
    if (here)
        Shared::write(file, here);
    else
        shared.wake.notify_all();
}

void KeptWriter::settle() {
    std::unique_lock guard(m_shared->lock);
    ++m_shared->settling;
    m_shared->wake.notify_all();
    m_shared->done.wait(guard, [&] { return m_shared->waiting.empty() && !m_shared->writing; });
    --m_shared->settling;
}

}
