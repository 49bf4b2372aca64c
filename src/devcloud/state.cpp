/*
 * Answers who is signed in, which spaces exist and which invitations stand from lists held in
 * memory, and mirrors those lists to one JSON file. `open` prepares the folder and has `load` fill
 * the lists before anyone else holds the object. After that, a public method that touches the
 * lists takes the mutex once and leans on helpers (`account_named`, `new_session`,
 * `forget_old_codes`, `save`) that expect it held and must not lock again, since `std::mutex`
 * isn't recursive. Lookups hand out copies, so an answer stays valid once the lock is released.
 * Tokens and invitation codes are kept and looked up through `digest_of`.
 */
#include "devcloud/state.h"

#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/hex.h"
#include "core/json/read.h"
#include "core/log.h"
#include "core/random_bytes.h"
#include "core/sha256.h"
#include "core/whole_file.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstdlib>

namespace zorv_devcloud::state {

namespace fs = std::filesystem;
using zorv_core::Error;
using zorv_core::Result;

// The bytes are raw and may hold NULs or anything else; callers here turn them into hex or
// base64url before using them as text.
std::string random_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    if (!zorv_core::random_bytes::fill(std::as_writable_bytes(std::span(bytes))))
        std::abort();  // no randomness, no tokens: nothing safe is left to do
    return bytes;
}

// 10 bytes give 20 hex digits, so `new_id("s")` is 21 characters long. Nothing compares it with
// the ids in use: uniqueness rests on the 80 random bits. With a lower-case prefix the result
// passes `is_safe_id`.
std::string new_id(std::string_view prefix) {
    auto const bytes = random_bytes(10);
    return std::string(prefix) +
           zorv_core::hex::lower(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()));
}

