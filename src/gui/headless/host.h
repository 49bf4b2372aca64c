// host: the headless host every test uses. It owns an App on a FixedClock and opens
// windows of a given size without a display; a TestWindow draws frames on demand,
// injects pointer, key, scroll and file-drag events, advances the clock (running due
// timers and drawing again when something asked), and gives back element bounds, the
// display list and a PNG of the frame.
#pragma once

#include "gui/app.h"
#include "gui/headless/raster.h"
#include "gui/window.h"

#include <memory>
#include <string>

namespace gui::headless {

class TestWindow;

class Host {
public:
    // Windows shape text with the monospace shaper: exact widths, no fonts needed.
    Host();
    // Windows shape text with the given shaper (a PangoShaper, for tests on real glyphs).
    explicit Host(std::shared_ptr<TextShaper> shaper);
    App& app() { return m_app; }
    FixedClock& clock() { return m_clock; }
    std::shared_ptr<TextShaper> const& shaper() const { return m_shaper; }

    std::unique_ptr<TestWindow> open(Size viewport, RootRender root, WindowOptions options = {});
    template<class T>
    std::unique_ptr<TestWindow> open_view(Size viewport, Entity<T> const& root, WindowOptions options = {}) {
        return open(viewport, [root](Window&, App&) { return Element(view(root)); }, options);
    }

private:
    FixedClock m_clock;
    App m_app;
    std::shared_ptr<TextShaper> m_shaper;
};

class TestWindow {
public:
    TestWindow(App& app, FixedClock& clock, WindowOptions options, std::shared_ptr<TextShaper> shaper, RootRender root);

    Window& window() { return m_window; }
    // Runs due work and draws when the window asked for a frame.
    void run_until_idle();
    void advance(Duration by);

    // Pointer; positions in window coordinates.
    void move_to(Point p, std::optional<MouseButton> held = {});
    void press(Point p, MouseButton button = MouseButton::Left, Modifiers modifiers = {}, int clicks = 1);
    void release(Point p, MouseButton button = MouseButton::Left, Modifiers modifiers = {}, int clicks = 1);
    void click(Point p, MouseButton button = MouseButton::Left, Modifiers modifiers = {});
    // Clicks the centre of the element with that id; false when it is not drawn.
    bool click_element(std::string const& element_id);
    void scroll(Point p, Point delta, bool in_lines = false, Modifiers modifiers = {});
    void drop_files(Point p, std::vector<std::string> paths);

    // Keys in keystroke form ("ctrl-s", "enter"); a single printable key types its character.
    bool key(std::string const& keystroke);
    // Types each character of the text as a key.
    void type(std::string const& text);

    std::optional<Bounds> bounds(std::string const& element_id) const { return m_window.bounds_of(element_id); }
    DisplayList const& display_list() const { return m_window.display_list(); }
    Raster raster() const;
    zorv_core::Result<std::vector<unsigned char>> png() const;

private:
    App& m_app;
    FixedClock& m_clock;
    Window m_window;
};

}
