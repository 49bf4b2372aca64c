/*
 * Moves conversation records between the space folder and the cloud. A CloudKeeper has one worker
 * thread: keep puts records in a queue guarded by m_mutex, and run takes the newest and uploads
 * it. brought_from_cloud compares the update times of both sides on the caller's thread. A failure
 * is logged and ends that one record's turn, not the whole pass.
 */
#include "app/chat_loop/kept.h"

#include "app/log.h"

#include <map>

namespace zorv_mac::chat_loop::kept {

namespace {

void told(std::string_view what, CloudProblem const& problem) {
    if (!problem.quiet)
        log::failed(what, problem.text);
}

void upload(Conversations& space, record::Record const& record) {
    auto kept = space.keep_conversation(record.id, record);
    if (!kept)
        told("a conversation could not be kept in tallowin cloud", kept.error());
}

}

std::unique_ptr<CloudKeeper> CloudKeeper::for_space(std::shared_ptr<Conversations> space) {
    if (!space || !space->cloud_id())
        return nullptr;
    return std::make_unique<CloudKeeper>(std::move(space));
}

// The thread starts in the initialiser and uses the mutex, the condition and the queue at once, so
// m_thread must stay the last member declared.
CloudKeeper::CloudKeeper(std::shared_ptr<Conversations> space) : m_space(std::move(space)), m_thread([this] { run(); }) {}

CloudKeeper::~CloudKeeper() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so that the worker cannot miss it between testing its condition and
        // going to sleep.
        m_closed = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void CloudKeeper::keep(record::Record record) {
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_queue.push_back(std::move(record));
    }
    m_wake.notify_all();
}

void CloudKeeper::run() {
    for (;;) {
        record::Record newest;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_closed || !m_queue.empty(); });
            // The queue is tested rather than m_closed: after closing, a record still waiting is
            // uploaded first, and the next round finds the queue empty and returns.
            if (m_queue.empty())
                return;
            // Everything queued meanwhile is older than the last: only that one goes up.
            newest = std::move(m_queue.back());
            m_queue.clear();
        }
        // Runs without the lock, so keep does not wait for the network.
        upload(*m_space, newest);
    }
}

std::vector<record::Record> brought_from_cloud(Conversations& space, Running const& running) {
    std::vector<record::Record> brought;
    auto listed = space.kept_conversations();
    if (!listed) {
        told("the conversations kept in tallowin cloud could not be listed", listed.error());
        return brought;
    }
    std::map<std::string, record::Record> here;
    // The map's pair copies the key before it moves the record, so r.id is still whole when it is
    // read.
    for (auto& r : record::Record::load_all(space.folder()))
        here.emplace(r.id, std::move(r));
    for (auto const& kept : *listed) {
        // An id from outside names a file here: only plain names are taken, so that no id
        // can land on another conversation's file or on a name that is never loaded.
        if (!record::is_safe_id(kept.id)) {
            log::failed("a conversation from tallowin cloud has an id that can't name a file", kept.id);
            continue;
        }
        // A running chat loop has its own state of the conversation, so its file is not replaced.
        if (running && running(kept.id))
            continue;
        auto mine = here.find(kept.id);
        // The later updated_ms wins: 200 here against 100 in the cloud uploads this one, equal
        // times do nothing, and 100 here against 200 fetches the cloud's.
        if (mine != here.end() && mine->second.updated_ms > kept.updated_ms) {
            upload(space, mine->second);
            continue;
        }
        if (mine != here.end() && mine->second.updated_ms == kept.updated_ms)
            continue;
        auto fetched = space.kept_conversation(kept.id);
        if (!fetched) {
            told("a conversation kept in tallowin cloud could not be fetched", fetched.error());
            continue;
        }
        // The checks above were made for kept.id, so a record carrying another id must not be
        // saved.
        if (fetched->id != kept.id) {
            log::failed("a conversation from tallowin cloud was kept under another id", kept.id);
            continue;
        }
        // The person may have opened it while it was fetched.
        if (running && running(kept.id))
            continue;
        auto saved = fetched->save(space.folder());
        if (!saved) {
            log::failed("a conversation from tallowin cloud could not be saved", saved.error());
            continue;
        }
        brought.push_back(std::move(fetched).value());
    }
    return brought;
}

void keep_every_conversation_in_cloud(Conversations& space) {
    for (auto const& r : record::Record::load_all(space.folder()))
        upload(space, r);
}

}
