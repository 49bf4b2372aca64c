// flows: the window's sharing, cloud and MCP client flows over the live state: the cloud
// account and sign-in, shared spaces from the cloud, invitations, members and roles,
// carrying a space, the MCP clients of this computer and those of the cloud.
//
// Every flow has the same shape: its checks and busy state on the UI thread, one task of
// the live state (Ops) on the blocking pool, and a write-back posted to the UI executor
// that first makes sure the flows are still alive (a weak handle: a window gone drops the
// result), then writes into the state below and the window. Refusals with a text of their
// own (`Refused`, `Failed`) are logged under the flow's phrase; the person reads the
// sentence of `cloud::trouble`. Where only the newest run counts a generation count says so.
//
// All state lives here and in the window and is touched on the UI thread only.
#pragma once

#include "app/flows/ops.h"
#include "app/flows/window.h"
#include "app/flows/words.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zorv_mac::flows {

using zorv_core::roles::AppChangers;
using zorv_core::roles::AppUsers;
using zorv_core::roles::SpaceRole;

// The state of a sheet's one change under way.
struct SheetWork {
    enum class State : std::uint8_t { Idle, Busy, Failed } state = State::Idle;
    std::string sentence;  // Failed
    bool busy() const { return state == State::Busy; }
    bool failed() const { return state == State::Failed; }
    static SheetWork idle() { return {}; }
    static SheetWork working() { return {State::Busy, {}}; }
    static SheetWork failure(std::string sentence) { return {State::Failed, std::move(sentence)}; }
    bool operator==(SheetWork const&) const = default;
};

// ---- shared spaces -------------------------------------------------------------------------

namespace shelf {
struct Looking { bool operator==(Looking const&) const = default; };
struct Listed { std::vector<cloud::CloudSpace> spaces; bool operator==(Listed const&) const = default; };
struct Trouble { std::string sentence; bool operator==(Trouble const&) const = default; };
}
struct CloudShelf {
    std::variant<shelf::Looking, shelf::Listed, shelf::Trouble> spaces;
    std::vector<std::string> on_this_mac;  // cloud ids
    std::optional<std::string> opening;    // a cloud id
    std::optional<std::string> trouble;
    std::optional<std::string> join_trouble;
};

// ---- invitations ---------------------------------------------------------------------------

using Whom = zorv_host::cloud::Whom;

namespace listing {
struct Reading { bool operator==(Reading const&) const = default; };
struct Listed { std::vector<cloud::OpenInvitation> rows; };
struct Failed { std::string sentence; bool operator==(Failed const&) const = default; };
}
using OpenListing = std::variant<listing::Reading, listing::Listed, listing::Failed>;

namespace made {
struct Nothing { bool operator==(Nothing const&) const = default; };
struct Making { bool operator==(Making const&) const = default; };
struct Made { cloud::Invitation invitation; };
struct Failed { std::string sentence; bool operator==(Failed const&) const = default; };
}
using MadeLink = std::variant<made::Nothing, made::Making, made::Made, made::Failed>;

struct Inviting {
    OpenListing listing = listing::Reading{};
    std::optional<std::string> taking_back;
    MadeLink link = made::Nothing{};
    std::uint32_t days = 7;
    Whom whom = Whom::One;
    SpaceRole role = SpaceRole::Member;
};
enum class InviteChoice : std::uint8_t { Whom, Lasts, Role };

namespace join {
struct Opening { bool operator==(Opening const&) const = default; };
struct Offered { cloud::Offered offer; };
struct Joining { cloud::Offered offer; };
struct Failed { std::string sentence; bool operator==(Failed const&) const = default; };
}
using JoinSheet = std::variant<join::Opening, join::Offered, join::Joining, join::Failed>;

// ---- members -------------------------------------------------------------------------------

namespace members {
struct Reading { bool operator==(Reading const&) const = default; };
struct Listed { std::vector<Member> members; bool operator==(Listed const&) const = default; };
struct Failed { std::string sentence; bool operator==(Failed const&) const = default; };
}
using Listing = std::variant<members::Reading, members::Listed, members::Failed>;

