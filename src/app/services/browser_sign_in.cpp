#include "app/services/browser_sign_in.h"

#include "app/services/main_thread.h"

#include <gio/gio.h>

namespace zorv_mac::services {

namespace {

// The one list of sign-ins of this run, used on the main thread only.
web_sign_in::SignIns& sign_ins() {
    static web_sign_in::SignIns kept;
    return kept;
}

}

bool open_in_browser(std::string const& address) {
    // The address may carry a sign-in's state: it is not logged.
    return g_app_info_launch_default_for_uri(address.c_str(), nullptr, nullptr);
}

void sign_in_on_the_web(std::string const& address, web_sign_in::Done done) {
    if (!on_main_thread()) {
        done(std::nullopt);
        return;
    }
    sign_ins().start(address, open_in_browser, std::move(done));
}

std::vector<std::string> route_opened(std::vector<std::string> urls) {
    if (!on_main_thread())
        return urls;
    return sign_ins().route(std::move(urls));
}

}
