// kept_writer: writes a link's kept files (cloud.json, stored.json) on a thread of its own,
// so that the link thread never waits on the disk between two frames of the cloud.
//
// Each state handed over for a file carries a number that grows with every change of what
// the file keeps; a state waiting to be written is replaced by a newer one, so a burst of
// news costs one write, and one older than what was written or waits is dropped, so two
// threads handing over at once never leave the older state on disk. A file handed over
// with a pace is written at most once in that time: the newest state waits out the rest,
// so a stream of news syncs the disk a few times a second, not once a frame, and leaves
// the disk to the writes that must be synced at once. settle() and the writer's end write
// what waits without waiting out any pace. The thread starts with the first state and ends
// when the writer is dropped, after it wrote what waited. A failed write is dropped: the
// state in memory stays right and the next change writes again.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zorv_host::cloud {

class KeptWriter {
public:
    // `thread_name` as the system sees it (at most 15 bytes).
    explicit KeptWriter(std::string thread_name);
    ~KeptWriter();
    KeptWriter(KeptWriter const&) = delete;
    KeptWriter& operator=(KeptWriter const&) = delete;

    // Hands over state number `number` of `file`; `text` makes its bytes, on the writer's
    // thread, no sooner than `pace` after the file's last write.
    void put(std::filesystem::path const& file, std::uint64_t number, std::function<std::string()> text,
             std::chrono::milliseconds pace = {});
    // Waits until every state handed over so far is written (or its write failed).
    void settle();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

}