// One change of the app users draft.
namespace draft {
struct MemberPick { std::string id; bool checked = false; };
struct RolePick { std::string name; bool checked = false; };
struct Private { bool on = false; };
}
using DraftChange = std::variant<draft::MemberPick, draft::RolePick, draft::Private>;

// ---- carrying ------------------------------------------------------------------------------

namespace carrying {
struct Choosing { bool consent = false; bool operator==(Choosing const&) const = default; };
struct UnderWay { cloud::Moving progress; bool operator==(UnderWay const&) const = default; };
struct Failed { std::string sentence; bool operator==(Failed const&) const = default; };
struct Moved { bool operator==(Moved const&) const = default; };
struct Brought {
    std::string id, name;
    bool operator==(Brought const&) const = default;
};
struct Sent { cloud::SentToSupport sent; bool operator==(Sent const&) const = default; };
}
using Carrying = std::variant<carrying::Choosing, carrying::UnderWay, carrying::Failed, carrying::Moved, carrying::Brought,
                              carrying::Sent>;

// ---- the flows -----------------------------------------------------------------------------

class Flows {
public:
    // `ui` runs the write-backs (the window's loop).
    Flows(Ops& ops, Window& window, live::Pool ui);
    ~Flows();
    Flows(Flows const&) = delete;
    Flows& operator=(Flows const&) = delete;

    // State the sheets draw.
    CloudShelf shelf;
    SheetWork new_space_work;
    Inviting inviting;
    JoinSheet join = join::Opening{};
    std::vector<cloud::Offered> waiting_offers;
    Listing member_listing = members::Reading{};
    SheetWork role_work, removal_work;
    Carrying carry_state = carrying::Choosing{};
    live::mcp_model::CloudMcpSync cloud_mcp;
    std::uint64_t cloud_checks = 0;
    std::uint64_t cloud_mcp_generation = 0;
    // How long a Google sign-in waits for the browser before it ends as no answer.
    std::chrono::milliseconds sign_in_wait = std::chrono::minutes(5);
    // Whether the person may send a copy of the space to support in this run; the carry
    // sheet's check box sets it.
    bool support_consent() const;

    // The window's sheets were shown: a sheet opens without an earlier failure.
    void shown(shell::Overlay const& overlay);
    // One removal at a time (a member's, leaving a space, an app's): false, and nothing
    // changed, while one is under way; else `removal_work` is busy until end_removal.
    bool begin_removal();
    // The removal ended: its sheets are ready again, or show the failure's sentence.
    void end_removal(std::optional<std::string> failure = std::nullopt);

    // The cloud account.
    void resume_cloud_session();
    void check_cloud();
    void sign_in_with_google();
    void sign_in_by_name();
    // `by_name`: the sign-in by a name alone, whose refusal asks for another name.
    void signed_in(cloud::Answer<cloud::Account> result, bool by_name);
    // Ends a Google sign-in that waits for the browser; its late answer is dropped.
    void cancel_sign_in();
    void session_ended();
    void sign_out_of_cloud();
    void commit_cloud_address();
    void fetch_account_picture();
    void refresh_cloud_settings();

    // Shared spaces.
    void list_cloud_spaces();
    void open_from_cloud(cloud::CloudSpace const& space);
    cloud::Answer<std::string> keep_from_cloud(cloud::Answer<std::string> result);
    void make_cloud_space(std::string const& name, std::string const& letter, std::string const& color);

    // Invitations.
    void invite_to(std::string const& space);
    void choose_invitation(InviteChoice choice, std::string const& value);
    void make_invitation(std::string const& space);
    void list_invitations(std::string const& space);
    void take_back_invitation(std::string const& space, std::string const& invitation);
    void copy_link();
    void join_with_code();
    void open_invitation(std::string const& code);
    // A link opened with the program: a link to another cloud is said to be one in the join
    // sheet, and its code goes nowhere; any other is opened by its code.
    void open_invitation_link(std::string const& link);
    void find_invitation();
    void look_for_waiting_invitations();
    void offer_next();
    void decline_offer();
    void accept_offer();

