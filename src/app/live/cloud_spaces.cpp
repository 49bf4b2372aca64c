// Cloud spaces and carrying: spaces opened from and made in the cloud, their members,
// invitations and roles, accepted offers kept on this computer, and spaces carried to the
// cloud, back to this computer, or to support.
#include "app/live/controller.h"

#include "app/live/state.h"
#include "app/chat_loop/kept.h"
#include "app/live/kept_conversations.h"

#include "host/cloud/link.h"
#include "host/cloud/moving.h"
#include "host/space/look.h"
#include "host/space/person.h"

#include <algorithm>
#include <map>

namespace zorv_mac::live {

namespace fs = std::filesystem;
namespace json = zorv_core::json;
using zorv_core::Error;
using zorv_core::Result;

namespace {

// Writes the space file into the folder of a space just put on this computer: its local
// id, or the problem.
cloud::Answer<std::string> with_space_file(zorv_host::Host& host, std::string const& id, space_file::SpaceFile const& file) {
    // The folder has to exist by now, so callers run this after the client has opened or made the
    // space. Returning the id unchanged lets them end with this call.
    auto folder = host.space_dir(id);
    if (!folder)
        return tl::unexpected(problem_of(folder.error()));
    if (auto saved = space_file::save_space_file_in(*folder, file); !saved)
        return tl::unexpected(problem_of(saved.error()));
    return id;
}

}

Task<cloud::Answer<std::string>> Live::open_cloud_space(cloud::CloudSpace const& cloud_space) {
    // A space already here (opened before, its order not kept) is that space again.
    if (auto here = space_from_cloud(cloud_space.id))
        return ready(cloud::Answer<std::string>(*here));
    // The look shown on this computer is taken from the cloud's record, with the letter worked out
    // from the cloud's letter and name together.
    space_file::SpaceFile file;
    file.name = cloud_space.name;
    file.letter = space_file::letter_of(cloud_space.letter, cloud_space.name);
    file.color = cloud_space.color;
    auto id = free_space_id(root(), cloud_space.name);
    // The job runs later on the pool, when the caller's cloud_space may be gone, so the id, the
    // file and the handles to host and client are captured by value and neither the argument nor
    // m_state is read inside.
    return spawn(m_state->pool, [host = m_state->host, client = m_state->cloud, id, cloud_id = cloud_space.id, file]() -> cloud::Answer<std::string> {
        // No role is passed because nothing was joined just now; accept_cloud_offer() is the path
        // that hands one on.
        auto opened = client->open_space(*host, id, cloud_id, std::nullopt);
        if (!opened)
            return tl::unexpected(opened.error());
        return with_space_file(*host, id, file);
    });
}

Task<cloud::Answer<std::string>> Live::create_cloud_space(std::string const& name, std::string const& letter,
                                                          std::string const& color) {
    space_file::SpaceFile file;
    // The name is trimmed before anything is derived from it, so the letter, the local id, the
    // look sent to the cloud and the space file all come from the same text.
    file.name = trimmed(name);
    file.letter = space_file::letter_of(letter, file.name);
    file.color = color;
    auto id = free_space_id(root(), file.name);
    return spawn(m_state->pool, [host = m_state->host, client = m_state->cloud, id, file]() -> cloud::Answer<std::string> {
        // The cloud space is made first, since it brings the local folder that the space file goes
        // into. If the cloud refuses, no file is written.
        auto made = client->make_space(*host, id, {file.name, file.letter, file.color});
        if (!made)
            return tl::unexpected(made.error());
        return with_space_file(*host, id, file);
    });
}

// ---- cloud spaces and members ----------------------------------------------------------------

std::optional<std::string> Live::cloud_id_of(std::string const& space_id) const {
    // Empty both for a space that can't be opened and for one without a link. Callers can't tell
    // the two apart and treat each as not being in the cloud.
    if (auto space = m_state->host->space(space_id); space && space->link())
        return space->link()->cloud_id();
    return std::nullopt;
}

Task<cloud::Answer<std::vector<cloud::CloudSpace>>> Live::cloud_spaces() {
    return spawn(m_state->pool, [client = m_state->cloud] { return client->spaces(); });
}

std::vector<std::pair<std::string, std::string>> Live::kept_from_cloud() const {
    std::vector<std::pair<std::string, std::string>> pairs;
    // If the spaces can't be listed the result is simply empty, so a caller that searches it finds
    // no match and goes on as if no cloud space were here.
    auto listed = m_state->host->spaces();
    if (!listed)
        return pairs;
    // Each pair is the local id first and the cloud id second. Spaces without a link are left out,
    // and the host is asked for every listed space in turn.
    for (auto const& id : *listed)
        if (auto cloud_id = cloud_id_of(id))
            pairs.emplace_back(id, *cloud_id);
    return pairs;
}

std::optional<std::string> Live::space_from_cloud(std::string const& cloud_id) const {
    // The search goes from cloud id to local id: with the pair ("garden", "c42") kept, asking for
    // "c42" gives "garden". The whole list is built again on each call, and the first match wins.
    for (auto const& [local, kept] : kept_from_cloud())
        if (kept == cloud_id)
            return local;
    return std::nullopt;
}

Task<cloud::Answer<std::vector<Live::Member>>> Live::cloud_space_members(std::string const& space_id) {
    auto cloud_id = cloud_id_of(space_id);
    // Colours come from the local space and not from the cloud's member list, so they are gathered
    // here, keyed by member id, before the job starts. emplace keeps the first colour if an id
    // appears twice.
    std::map<std::string, std::string> colors;
    // The colours the window shows for the space's live members: those it keeps and those here now.
    if (auto space = m_state->host->space(space_id))
        for (auto const& member : zorv_host::space::members(*space))
            colors.emplace(member.member.id, member.member.color);
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id, colors]() -> cloud::Answer<std::vector<Member>> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed("only a space in tallowin cloud has members to list"));
        // The account is used only to mark which member is the person. Without one the list is
        // still returned if the cloud gives it, with nobody marked.
        auto account = client->account();
        auto listed = client->members(*cloud_id);
        if (!listed)
            return tl::unexpected(listed.error());
        std::vector<Member> members;
        for (auto const& member : *listed) {
            // A member the cloud lists but the local space has never shown has no entry here and
            // gets no colour, rather than an invented one.
            auto color = colors.find(member.id);
            members.push_back({member.id, member.name, member.role, member.joined_at,
                               color == colors.end() ? std::nullopt : std::optional(color->second), account && account->id == member.id});
        }
        return members;
    });
}

