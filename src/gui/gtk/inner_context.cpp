#include "gui/gtk/inner_context.h"

#include <vector>

namespace gui::gtk {

namespace {

// The inner context's poll records, kept where the outer loop can fill them in.
struct InnerSource {
    GSource base;
    GMainContext* inner;
    std::vector<GPollFD>* fds;
    int priority;
};

InnerSource* self_of(GSource* source) { return reinterpret_cast<InnerSource*>(source); }

gboolean inner_prepare(GSource* source, gint* timeout) {
    auto* self = self_of(source);
    for (auto& fd : *self->fds)
        g_source_remove_poll(source, &fd);
    if (!g_main_context_acquire(self->inner)) {
        self->fds->clear();
        *timeout = -1;
        return FALSE;
    }
    gboolean ready = g_main_context_prepare(self->inner, &self->priority);
    int wait = -1;
    self->fds->resize(4);
    for (;;) {
        int n = g_main_context_query(self->inner, self->priority, &wait, self->fds->data(),
                                     static_cast<int>(self->fds->size()));
        bool fits = n <= static_cast<int>(self->fds->size());
        self->fds->resize(static_cast<std::size_t>(n));
        if (fits)
            break;
    }
    g_main_context_release(self->inner);
    for (auto& fd : *self->fds)
        g_source_add_poll(source, &fd);
    *timeout = ready ? 0 : wait;
    return ready;
}

gboolean inner_check(GSource* source) {
    auto* self = self_of(source);
    if (!g_main_context_acquire(self->inner))
        return FALSE;
    gboolean ready = g_main_context_check(self->inner, self->priority, self->fds->data(),
                                          static_cast<int>(self->fds->size()));
    g_main_context_release(self->inner);
    return ready;
}

gboolean inner_dispatch(GSource* source, GSourceFunc, gpointer) {
    auto* self = self_of(source);
    // A fresh pass of its own: the inner context may have been run by a wait since this
    // source's check.
    while (g_main_context_pending(self->inner))
        g_main_context_iteration(self->inner, FALSE);
    return G_SOURCE_CONTINUE;
}

void inner_finalize(GSource* source) {
    auto* self = self_of(source);
    delete self->fds;
    g_main_context_unref(self->inner);
}

GSourceFuncs inner_funcs{inner_prepare, inner_check, inner_dispatch, inner_finalize, {}, {}};

}

InnerContext start_inner_context() {
    // Ownerless polling: work that another thread attaches (GDBus's calls) wakes the
    // outer loop's poll of this context although no thread holds it then.
    GMainContext* inner = g_main_context_new_with_flags(G_MAIN_CONTEXT_FLAGS_OWNERLESS_POLLING);
    auto* source = g_source_new(&inner_funcs, sizeof(InnerSource));
    auto* self = self_of(source);
    self->inner = g_main_context_ref(inner);
    self->fds = new std::vector<GPollFD>;
    self->priority = G_PRIORITY_DEFAULT;
    g_source_set_name(source, "inner context");
    guint id = g_source_attach(source, nullptr);
    g_source_unref(source);
    return {inner, id};
}

void stop_inner_context(InnerContext& inner) {
    if (inner.source)
        g_source_remove(inner.source);
    if (inner.context)
        g_main_context_unref(inner.context);
    inner = {};
}

}
