// Loaded into the program under test (LD_PRELOAD) by first_frame.sh: the program stops
// itself (SIGSTOP) as soon as the first picture of its window has reached the X server, so
// that the test can take a screenshot of exactly the first frame a person sees, then lets
// it go on (SIGCONT). GTK's Cairo renderer ends each frame by flushing the X surface of the
// window; that flush is taken here, sent on, and waited for with XSync.
#include <cairo-xlib.h>
#include <cairo.h>
#include <dlfcn.h>

#include <csignal>

extern "C" void cairo_surface_flush(cairo_surface_t* surface) {
    using Flush = void (*)(cairo_surface_t*);
    static auto const real = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "cairo_surface_flush"));
    static bool paused = false;
    real(surface);
    if (paused || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_XLIB)
        return;
    paused = true;
    XSync(cairo_xlib_surface_get_display(surface), False);
    raise(SIGSTOP);
}
