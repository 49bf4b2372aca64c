// The conversations of the spaces: the window's chat models, the stored records, the chat
// loops the live state makes (reaching its agent hub and chat MCP listener) and the
// conversations brought from the cloud.
#include "app/live/controller.h"

#include "app/live/pool_asio.h"
#include "app/live/state.h"
#include "app/chat_loop/kept.h"
#include "app/chat_loop/loop.h"
#include "app/chat_loop/space_place.h"
#include "app/live/kept_conversations.h"

#include "agent/hub.h"
#include "host/mcp/chat.h"

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

Result<std::map<std::string, ChatModel>> Live::chats() {
    auto listed = m_state->host->spaces();
    if (!listed)
        return tl::unexpected(listed.error());
    std::map<std::string, ChatModel> out;
    for (auto const& id : *listed) {
        auto& model = out[id];
        auto records = m_state->chats->load_all(root() / "spaces" / id);
        if (!records)
            continue;
        for (auto const& record : *records)
            model.conversations.push_back({record.id, record.title, record.drafts, record.color, record.icon});
    }
    return out;
}

std::optional<chat_loop::conversations::Record> Live::record(std::string const& space_id, std::string const& id) {
    auto space = m_state->host->space(space_id);
    if (!space)
        return std::nullopt;
    auto records = m_state->chats->load_all(space->folder());
    if (!records)
        return std::nullopt;
    for (auto const& record : *records)
        if (record.id == id)
            return record;
    return std::nullopt;
}

namespace {

// What a chat loop reaches of the live state: the agent hub, the chat's MCP listener and
// the blocking pool; its agents' sessions start in the space's folder for them.
chat_loop::Reach reach_of(Live::State const& state, fs::path const& root) {
    using zorv_core::agent::AgentKind;
    chat_loop::Reach reach;
    reach.agents = root / "agents";
    reach.bridge = state.mac.bridge;
    reach.sessions = [](AgentKind kind, fs::path const& folder) {
        zorv_agent::hub::SessionStart start;
        start.folder = folder;
        start.agent = kind;
        return start;
    };
    reach.start = [hub = *state.agents](zorv_agent::hub::SessionStart start) { return hub.start(std::move(start)); };
    reach.chat_mcp = [mcp = state.chat_mcp](std::string const& id, AgentKind kind,
                                            std::shared_ptr<zorv_host::mcp::ChatSteps> steps) -> Result<chat_loop::ChatAccess> {
        if (!mcp)
            return zorv_core::make_unexpected(Error::failed("the chat listener is not running"));
        auto access = ZORV_TRY(mcp->open(id, kind, std::move(steps)));
        auto held = std::make_shared<zorv_host::mcp::ChatAccess>(std::move(access));
        return chat_loop::ChatAccess{held->address(), held->token(), held->port(), held};
    };
    reach.icon_known = state.mac.icon_known;
    reach.blocking = executor_of(state.pool);
    return reach;
}

}

// The caller starts ChatLoop::run on `executor` (a strand); the space's blocking work goes
// to the pool.
std::shared_ptr<chat_loop::ChatLoop> Live::chat_loop(std::string const& space_id, chat_loop::record::Record record,
                                                     zorv_agent::channel::Sender<model::chat::Conversation> snapshots,
                                                     Pool executor) {
    auto space = m_state->host->space(space_id);
    if (!space)
        return nullptr;
    auto cloud = space->link() ? conversations_in_cloud(*space) : nullptr;
    auto id = record.id;
    auto loop = std::make_shared<chat_loop::ChatLoop>(executor_of(executor), chat_loop::place_of(*space), reach_of(*m_state, root()),
                                                      std::move(record), std::move(snapshots), std::move(cloud));
    m_state->loops->add(space_id, id, loop);
    return loop;
}

Task<std::vector<zorv_mac::chat_loop::record::Record>> Live::conversations_from_cloud(std::string const& space_id,
                                                                                      std::set<std::string> running) {
    return spawn(m_state->pool, [host = m_state->host, loops = m_state->loops, space_id,
                          running = std::move(running)]() -> std::vector<zorv_mac::chat_loop::record::Record> {
        auto space = host->space(space_id);
        if (!space || !space->link())
            return {};
        auto conversations = conversations_in_cloud(*space);
        // The given ids are the window's at the call; the loops made since are asked too.
        return zorv_mac::chat_loop::kept::brought_from_cloud(*conversations, [&](std::string const& id) {
            return running.count(id) > 0 || loops->open(space_id, id);
        });
    });
}

}
