// controller: the live state as the window reaches it: the one controller between the
// window and the space host. It holds the person's settings, the host over the data root,
// the agent hub, the channel on which the MCP servers ask the person, the chat's MCP
// listener and, once started, the local MCP server; and it builds the plain view models
// the window draws (window_data.h).
//
// It is opened once at start-up (Live::open, live.h) and then used on the UI thread only;
// it has no thread, timer or lock of its own. An operation that can take long (files of a
// whole space, SQLite, the keyring, HTTP) copies what it needs on the UI thread and returns
// a Task of the blocking pool (task.h) whose result the window writes back; everything
// else runs on the caller's thread and returns at once. Tasks touch only their copies and
// shared handles (the host has its own locks), never the settings.
//
// Dropping the Live closes the host first: every open space closes, no space opens after.
//
// This header names the host's, the agents' and the data layer's types without reading
// their headers (forward.h), so that a screen pays for none of them; a unit that calls on
// them includes what it looks into, or live.h for all of it. What the Live holds lives in
// state.h, which only src/app/live reads.
#pragma once

#include "app/chat_loop/conversations.h"
#include "app/feed.h"
#include "app/live/account.h"
#include "app/live/asked.h"
#include "app/live/cloud.h"
#include "app/live/forward.h"
#include "app/live/home.h"
#include "app/live/mcp_model.h"
#include "app/live/space_file.h"
#include "app/live/task.h"
#include "app/live/window_data.h"
#include "app/live/workspace.h"
#include "app/preferences.h"
#include "app/secrets.h"

#include "core/format/moment.h"
#include "core/host.h"
#include "core/pages.h"
#include "core/result.h"
#include "core/roles.h"
#include "core/theme/choice.h"
#include "core/version.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv_mac::live {

// What the live state uses of this computer's services; the start-up fills it from the
// desktop's bundle, tests with fakes.
struct Mac {
    std::string computer_name = "This computer";
    std::string full_name;
    std::filesystem::path bridge;  // the stdio bridge program for MCP clients
    // Moves a file or folder to the Trash; fails with "move <path> to the Trash: …".
    std::function<zorv_core::Result<void>(std::filesystem::path const&)> trash;
    std::shared_ptr<secrets::Secrets> cloud_secrets;  // "tallowin cloud"
    std::shared_ptr<secrets::Secrets> mcp_secrets;    // "tallowin MCP"
    std::shared_ptr<zorv_host::Pictures> pictures;
    zorv_core::version::Version version;
    zorv_core::format::Weekday first_weekday = zorv_core::format::Weekday::Sunday;
    // Signs in on the web: opens the address in the browser and later gives the callback
    // address, or nothing when the person closed it (on the UI thread).
    std::function<void(std::string const& address, std::function<void(std::optional<std::string>)>)> web_sign_in;
    // Which icon names the program draws; none: every name.
    home::IconKnown icon_known;
};

// The page history of an app in space.json; an equal one is not written again.
zorv_core::Result<void> keep_pages(zorv_host::space::Space const& space, std::string const& app,
                                   zorv_core::pages::PageHistory const& history);
std::optional<zorv_core::pages::PageHistory> kept_pages(zorv_host::space::Space const& space, std::string const& app);

// The person's member entry: the kept member id; the kept name, else the name of the cloud
// account signed in (when one is), else the full name, trimmed, else the computer's name.
zorv_core::host::Member member_of(preferences::Preferences const& preferences, Mac const& mac,
                                  std::optional<std::string> const& account = std::nullopt);

// The error logged under `what`, and the fallback sentence for the person. (live.h adds the
// form for a failure of the space host, which may carry its own sentence.)
std::string in_words(zorv_core::Error const& error, std::string_view what, std::string fallback);

class Live {
public:
    // What a Live holds (state.h).
    struct State;

    static zorv_core::Result<std::unique_ptr<Live>> open(Opening opening);
    ~Live();
    Live(Live const&) = delete;
    Live& operator=(Live const&) = delete;

    std::shared_ptr<zorv_host::Host> const& host() const;
    std::filesystem::path const& root() const;
    preferences::Preferences& preferences();
    preferences::Preferences const& preferences() const;
    Mac const& mac() const;
    zorv_agent::hub::AgentHub const& agents() const;
    std::shared_ptr<zorv_host::mcp::ChatMcp> const& chat_mcp() const;
    // The blocking pool the live state's tasks run on.
    Pool const& pool() const;
    // The receiving end of the approval requests, for the window to take once.
    zorv_agent::channel::Receiver<AskedOfThePerson> take_asking();
    // A sending end of the same channel, as every MCP server's approvals hold one.
    zorv_agent::channel::Sender<AskedOfThePerson> asking_sender() const;