bool is_safe_id(std::string_view id) {
    if (id.empty() || id.size() > 64)
        return false;
    // The ranges are spelled out so that no locale widens them. Leaving out "." and "/" keeps an
    // id from leading out of its folder: "a-1" passes, "../a" fails at its first character.
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

// The raw 32 bytes of the digest are encoded, not their hex form, which gives 43 characters
// without padding; a challenge padded to 44 doesn't match. The sizes are compared first because
// `CRYPTO_memcmp` reads `made.size()` bytes from both sides.
bool pkce_matches(std::string_view verifier, std::string_view challenge) {
    auto const digest = zorv_core::sha256::of(verifier);
    auto const made = zorv_core::base64::encode_url(std::string_view(reinterpret_cast<char const*>(digest.data()), digest.size()));
    return made.size() == challenge.size() && CRYPTO_memcmp(made.data(), challenge.data(), made.size()) == 0;
}

namespace {

// The one form in which tokens and codes are both stored and looked up: 64 hex digits. Changing it
// would make the sessions and invitations already in a state file unfindable.
std::string digest_of(std::string_view token) { return zorv_core::sha256::hex(zorv_core::sha256::of(token)); }

// A missing key, a null and a value of another type all read as nothing. An absent e-mail, which
// `save` writes as null, thus comes back absent.
std::optional<std::string> text_of(json::Object const& object, std::string_view key) {
    auto const* value = object.find(key);
    if (!value || !value->string())
        return std::nullopt;
    return *value->string();
}

// The parsed number may be held unsigned or signed, so both are tried; anything else reads as 0. A
// negative one wraps, and the cast in `load` undoes that for `expires_at_ms`: -1 becomes
// 18446744073709551615 here and -1 again there.
std::uint64_t number_of(json::Object const& object, std::string_view key) {
    auto const* value = object.find(key);
    if (!value)
        return 0;
    if (auto const* n = std::get_if<std::uint64_t>(&value->data))
        return *n;
    if (auto const* n = std::get_if<std::int64_t>(&value->data))
        return static_cast<std::uint64_t>(*n);
    return 0;
}

// Missing or not a boolean counts as false: a space without "removed" is live, an invitation
// without "open" is closed.
bool flag_of(json::Object const& object, std::string_view key) {
    auto const* value = object.find(key);
    auto const* b = value ? std::get_if<bool>(&value->data) : nullptr;
    return b && *b;
}

// A list that is missing or isn't an array counts as empty, and items that aren't objects are
// passed over, so a state file written before a list existed still loads.
template<class F>
void each_object(json::Object const& root, std::string_view key, F&& take) {
    auto const* list = root.find(key);
    if (!list || !list->array())
        return;
    for (auto const& item : *list->array())
        if (auto const* object = item.object())
            take(*object);
}

// The temporary of an atomic write, ".<name>.<random>.partial", which a write cut short
// (the service killed) leaves behind; never reused, since each write makes its own.
bool is_cut_write(std::string_view name) {
    constexpr std::string_view suffix = ".partial";
    if (name.size() <= 1 + suffix.size() || !name.starts_with('.') || !name.ends_with(suffix))
        return false;
    // The last dot is taken because the name itself may hold dots: ".state.json.ab12.partial"
    // leaves "state.json.ab12", split at index 10 into "state.json" and "ab12". ".x.partial"
    // leaves "x", which has no dot, and is kept.
    auto const inner = name.substr(1, name.size() - 1 - suffix.size());
    auto const dot = inner.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < inner.size();
}

// Such writes are made all over the state folder: state.json here, and in the spaces' folders
// their numbering, kept conversations and files, and beside them uploads and support copies.
void remove_cut_writes(fs::path const& folder) {
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // `increment(ec)` is used because `++` would throw. An error in the walk ends the sweep
    // quietly: leftovers don't keep the service from opening.
    for (fs::recursive_directory_iterator const end; !ec && it != end; it.increment(ec)) {
        // A separate error code, so that one file that can't be examined or removed doesn't end
        // the walk. `symlink_status` looks at the link and not at its target, and a directory with
        // such a name stays.
        std::error_code kind;
        if (is_cut_write(it->path().filename().string()) && it->symlink_status(kind).type() != fs::file_type::directory)
            fs::remove(it->path(), kind);
    }
}

}

// The order matters: the folder is made and closed to others before anything is read from it, and
// the sweep runs before this object writes, so it can't take a temporary of its own. The
// permissions are set on a folder that already existed too. A failed `load` drops the object, so
// no caller gets a half-read state.
Result<std::unique_ptr<State>> State::open(fs::path folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("make " + folder.string()));
    fs::permissions(folder, fs::perms::owner_all, ec);
    if (ec)
        return tl::make_unexpected(Error::from(ec).context("keep " + folder.string() + " to its owner"));
    remove_cut_writes(folder);
    std::unique_ptr<State> state(new State(std::move(folder)));
    ZORV_TRY(state->load());
    return state;
}

