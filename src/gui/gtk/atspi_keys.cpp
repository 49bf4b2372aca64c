// The keys a window takes, handed to the readers' keystroke listeners: a screen reader
// echoes typing from them, tells what Backspace removed, and takes its own commands.
#include "gui/gtk/atspi.h"

#include "core/log.h"

namespace gui::gtk {

namespace {

constexpr char const* registry = "org.a11y.atspi.Registry";
constexpr char const* controller_path = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr char const* controller = "org.a11y.atspi.DeviceEventController";
constexpr int key_wait_ms = 1000;

struct Answer {
    bool done = false;
    bool taken = false;
    bool timed_out = false;
};

void on_answer(GObject* source, GAsyncResult* result, gpointer data) {
    auto* answer = static_cast<Answer*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply) {
        gboolean taken = FALSE;
        g_variant_get(reply, "(b)", &taken);
        answer->taken = taken;
        g_variant_unref(reply);
    } else {
        answer->timed_out = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
        g_clear_error(&error);
    }
    answer->done = true;
}

}

bool AtspiBridge::key_event(KeyNotice const& key) {
    if (!bus)
        return false;
    // The registry's record: type (0 pressed, 1 released), keysym, keycode, modifiers,
    // time, text, and whether the text is a printable character. The registry reads the
    // keycode and modifiers as 16-bit numbers, whatever its introspection says.
    gunichar first = g_utf8_get_char_validated(key.text.c_str(), -1);
    bool printable = !key.text.empty() && first != static_cast<gunichar>(-1) &&
                     first != static_cast<gunichar>(-2) && g_unichar_isprint(first);
    auto* args = g_variant_new("((uinnisb))", key.pressed ? 0u : 1u, static_cast<gint32>(key.keysym),
                               static_cast<gint16>(key.keycode), static_cast<gint16>(key.modifiers),
                               static_cast<gint32>(key.time), key.text.c_str(), printable);
    if (!keys_answered) {
        g_dbus_connection_call(bus, registry, controller_path, controller, "NotifyListenersAsync", args, nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
        return false;
    }
    // The reply comes to the inner context, which alone runs while it is awaited: a
    // listener that asks about the focused object meanwhile is answered, and no other key
    // or frame of the program comes between.
    Answer answer;
    g_main_context_push_thread_default(answers.context);
    g_dbus_connection_call(bus, registry, controller_path, controller, "NotifyListenersSync", args,
                           G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, key_wait_ms, nullptr, on_answer,
                           &answer);
    g_main_context_pop_thread_default(answers.context);
    while (!answer.done)
        g_main_context_iteration(answers.context, TRUE);
    if (answer.timed_out) {
        keys_answered = false;
        zorv_core::log::warn("tallowin: the accessibility registry did not answer a key in time; keys go on without waiting");
    }
    return answer.taken;
}

}
