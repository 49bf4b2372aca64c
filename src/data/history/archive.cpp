#include "data/history/archive.h"

#include <utility>

namespace zorv_data::history {

Archiving::~Archiving() = default;

Archive::Archive(snapshot::Pages pages, ArchivePlan plan, ArchivePolicy policy,
                 std::shared_ptr<snapshot::Source> source, std::shared_ptr<Archiving> archiving)
    : m_pages(std::move(pages)), m_plan(std::move(plan)), m_policy(policy), m_source(std::move(source)),
      m_archiving(std::move(archiving)) {}

zorv_core::Result<std::optional<std::string>, DataError> Archive::next() {
    // NOTE: no check between chunks: commits made meanwhile lie above the archived range,
    // and whatever changes what must stay or which commits the range holds is caught when
    // the archive is recorded.
    auto chunk = ZORV_TRY(m_pages.next_chunk(*m_source, [](driver::Sql&) -> zorv_core::Result<void, DataError> {
        return {};
    }));
    if (!chunk)
        m_complete = true;
    return chunk;
}

zorv_core::Result<void, DataError> Archive::archived() const {
    // Removing the commits before the file holds all of them would lose them.
    if (!m_complete)
        return zorv_core::make_unexpected(
            DataError::failed("the archive was to be recorded before its file was written whole"));
    return m_archiving->archived(*this);
}

}