    zorv_core::Result<void> set_person(std::string const& name);
    // Once the kept sign-in is read, or an account is signed in: while the person keeps no
    // name of their own, they are the account's name to the spaces, and that name is given
    // back for the window to show. Otherwise the name they had (their own, or this
    // computer's) is settled, and nothing is given back.
    std::optional<std::string> named_by_account();
    bool is_first_launch();
    // The sentence for the person when the settings file was damaged at opening; none when
    // it was read (or was not there).
    std::optional<std::string> const& settings_trouble() const;

    // The spaces and their homes (apps a conversation still drafts are left out).
    zorv_core::Result<Spaces> spaces(Drafts const& drafts);
    // The same built on the blocking pool; the window uses it for every rebuild after the
    // first, which takes longer than a frame with many spaces.
    Task<zorv_core::Result<Spaces>> spaces_on_pool(Drafts const& drafts);
    zorv_core::Result<std::vector<std::string>> space_order() const;
    std::vector<std::pair<std::string, workspace::Lives>> homes();
    std::vector<std::string> opened_from_cloud(std::vector<std::string> const& ids);

    // Spaces and apps.
    zorv_core::Result<std::string> create_space(std::string const& name, std::string const& letter, std::string const& color);
    zorv_core::Result<void> edit_space(std::string const& id, std::string const& name, std::string const& letter,
                                       std::string const& color);
    zorv_core::Result<std::string> remove_space(std::string const& id);
    zorv_core::Result<void> choose_space(std::string const& id);
    zorv_core::Result<void> reorder_spaces(std::vector<std::string> const& ids);
    zorv_core::Result<void> keep_opened_space(std::string const& id);
    static std::string free_space_id(std::filesystem::path const& root, std::string const& name);
    zorv_core::Result<void> choose_layout(std::string const& id, LayoutPreset layout);
    zorv_core::Result<void> keep_theme(std::string const& id, zorv_core::theme::ThemeChoice const& choice);
    static zorv_core::Result<void> set_own_theme(zorv_host::Host& host, std::string const& id,
                                                 std::optional<zorv_core::theme::ThemeChoice> choice);
    zorv_core::Result<void> keep_theme_of_all_spaces(zorv_core::theme::ThemeChoice const& choice);
    Task<cloud::Answer<std::string>> open_cloud_space(cloud::CloudSpace const& space);
    Task<cloud::Answer<std::string>> create_cloud_space(std::string const& name, std::string const& letter,
                                                        std::string const& color);
    zorv_core::Result<void> reorder_apps(std::string const& space, std::vector<std::string> const& ids);
    // Success, or a sentence for the person.
    Task<zorv_core::Result<void, std::string>> remove_app(std::string const& space, std::string const& app);
    Task<zorv_core::Result<void, std::string>> rename_app(std::string const& space, std::string const& app,
                                                          std::string const& name);
    zorv_core::Result<std::string> open_support_copy(std::string const& reference);

    // Data safety: the space is found on the caller's thread; a space that doesn't open is
    // the task's error value.
    Task<cloud::Answer<zorv_data::exports::FilesHeld>> files_held(std::string const& space, std::vector<std::string> apps);
    Task<cloud::Answer<std::vector<zorv_data::audit::AuditEntry>>> activity_log(std::string const& space);
    // The export and the path written; its time is taken at the call.
    Task<cloud::Answer<std::pair<zorv_data::exports::Exported, std::filesystem::path>>> export_space(
        std::string const& space, std::vector<std::string> apps, bool with_files, std::filesystem::path folder);
    Task<zorv_core::Result<void, zorv_host::turns::UndoFailure>> undo_space_change(std::string const& space, std::uint64_t change);
    // Imports: a chosen file read and parsed, or a sentence for the person.
    Task<zorv_core::Result<safety::ImportFile, std::string>> read_import_file(std::string const& space, std::filesystem::path path);
    Task<cloud::Answer<zorv_host::exports::ImportSchema>> import_schema(std::string const& space);
    // An export previewed against the space, its dates in this computer's zone (UTC when it
    // is unknown); `shared` is the preview's own flag, passed on. A sentence on failure.
    Task<zorv_core::Result<zorv_data::import::preview::ExportPreview, std::string>> preview_import_export(
        std::string const& space, safety::ExportToPreview source, zorv_host::exports::ImportSchema schema, bool shared);
    // The prepared rows imported as one change under the request id, which makes a repeated
    // attempt recognisable to the space.
    Task<zorv_core::Result<zorv_host::exports::Imported, zorv_host::exports::ImportProblem>> import_data(
        std::string const& space, std::string request_id, std::optional<std::filesystem::path> files, std::string intent,
        std::vector<zorv_data::import::preview::TablePreview> tables);

