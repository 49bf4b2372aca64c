#include "agent/acp/session.h"

namespace zorv_agent::acp {

boost::asio::awaitable<void> run(link::SessionPlan&, link::Words& words, link::Link& link, channel::Receiver<link::Command>&,
                                 channel::Receiver<channel::Unit>&) {
    link.refuse({hub::StartKind::FailedToStart, words.could_not_start()});
    co_return;
}

}
