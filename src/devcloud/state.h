// state: what the local cloud service keeps beside the spaces' own stores: the accounts,
// their sessions, the cloud spaces (look, owner, whether removed), invitations, cloud MCP
// clients and one-time sign-in codes. One lock guards it all; every change is written to
// `state.json` in the state folder at once (atomically), codes aside, which live in memory
// for ten minutes at most. The folder is the service's alone (0700), as is the file (0600);
// opening it removes what writes cut short left anywhere in the folder, the spaces' folders
// too.
//
// A session token is 32 random bytes, given out once as unpadded base64url text; only its
// SHA-256 is kept, and a token is found by comparing digests in constant time. So is an
// invitation's code, which alone joins its space: a state file from before, with codes in
// the clear, is rewritten with their digests when opened.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_devcloud::state {

namespace json = zorv_core::json;

struct Account {
    std::string id;
    std::string name;
    std::optional<std::string> email;
    bool operator==(Account const&) const = default;
};

// A signed-in device: the account and the name it gave for the device.
struct Signed {
    Account account;
    std::string device;
    std::string session;  // the hex digest of the token, naming the session
};

struct SpaceEntry {
    std::string id;
    std::string name;
    std::string letter;
    std::string color;
    std::string owner;  // account id
    bool removed = false;
};

struct Invitation {
    std::string id;
    std::string space;
    std::string code;   // what the invited person types or opens: only as `invite` answers
    std::string code_digest;  // the hex SHA-256 of the code, as kept
    std::string whom;   // "one" (closes after one use) or "anyone"
    std::string role;   // the space role it gives
    std::optional<std::string> domain;  // only addresses of this e-mail domain may use it
    std::string made_by;  // account id
    std::int64_t expires_at_ms = 0;
    std::uint64_t uses = 0;
    std::vector<std::string> waits_for;  // accounts that found it and have not accepted yet
    bool open = true;
};

struct McpClient {
    std::string id;
    std::string account;
    json::Value record;  // as last given
    std::uint64_t version = 1;
};

// Random bytes from the system; the service cannot run without them.
std::string random_bytes(std::size_t count);
// A new id: `prefix` and 20 lower-case hex digits.
std::string new_id(std::string_view prefix);
// Lower-case ASCII letters, digits and "-", 1 to 64 bytes: the only ids that name files.
bool is_safe_id(std::string_view id);
// Whether S256 of the verifier is the challenge.
bool pkce_matches(std::string_view verifier, std::string_view challenge);

class State {
public:
    static zorv_core::Result<std::unique_ptr<State>> open(std::filesystem::path folder);
    std::filesystem::path const& folder() const { return m_folder; }

    // ---- accounts and sessions ----
    // The account of that name (made on first use), signed in on a new session; answers
    // the token. Fails on an empty name.
    zorv_core::Result<std::pair<std::string, Signed>> sign_in_by_name(std::string const& name,
                                                                      std::string const& device);
    // A one-time code for the account of that name and address, bound to the challenge.
    // Codes older than `code_life_ms` are forgotten, and the oldest beyond `max_codes`.
    std::string begin_web_sign_in(std::string const& challenge, std::string const& name,
                                  std::optional<std::string> email, std::int64_t now_ms);
    // The code once, its verifier matching and within its life: a new session.
    std::optional<std::pair<std::string, Signed>> finish_web_sign_in(std::string const& code,
                                                                     std::string const& verifier,
                                                                     std::string const& device, std::int64_t now_ms);
    static constexpr std::int64_t code_life_ms = 10 * 60 * 1000;
    static constexpr std::size_t max_codes = 1000;
    std::optional<Signed> session(std::string_view token) const;
    bool end_session(std::string_view token);
    std::optional<Account> account(std::string const& id) const;
    std::optional<std::string> account_id_named(std::string const& name) const;

    // ---- spaces ----
    SpaceEntry make_space(std::string const& owner, std::string name, std::string letter, std::string color);
    std::optional<SpaceEntry> space(std::string const& id) const;
    std::vector<SpaceEntry> spaces() const;
    void set_look(std::string const& id, std::string name, std::string letter, std::string color);
    void set_owner(std::string const& id, std::string const& owner);
    void set_removed(std::string const& id);

    // ---- invitations ----
    // Kept with a new id and code.
    Invitation invite(Invitation invitation);
    std::vector<Invitation> invitations() const;
    std::optional<Invitation> invitation_with_code(std::string_view code) const;
    bool close_invitation(std::string const& id);
    // The account found the invitation: it waits for the account.
    void waits_for(std::string const& id, std::string const& account);
    // The account joined by it: one more use, no longer waiting; "one" closes.
    void used(std::string const& id, std::string const& account);

    // ---- cloud MCP clients ----
    std::vector<McpClient> mcp_clients(std::string const& account) const;
    // Nothing when the client is unknown; the version otherwise.
    std::optional<McpClient> mcp_client(std::string const& account, std::string const& id) const;
    void put_mcp_client(McpClient client);
    bool drop_mcp_client(std::string const& account, std::string const& id);

private:
    struct Code {
        std::string challenge;
        Account account;
        std::int64_t made_ms = 0;
    };
    struct Session {
        std::string digest;  // hex
        std::string account;
        std::string device;
    };

    explicit State(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    zorv_core::Result<void> load();
    void forget_old_codes(std::int64_t now_ms);  // under the lock
    void save() const;  // under the lock
    Account& account_named(std::string const& name, std::optional<std::string> const& email);
    std::pair<std::string, Signed> new_session(Account const& account, std::string const& device);

    std::filesystem::path m_folder;
    mutable std::mutex m_mutex;
    std::vector<Account> m_accounts;
    std::vector<Session> m_sessions;
    std::vector<SpaceEntry> m_spaces;
    std::vector<Invitation> m_invitations;
    std::vector<McpClient> m_mcp;
    std::map<std::string, Code> m_codes;
};

}
