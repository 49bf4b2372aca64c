/*
 * Drives a window without a display, on a clock that moves only when told to. Each input helper
 * dispatches its events to the window and then calls run_until_idle, which alternates queued work
 * with drawing until things settle, so a test can inspect the resulting frame straight away. The
 * windows share the host's app and clock.
 */
#include "gui/headless/host.h"

#include "core/utf8.h"

namespace gui::headless {

Host::Host() : Host(std::make_shared<MonospaceShaper>()) {}

// m_app takes its time source from m_clock, so the clock has to stay declared before the app.
Host::Host(std::shared_ptr<TextShaper> shaper) : m_app(m_clock.source(), 0), m_shaper(std::move(shaper)) {}

// The viewport argument replaces the one in options. The window settles before it is returned, so
// its first requested frame is already drawn.
std::unique_ptr<TestWindow> Host::open(Size viewport, RootRender root, WindowOptions options) {
    options.viewport = viewport;
    auto w = std::make_unique<TestWindow>(m_app, m_clock, options, m_shaper, std::move(root));
    w->run_until_idle();
    return w;
}

// App and clock are held by reference, so the host must outlive its windows.
TestWindow::TestWindow(App& app, FixedClock& clock, WindowOptions options, std::shared_ptr<TextShaper> shaper, RootRender root)
    : m_app(app), m_clock(clock), m_window(app, options, std::move(shaper), std::move(root)) {}

void TestWindow::run_until_idle() {
    // A frame may queue work and work may ask for a frame; bounded so a view that asks for
    // a frame on every frame does not spin forever. An animation's next frame waits for the
    // clock to be advanced.
    for (int round = 0; round < 64; ++round) {
        // Work runs before the draw test because it may be what asks for the frame.
        m_app.run_until_idle();
        if (!m_window.needs_draw() || m_window.waits_for_time())
            return;
        m_window.draw();
    }
}

void TestWindow::advance(Duration by) {
    m_clock.advance(by);
    run_until_idle();
}

void TestWindow::move_to(Point p, std::optional<MouseButton> held) {
    m_window.dispatch_mouse_move({p, held, {}});
    run_until_idle();
}

void TestWindow::press(Point p, MouseButton button, Modifiers modifiers, int clicks) {
    // The pointer moves to p first, with no button held, so the window knows its position before
    // the button goes down.
    m_window.dispatch_mouse_move({p, std::nullopt, modifiers});
    m_window.dispatch_mouse_down({button, p, modifiers, clicks});
    run_until_idle();
}

void TestWindow::release(Point p, MouseButton button, Modifiers modifiers, int clicks) {
    m_window.dispatch_mouse_up({button, p, modifiers, clicks});
    run_until_idle();
}

// The window settles between press and release, so the release meets whatever the press caused to
// be redrawn.
void TestWindow::click(Point p, MouseButton button, Modifiers modifiers) {
    press(p, button, modifiers);
    release(p, button, modifiers);
}

bool TestWindow::click_element(std::string const& element_id) {
    auto b = bounds(element_id);
    if (!b)
        return false;
    // Bounds with left 10 and width 40 put the click at x = 30.
    click({b->left() + b->size.width / 2, b->top() + b->size.height / 2});
    return true;
}

void TestWindow::scroll(Point p, Point delta, bool in_lines, Modifiers modifiers) {
    m_window.dispatch_scroll({p, {in_lines, delta}, modifiers, TouchPhase::Other});
    run_until_idle();
}

void TestWindow::drop_files(Point p, std::vector<std::string> paths) {
    // The entering event carries no paths; they arrive only with the drop.
    m_window.dispatch_file_drag({FileDragEvent::Kind::Entered, p, {}});
    m_window.dispatch_file_drag({FileDragEvent::Kind::Dropped, p, std::move(paths)});
    run_until_idle();
}

// False means either that the keystroke did not parse, in which case nothing is dispatched, or
// that the key-down was not taken.
bool TestWindow::key(std::string const& keystroke) {
    auto k = parse_keystroke(keystroke);
    if (!k)
        return false;
    KeyDownEvent e{*k, std::nullopt, k->key, false};
    // Tests for one scalar as well as one byte, so "é" types itself too. Names such as "enter"
    // leave key_char empty.
    if (k->key.size() == 1 || zorv_core::utf8::scalar_count(k->key) == 1)
        e.key_char = k->modifiers.shift ? std::string(1, static_cast<char>(std::toupper(k->key[0]))) : k->key;
    // "space" is longer than one character, so the test above misses it.
    if (k->key == "space")
        e.key_char = std::string(1, ' ');
    bool taken = m_window.dispatch_key_down(e);
    m_window.dispatch_key_up({*k});
    run_until_idle();
    return taken;
}

// Sends key-downs only, and settles once after the whole text rather than after each character.
void TestWindow::type(std::string const& text) {
    zorv_core::utf8::for_each_lossy(text, [&](char32_t, std::string_view bytes) {
        KeyDownEvent e{{{}, std::string(bytes)}, std::string(bytes), std::string(bytes), false};
        m_window.dispatch_key_down(e);
    });
    run_until_idle();
}

// Paints the display list as last drawn; it does not draw a new frame first.
Raster TestWindow::raster() const { return rasterize(m_window.display_list(), m_window.viewport(), m_window.scale_factor()); }

zorv_core::Result<std::vector<unsigned char>> TestWindow::png() const { return encode_png(raster()); }

}