// Only an absent file means a fresh start. Any other failure to read or parse has to stop the
// opening: going on with empty lists would let the next `save` replace the accounts and spaces on
// disk.
Result<void> State::load() {
    auto const path = m_folder / "state.json";
    auto const text = zorv_core::whole_file::read(path);
    if (!text && text.error().absent())
        return {};
    if (!text)
        return tl::make_unexpected(Error::failed("read " + path.string() + ": " + text.error().reason()));
    auto parsed = json::parse(*text);
    if (!parsed || !parsed->object())
        return tl::make_unexpected(Error::failed("read " + path.string() + ": not the service's state"));
    auto const& root = *parsed->object();
    each_object(root, "accounts", [&](json::Object const& o) {
        m_accounts.push_back(Account{text_of(o, "id").value_or(""), text_of(o, "name").value_or(""), text_of(o, "email")});
    });
    each_object(root, "sessions", [&](json::Object const& o) {
        m_sessions.push_back(Session{text_of(o, "digest").value_or(""), text_of(o, "account").value_or(""),
                                     text_of(o, "device").value_or("")});
    });
    each_object(root, "spaces", [&](json::Object const& o) {
        m_spaces.push_back(SpaceEntry{text_of(o, "id").value_or(""), text_of(o, "name").value_or(""),
                                      text_of(o, "letter").value_or(""), text_of(o, "color").value_or(""),
                                      text_of(o, "owner").value_or(""), flag_of(o, "removed")});
    });
    // Set when a code in the clear was met, so that the file is rewritten once after reading and
    // not at every start.
    bool clear_codes = false;
    each_object(root, "invitations", [&](json::Object const& o) {
        Invitation invitation;
        invitation.id = text_of(o, "id").value_or("");
        invitation.space = text_of(o, "space").value_or("");
        invitation.code_digest = text_of(o, "code_digest").value_or("");
        // A digest already present wins over a clear code. The clear text isn't copied into
        // `invitation.code`, so it lives no longer than this step.
        if (auto const clear = text_of(o, "code"); clear && invitation.code_digest.empty()) {
            invitation.code_digest = digest_of(*clear);
            clear_codes = true;
        }
        // The fallback is the narrower choice: an invitation that doesn't say whom it is for
        // closes after one use.
        invitation.whom = text_of(o, "whom").value_or("one");
        invitation.role = text_of(o, "role").value_or("member");
        invitation.domain = text_of(o, "domain");
        invitation.made_by = text_of(o, "made_by").value_or("");
        invitation.expires_at_ms = static_cast<std::int64_t>(number_of(o, "expires_at_ms"));
        invitation.uses = number_of(o, "uses");
        if (auto const* waiting = o.find("waits_for"); waiting && waiting->array())
            for (auto const& item : *waiting->array())
                if (item.string())
                    invitation.waits_for.push_back(*item.string());
        invitation.open = flag_of(o, "open");
        m_invitations.push_back(std::move(invitation));
    });
    each_object(root, "mcp_clients", [&](json::Object const& o) {
        McpClient client{text_of(o, "id").value_or(""), text_of(o, "account").value_or(""), {}, number_of(o, "version")};
        if (auto const* record = o.find("record"))
            client.record = *record;
        m_mcp.push_back(std::move(client));
    });
    // This waits until every list is read, because `save` writes them all: called among the
    // invitations, it would write the file without its MCP clients. The lock is taken only to meet
    // what `save` expects.
    if (clear_codes) {
        std::scoped_lock lock(m_mutex);
        save();
    }
    return {};
}

// Rebuilds the whole document from the lists, so a key that `load` doesn't read is gone after the
// next save. A new field has to be added both here and in `load` to survive a restart.
void State::save() const {
    json::Array accounts, sessions, spaces, invitations, mcp;
    for (auto const& a : m_accounts)
        accounts.push_back(json::Object().add("id", a.id).add("name", a.name).add("email", json::or_null(a.email)));
    for (auto const& s : m_sessions)
        sessions.push_back(json::Object().add("digest", s.digest).add("account", s.account).add("device", s.device));
    for (auto const& s : m_spaces)
        spaces.push_back(json::Object()
                             .add("id", s.id)
                             .add("name", s.name)
                             .add("letter", s.letter)
                             .add("color", s.color)
                             .add("owner", s.owner)
                             .add("removed", s.removed));
    // `code` is left out on purpose: only its digest may reach the disk.
    for (auto const& i : m_invitations)
        invitations.push_back(json::Object()
                                  .add("id", i.id)
                                  .add("space", i.space)
                                  .add("code_digest", i.code_digest)
                                  .add("whom", i.whom)
                                  .add("role", i.role)
                                  .add("domain", json::or_null(i.domain))
                                  .add("made_by", i.made_by)
                                  .add("expires_at_ms", i.expires_at_ms)
                                  .add("uses", i.uses)
                                  .add("waits_for", json::strings(i.waits_for))
                                  .add("open", i.open));
    for (auto const& c : m_mcp)
        mcp.push_back(json::Object().add("id", c.id).add("account", c.account).add("record", c.record).add("version", c.version));
    json::Object root;
    root.add("accounts", std::move(accounts))
        .add("sessions", std::move(sessions))
        .add("spaces", std::move(spaces))
        .add("invitations", std::move(invitations))
        .add("mcp_clients", std::move(mcp));
    // A failed write is logged and not reported to the caller. The change stands in memory, and
    // the next write that succeeds carries it along, since each one holds everything.
    auto written = zorv_core::atomic_file::write(m_folder / "state.json", json::pretty(root), {0600});
    if (!written)
        zorv_core::log::error("keep the local cloud's state: " + written.error().to_string());
}