    // Members and roles.
    void list_members(std::string const& space);
    void show_members(std::string const& space);
    void show_member(std::string const& space, Member const& member);
    void give_role(SpaceRole role);
    void hold_app_role(std::string const& name, bool hold);
    void give_new_app_role();
    void hand_on();
    void choose_changers(AppChangers changers);
    void show_app_users(std::string const& app);
    void draft_users(DraftChange const& change);
    void save_users();
    void remove_member(std::string const& space, std::string const& member);
    void leave_space(std::string const& space);

    // Carrying.
    void ask_to_carry(std::string const& space, shell::CarryKind kind);
    void consent_to_support(bool consent);
    void carry();
    void open_brought();
    void remove_copy_left_on_this_mac(std::string const& space);

    // MCP of this computer.
    void refresh_mcp();
    void commit_mcp_port();
    void allow_mcp_client();
    void revoke_mcp_client(std::string const& id);
    void let_mcp_client_write(std::string const& id, bool writes);
    void let_mcp_client_ask_first(std::string const& id, bool asks_first);
    void reach_with_mcp_client(std::string const& id, std::string const& space, bool reach);
    // Done on the setup panel: the kept setup goes and the page is read again.
    void forget_mcp_setup();
    // Whether the remote clients were loaded since the cloud's MCP state last changed.
    bool cloud_mcp_loaded() const { return m_cloud_mcp_loaded; }
    void undo_mcp_change(std::string const& space, std::int64_t change);

    // MCP clients of the cloud.
    void reload_cloud_mcp(bool keep_note);
    // Applies a load's outcome; false when it belongs to an older load.
    bool apply_cloud_mcp_load(std::uint64_t generation, bool keep_note, cloud::Answer<live::Live::CloudMcp> result);
    void reach_with_cloud_mcp_client(std::string const& client, std::string const& space, bool reach);
    void enqueue_cloud_mcp_op(std::string const& client, live::mcp_model::ClientOp op);
    void undo_cloud_mcp_change(std::string const& space, std::int64_t commit);

private:
    // Posts the write-back of a task to the UI executor; it runs only while the flows live.
    template<class T, class Back>
    void after(Task<T> task, Back back);
    void change_roles(std::string const& space, std::function<Task<cloud::Answer<void>>()> start, char const* phrase,
                      shell::Overlay const& sheet);
    void run_cloud_mcp_op(std::string const& client, live::mcp_model::ClientRequest request);
    void after_cloud_mcp_op(std::string const& client, live::mcp_model::Next next);
    void clear_cloud_mcp();
    void failed(char const* phrase, cloud::Problem const& problem);
    // The space here that holds the cloud space as a member; none when none does, also when
    // the copy kept here is no longer a member, who may then join again.
    std::optional<std::string> member_copy(std::string const& cloud_id);
    void named_by_account();
    void session_kept(cloud::Account const& account);
    live::Live::ProgressSender follow_carry_progress();
    void carry_to_cloud(shell::overlay::Carry const& at, std::string const& name, live::Live::ProgressSender sender);
    void carry_here(shell::overlay::Carry const& at, std::string const& name, live::Live::ProgressSender sender);
    void carry_to_support(shell::overlay::Carry const& at, std::string const& name, live::Live::ProgressSender sender);
    void apply_carry(std::string const& space, std::string const& name, shell::CarryKind kind, std::string notice_ok,
                     std::optional<std::string> failure);

    Ops& m_ops;
    Window& m_window;
    live::Pool m_ui;
    std::shared_ptr<Flows*> m_alive;
    bool m_consented = false;
    bool m_cloud_mcp_loaded = false;
    std::uint64_t m_load_finished = 0;  // the queue's confirmations when the latest load started
    std::uint64_t m_sign_ins = 0;       // sign-ins started; a cancelled one's answer is dropped
    std::uint64_t m_lookups = 0;        // invitation lookups started
    std::function<void()> m_stop_waiting;  // cancels the timer of the sign-in's wait  // consent to send a support copy, recorded in this run
};

}
