#include "gui/gtk/inner_context.h"

#include <algorithm>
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

bool same_polls(std::vector<GPollFD> const& a, std::vector<GPollFD> const& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].fd != b[i].fd || a[i].events != b[i].events)
            return false;
    return true;
}

// Puts `wanted` in place of the source's poll records. Adding or removing a record wakes
// the outer context (GLib signals its wakeup so that a poll in progress sees the change),
// so records are touched only when the inner context's set changed: redoing them on every
// prepare woke the outer loop at once on every turn, which then never slept.
void keep_polls(GSource* source, std::vector<GPollFD>& polls, std::vector<GPollFD> wanted) {
    if (same_polls(polls, wanted))
        return;
    for (auto& fd : polls)
        g_source_remove_poll(source, &fd);
    polls = std::move(wanted);
    for (auto& fd : polls)
        g_source_add_poll(source, &fd);
}

gboolean inner_prepare(GSource* source, gint* timeout) {
    auto* self = self_of(source);
    if (!g_main_context_acquire(self->inner)) {
        keep_polls(source, *self->fds, {});
        *timeout = -1;
        return FALSE;
    }
    gboolean ready = g_main_context_prepare(self->inner, &self->priority);
    int wait = -1;
    std::vector<GPollFD> wanted(std::max<std::size_t>(self->fds->size(), 4));
    for (;;) {
        int n = g_main_context_query(self->inner, self->priority, &wait, wanted.data(),
                                     static_cast<int>(wanted.size()));
        bool fits = n <= static_cast<int>(wanted.size());
        wanted.resize(static_cast<std::size_t>(n));
        if (fits)
            break;
    }
    g_main_context_release(self->inner);
    keep_polls(source, *self->fds, std::move(wanted));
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