// Name and address must both match, and no address matches only no address: "ann" signed in by
// name and "ann" with an e-mail are two accounts. A new account isn't saved here; the callers do
// that. The reference points into the vector and lasts only until the next account is added, so
// callers copy it.
Account& State::account_named(std::string const& name, std::optional<std::string> const& email) {
    for (auto& account : m_accounts)
        if (account.name == name && account.email == email)
            return account;
    m_accounts.push_back(Account{new_id("a"), name, email});
    return m_accounts.back();
}

// The token exists in the clear only in the answer. The session keeps the account's id rather than
// a copy of the account, and this `save` also writes an account that `account_named` has just
// made.
std::pair<std::string, Signed> State::new_session(Account const& account, std::string const& device) {
    auto token = zorv_core::base64::encode_url(random_bytes(32));
    auto digest = digest_of(token);
    m_sessions.push_back(Session{digest, account.id, device});
    save();
    return {std::move(token), Signed{account, device, std::move(digest)}};
}

Result<std::pair<std::string, Signed>> State::sign_in_by_name(std::string const& name, std::string const& device) {
    if (name.empty())
        return tl::make_unexpected(Error::failed("a name is needed to sign in"));
    std::scoped_lock lock(m_mutex);
    auto const account = account_named(name, std::nullopt);
    return new_session(account, device);
}

// The life ends exactly at its bound: a code made at 0 is still good at 599999 ms and gone at
// 600000. The loop then goes down to 999 entries, not 1000, which leaves a place for the code
// `begin_web_sign_in` is about to add.
void State::forget_old_codes(std::int64_t now_ms) {
    std::erase_if(m_codes, [&](auto const& entry) { return now_ms - entry.second.made_ms >= code_life_ms; });
    while (m_codes.size() >= max_codes)
        m_codes.erase(std::min_element(m_codes.begin(), m_codes.end(), [](auto const& a, auto const& b) {
            return a.second.made_ms < b.second.made_ms;
        }));
}

std::string State::begin_web_sign_in(std::string const& challenge, std::string const& name,
                                     std::optional<std::string> email, std::int64_t now_ms) {
    std::scoped_lock lock(m_mutex);
    auto const account = account_named(name, email);
    auto code = zorv_core::base64::encode_url(random_bytes(24));
    // Run before the insertion, so that the new code can't be the one pushed out.
    forget_old_codes(now_ms);
    m_codes[code] = Code{challenge, account, now_ms};
    // This is for the account, which may be new. The code isn't written, so a restart voids the
    // sign-ins under way.
    save();
    return code;
}

std::optional<std::pair<std::string, Signed>> State::finish_web_sign_in(std::string const& code,
                                                                        std::string const& verifier,
                                                                        std::string const& device,
                                                                        std::int64_t now_ms) {
    std::scoped_lock lock(m_mutex);
    forget_old_codes(now_ms);
    auto found = m_codes.find(code);
    if (found == m_codes.end())
        return std::nullopt;
    // A copy, because the erase destroys the entry whose challenge and account are still needed
    // below.
    auto const taken = found->second;
    m_codes.erase(found);  // once, right or wrong
    if (!pkce_matches(verifier, taken.challenge))
        return std::nullopt;
    return new_session(taken.account, device);
}

