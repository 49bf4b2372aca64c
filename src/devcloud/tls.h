// tls: the optional TLS of the local cloud service, so that tests can exercise https and
// wss with a test key and certificate. Each accepted connection goes through OpenSSL's
// handshake and is then relayed, decrypted, over a socket pair whose other end the plain
// server serves as if it had accepted it; the HTTP reader and the WebSocket layer stay the
// same for both.
#pragma once

#include "core/result.h"

#include <filesystem>
#include <memory>

namespace zorv_devcloud::tls {

// PEM files: the certificate chain the service shows and its private key.
struct Files {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

class Context {
public:
    // Loads the files and checks that the key belongs to the certificate.
    static zorv_core::Result<std::shared_ptr<Context>> load(Files const& files);
    ~Context();
    Context(Context const&) = delete;
    Context& operator=(Context const&) = delete;

    // Handshakes on `outside` (a connected TCP socket, blocking) and relays bytes between
    // it and `inside` until either side ends, then shuts `inside` down; the caller closes
    // both. A handshake that does not finish within 15 s ends the relay.
    void relay(int outside, int inside) const;

private:
    explicit Context(void* context) : m_context(context) {}
    void* m_context;  // SSL_CTX
};

}