    // Cloud spaces and their members. A space is named by its local id; one that lives on
    // this computer (or doesn't open) has no cloud id, and the task fails without a call.
    struct Member {
        std::string id, name;
        zorv_core::roles::SpaceRole role = zorv_core::roles::SpaceRole::Member;
        std::uint64_t joined_at = 0;
        std::optional<std::string> color;  // as the space's live members here know it
        bool me = false;
        bool operator==(Member const&) const = default;
    };
    Task<cloud::Answer<std::vector<cloud::CloudSpace>>> cloud_spaces();
    std::vector<std::pair<std::string, std::string>> kept_from_cloud() const;  // local id, cloud id
    std::optional<std::string> space_from_cloud(std::string const& cloud_id) const;
    Task<cloud::Answer<std::vector<Member>>> cloud_space_members(std::string const& space);
    // The space's cloud id, or the problem that it takes no invitations.
    static cloud::Answer<std::string> inviting_to(zorv_host::Host& host, std::string const& space);
    Task<cloud::Answer<cloud::Invitation>> invite_to_cloud_space(std::string const& space, cloud::InvitationAsked const& asked);
    Task<cloud::Answer<std::vector<cloud::OpenInvitation>>> cloud_invitations(std::string const& space);
    Task<cloud::Answer<void>> take_back_cloud_invitation(std::string const& space, std::string const& invitation);
    Task<cloud::Answer<std::vector<cloud::Offered>>> waiting_cloud_invitations();
    Task<cloud::Answer<cloud::Offered>> find_cloud_invitation(std::string const& code);
    // Accepts the invitation and puts the space on this computer: its local id.
    Task<cloud::Answer<std::string>> accept_cloud_offer(cloud::Offered const& offered);
    Task<cloud::Answer<void>> leave_cloud_space(std::string const& space);
    Task<cloud::Answer<void>> remove_cloud_member(std::string const& space, std::string const& member);
    Task<cloud::Answer<void>> give_cloud_role(std::string const& space, std::string const& member, zorv_core::roles::SpaceRole role);
    Task<cloud::Answer<void>> hold_cloud_app_role(std::string const& space, std::string const& member, std::string const& role,
                                                  bool hold);
    Task<cloud::Answer<void>> hand_cloud_space_on(std::string const& space, std::string const& member);
    Task<cloud::Answer<void>> choose_cloud_users(std::string const& space, std::string const& app, zorv_core::roles::AppUsers users);
    Task<cloud::Answer<void>> choose_cloud_changers(std::string const& space, std::string const& app, zorv_core::roles::AppChangers changers);
    // Puts an accepted cloud space on this computer: the local id that holds it already, or
    // a new folder named from its name, opened as a cloud space with the person in the role
    // they joined as, with its space.json.
    static cloud::Answer<std::string> kept_on_this_mac(zorv_host::Host& host, cloud::Client& client,
                                                       std::vector<std::pair<std::string, std::string>> const& kept,
                                                       cloud::CloudSpace const& space,
                                                       std::optional<zorv_core::roles::SpaceRole> joined_as = std::nullopt);

    // Carrying: a space brought to this computer gets its file and joins the order.
    struct Brought {
        std::string id;
        zorv_core::protocol::SpaceLook look;
    };
    zorv_core::Result<void> keep_brought_space(Brought const& brought);
    // The progress reports go over the sender without waiting; it is dropped when the task
    // ends, which closes the channel.
    using ProgressSender = zorv_agent::channel::Sender<cloud::Moving>;
    Task<cloud::Answer<bool>> move_to_cloud(std::string const& space, ProgressSender progress);
    Task<cloud::Answer<Brought>> bring_to_this_mac(std::string const& space, ProgressSender progress);
    Task<cloud::Answer<cloud::SentToSupport>> send_to_support(std::string const& space, ProgressSender progress);
    // The folder of store files a move to the cloud left on this computer, none when the
    // space was never moved or the person removed it.
    std::optional<std::filesystem::path> copy_left_on_this_mac(std::string const& space) const;

