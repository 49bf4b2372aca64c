// tallowin-test-views: the program's own start-up and window over a test view in place of
// the shipped root, for the window smoke tests (and galleries and sample apps to come).
// Built with the tests and never installed.
//   tallowin-test-views VIEW [URL]...
// The view's name is this program's argument; what follows goes to the application as
// tallowin's own arguments would (a second start hands its URLs to the running one).
#include "app/check_worker.h"
#include "app/start.h"
#include "app/views/views.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr, "usage: tallowin-test-views VIEW [URL]...\nviews:\n");
    for (auto const& view : zorv_mac::test_views::all())
        std::fprintf(stderr, "  %-10s %s\n", std::string(view.name).c_str(), std::string(view.about).c_str());
    return 2;
}

}

int main(int argc, char** argv) {
    zorv_mac::check_worker::serve_if_asked();
    auto const* view = argc > 1 ? zorv_mac::test_views::find(argv[1]) : nullptr;
    if (!view)
        return usage();
    std::vector<char*> rest{argv[0]};
    rest.insert(rest.end(), argv + 2, argv + argc);
    rest.push_back(nullptr);
    return zorv_mac::start::run(static_cast<int>(rest.size()) - 1, rest.data(), view->make);
}
