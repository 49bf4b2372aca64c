// The clipboard mirror. The program reads and writes App::clipboard() at once; this
// side keeps it equal to the desktop's clipboard: what another program copies is read
// (text, file lists, pictures) when GDK says the clipboard changed, and what the
// program wrote is handed to GDK after the pump that wrote it.
#include "gui/gtk/application.h"

#include "core/log.h"
#include "core/utf8.h"

namespace gui::gtk {

namespace {

// Used both ways: clipboard_changed() and add_parts() need the MIME type, on_picture_stream()
// needs the short format name. The order counts too, since GDK prefers the types listed first: a
// picture offered as both BMP and PNG is asked for as PNG.
constexpr char const* picture_types[][2] = {
    {"image/png", "png"}, {"image/jpeg", "jpeg"}, {"image/webp", "webp"}, {"image/gif", "gif"},
    {"image/svg+xml", "svg"}, {"image/bmp", "bmp"}, {"image/tiff", "tiff"},
};

// Null for a format the table lacks, the empty one included; add_parts() then leaves the picture
// out.
char const* mime_of(std::string const& format) {
    for (auto const& t : picture_types)
        if (format == t[1])
            return t[0];
    return nullptr;
}

// Travels through GDK's asynchronous call as its user data. The finishing callback takes
// ownership, so each read needs its own heap copy.
struct Read {
    Application* application;
    std::uint64_t generation;
};

// Each foreign change and each write by the program raises the counter, which outdates reads
// already under way. A read started at 4 is dropped if the counter stands at 5 when it finishes.
bool current(Read const* r) { return r->generation == r->application->clipboard_reads; }

// Both copies must be equal before pump() runs: it ends in sync_clipboard_out(), which would
// otherwise take the text just read for a write by the program and claim the desktop's clipboard
// with it.
void store(Application& a, ClipboardEntry entry) {
    a.app.clipboard() = {std::move(entry)};
    a.clipboard_seen = a.app.clipboard();
    a.pump();
}

// A failed read gives null text and leaves the mirror as it was.
void on_text(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Read> r(static_cast<Read*>(data));
    char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
    if (text && current(r.get()))
        store(*r->application, ClipboardEntry{text, {}, {}, {}});
    g_free(text);
}

void on_files(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Read> r(static_cast<Read*>(data));
    // The value stays the clipboard's own, so it is not freed here.
    GValue const* value = gdk_clipboard_read_value_finish(GDK_CLIPBOARD(source), result, nullptr);
    if (!value || !current(r.get()))
        return;
    ClipboardEntry entry;
    auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value));
    GSList* files = list ? gdk_file_list_get_files(list) : nullptr;
    for (GSList* f = files; f; f = f->next) {
        // Null for a file with no local path, such as some remote ones; it is skipped without a
        // warning.
        char* path = g_file_get_path(G_FILE(f->data));
        if (path && zorv_core::utf8::is_valid(path))
            entry.paths.emplace_back(path);
        else if (path)
            zorv_core::log::warn("tallowin: a pasted file was skipped: its path is not UTF-8");
        g_free(path);
    }
    // Frees the list's cells only; the files still belong to the GdkFileList.
    g_slist_free(files);
    store(*r->application, std::move(entry));
}

// State for a read in two steps: on_picture_stream() learns the format and opens the sink,
// on_picture_bytes() collects what was written to it and frees both.
struct PictureRead {
    Read read;
    std::string format;
    GOutputStream* sink = nullptr;
};

void on_picture_bytes(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PictureRead> r(static_cast<PictureRead*>(data));
    bool ok = g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, nullptr) >= 0;
    if (ok && current(&r->read)) {
        // Stealing the bytes requires a closed stream; the splice closed it through its
        // CLOSE_TARGET flag.
        auto* bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(r->sink));
        gsize size = 0;
        auto const* data_ptr = static_cast<unsigned char const*>(g_bytes_get_data(bytes, &size));
        ClipboardEntry entry;
        entry.picture_format = r->format;
        entry.picture.assign(data_ptr, data_ptr + size);
        g_bytes_unref(bytes);
        store(*r->read.application, std::move(entry));
    }
    g_object_unref(r->sink);
}

