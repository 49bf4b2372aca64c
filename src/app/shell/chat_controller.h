// chat_controller: the window's side of Chat. Each conversation the person talks to has
// one chat loop running on the background executor, joined to the window by two channels:
// commands in, snapshots of the conversation out. The controller starts loops on demand
// (again from the stored record once a loop ended), delivers commands, folds snapshots
// into the chat model of the conversation's space, and follows a sent message until the
// transcript shows it. It also owns what the composer does with its text: send it into
// the shown conversation or start a new one, aim at an app, choose the agent. Everything
// here runs on the UI thread.
#pragma once

#include "agent/channel.h"
#include "app/chat/model.h"
#include "app/chat/pointing.h"
#include "app/chat_loop/command.h"
#include "app/chat_loop/record.h"
#include "app/live/pool.h"
#include "app/screens/card_undo.h"
#include "app/shell/chat_data.h"
#include "core/files.h"
#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zorv_mac::shell {
class Shell;
}

namespace zorv_mac::shell::chat {

using chat_loop::Command;
using chat_loop::record::Record;
using model::chat::Conversation;
using model::chat::transcript::Said;
using Commands = zorv_agent::channel::Sender<Command>;
using zorv_core::files::FileRef;
using Snapshots = zorv_agent::channel::Sender<Conversation>;

// A loop that could be made for a conversation: how to run it over its commands (on the
// background executor), and the conversation as the new loop holds it.
struct LoopStart {
    std::function<void(zorv_agent::channel::Receiver<Command>)> run;
    Conversation first;
};

// What the controller uses around it: the live state's loops and records, the UI
// executor the snapshot tasks run on, and the window's effects.
struct Around {
    std::function<std::optional<LoopStart>(std::string const& space, Record record, Snapshots snapshots)> start;
    std::function<std::optional<Record>(std::string const& space, std::string const& id)> record;
    live::Pool ui;
    std::function<void()> refresh_spaces;
    // Registers background store work with the window (`Shell::track_store_work`); the
    // token is held while a message is on its way.
    std::function<std::shared_ptr<void>()> track_store_work;
    // Whether the transcript is scrolled to within 8 px of its end.
    std::function<bool()> transcript_at_end;
    std::function<std::uint64_t()> now_ms;
    // Keeps each picture by itself among the space's kept files, one after the other off the
    // UI thread, then hands the outcomes (in path order: the kept files, or the sentence why
    // not) to `done` on the UI executor. False when the space cannot be opened: nothing is
    // kept and `done` is never called.
    using Kept = zorv_core::Result<std::vector<FileRef>, std::string>;
    std::function<bool(std::string const& space, std::vector<std::filesystem::path> pictures,
                       std::function<void(std::vector<Kept>)> done)> keep_pictures;
    // The conversations of a space that the cloud holds newer, or this computer not at all,
    // saved here and handed to `done` on the UI executor, those in `skip` left alone; an
    // empty list for a space on this computer or when the cloud cannot be reached.
    std::function<void(std::string const& space, std::set<std::string> skip, std::function<void(std::vector<Conversation>)> done)>
        from_cloud;
    // The conversations kept in the space's folder, newest first, each as its record shows it
    // (idle, with its rebuilt transcript), read off the UI thread and handed to `done` on the
    // UI executor; nothing when the space cannot be opened.
    std::function<void(std::string const& space, std::function<void(std::vector<Conversation>)> done)> kept;
    // The paths of the files the clipboard carries (a pasted picture written to a file first).
    std::function<std::vector<std::string>()> pasted_files;
    // The pages that the given apps of a space declare (app id to page names, apps that
    // declare none or cannot be read left out), read off the UI thread and handed to `done`
    // on the UI executor; nothing when the space cannot be opened.
    using PagesFound = std::map<std::string, std::vector<std::string>>;
    std::function<void(std::string const& space, std::vector<std::string> apps, std::function<void(PagesFound)> done)> pages;
};

// Chat takes a file as a picture by its last extension: "png", "jpg", "jpeg", "gif", "webp"
// or "heic" in any ASCII case. An extension that is not UTF-8 or longer than 15 bytes, and a
// path without one, is no picture.
bool chat_takes(std::filesystem::path const& path);
// The sentence naming the files Chat left out because they are not pictures; none for none.
std::optional<std::string> left_out(std::vector<std::filesystem::path> const& paths);

struct SaidAwaited {
    std::shared_ptr<void> work;
    std::size_t said = 1;  // the person's messages the transcript must show
};

// The sentence shown under the composer when a message could not be handed to Chat.
inline constexpr char const* not_delivered = "Your message didn't reach Chat, so it's still here. Try sending it again.";
inline constexpr char const* plain_placeholder = "Ask for a change, or a new app";

// The person's messages among the transcript's rows.
std::size_t said_rows(Conversation const& conversation);

class Controller {
public:
    Controller(Shell& shell, Around around);
    ~Controller();
    Controller(Controller const&) = delete;
    Controller& operator=(Controller const&) = delete;

    std::optional<Commands> spawn_loop(std::string const& space, Record record);
    // Delivers one command, starting the conversation's loop when none runs; true when queued.
    bool command(std::string const& space, std::string const& id, Command command);
    bool command_here(std::string const& id, Command command);
    void await_said(std::string const& id);