// The loop runs on after a match, so the time taken doesn't tell where the session stands in the
// list. The size check guards the comparison against a digest of another length read from the
// file. The pointer into the list holds because the lock is kept to the end. A session whose
// account can't be found counts as none.
std::optional<Signed> State::session(std::string_view token) const {
    auto const digest = digest_of(token);
    std::scoped_lock lock(m_mutex);
    Session const* found = nullptr;
    for (auto const& session : m_sessions)
        if (session.digest.size() == digest.size() &&
            CRYPTO_memcmp(session.digest.data(), digest.data(), digest.size()) == 0)
            found = &session;
    if (!found)
        return std::nullopt;
    for (auto const& account : m_accounts)
        if (account.id == found->account)
            return Signed{account, found->device, found->digest};
    return std::nullopt;
}

// An unknown token answers false and leaves the file untouched.
bool State::end_session(std::string_view token) {
    auto const digest = digest_of(token);
    std::scoped_lock lock(m_mutex);
    auto const before = m_sessions.size();
    std::erase_if(m_sessions, [&](Session const& s) {
        return s.digest.size() == digest.size() && CRYPTO_memcmp(s.digest.data(), digest.data(), digest.size()) == 0;
    });
    if (m_sessions.size() == before)
        return false;
    save();
    return true;
}

std::optional<Account> State::account(std::string const& id) const {
    std::scoped_lock lock(m_mutex);
    for (auto const& account : m_accounts)
        if (account.id == id)
            return account;
    return std::nullopt;
}

// Addresses play no part here: when several accounts share the name, the one made first is
// answered.
std::optional<std::string> State::account_id_named(std::string const& name) const {
    std::scoped_lock lock(m_mutex);
    for (auto const& account : m_accounts)
        if (account.name == name)
            return account.id;
    return std::nullopt;
}

SpaceEntry State::make_space(std::string const& owner, std::string name, std::string letter, std::string color) {
    std::scoped_lock lock(m_mutex);
    m_spaces.push_back(SpaceEntry{new_id("s"), std::move(name), std::move(letter), std::move(color), owner, false});
    save();
    return m_spaces.back();
}

std::optional<SpaceEntry> State::space(std::string const& id) const {
    std::scoped_lock lock(m_mutex);
    for (auto const& space : m_spaces)
        if (space.id == id)
            return space;
    return std::nullopt;
}

// Removed spaces are included, marked by `removed`; a caller that wants only live ones has to
// filter.
std::vector<SpaceEntry> State::spaces() const {
    std::scoped_lock lock(m_mutex);
    return m_spaces;
}

// The strings are moved inside the loop, which relies on ids being unique: a second match would
// receive emptied strings. An unknown id changes nothing.
void State::set_look(std::string const& id, std::string name, std::string letter, std::string color) {
    std::scoped_lock lock(m_mutex);
    for (auto& space : m_spaces)
        if (space.id == id) {
            space.name = std::move(name);
            space.letter = std::move(letter);
            space.color = std::move(color);
        }
    save();
}

// The entry is marked and not erased, so `space` still finds the id and can tell a removed space
// from an unknown one.
void State::set_removed(std::string const& id) {
    std::scoped_lock lock(m_mutex);
    for (auto& space : m_spaces)
        if (space.id == id)
            space.removed = true;
    save();
}

void State::set_owner(std::string const& id, std::string const& owner) {
    std::scoped_lock lock(m_mutex);
    for (auto& space : m_spaces)
        if (space.id == id)
            space.owner = owner;
    save();
}

