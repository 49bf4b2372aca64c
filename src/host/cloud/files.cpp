/*
 * Moves a cloud space's kept files between its "files" folder and the cloud. Both directions get
 * their carrier and path from cloud_files, which gives nothing while the link hasn't reached the
 * cloud. Downloads are handed to a process-wide pool and finish on its threads, where the bytes
 * are stored and the space is notified; uploads run on the caller's thread, one after another, and
 * block it. The link keeps the marks of running downloads, so each begin_fetching that succeeds
 * has to be paired with an end_fetching.
 */
#include "host/cloud/files.h"

#include "data/files/local_files.h"
#include "host/cloud/access.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace zorv_host::cloud {

namespace {

// A few threads shared by every space's downloads; made once and kept for the life of
// the program, so that a download never waits for a thread to be made or joined.
class Pool {
public:
    static Pool& shared() {
        static Pool* pool = new Pool();  // never destroyed: its threads outlive static destruction
        return *pool;
    }
    // Queues the job and returns without waiting for it; false means there is no thread at all to
    // run it, and the job was not queued.
    bool run(std::function<void()> job) {
        {
            std::scoped_lock lock(m_lock);
            if (m_threads < threads && m_idle == 0) {
                try {
                    // Detaching is possible because the pool is never destroyed, so `this` stays
                    // valid. The new thread blocks on m_lock until the job below is queued, and
                    // then finds it without needing the notification.
                    std::thread([this] { work(); }).detach();
                    ++m_threads;
                } catch (std::system_error const&) {
                    // With at least one thread already running, a failed start is no failure: the
                    // job waits in the queue for that thread.
                    if (m_threads == 0)
                        return false;
                }
            }
            m_jobs.push_back(std::move(job));
        }
        m_came.notify_one();
        return true;
    }

private:
    static constexpr int threads = 3;

    void work() {
        // Linux allows 15 characters for a thread's name and this one uses them all; a longer name
        // would be rejected.
        pthread_setname_np(pthread_self(), "zorv-cloud-file");
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_lock);
                ++m_idle;
                // The condition is tested before sleeping, so a job queued while all threads were
                // busy is still picked up.
                m_came.wait(lock, [&] { return !m_jobs.empty(); });
                --m_idle;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            // Runs outside the lock, so a slow download holds up neither run() nor the other
            // threads.
            job();
        }
    }

    std::mutex m_lock;  // guards the fields below
    std::condition_variable m_came;
    std::deque<std::function<void()>> m_jobs;
    int m_threads = 0;
    int m_idle = 0;
};

zorv_data::files::LocalFiles files_of(space::Space const& space) { return zorv_data::files::LocalFiles(space.folder() / "files"); }

std::string cant_add(std::string const& name) {
    return "“" + name + "” couldn't be added: " + service_name + " can't be reached right now. Try again once it's back.";
}

}

std::optional<std::pair<Carrier, std::string>> cloud_files(space::Space const& space, std::chrono::milliseconds timeout) {
    auto const& link = space.link();
    if (!link)
        return std::nullopt;
    auto const reached = link->reached();
    if (!reached)
        return std::nullopt;
    auto const& access = space.services().cloud;
    return std::pair{Carrier::within(reached->first, reached->second, timeout, access ? access->trust() : Trust{}),
                     "/spaces/" + segment(link->cloud_id())};
}

bool fetch_from_cloud(space::Space const& space, zorv_core::files::Hash const& hash) {
    auto carried = cloud_files(space);
    if (!carried)
        return false;
    auto link = space.link();
    auto const text = hash.text();
    if (!link->begin_fetching(text))
        return true;  // a download of it runs
    // The job holds the space only weakly, so a slow download doesn't keep a space alive that
    // everyone else has let go.
    auto started = Pool::shared().run([carried = std::move(*carried), link, hash, text, weak = space.weak()] {
        auto bytes = carried.first.file(carried.second, text);
        link->end_fetching(text);
        auto held = weak.lock();
        if (!held || !bytes)
            return;  // gone, or failed: the next ask tries again
        auto space = space::Space::of(held);
        if (space.is_closed())
            return;
        if (files_of(space).put(*bytes))
            space.notify(zorv_core::host::DataChange{{}, false});  // readers ask for the file again
    });
    // The job that would have cleared the mark never runs, so it is cleared here; otherwise later
    // asks would take this file for one still downloading.
    if (!started)
        link->end_fetching(text);
    return started;
}

zorv_core::Result<void, std::string> share_files(space::Space const& space, std::vector<zorv_core::files::FileRef> const& files) {
    if (!space.in_cloud() || files.empty())
        return {};
    auto const carried = cloud_files(space);
    auto local = files_of(space);
    for (auto const& file : files) {
        // Checked inside the loop so that the message can name a file, the first one.
        if (!carried)
            return tl::make_unexpected(cant_add(file.name));
        std::vector<zorv_core::files::Hash> hashes{file.hash};
        if (file.display)
            hashes.push_back(file.display->hash);
        if (file.thumbnail)
            hashes.push_back(file.thumbnail->hash);
        for (auto const& hash : hashes) {
            auto bytes = local.get(hash);
            // Stops at the first copy that can't be read, isn't held here or isn't accepted;
            // copies sent before it stay in the cloud. A file with a display copy and a thumbnail
            // takes three requests, each with its own time-out.
            if (!bytes || !*bytes || !carried->first.put_file(carried->second, hash.text(), std::move(**bytes)))
                return tl::make_unexpected(cant_add(file.name));
        }
    }
    return {};
}

}
