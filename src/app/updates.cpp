/*
 * Compares the version last told about with the running one and picks the notes to show and the
 * version to record.
 */
#include "app/updates.h"

namespace zorv_mac::updates {

WhatsNew whats_new(std::optional<feed::Version> seen, feed::Version running, feed::Published const& published) {
    if (!seen || *seen > running)
        return {{}, running};
    if (*seen == running || published.newest < running)
        return {};
    // The running version is recorded even if no notes are found between the two.
    WhatsNew answer{{}, running};
    for (auto const* update : published.between(*seen, running))
        answer.notes.push_back(*update);
    return answer;
}

}
