#include "app/shell/chat_live.h"

#include "app/chat_loop/loop.h"
#include "app/live/live.h"
#include "app/log.h"
#include "app/shell/shell.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>

#include <chrono>
#include <fstream>
#include <iterator>

namespace zorv_mac::shell::chat {

Around live_around(LiveChat reach) {
    Around around;
    around.start = [reach](std::string const& space, Record record, Snapshots snapshots) -> std::optional<LoopStart> {
        auto* live = reach.live();
        if (!live)
            return std::nullopt;
        auto strand = boost::asio::make_strand(reach.background);
        auto first = record.conversation(chat_loop::Phase::Idle, record.rebuilt(), live->mac().icon_known);
        auto loop = live->chat_loop(space, std::move(record), std::move(snapshots), strand);
        if (!loop)
            return std::nullopt;
        return LoopStart{[loop, strand](zorv_agent::channel::Receiver<Command> commands) {
                             boost::asio::co_spawn(strand, chat_loop::ChatLoop::run(loop, std::move(commands)),
                                                   boost::asio::detached);
                         },
                         std::move(first)};
    };
    around.record = [reach](std::string const& space, std::string const& id) -> std::optional<Record> {
        auto* live = reach.live();
        if (!live)
            return std::nullopt;
        auto opened = live->host()->space(space);
        if (!opened || !chat_loop::record::is_safe_id(id))
            return std::nullopt;
        std::ifstream in(chat_loop::record::file_of(opened->folder() / "conversations", id), std::ios::binary);
        if (!in)
            return std::nullopt;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto record = chat_loop::record::parse(text);
        if (!record)
            return std::nullopt;
        return std::move(*record);
    };
    around.ui = reach.ui;
    around.refresh_spaces = [reach] {
        auto* live = reach.live();
        auto* shell = reach.shell();
        if (!live || !shell)
            return;
        auto data = live->data();
        if (!data) {
            log::failed("the spaces could not be read", data.error());
            return;
        }
        shell->data.workspace = std::move(data->workspace);
        shell->data.homes = std::move(data->homes);
        shell->data.chats = std::move(data->chats);
    };
    around.now_ms = [] {
        auto since = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
    };
    return around;
}

}
