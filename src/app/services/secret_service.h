// secret_service: secrets in the desktop's Secret Service (the system keyring) through
// libsecret. Each item is labelled with the store's name and carries two attributes,
// "service" (that name) and "account"; its secret is the UTF-8 bytes as text/plain, in the
// default collection.
//
// When no Secret Service answers (no session bus, no keyring daemon), the store logs that
// once and keeps its secrets in memory only, for the rest of the run.
#pragma once

#include "app/secrets.h"

#include <memory>
#include <string>

namespace zorv_mac::services {

std::shared_ptr<secrets::Secrets> secret_service(std::string service);

// Connects to the Secret Service and opens its session ahead of the first read, which then
// finds both ready (libsecret keeps them for the process). Does nothing where none answers:
// the first store to ask finds that out for itself. Blocks while the service answers.
void open_secret_service();

}