// Answers like cloud_id_of(), but with a ready problem in place of an empty value, so the three
// invitation calls below can pass it on as it is.
cloud::Answer<std::string> Live::inviting_to(zorv_host::Host& host, std::string const& space_id) {
    if (auto space = host.space(space_id); space && space->link())
        return space->link()->cloud_id();
    return tl::unexpected(cloud::failed("only a space in tallowin cloud takes invitations"));
}

Task<cloud::Answer<cloud::Invitation>> Live::invite_to_cloud_space(std::string const& space_id, cloud::InvitationAsked const& asked) {
    // The capture is evaluated when the task is started, so the space is looked up on the calling
    // thread and only the request runs on the pool. A space outside the cloud still gets its
    // answer through the task, so the caller has one place to handle failures.
    return spawn(m_state->pool, [client = m_state->cloud, to = inviting_to(*m_state->host, space_id), asked]() -> cloud::Answer<cloud::Invitation> {
        if (!to)
            return tl::unexpected(to.error());
        return client->invite(*to, asked);
    });
}

Task<cloud::Answer<std::vector<cloud::OpenInvitation>>> Live::cloud_invitations(std::string const& space_id) {
    return spawn(m_state->pool, [client = m_state->cloud, to = inviting_to(*m_state->host, space_id)]() -> cloud::Answer<std::vector<cloud::OpenInvitation>> {
        if (!to)
            return tl::unexpected(to.error());
        return client->invitations(*to);
    });
}

Task<cloud::Answer<void>> Live::take_back_cloud_invitation(std::string const& space_id, std::string const& invitation) {
    return spawn(m_state->pool, [client = m_state->cloud, to = inviting_to(*m_state->host, space_id), invitation]() -> cloud::Answer<void> {
        if (!to)
            return tl::unexpected(to.error());
        return client->take_back_invitation(*to, invitation);
    });
}

Task<cloud::Answer<std::vector<cloud::Offered>>> Live::waiting_cloud_invitations() {
    return spawn(m_state->pool, [client = m_state->cloud] { return client->waiting_invitations(); });
}

Task<cloud::Answer<cloud::Offered>> Live::find_cloud_invitation(std::string const& code) {
    return spawn(m_state->pool, [client = m_state->cloud, code] { return client->find_invitation(code); });
}

Task<cloud::Answer<std::string>> Live::accept_cloud_offer(cloud::Offered const& offered) {
    // The list of cloud spaces already here is taken before the job starts, because
    // kept_from_cloud() reads the live state, which the job stays clear of.
    return spawn(m_state->pool, [host = m_state->host, client = m_state->cloud, kept = kept_from_cloud(), offered]() -> cloud::Answer<std::string> {
        auto joined = client->accept(offered);
        if (!joined)
            return tl::unexpected(joined.error());
        // By now the invitation has been accepted, so a failure in this step leaves the person a
        // member in the cloud without the space being set up here. The offered role goes along as
        // the one just received.
        return kept_on_this_mac(*host, *client, kept, *joined, offered.role);
    });
}