// The caller's id, code, digest and open flag are overwritten; space, role, domain, expiry and the
// rest are kept as given. The 12 random bytes make a code of 24 hex digits.
Invitation State::invite(Invitation invitation) {
    std::scoped_lock lock(m_mutex);
    invitation.id = new_id("i");
    // Letters and digits only: the code travels in a link that is pasted back as it was sent.
    auto const bytes = random_bytes(12);
    invitation.code = zorv_core::hex::lower(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()));
    invitation.code_digest = digest_of(invitation.code);
    invitation.open = true;
    m_invitations.push_back(invitation);
    // Only the kept copy loses the clear code. `invitation` still holds it, and this answer is the
    // one chance to learn it.
    m_invitations.back().code.clear();
    save();
    return invitation;
}

// Closed and expired invitations are found as well: the caller judges `open`, `expires_at_ms` and
// `domain`. As in `session`, the loop doesn't stop at a match.
std::optional<Invitation> State::invitation_with_code(std::string_view code) const {
    auto const digest = digest_of(code);
    std::scoped_lock lock(m_mutex);
    std::optional<Invitation> found;
    for (auto const& invitation : m_invitations)
        if (invitation.code_digest.size() == digest.size() &&
            CRYPTO_memcmp(invitation.code_digest.data(), digest.data(), digest.size()) == 0)
            found = invitation;
    return found;
}

// An account that opens the invitation again is still listed once.
void State::waits_for(std::string const& id, std::string const& account) {
    std::scoped_lock lock(m_mutex);
    for (auto& invitation : m_invitations)
        if (invitation.id == id &&
            std::find(invitation.waits_for.begin(), invitation.waits_for.end(), account) == invitation.waits_for.end())
            invitation.waits_for.push_back(account);
    save();
}

// With `uses` at 0, a "one" invitation ends at 1 and closed, while an "anyone" invitation ends at
// 1 and open. Whether the account was entitled to join must be settled before this call.
void State::used(std::string const& id, std::string const& account) {
    std::scoped_lock lock(m_mutex);
    for (auto& invitation : m_invitations)
        if (invitation.id == id) {
            ++invitation.uses;
            std::erase(invitation.waits_for, account);
            if (invitation.whom == "one")
                invitation.open = false;
        }
    save();
}

std::vector<Invitation> State::invitations() const {
    std::scoped_lock lock(m_mutex);
    return m_invitations;
}

// True only for the call that closes it: an unknown or already closed invitation answers false,
// and nothing is written.
bool State::close_invitation(std::string const& id) {
    std::scoped_lock lock(m_mutex);
    for (auto& invitation : m_invitations)
        if (invitation.id == id && invitation.open) {
            invitation.open = false;
            save();
            return true;
        }
    return false;
}

std::vector<McpClient> State::mcp_clients(std::string const& account) const {
    std::scoped_lock lock(m_mutex);
    std::vector<McpClient> found;
    for (auto const& client : m_mcp)
        if (client.account == account)
            found.push_back(client);
    return found;
}

// The account is part of the key: an id that belongs to another account is answered like an
// unknown one, and two accounts may use the same id.
std::optional<McpClient> State::mcp_client(std::string const& account, std::string const& id) const {
    std::scoped_lock lock(m_mutex);
    for (auto const& client : m_mcp)
        if (client.account == account && client.id == id)
            return client;
    return std::nullopt;
}

// A known client is replaced whole, its version included: the number is stored as given and not
// counted up here.
void State::put_mcp_client(McpClient client) {
    std::scoped_lock lock(m_mutex);
    for (auto& kept : m_mcp)
        if (kept.account == client.account && kept.id == client.id) {
            kept = std::move(client);
            save();
            return;
        }
    m_mcp.push_back(std::move(client));
    save();
}

// Both account and id must match, so one account can't drop another's client.
bool State::drop_mcp_client(std::string const& account, std::string const& id) {
    std::scoped_lock lock(m_mutex);
    auto const before = m_mcp.size();
    std::erase_if(m_mcp, [&](McpClient const& c) { return c.account == account && c.id == id; });
    if (before == m_mcp.size())
        return false;
    save();
    return true;
}

}