    // The conversation Chat shows in the open space, if any.
    Conversation const* shown() const;

    // The composer.
    // Return in the composer: sends unless no agent is installed or the pictures would be
    // refused. The text and pictures are cleared only once Chat took the message.
    void composer_submitted(std::string const& text);
    // Sends into the shown conversation or starts one; true when a loop took the message.
    bool send_composed(std::string const& text);
    bool start_conversation(Said said);
    void ask_about(std::string const& app);
    void ask_about_nothing();
    void choose_agent(zorv_core::agent::AgentKind kind);
    // Why the attached pictures cannot go to the agent in question, if they cannot.
    std::optional<std::string> pictures_refused() const;
    // Files dropped on the conversation or pasted into the composer: the pictures are kept in
    // the open space and attached, the others named in the left-out note.
    void attach(std::vector<std::filesystem::path> const& paths);
    // The composer's paste: true when the clipboard carried files and they were taken.
    bool paste_pictures();
    void remove_picture(std::string const& hash);
    // The mention menu: what is typed after an "@" in the composer picks an app of the space.
    struct Mention {
        std::string typed;
        std::size_t highlighted = 0;
        // The targets of the open space as they were when the mention opened (its apps' pages
        // join them once they were read).
        std::vector<model::chat::pointing::Target> targets;
        std::uint64_t number = 0;
    };
    std::uint64_t mentions_opened = 0;
    std::optional<Mention> mention;
    void composer_changed(std::string const& text);
    // The apps of the open space matching what is typed after the "@", in their order.
    std::vector<model::chat::pointing::Target> mention_rows() const;
    bool mention_open() const;
    void move_in_mention(bool down);
    // Puts the row's name after the "@" (the highlighted row when none is given); false
    // when there is no such row.
    bool choose_mention(std::optional<std::size_t> row = std::nullopt);
    // The app the text points at, when it points at exactly one app of the open space.
    std::optional<std::string> the_one_app_pointed_at(std::string const& text) const;
    // One sentence for each app the text points at that the person may not change.
    std::vector<std::string> cannot_change(std::string const& text) const;
    // Reads the space's kept conversations into its chat model once, so that Chat lists and
    // shows the conversations of earlier runs; those already there (a running loop's, one
    // brought from the cloud) are left alone.
    void load_kept(std::string const& space);
    // Brings the space's conversations kept in the cloud into its chat model; those this
    // window talks to (with an entry in `loops`) are left alone.
    void bring_from_cloud(std::string const& space);
    void bring_from_every_cloud_space();
    // An app of the space was removed: the conversations that go with it (they hold only
    // that app, or hold none and are about it or draft it) leave the space's model, and the
    // window lets go of their loops.
    void app_removed(std::string const& space, std::string const& app);
    // The space left this computer: its conversations leave Chat, the window lets go of
    // their loops, and a space of the same id (joined again) reads its kept ones anew.
    void space_removed(std::string const& space);
    // An app faulted while the person used it: the newest conversation of its space that
    // holds the app or is about it is asked to fix it.
    bool fix_fault(std::string const& space, std::string const& app, std::string const& error);
    // Whether the repair last asked for the app gave up: the conversation it went to is
    // idle, its last turn ended with tallowin unable to finish (Try again is offered there).
    bool repair_gave_up(std::string const& space, std::string const& app) const;

    // State (read by the chat screen and the tests).
    // The conversations of each space, newest first, as their loops last showed them.
    std::map<std::string, model::chat::ChatModel> models;
    std::map<std::string, Commands> loops;
    std::map<std::string, SaidAwaited> awaited;
    // The conversation each app's last repair went to, by space and app.
    std::map<std::pair<std::string, std::string>, std::string> repairs;
    // The agent new conversations use: at first the default the preferences keep, as the
    // shell's start data hold it; the default chosen in Settings sets it again.
    zorv_core::agent::AgentKind agent = zorv_core::agent::AgentKind::ClaudeCode;
    // The composer's placeholder: it names the app the composer is aimed at.
    std::string placeholder() const;
    // The pictures attached in the composer, and the space they belong to.
    std::string attached_space;
    std::vector<zorv_core::files::FileRef> attached;
    // Which files were left out, or why keeping a picture failed; shown with the attachments.
    std::optional<std::string> attached_note;
    // Said under the composer when the last message did not reach Chat.
    std::optional<std::string> composer_note;
    std::uint64_t scrolls_to_end = 0;  // how often the transcript was asked to scroll to its end
    // The undo state of the chat cards, by (conversation id, card key).
    screens::chat::CardUndos card_undos;
    // The last change asked on the Chat and data sheet since it opened.
    chat_data::Asked chat_data;

private:
    void follow(std::string space, std::string id, std::uint64_t generation,
                zorv_agent::channel::Receiver<Conversation> snapshots);
    void snapshot(std::string const& space, Conversation conversation);
    void let_go(std::string const& id);
    void scroll_to_end();

    Shell& m_shell;
    Around m_around;
    // Each start of a conversation's loop gets a new generation; snapshots and the stream
    // end of a replaced loop are ignored.
    std::map<std::string, std::uint64_t> m_generation;
    std::set<std::string> m_kept_loaded;  // spaces whose kept conversations were read
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    void offer_pages(std::vector<std::pair<std::string, std::string>> apps, std::uint64_t number);
};

}
