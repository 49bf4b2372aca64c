/*
 * Puts each secret store through the same list of demands: keeping, replacing, reading back and
 * forgetting, with services held apart. The in-memory store always runs; the keyring store runs
 * only when an environment variable names the kind of session, with a keyring or without one. With
 * a keyring, items are also read and written by secret-tool, so that what other programs see is
 * checked too. Each test forgets what it kept.
 */
#include "app/mcp_tokens.h"
#include "app/secrets/memory.h"
#include "app/services/secret_service.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace zorv_mac::secrets {
namespace {

// Tells "nothing kept" from "an empty secret", which both come back as an empty string: none is
// true only for the first. A failed read is reported as a test failure and also sets none, so the
// caller can go on.
std::string read_or_fail(Secrets& secrets, std::string_view account, bool& none) {
    auto got = secrets.read(account);
    EXPECT_TRUE(got) << got.error().to_string();
    none = !got || !*got;
    return got && *got ? **got : std::string();
}

// What every store must do; `make` gives a store of the named service.
void behaves_as_a_store(std::function<std::shared_ptr<Secrets>(std::string)> const& make) {
    // Two stores under different service names, used side by side to show that the same account in
    // each is a separate item.
    auto const cloud = make(std::string(cloud_service));
    auto const mcp = make(std::string(mcp_service));
    bool none = false;

    ASSERT_TRUE(cloud->forget("never-kept")) << "forgetting nothing succeeds";
    read_or_fail(*cloud, "never-kept", none);
    EXPECT_TRUE(none);

    ASSERT_TRUE(cloud->keep("me", "first"));
    // The accent and the trailing space must come back byte for byte, so a store that trims or
    // re-encodes fails at the next line.
    ASSERT_TRUE(cloud->keep("me", "second \u00e9 "));
    EXPECT_EQ(read_or_fail(*cloud, "me", none), "second \u00e9 ") << "replaced, not trimmed";
    ASSERT_TRUE(mcp->keep("me", "other"));
    EXPECT_EQ(read_or_fail(*cloud, "me", none), "second \u00e9 ") << "two services are two items";
    EXPECT_EQ(read_or_fail(*mcp, "me", none), "other");

    ASSERT_TRUE(cloud->keep("empty", ""));
    EXPECT_EQ(read_or_fail(*cloud, "empty", none), "");
    EXPECT_FALSE(none) << "an empty secret is still kept";

    ASSERT_TRUE(cloud->forget("me"));
    read_or_fail(*cloud, "me", none);
    EXPECT_TRUE(none);
    // Forgetting "me" in one service must leave the other's "me" alone.
    EXPECT_EQ(read_or_fail(*mcp, "me", none), "other");
    ASSERT_TRUE(mcp->forget("me"));
    ASSERT_TRUE(cloud->forget("empty"));
}

TEST(SecretsInMemory, BehaveAsAStore) {
    // Memory takes no service name; the two services are apart because each call makes a new
    // object.
    behaves_as_a_store([](std::string) { return std::make_shared<Memory>(); });
}

// These run under keyring.sh: a private session bus with gnome-keyring, or none at all.
bool keyring_run(char const* kind) {
    char const* value = std::getenv("ZORV_KEYRING_TEST");
    // getenv gives null when the variable isn't set, so that is tested first. The string_view
    // makes the comparison one of characters, not of pointers.
    return value && std::string_view(value) == kind;
}

TEST(SecretServiceKeyring, BehavesAsAStoreAndOthersReadItsItems) {
    if (!keyring_run("keyring"))
        GTEST_SKIP() << "runs under tests/app/keyring.sh";
    behaves_as_a_store([](std::string service) { return services::secret_service(std::move(service)); });

    auto const cloud = services::secret_service(std::string(cloud_service));
    ASSERT_TRUE(cloud->keep("person@example.com", "token-1"));
    EXPECT_EQ(zorv_test::command_output("secret-tool lookup service 'tallowin cloud' account person@example.com"), "token-1");
    EXPECT_NE(zorv_test::command_output("secret-tool search service 'tallowin cloud' account person@example.com 2>&1").find("label = tallowin cloud"),
              std::string::npos);

    // An item another program wrote under the same attributes, holding bytes that are not text.
    zorv_test::command_output("printf '\\377\\376' | secret-tool store --label=x service 'tallowin cloud' account bytes");
    auto const bytes = cloud->read("bytes");
    // The bytes 0xFF 0xFE can't occur in UTF-8, so the read has to fail with an error instead of
    // handing them on or claiming that nothing is kept.
    ASSERT_FALSE(bytes);
    // rfind with position 0 looks only at the start, so the message must begin with this text;
    // what follows it is left open.
    EXPECT_EQ(bytes.error().to_string().rfind("the system keyring held something that isn't text: ", 0), 0u)
        << bytes.error().to_string();
    ASSERT_TRUE(cloud->forget("bytes"));
    ASSERT_TRUE(cloud->forget("person@example.com"));
    EXPECT_EQ(zorv_test::command_output("secret-tool lookup service 'tallowin cloud' account person@example.com"), "");
}

TEST(SecretServiceKeyring, AnAllowedMcpClientsTokenIsAKeyringItemOfItsOwn) {
    if (!keyring_run("keyring"))
        GTEST_SKIP() << "runs under tests/app/keyring.sh";
    auto const kept = mcp_tokens::in(services::secret_service(std::string(mcp_service)));
    ASSERT_TRUE(kept->keep("claude-code", "t0ken"));
    EXPECT_EQ(zorv_test::command_output("secret-tool lookup service 'tallowin MCP' account claude-code"), "t0ken");
    EXPECT_EQ(kept->read("claude-code").value(), std::optional<std::string>("t0ken"));
    // An account never kept reads as an empty optional, not as an error, so value() may be called
    // on it.
    EXPECT_EQ(kept->read("codex").value(), std::nullopt);
    ASSERT_TRUE(kept->forget("claude-code"));
    EXPECT_EQ(zorv_test::command_output("secret-tool lookup service 'tallowin MCP' account claude-code"), "");
}

TEST(SecretServiceKeyring, WithoutAKeyringSecretsStayInMemory) {
    if (!keyring_run("none"))
        GTEST_SKIP() << "runs under tests/app/keyring.sh";
    // Has to pass the same demands as the keyring, the separation of the two services included.
    behaves_as_a_store([](std::string service) { return services::secret_service(std::move(service)); });
}

}
}
