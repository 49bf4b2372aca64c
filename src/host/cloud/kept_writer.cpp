#include "host/cloud/kept_writer.h"

#include "core/atomic_file.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace zorv_host::cloud {

struct KeptWriter::Shared {
    std::filesystem::path file;
    std::string thread_name;

    std::mutex lock;  // guards all below
    std::condition_variable wake;
    std::condition_variable done;
    std::optional<std::pair<std::uint64_t, std::function<std::string()>>> waiting;
    std::uint64_t newest = 0;  // the number of the newest state handed over
    bool writing = false;
    bool ending = false;
    std::thread thread;

    void write(std::function<std::string()> const& text) {
        (void)zorv_core::atomic_file::write(file, text());  // a failed write waits for the next change
    }

    void run() {
        pthread_setname_np(pthread_self(), thread_name.c_str());
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [&] { return waiting || ending; });
            if (!waiting)
                return;
            auto text = std::move(waiting->second);
            waiting.reset();
            writing = true;
            guard.unlock();
            write(text);
            guard.lock();
            writing = false;
            done.notify_all();
        }
    }
};

KeptWriter::KeptWriter(std::filesystem::path file, std::string thread_name)
    : m_shared(std::make_shared<Shared>()) {
    m_shared->file = std::move(file);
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

void KeptWriter::put(std::uint64_t number, std::function<std::string()> text) {
    auto& shared = *m_shared;
    std::function<std::string()> here;
    {
        std::scoped_lock guard(shared.lock);
        if (number <= shared.newest)
            return;  // a newer state was handed over already
        shared.newest = number;
        shared.waiting.emplace(number, std::move(text));
        if (!shared.thread.joinable()) {
            try {
                shared.thread = std::thread([&shared] { shared.run(); });
            } catch (std::system_error const&) {
                // No thread: this state is written here, as the next ones will be.
                here = std::move(shared.waiting->second);
                shared.waiting.reset();
            }
        }
    }
    if (here)
        shared.write(here);
    else
        shared.wake.notify_all();
}

void KeptWriter::settle() {
    std::unique_lock guard(m_shared->lock);
    m_shared->done.wait(guard, [&] { return !m_shared->waiting && !m_shared->writing; });
}

}
