// browser_sign_in: web sign-in in the person's default browser. The address opens through
// GIO's default handler for its scheme (never a shell); the sign-in page ends by sending the
// browser to "tallowin://signed-in?…", which the desktop file's scheme handler brings back
// to the running program as an opened URL. The program's opened URLs go through `route`
// first: a sign-in under way takes its callback, the rest go on to the links channel.
#pragma once

#include "app/web_sign_in.h"

#include <string>
#include <vector>

namespace zorv_mac::services {

// Opens the address in the default browser; false when no handler took it.
bool open_in_browser(std::string const& address);

// On the main thread, opens the address and waits for the callback URL, which `done` gets
// (nothing when the address is no address, the browser could not be opened, or another
// sign-in replaced this one). Elsewhere `done` gets nothing at once and nothing opens.
void sign_in_on_the_web(std::string const& address, web_sign_in::Done done);

// The opened URLs that no sign-in under way takes. Main thread only.
std::vector<std::string> route_opened(std::vector<std::string> urls);

}