Task<cloud::Answer<void>> Live::leave_cloud_space(std::string const& space_id) {
    // Leaving is removing oneself: the same client call as remove_cloud_member(), with the id of
    // the signed-in account. It ends the membership only; nothing in this method removes the space
    // from this computer.
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id = cloud_id_of(space_id)]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed("only a space in tallowin cloud is left"));
        // The account is read inside the job, so it is the one signed in when the request is made.
        // Without it there is no member id to send, hence SignedOut before the cloud is asked.
        auto account = client->account();
        if (!account)
            return tl::unexpected(cloud::Problem{cloud::Problem::Kind::SignedOut, {}});
        return client->remove_member(*cloud_id, account->id);
    });
}

Task<cloud::Answer<void>> Live::remove_cloud_member(std::string const& space_id, std::string const& member) {
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id = cloud_id_of(space_id), member]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed("only a space in tallowin cloud has members to remove"));
        return client->remove_member(*cloud_id, member);
    });
}

namespace {
// Shared by the role and app-access calls below. It goes into a Failed problem, so it is meant for
// the log and the person reads the general sentence.
constexpr char const* no_roles = "only a space in tallowin cloud has roles";
}

Task<cloud::Answer<void>> Live::give_cloud_role(std::string const& space_id, std::string const& member, zorv_core::roles::SpaceRole role) {
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id = cloud_id_of(space_id), member, role]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->give_role(*cloud_id, member, role);
    });
}

Task<cloud::Answer<void>> Live::hold_cloud_app_role(std::string const& space_id, std::string const& member, std::string const& role,
                                                    bool hold) {
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id = cloud_id_of(space_id), member, role, hold]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->hold_app_role(*cloud_id, member, role, hold);
    });
}

Task<cloud::Answer<void>> Live::hand_cloud_space_on(std::string const& space_id, std::string const& member) {
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id = cloud_id_of(space_id), member]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->hand_on(*cloud_id, member);
    });
}

Task<cloud::Answer<void>> Live::choose_cloud_users(std::string const& space_id, std::string const& app, zorv_core::roles::AppUsers users) {
    // users is taken by value and moved into the job, which saves a second copy. The client only
    // borrows it by reference, so the captured one has to last until the call returns.
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id = cloud_id_of(space_id), app, users = std::move(users)]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->choose_users(*cloud_id, app, users);
    });
}

Task<cloud::Answer<void>> Live::choose_cloud_changers(std::string const& space_id, std::string const& app,
                                                      zorv_core::roles::AppChangers changers) {
    return spawn(m_state->pool, [client = m_state->cloud, cloud_id = cloud_id_of(space_id), app, changers]() -> cloud::Answer<void> {
        if (!cloud_id)
            return tl::unexpected(cloud::failed(no_roles));
        return client->choose_changers(*cloud_id, app, changers);
    });
}

cloud::Answer<std::string> Live::kept_on_this_mac(zorv_host::Host& host, cloud::Client& client,
                                                  std::vector<std::pair<std::string, std::string>> const& kept,
                                                  cloud::CloudSpace const& space,
                                                  std::optional<zorv_core::roles::SpaceRole> joined_as) {
    // A space already on this computer is returned under its local id, without opening it again or
    // rewriting its space file, and joined_as then has no effect. With ("garden", "c42") in the
    // list, joining "c42" gives "garden".
    for (auto const& [local, cloud_id] : kept)
        if (cloud_id == space.id)
            return local;
    // Works from the host and client passed in, so it can run inside a pool job without touching
    // the live state.
    auto id = free_space_id(host.root(), space.name);
    if (auto opened = client.open_space(host, id, space.id, joined_as); !opened)
        return tl::unexpected(opened.error());
    // Written last because the folder comes from open_space(). The fields are filled as in
    // open_cloud_space(), so a joined space and an opened one look alike here.
    space_file::SpaceFile file;
    file.name = space.name;
    file.letter = space_file::letter_of(space.letter, space.name);
    file.color = space.color;
    return with_space_file(host, id, file);
}

namespace {
// The sender is copied into the callback, which therefore stays valid for as long as the client
// holds it. A failed send is ignored, so a closed window doesn't stop the move.
cloud::Progress progress_of(Live::ProgressSender const& sender) {
    return [sender](cloud::Moving moving) { (void)sender.send(std::move(moving)); };  // the window that asked is gone
}
}

