/*
 * Turns the address and sign-in kept in the host's CloudAccess into carriers, and makes the
 * requests about spaces through them. Listing and making spaces get their carrier first, so a
 * missing address or sign-in ends them before any request. A space made in the cloud then gets a
 * folder here, with a home record naming its cloud id, and is opened. Operations about one space
 * also look at its link's reach, which can settle the answer without a request. When the address
 * changes, the links of the open spaces are stopped and joined again.
 */
#include "host/cloud/spaces.h"

#include "core/white_space.h"
#include "host/cloud/address.h"
#include "host/cloud/link.h"
#include "host/home.h"
#include "host/space/person.h"
#include "host/host.h"

#include <system_error>

namespace zorv_host::cloud {

namespace json = zorv_core::json;
using json::Fields;
using json::Read;
using json::Value;

namespace {

CloudAccess& access_of(Host const& host) { return *host.services().cloud; }

// The address is checked before the sign-in, so with neither of them the caller hears about the
// address. A null `access` counts as having no address.
Cloud<Carrier> carrier_signed_in(CloudAccess const* access, std::chrono::milliseconds timeout) {
    auto const address = access ? access->address() : std::nullopt;
    if (!address)
        return tl::make_unexpected(not_an_address());
    auto const session = access->session();
    if (!session)
        return tl::make_unexpected(signed_out());
    return Carrier::within(*address, session->token, timeout, access->trust());
}

}

// The first field that can't be read ends the whole read with its error, so a CloudSpace is never
// returned half filled.
Read<CloudSpace> read_listed(Value const& value) {
    auto fields = ZORV_TRY(Fields::of(value, "struct Listed"));
    CloudSpace space;
    space.id = ZORV_TRY(fields.required("id", json::read_string));
    space.name = ZORV_TRY(fields.required("name", json::read_string));
    space.letter = ZORV_TRY(fields.required("letter", json::read_string));
    space.color = ZORV_TRY(fields.required("color", json::read_string));
    return space;
}

std::optional<std::string> cloud_address(Host const& host) { return access_of(host).address(); }

Cloud<void> reach_cloud_at(Host& host, std::string_view text) {
    auto address = ZORV_TRY(address_of(text));
    // Text that address_of refuses has returned by now, with the kept address untouched. The links
    // join again only when set_address answers true, so an address that changes nothing doesn't
    // interrupt them.
    if (access_of(host).set_address(std::move(address)))
        join_cloud_spaces_again(host);
    return {};
}

Cloud<void> cloud_answers(Host& host) {
    auto const address = access_of(host).address();
    if (!address)
        return tl::make_unexpected(not_an_address());
    auto const session = access_of(host).session();
    // Unlike signed_in_carrier, this goes ahead without a token when there is no session, so an
    // address can be tried before the first sign-in.
    auto const carrier = Carrier::within(*address, session ? std::optional(session->token) : std::nullopt, short_call,
                                         access_of(host).trust());
    auto const answer = carrier.get("/spaces");
    if (!answer && !answer.error().is<problem::SignedOut>())
        return tl::make_unexpected(answer.error());
    return {};
}

Cloud<Carrier> signed_in_carrier(Host const& host, std::chrono::milliseconds timeout) {
    return carrier_signed_in(host.services().cloud.get(), timeout);
}

Cloud<std::vector<CloudSpace>> cloud_spaces(Host& host) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    auto const answer = ZORV_TRY(carrier.get_json("/spaces"));
    return carrier.as(answer, [](Value const& v) { return json::read_array(v, read_listed); });
}

// The cloud goes first because the folder's home record needs the id it answers. A failure up to
// that point leaves nothing on this computer.
Cloud<space::Space> make_cloud_space(Host& host, std::string const& local_id, NewLook const& look) {
    auto const carrier = ZORV_TRY(signed_in_carrier(host));
    // Name and letter go without the white space around them, so "  Plans " is sent as "Plans";
    // the color goes as given.
    auto const body = json::Object{}
                          .add("name", std::string(zorv_core::white_space::trimmed(look.name)))
                          .add("letter", std::string(zorv_core::white_space::trimmed(look.letter)))
                          .add("color", look.color);
    auto const answer = ZORV_TRY(carrier.post("/spaces", {}, Value(body)));
    auto const listed = ZORV_TRY(carrier.as(answer, read_listed));
    // Passing Owner lets open_cloud_space record the person's role at once, before the cloud's
    // member list has arrived.
    auto opened = open_cloud_space(host, local_id, listed.id, zorv_core::roles::SpaceRole::Owner);
    if (!opened)
        return tl::make_unexpected(CloudProblem::failed(opened.error()));
    return std::move(*opened);
}