void on_picture_stream(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PictureRead> r(static_cast<PictureRead*>(data));
    char const* mime = nullptr;
    GInputStream* in = gdk_clipboard_read_finish(GDK_CLIPBOARD(source), result, &mime, nullptr);
    if (!in)
        return;
    // GDK reports which of the offered types it picked, and only that tells the format of the
    // bytes to come.
    for (auto const& t : picture_types)
        if (mime && std::string_view(mime) == t[0])
            r->format = t[1];
    r->sink = g_memory_output_stream_new_resizable();
    // Taken out first because r.release() empties r within the same call, and the order in which
    // arguments are evaluated is not fixed.
    auto* sink = r->sink;
    g_output_stream_splice_async(sink, in, static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                                 G_PRIORITY_DEFAULT, nullptr, on_picture_bytes, r.release());
    // The running splice holds its own reference to the stream.
    g_object_unref(in);
}

// Appends one provider for each form the entry has, so text with a picture gives two. The caller
// owns what is appended.
void add_parts(ClipboardEntry const& e, std::vector<GdkContentProvider*>& parts) {
    if (!e.text.empty())
        parts.push_back(gdk_content_provider_new_typed(G_TYPE_STRING, e.text.c_str()));
    if (auto* mime = mime_of(e.picture_format); mime && !e.picture.empty()) {
        auto* bytes = g_bytes_new(e.picture.data(), e.picture.size());
        parts.push_back(gdk_content_provider_new_for_bytes(mime, bytes));
        g_bytes_unref(bytes);
    }
    if (!e.paths.empty()) {
        GSList* files = nullptr;
        for (auto const& p : e.paths)
            files = g_slist_append(files, g_file_new_for_path(p.c_str()));
        auto* list = gdk_file_list_new_from_list(files);
        parts.push_back(gdk_content_provider_new_typed(GDK_TYPE_FILE_LIST, list));
        // The provider holds its own copy of the list, and the list its own references to the
        // files, so both are released here.
        g_boxed_free(GDK_TYPE_FILE_LIST, list);
        g_slist_free_full(files, g_object_unref);
    }
}

// One clipboard item of every entry's parts, in order.
GdkContentProvider* provider_of(std::vector<ClipboardEntry> const& entries) {
    std::vector<GdkContentProvider*> parts;
    for (auto const& e : entries)
        add_parts(e, parts);
    if (parts.empty())
        return nullptr;
    if (parts.size() == 1)
        return parts.front();
    // The union takes over the references to its parts, so they are not released here. Where two
    // parts offer the same format, the earlier one answers.
    return gdk_content_provider_new_union(parts.data(), parts.size());
}

GdkClipboard* clipboard() {
    auto* display = gdk_display_get_default();
    return display ? gdk_display_get_clipboard(display) : nullptr;
}

GdkClipboard* primary_clipboard() {
    auto* display = gdk_display_get_default();
    return display ? gdk_display_get_primary_clipboard(display) : nullptr;
}

void on_primary_text(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Read> r(static_cast<Read*>(data));
    char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(source), result, nullptr);
    auto& a = *r->application;
    if (text && r->generation == a.primary_reads && zorv_core::utf8::is_valid(text)) {
        // Set before pump(), so that sync_primary_out() finds nothing new and does not claim the
        // selection.
        a.primary_seen = text;
        a.app.set_primary_text(text);
        a.pump();
    }
    g_free(text);
}

}

// Entries are compared in order, so the same entries rearranged count as a change. The picture's
// bytes come last, after the cheaper fields.
bool same_clipboard(std::vector<ClipboardEntry> const& a, std::vector<ClipboardEntry> const& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].paths != b[i].paths || a[i].picture_format != b[i].picture_format ||
            a[i].picture != b[i].picture)
            return false;
    return true;
}

