/*
 * Fills an `Around` with the callbacks through which Chat's controller reaches kept records, the
 * cloud, the clipboard and the shell. Those that need the live state or the shell hold a copy of
 * `LiveChat` and ask it at the time of the call, so a callback that outlives the window finds null
 * and gives up. Work over a whole space runs on the live state's pool and comes back to `done`
 * through the UI executor, while a single record is read on the calling thread. A loop is only
 * made at first; it runs once its `LoopStart` is given the command channel.
 */
#include "app/shell/chat_live.h"

#include "app/chat_loop/loop.h"
#include "app/live/controller.h"
#include "app/live/pool_asio.h"
#include "app/json_file.h"
#include "app/log.h"
#include "app/shell/shell.h"

#include "gui/app.h"

#include "core/private_folder.h"
#include "core/app.h"
#include "host/data_host/space_files.h"
#include "host/host.h"
#include "host/typing/pages.h"
#include "ui/keys/pasted.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/strand.hpp>

#include <chrono>

namespace zorv_mac::shell::chat {

namespace {

// Starts a conversation's loop on a strand of its own on the background executor; none
// once the live state is gone or the loop cannot be made.
decltype(Around::start) start_loop(LiveChat const& reach) {
    return [reach](std::string const& space, Record record, Snapshots snapshots) -> std::optional<LoopStart> {
        auto* live = reach.live();
        if (!live)
            return std::nullopt;
        // The loop's pool and its coroutine share this one strand, so what they post there never
        // runs at the same time, even on a background executor with several threads.
        auto strand = boost::asio::make_strand(reach.background);
        // Taken before the next line moves `record` into the loop; after that the record could no
        // longer be read for the first picture of the conversation.
        auto first = record.conversation(chat_loop::Phase::Idle, record.rebuilt(), live->mac().icon_known);
        auto loop = live->chat_loop(space, std::move(record), std::move(snapshots), live::pool_of(strand));
        if (!loop)
            return std::nullopt;
        // The lambda owns the loop and the strand until the caller supplies the receiver. Nobody
        // waits for the coroutine to end, since it is spawned detached.
        return LoopStart{[loop, strand](zorv_agent::channel::Receiver<Command> commands) {
                             boost::asio::co_spawn(strand, chat_loop::ChatLoop::run(loop, std::move(commands)),
                                                   boost::asio::detached);
                         },
                         std::move(first)};
    };
}

// Reads a kept conversation of a space; none when its id is unsafe or its file unread.
decltype(Around::record) kept_record(LiveChat const& reach) {
    return [reach](std::string const& space, std::string const& id) -> std::optional<Record> {
        auto* live = reach.live();
        if (!live)
            return std::nullopt;
        auto opened = live->host()->space(space);
        // The id becomes part of a file path below, so it has to pass this check before `file_of`
        // sees it.
        if (!opened || !chat_loop::record::is_safe_id(id))
            return std::nullopt;
        auto text = json_file::read(chat_loop::record::file_of(opened->folder() / "conversations", id));
        if (!text)
            return std::nullopt;
        auto record = chat_loop::record::parse(*text);
        if (!record)
            return std::nullopt;
        return std::move(*record);
    };
}

// Keeps pasted or dropped pictures among the space's files, on the pool.
decltype(Around::keep_pictures) keep_pictures(LiveChat const& reach) {
    return [reach](std::string const& space, std::vector<std::filesystem::path> pictures,
                                   std::function<void(std::vector<Around::Kept>)> done) {
        auto* live = reach.live();
        if (!live)
            return false;
        auto opened = live->host()->space(space);
        if (!opened)
            return false;
        // The job owns the opened space and the paths, so it needs nothing from `live` once it is
        // queued. True means only that the job was queued, and its outcome arrives in `done`;
        // after a false, `done` is never called.
        live::spawn(live->pool(), [opened = std::move(*opened), pictures = std::move(pictures)] {
            std::vector<Around::Kept> kept;
            // One call for each picture keeps the results apart: three paths give three entries,
            // in the order of the paths, so the caller can match a result to its picture.
            for (auto const& path : pictures)
                kept.push_back(zorv_host::data_host::keep_files(opened, {path}, {}));
            return kept;
        }).then(live::pool_of(reach.ui), std::move(done));
        return true;
    };
}

// Brings the conversations of a cloud space that this computer does not keep.
decltype(Around::from_cloud) brought_from_cloud(LiveChat const& reach) {
    return [reach](std::string const& space, std::set<std::string> skip,
                                std::function<void(std::vector<Conversation>)> done) {
        auto* live = reach.live();
        if (!live)
            return;
        live->conversations_from_cloud(space, std::move(skip))
            .then(live::pool_of(reach.ui), [reach, done = std::move(done)](std::vector<Record> records) {
                // Asked again because the window may have gone while the cloud was answering. In
                // that case the records are dropped and `done` is not called, just as when the
                // live state was missing at the start.
                auto* live = reach.live();
                if (!live)
                    return;
                std::vector<Conversation> brought;
                for (auto const& record : records)
                    brought.push_back(record.conversation(chat_loop::Phase::Idle, record.rebuilt(), live->mac().icon_known));
                done(std::move(brought));
            });
    };
}

// Reads every conversation a space keeps, on the pool.
decltype(Around::kept) kept_conversations(LiveChat const& reach) {
    return [reach](std::string const& space, std::function<void(std::vector<Conversation>)> done) {
        auto* live = reach.live();
        if (!live)
            return;
        // The host and the icon check are taken here, on the calling thread, so the job on the
        // pool never touches `live`. A space that does not open still calls `done`, with an empty
        // list; a missing live state does not call it.
        live::spawn(live->pool(), [host = live->host(), known = live->mac().icon_known, space] {
            std::vector<Conversation> kept;
            auto opened = host->space(space);
            if (!opened)
                return kept;
            for (auto const& record : Record::load_all(opened->folder()))
                kept.push_back(record.conversation(chat_loop::Phase::Idle, record.rebuilt(), known));
            return kept;
        }).then(live::pool_of(reach.ui), std::move(done));
    };
}

// The pages each app declares, read on the pool by the space's frontend.
decltype(Around::pages) declared_pages(LiveChat const& reach) {
    return [reach](std::string const& space, std::vector<std::string> apps, std::function<void(Around::PagesFound)> done) {
        auto* live = reach.live();
        if (!live)
            return;
        live::spawn(live->pool(), [host = live->host(), space, apps = std::move(apps)] {
            Around::PagesFound found;
            auto opened = host->space(space);
            auto const& frontend = opened ? opened->services().frontend : nullptr;
            if (!frontend)
                return found;
            for (auto const& id : apps) {
                // An id is checked before it is joined to the apps folder, and one that fails is
                // passed over without ending the search for the others.
                if (!zorv_core::app::is_app_id(id))
                    continue;
                auto declared = zorv_host::typing::pages::pages_in(*frontend, opened->apps_dir() / id);
                if (!declared)
                    continue;
                // The entry is made even when the app declares no pages. An empty list therefore
                // means the pages were read and there are none, while an app missing from the map
                // had a refused id or pages that could not be read.
                auto& names = found[id];
                for (auto const& page : declared->pages)
                    names.push_back(page.name);
            }
            return found;
        }).then(live::pool_of(reach.ui), std::move(done));
    };
}

}

Around live_around(LiveChat reach) {
    Around around;
    around.start = start_loop(reach);
    around.record = kept_record(reach);
    around.ui = live::pool_of(reach.ui);
    around.track_store_work = [reach]() -> std::shared_ptr<void> {
        auto* shell = reach.shell();
        return shell ? shell->track_store_work() : nullptr;
    };
    around.refresh_spaces = [reach] {
        auto* live = reach.live();
        auto* shell = reach.shell();
        if (!live || !shell)
            return;
        // Read in full before the shell is touched: on failure the window keeps its earlier
        // spaces, homes and chats, and on success the three are replaced together. No redraw is
        // asked for here.
        auto data = live->data();
        if (!data) {
            log::failed("the spaces could not be read", data.error());
            return;
        }
        shell->data.workspace = std::move(data->workspace);
        shell->data.homes = std::move(data->homes);
        shell->data.chats = std::move(data->chats);
    };
    // Within 8 px of its end: offsets run from 0 down to -max.
    around.transcript_at_end = [reach] {
        auto* shell = reach.shell();
        if (!shell)
            return false;
        auto const& state = shell->chat_scroll.state();
        // With a `max.y` of 500, an offset of -492 gives 8 + 492 = 500 and counts as the end; -491
        // gives 499 and does not. A transcript too short to scroll has 0 for both and is at its
        // end.
        return 8 - state.offset.y >= state.max.y;
    };
    around.keep_pictures = keep_pictures(reach);
    // Without an app there is no clipboard, and `pasted_files` stays unset. The app is held as a
    // bare pointer, so it must outlast the callback.
    if (reach.app)
        around.pasted_files = [app = reach.app]() -> std::vector<std::string> {
            auto folder = zorv_core::private_folder::private_folder(zorv_core::private_folder::FolderEnvironment::of_process());
            if (!folder)
                return {};
            return zorv_ui::keys::pasted_files(zorv_ui::keys::clipboard_pieces(app->clipboard()), *folder);
        };
    around.from_cloud = brought_from_cloud(reach);
    around.kept = kept_conversations(reach);
    around.pages = declared_pages(reach);
    around.now_ms = [] {
        auto since = std::chrono::system_clock::now().time_since_epoch();
        // A clock set before 1970 gives a negative count, which is raised to 0; cast directly, -1
        // would become the largest 64-bit value.
        return static_cast<std::uint64_t>(std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(since).count()));
    };
    return around;
}

}