Task<cloud::Answer<bool>> Live::move_to_cloud(std::string const& space_id, ProgressSender progress) {
    // The look is read before the job starts, from the space file on this computer. It stays empty
    // when the space doesn't open, and the job then fails before anything is sent.
    std::optional<zorv_core::protocol::SpaceLook> look;
    if (auto space = m_state->host->space(space_id)) {
        auto file = space_file::space_file(*space);
        look = zorv_core::protocol::SpaceLook{file.name, file.letter, file.color};
    }
    return spawn(m_state->pool, [host = m_state->host, client = m_state->cloud, space_id, look, progress = std::move(progress)]() mutable -> cloud::Answer<bool> {
        // Moving the sender into a local is why the lambda is mutable. The local ends with the
        // job's body, whereas the captured one would last as long as the task kept the lambda.
        auto sender = std::move(progress);
        if (!look)
            return tl::unexpected(cloud::failed("the space " + space_id + " didn't open"));
        auto moved = client->move_to_cloud(*host, space_id, *look, progress_of(sender));
        if (!moved)
            return tl::unexpected(moved.error());
        // The conversations go along; the move has succeeded whatever becomes of them.
        if (auto there = host->space(space_id); there && there->link())
            zorv_mac::chat_loop::kept::keep_every_conversation_in_cloud(*conversations_in_cloud(*there));
        // Success always carries true; every failure travels as a problem instead.
        return true;
    });
}

Task<cloud::Answer<Live::Brought>> Live::bring_to_this_mac(std::string const& space_id, ProgressSender progress) {
    std::optional<zorv_core::protocol::SpaceLook> look;
    if (auto space = m_state->host->space(space_id)) {
        auto file = space_file::space_file(*space);
        look = zorv_core::protocol::SpaceLook{file.name, file.letter, file.color};
    }
    // Without a readable look the new id is derived from the old space's id, so an id can be
    // chosen either way. Unlike move_to_cloud(), a missing look is not yet a failure here, because
    // the cloud may still supply one.
    auto new_id = free_space_id(root(), look ? look->name : space_id);
    return spawn(m_state->pool, [host = m_state->host, client = m_state->cloud, space_id, new_id, look,
                          progress = std::move(progress)]() mutable -> cloud::Answer<Brought> {
        auto sender = std::move(progress);
        auto brought = client->bring_to_this_mac(*host, space_id, new_id, progress_of(sender));
        if (!brought)
            return tl::unexpected(brought.error());
        // The outer value says the space was brought, the inner one whether the cloud knew its
        // look. The cloud's look wins: if it says "Garden" and the local file says "Yard", the
        // result is "Garden". The local look is used only when the cloud gave none, and the call
        // fails if both are missing.
        auto kept = *brought ? *brought : look;
        if (!kept)
            return tl::unexpected(cloud::failed("the space " + space_id + " has no name to bring"));
        // Nothing is written to the space file or the space order here; the caller passes this
        // record to keep_brought_space() for that.
        return Brought{new_id, *kept};
    });
}

Task<cloud::Answer<cloud::SentToSupport>> Live::send_to_support(std::string const& space_id, ProgressSender progress) {
    // The space isn't looked up first, unlike in the two moves above; the client does that and
    // answers with Failed if it can't be opened.
    return spawn(m_state->pool, [host = m_state->host, client = m_state->cloud, space_id, progress = std::move(progress)]() mutable {
        auto sender = std::move(progress);
        return client->send_to_support(*host, space_id, progress_of(sender));
    });
}

std::optional<fs::path> Live::copy_left_on_this_mac(std::string const& space) const {
    return zorv_host::cloud::copy_left_on_this_mac(*m_state->host, space);
}

Result<void> Live::keep_brought_space(Brought const& brought) {
    // Finishes what bring_to_this_mac() began, so the new space must already be in the host under
    // brought.id. The space file is saved before the order is touched, and a failure there returns
    // with the order as it was.
    auto space = m_state->host->space(brought.id);
    if (!space)
        return tl::unexpected(space.error());
    space_file::SpaceFile file;
    file.name = brought.look.name;
    file.letter = space_file::letter_of(brought.look.letter, file.name);
    file.color = brought.look.color;
    if (auto saved = space_file::save_space_file(*space, file); !saved)
        return saved;
    auto order = space_order();
    if (!order)
        return tl::unexpected(order.error());
    // Keeping the same space twice must not list it twice. With the order "a", "b", bringing "c"
    // gives "a", "b", "c", and a second call leaves that unchanged.
    if (std::find(order->begin(), order->end(), brought.id) == order->end())
        order->push_back(brought.id);
    m_state->preferences.spaces = std::move(*order);
    return m_state->preferences.save(root());
}

}