    // Window data.
    zorv_core::Result<ShellData> data();
    zorv_core::Result<std::map<std::string, ChatModel>> chats();
    std::optional<chat_loop::conversations::Record> record(std::string const& space, std::string const& id);
    // The chat loop of a conversation of the space (its work started on `executor` by the
    // window), or none when the space doesn't open. A cloud space's loop keeps every saved
    // record in the cloud as well.
    std::shared_ptr<zorv_mac::chat_loop::ChatLoop> chat_loop(std::string const& space, zorv_mac::chat_loop::record::Record record,
                                                             zorv_agent::channel::Sender<model::chat::Conversation> snapshots,
                                                             Pool executor);
    // The conversations the cloud keeps for a cloud space that this computer lacks or holds
    // older, saved here; those whose loops run (`running`, and every loop made by chat_loop
    // and still held) are left alone. Empty for a space that doesn't open or lives on this
    // computer.
    Task<std::vector<zorv_mac::chat_loop::record::Record>> conversations_from_cloud(std::string const& space,
                                                                                    std::set<std::string> running);
    zorv_core::Result<void> keep_published(feed::Published const& published);
    std::optional<feed::Published> kept_published() const;

    // Loads the app checker's TypeScript parser on the pool, so that the first turn of Chat
    // finds it ready instead of waiting for it, and starts the type-check worker the spaces
    // keep ready (held since open); the window asks once its first frame is drawn.
    void prepare_checker();

    // MCP.
    Task<zorv_host::mcp::McpServer> starting_mcp();
    // Keeps the started server (the window stores the result of starting_mcp).
    void keep_mcp_server(zorv_host::mcp::McpServer server);
    bool mcp_started() const;
    void set_mcp_port(std::uint16_t port);
    void keep_mcp_setup(zorv_host::mcp::AllowedClient const& allowed);
    // The setup of the client just allowed is shown no more: its texts (and token) go.
    void forget_mcp_setup();
    Task<zorv_core::Result<zorv_host::mcp::AllowedClient, std::string>> allow_mcp_client(std::string const& name,
                                                                                         std::vector<std::string> spaces);
    // Nothing, or the sentence when the token stayed (also logged).
    Task<std::optional<std::string>> revoke_mcp_client(std::string const& id);
    Task<zorv_core::Result<void, std::string>> undo_mcp_change(std::string const& space, std::int64_t commit);
    // Nothing, or the sentence when the server didn't keep it (also logged).
    std::optional<std::string> reach_with_mcp_client(std::string const& client, std::string const& space, bool reach);
    // Nothing, or the sentence when the server didn't keep it (also logged).
    std::optional<std::string> let_mcp_client_write(std::string const& client, bool writes);
    std::optional<std::string> let_mcp_client_ask_first(std::string const& client, bool asks_first);
    Task<zorv_core::Result<void, std::string>> let_chat_read_data(std::string const& space, bool allowed);
    struct CloudMcp {
        std::vector<mcp_model::SpaceChoice> spaces;
        std::vector<mcp_model::CloudClientRow> clients;
    };
    Task<cloud::Answer<CloudMcp>> fetch_cloud_mcp();
    Task<cloud::Answer<mcp_model::CloudClientRow>> update_cloud_mcp_client(std::string const& id,
                                                                           cloud::McpClientPatch const& patch);
    Task<cloud::Answer<void>> revoke_cloud_mcp_client(std::string const& id);
    Task<zorv_core::Result<void, std::string>> undo_cloud_mcp_change(std::string const& space, std::int64_t commit);
    mcp_model::McpModel mcp();
    std::map<std::string, std::string> mcp_client_names() const;

    std::string cloud_address() const;

    // The cloud account.
    account::CloudModel cloud();
    // Whether the kept address changed, or the problem (NotAnAddress for no address).
    cloud::Answer<bool> set_cloud_address(std::string const& text);
    Task<account::CloudReach> check_cloud();
    Task<cloud::Answer<cloud::Account>> sign_in_by_name(std::string const& name);
    // The account, nothing when the browser gave no answer, or the problem. Waits for the
    // browser first; only the finishing step runs on the pool.
    Task<cloud::Answer<std::optional<cloud::Account>>> sign_in_with_google();
    Task<std::optional<std::filesystem::path>> fetch_account_picture();
    Task<bool> sign_out_of_cloud();
    Task<cloud::Answer<cloud::Account>> check_cloud_session();
    // The kept sign-in, for the window to resume on the pool.
    account::KeptCloudSession kept_session() const;

private:
    Live();
    SpacesBuild spaces_build(Drafts const& drafts) const;
    std::optional<std::string> cloud_id_of(std::string const& space) const;

    std::unique_ptr<State> m_state;  // never null
};

}
