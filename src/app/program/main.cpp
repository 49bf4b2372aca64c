// tallowin's entry: the type-check worker when asked, else the application.
#include "app/check_worker.h"
#include "app/start.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    zorv_mac::check_worker::serve_if_asked();
    int const status = zorv_mac::start::run(argc, argv);
    // Quitting does not wait for the window's app engines, so one may still be starting when
    // the window has gone. Every store and file is closed or written by now; leaving without
    // the static destructors keeps such a thread from meeting libraries already torn down.
    std::fflush(nullptr);
    std::_Exit(status);
}
