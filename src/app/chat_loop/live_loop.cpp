/*
 * Wires a ChatLoop to the running app: it opens the space, fills a Reach with the functions and
 * values the loop uses to get at the outside, and hands both over with the record and the snapshot
 * sender. ChatLoop works through these and is given no Live.
 */
#include "app/chat_loop/live_loop.h"

#include "app/chat_loop/space_place.h"
#include "host/host.h"
#include "host/mcp/chat.h"

namespace zorv_mac::chat_loop {

std::shared_ptr<ChatLoop> for_live(live::Live& live, std::string const& space_id, record::Record record,
                                   channel::Sender<model::chat::Conversation> snapshots, boost::asio::any_io_executor executor,
                                   std::shared_ptr<kept::Conversations> cloud) {
    auto space = live.host()->space(space_id);
    if (!space)
        return nullptr;
    Reach reach;
    reach.agents = live.root() / "agents";
    reach.bridge = live.mac().bridge;
    reach.sessions = [](AgentKind kind, std::filesystem::path const& folder) {
        zorv_agent::hub::SessionStart start;
        start.folder = folder;
        start.agent = kind;
        return start;
    };
    // The hub is captured by itself, so a later start doesn't go back through `live`.
    reach.start = [hub = live.agents()](zorv_agent::hub::SessionStart start) { return hub.start(std::move(start)); };
    reach.chat_mcp = [mcp = live.chat_mcp()](std::string const& id, AgentKind kind,
                                             std::shared_ptr<zorv_host::mcp::ChatSteps> steps) -> zorv_core::Result<ChatAccess> {
        if (!mcp)
            return zorv_core::make_unexpected(zorv_core::Error::failed("the chat listener is not running"));
        auto access = ZORV_TRY(mcp->open(id, kind, std::move(steps)));
        // The opened access moves into shared ownership, and the ChatAccess returned carries that
        // pointer beside the address, token and port. The access thus lives as long as a
        // ChatAccess holds it.
        auto held = std::make_shared<zorv_host::mcp::ChatAccess>(std::move(access));
        return ChatAccess{held->address(), held->token(), held->port(), held};
    };
    reach.icon_known = live.mac().icon_known;
    reach.blocking = live.pool();
    return std::make_shared<ChatLoop>(executor, place_of(*space), std::move(reach), std::move(record), std::move(snapshots),
                                      std::move(cloud));
}

}
