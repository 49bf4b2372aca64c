// tallowin's entry: the type-check worker when asked, else the application.
#include "app/check_worker.h"
#include "app/start.h"

int main(int argc, char** argv) {
    zorv_mac::check_worker::serve_if_asked();
    return zorv_mac::start::run(argc, argv);
}