void Application::watch_clipboard(bool on) {
    auto* cb = clipboard();
    if (!cb)
        return;
    if (!on) {
        // The handlers' ids are not kept; they are found by the data pointer they were connected
        // with.
        g_signal_handlers_disconnect_matched(cb, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        if (auto* primary = primary_clipboard())
            g_signal_handlers_disconnect_matched(primary, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        return;
    }
    auto changed = +[](GdkClipboard*, gpointer data) { static_cast<Application*>(data)->clipboard_changed(); };
    g_signal_connect(cb, "changed", G_CALLBACK(changed), this);
    // The signal tells of later changes only, so what is already on the clipboard is read now.
    clipboard_changed();
    if (auto* primary = primary_clipboard()) {
        auto primary_moved = +[](GdkClipboard*, gpointer data) { static_cast<Application*>(data)->primary_changed(); };
        g_signal_connect(primary, "changed", G_CALLBACK(primary_moved), this);
        primary_changed();
    }
}

void Application::primary_changed() {
    auto* cb = primary_clipboard();
    // The program's own selection also raises the signal; reading it back would be pointless.
    if (!cb || gdk_clipboard_is_local(cb))
        return;
    // Raised before the format check, so a selection without text still outdates an earlier read.
    // The last text then stays.
    ++primary_reads;
    if (!gdk_content_formats_contain_gtype(gdk_clipboard_get_formats(cb), G_TYPE_STRING))
        return;
    gdk_clipboard_read_text_async(cb, nullptr, on_primary_text, new Read{this, primary_reads});
}

void Application::sync_primary_out() {
    if (app.primary_text() == primary_seen)
        return;
    auto* cb = primary_clipboard();
    if (!cb)
        return;
    primary_seen = app.primary_text();
    ++primary_reads;
    gdk_clipboard_set_text(cb, primary_seen.c_str());
}

void Application::clipboard_changed() {
    auto* cb = clipboard();
    if (!cb || gdk_clipboard_is_local(cb))
        return;
    ++clipboard_reads;
    auto* formats = gdk_clipboard_get_formats(cb);
    Read read{this, clipboard_reads};
    // The first match wins: files, then text, then pictures. A copy offering both files and text
    // arrives as paths with an empty text.
    if (gdk_content_formats_contain_gtype(formats, GDK_TYPE_FILE_LIST)) {
        gdk_clipboard_read_value_async(cb, GDK_TYPE_FILE_LIST, G_PRIORITY_DEFAULT, nullptr, on_files, new Read(read));
        return;
    }
    if (gdk_content_formats_contain_gtype(formats, G_TYPE_STRING)) {
        gdk_clipboard_read_text_async(cb, nullptr, on_text, new Read(read));
        return;
    }
    std::vector<char const*> mimes;
    for (auto const& t : picture_types)
        if (gdk_content_formats_contain_mime_type(formats, t[0]))
            mimes.push_back(t[0]);
    if (mimes.empty()) {
        // Nothing readable is on offer. Both copies are cleared together, or the next
        // sync_clipboard_out() would take the emptied mirror for a write and replace the other
        // program's content.
        app.clipboard().clear();
        clipboard_seen.clear();
        return;
    }
    mimes.push_back(nullptr);
    gdk_clipboard_read_async(cb, mimes.data(), G_PRIORITY_DEFAULT, nullptr, on_picture_stream, new PictureRead{read, {}, nullptr});
}

void Application::sync_clipboard_out() {
    if (same_clipboard(app.clipboard(), clipboard_seen))
        return;
    auto* cb = clipboard();
    if (!cb)
        return;
    clipboard_seen = app.clipboard();
    // A newer write wins over reads still under way.
    ++clipboard_reads;
    // Null when no entry has a part to offer, for instance after the program cleared its
    // clipboard; setting null empties the desktop's clipboard.
    GdkContentProvider* provider = provider_of(clipboard_seen);
    gdk_clipboard_set_content(cb, provider);
    // The clipboard keeps its own reference.
    if (provider)
        g_object_unref(provider);
}

}
