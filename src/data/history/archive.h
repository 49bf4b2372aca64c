// archive: one history segment handed out to be written, and the store that records it.
//
// The holder pulls the segment's byte strings with next(), in order, and keeps them (a
// file of its choice); once next() has said the file is complete it calls archived(),
// and only then do the commits leave the store. When archived() refuses, because the
// history changed while the file was written, the file is of no use and is dropped.
// Chunks are read like a snapshot's, one per call under the store's connection lock, so
// commits can be made in between; archived() decides again what must stay.
#pragma once

#include "core/result.h"
#include "data/data_error.h"
#include "data/history/compaction.h"
#include "data/snapshot/pages.h"

#include <memory>
#include <optional>
#include <string>

namespace zorv_data::history {

class Archive;

// The store an archive came from, which records it once its bytes are written.
class Archiving {
public:
    virtual ~Archiving();
    // Records the segment and removes its commits, in one write transaction.
    virtual zorv_core::Result<void, DataError> archived(Archive const& archive) = 0;
};

class Archive {
public:
    Archive(snapshot::Pages pages, ArchivePlan plan, ArchivePolicy policy,
            std::shared_ptr<snapshot::Source> source, std::shared_ptr<Archiving> archiving);

    // The next byte string of the segment file, or nothing once it is complete. Stop at the first error.
    zorv_core::Result<std::optional<std::string>, DataError> next();
    // Records the segment; refused until next() has given the whole file.
    zorv_core::Result<void, DataError> archived() const;

    bool complete() const { return m_complete; }
    ArchivePlan const& plan() const { return m_plan; }
    ArchivePolicy const& policy() const { return m_policy; }

private:
    snapshot::Pages m_pages;
    ArchivePlan m_plan;
    ArchivePolicy m_policy;
    std::shared_ptr<snapshot::Source> m_source;
    std::shared_ptr<Archiving> m_archiving;
    bool m_complete = false;  // next() gave the end of the file
};

}