zorv_core::Result<space::Space> open_cloud_space(Host& host, std::string const& local_id, std::string const& cloud_id,
                                                 std::optional<zorv_core::roles::SpaceRole> joined_as) {
    auto const folder = ZORV_TRY(host.space_dir(local_id));
    // This must come before `undo` can run: undo removes the whole folder, which here would be a
    // space that already exists.
    if (home::is_space_folder(folder))
        return tl::make_unexpected(zorv_core::Error::failed("the space " + local_id + " already exists"));
    std::error_code ec;
    // A directory that exists but isn't a space yet is no error here; create_directories reports
    // only a real failure.
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return tl::make_unexpected(zorv_core::Error::from(ec).context("create " + folder.string()));
    // The space is closed before its folder is removed, so that it doesn't go on using files that
    // are being deleted. It also runs when the space was never opened. Errors of the removal are
    // dropped, so the caller hears what went wrong first.
    auto undo = [&](zorv_core::Error error) -> zorv_core::Result<space::Space> {
        host.close_space(local_id);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return tl::make_unexpected(std::move(error));
    };
    // The record is written before the open, so that the space opens over a folder that already
    // names its cloud id.
    if (auto written = home::write(home::Cloud{cloud_id}, folder); !written)
        return undo(written.error());
    auto opened = host.open_space(local_id, false);
    if (!opened)
        return undo(opened.error());
    if (joined_as)
        expect_me_as(*opened, *joined_as);
    return opened;
}

// An open space linked to this cloud id may already know that the person is no member or that the
// space is gone. With no such space open, or with any other reach, the caller gets a carrier and
// the cloud decides.
Cloud<Carrier> cloud_carrier_about(Host& host, std::string const& cloud_id) {
    for (auto const& space : host.open_spaces()) {
        auto const& link = space.link();
        if (!link || link->cloud_id() != cloud_id)
            continue;
        auto const reach = link->reach();
        if (reach == home::HomeReach::NotAMember)
            return tl::make_unexpected(CloudProblem{problem::NotAMember{}});
        if (reach == home::HomeReach::Gone)
            return tl::make_unexpected(space_gone());
    }
    return signed_in_carrier(host);
}

void join_cloud_spaces_again(Host& host) {
    for (auto const& space : host.open_spaces()) {
        if (auto const& link = space.link()) {
            // The link is stopped first, so that its earlier join is over before it joins with the
            // host's current access.
            link->stop();
            link->join(space, host.services().cloud);
        }
    }
}

void expect_me_as(space::Space const& space, zorv_core::roles::SpaceRole role) {
    auto const& link = space.link();
    auto const access = space.services().cloud;
    if (!link || !access || !access->session())
        return;
    // Without a clock the time is 0, and the member is still recorded.
    auto const now = space.services().clock ? space.services().clock->now_ms() : 0;
    link->expect_member({space::me(space), now, now, true, role, {}});
}

Cloud<Carrier> space_carrier(space::Space const& space, std::chrono::milliseconds timeout) {
    auto const& link = space.link();
    if (!link)
        return tl::make_unexpected(CloudProblem::failed("the space " + space.id() + " isn't in tallowin cloud"));
    auto const reach = link->reach();
    if (reach == home::HomeReach::NotAMember)
        return tl::make_unexpected(CloudProblem{problem::NotAMember{}});
    if (reach == home::HomeReach::Gone)
        return tl::make_unexpected(space_gone());
    // The access comes from the space's own services, so this needs no Host, unlike
    // cloud_carrier_about.
    return carrier_signed_in(space.services().cloud.get(), timeout);
}

}
