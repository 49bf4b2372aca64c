// fixture: a screen drawn alone on the headless host, in the built-in light or dark theme
// at 1280 x 800, with hands that record what the presses asked.
#pragma once

#include "app/screens/hands.h"

#include "gui/headless/host.h"
#include "ui/theme/theme.h"
#include "ui/theme/themed.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorv_mac::screens::testing {

// Takes the place of the real hands. Each override turns its call into one line, the method's name
// with its arguments in parentheses, and note() appends it, so `asked` keeps the calls in order.
// Tests compare these lines exactly, so a changed format breaks them.
struct Recorded final : Hands {
    std::vector<std::string> asked;
    // What paste_pictures() returns. The call is recorded whichever value is set.
    bool pastes = false;
    void note(std::string s) { asked.push_back(std::move(s)); }
    void sign_in_with_google() override { note("sign_in_with_google"); }
    void cancel_sign_in() override { note("cancel_sign_in"); }
    void build_first_app(std::string text) override { note("build_first_app(" + text + ")"); }
    void start_without_an_app() override { note("start_without_an_app"); }
    // Recorded as the enum's number, so a reordered LayoutPreset changes what tests such as
    // "choose_layout(2)" must expect.
    void choose_layout(live::LayoutPreset preset) override { note("choose_layout(" + std::to_string(static_cast<int>(preset)) + ")"); }
    void choose_agent(AgentKind kind) override { note("choose_agent(" + std::string(zorv_core::agent::id(kind)) + ")"); }
    void focus_composer() override { note("focus_composer"); }
    void send_composed(std::string text) override { note("send_composed(" + text + ")"); }
    void command_here(std::string conversation, Command command) override {
        // Looked up by the variant's index, so the names must stay in the order of Command's
        // alternatives, with one name for each.
        static char const* const names[] = {"Cancel", "StopAllowingChanges", "Answer", "TryAgain", "LayoutAnswer"};
        std::string what = names[command.index()];
        // An Answer to request 7 with option "yes" in conversation c1 is noted as
        // "command_here(c1, Answer 7 yes)".
        if (auto const* a = std::get_if<command::Answer>(&command))
            what += " " + std::to_string(a->request) + " " + a->option;
        if (auto const* l = std::get_if<command::LayoutAnswer>(&command))
            what += l->own ? " own" : " everyone";
        note("command_here(" + conversation + ", " + what + ")");
    }
    void attach(std::vector<std::string> paths) override {
        std::string all;
        // Paths are joined by spaces: a.png and b.png give "attach(a.png b.png)", and an empty
        // list gives "attach()".
        for (auto const& p : paths)
            all += (all.empty() ? "" : " ") + p;
        note("attach(" + all + ")");
    }
    void remove_picture(std::string hash) override { note("remove_picture(" + hash + ")"); }
    void choose_mention(std::size_t index) override { note("choose_mention(" + std::to_string(index) + ")"); }
    bool paste_pictures() override {
        note("paste_pictures");
        return pastes;
    }
    void move_in_mention(bool down) override { note(down ? "move_in_mention(down)" : "move_in_mention(up)"); }
    void open_link(zorv_core::pages::PageLink link) override { note("open_link(" + link.text() + ")"); }
    void undo_chat_change(std::string conversation, std::uint64_t commit, std::string description) override {
        note("undo_chat_change(" + conversation + ", " + std::to_string(commit) + ", " + description + ")");
    }
    void undo_change(std::string conversation, std::string key) override { note("undo_change(" + conversation + ", " + key + ")"); }
    void redo_change(std::string conversation, std::string key) override { note("redo_change(" + conversation + ", " + key + ")"); }
    void answer_permission(bool allow) override { note(allow ? "answer_permission(allow)" : "answer_permission(refuse)"); }
    void let_chat_read_data(std::string space, bool reads) override {
        note("let_chat_read_data(" + space + (reads ? ", on)" : ", off)"));
    }
};

// Both themes get the same fixed radii and text scale, so the two modes are measured alike.
inline zorv_ui::theme::Theme theme_of(bool dark) {
    auto theme = dark ? zorv_ui::theme::Theme::built_in_dark() : zorv_ui::theme::Theme::built_in_light();
    theme.radii = zorv_ui::theme::fixed_radii;
    theme.text_scale = zorv_ui::theme::fixed_text_scale;
    return theme;
}

using Draw = std::function<gui::Div(zorv_ui::theme::Theme const&, Reach const&, gui::Window&, gui::App&)>;

// The texts of a built tree, in tree order.
inline void collect_texts(gui::Element const& e, std::vector<std::string>& out) {
    // An element that is neither a Text nor a Div adds nothing, and nothing beneath it is visited.
    if (auto const* t = std::get_if<gui::Text>(&e.value))
        out.push_back(t->content());
    else if (auto const* d = std::get_if<gui::Div>(&e.value))
        for (auto const& c : const_cast<gui::Div*>(d)->child_elements())
            collect_texts(c, out);
}

// The first box of a built tree with the id.
inline gui::Div const* find_box(gui::Element const& e, std::string const& id) {
    auto const* d = std::get_if<gui::Div>(&e.value);
    if (!d)
        return nullptr;
    // A box is tested before its children, so an outer box wins over an inner one with the same
    // id. The pointer leads into the tree and is good only while that tree stays in place.
    if (d->element_id() && d->element_id()->to_string() == id)
        return d;
    for (auto const& c : const_cast<gui::Div*>(d)->child_elements())
        if (auto const* found = find_box(c, id))
            return found;
    return nullptr;
}

// The screen fills the window on the theme's background, with the theme pushed around it.
struct Drawn {
    gui::headless::Host host;
    Recorded hands;
    // Goes into the Reach where a real Shell's handle would go.
    std::shared_ptr<void const> alive = std::make_shared<char const>(0);
    // Null unless a test sets it. Each frame builds its Reach anew, so a change here takes effect
    // after redraw().
    ToShell* shell = nullptr;
    Draw draw;
    bool dark = false;
    std::vector<std::string> texts;  // of the last frame
    std::map<std::string, gui::Edges<gui::Length>> paddings;  // of the boxes asked for, by id
    // Declared last so that it is destroyed first, while the host and the members its draw
    // callback uses still exist.
    std::unique_ptr<gui::headless::TestWindow> window;

    explicit Drawn(Draw d, bool dark_mode = false, gui::Size size = {1280, 800}) : draw(std::move(d)), dark(dark_mode) {
        // The callback holds `this`, so a Drawn must stay where it was constructed. It reads
        // `dark`, `shell` and `draw` on every frame.
        window = host.open(size, [this](gui::Window& w, gui::App& app) {
            auto theme = theme_of(dark);
            return zorv_ui::theme::themed(app, theme, [&] {
                Reach reach{alive, shell, &hands};
                gui::Element screen(draw(theme, reach, w, app));
                // Cleared on each frame, or the texts of earlier frames would pile up. The tree is
                // read here because the return below moves it away.
                texts.clear();
                collect_texts(screen, texts);
                // A test adds an id with any value and redraws. An id missing from the tree keeps
                // the value it had.
                for (auto& [id, padding] : paddings)
                    if (auto const* box = find_box(screen, id))
                        padding = box->style().layout.padding;
                return gui::Element(gui::div().size_full().flex().bg(theme.bg).text_color(theme.ink).text_size(13).line_height(1.45f)
                                        .child(std::move(screen)));
            });
        });
        // Lets the first frame finish, so a test can read bounds and texts straight after
        // construction.
        window->run_until_idle();
    }
    void redraw() {
        window->window().refresh();
        window->run_until_idle();
    }
    // A missing id fails the test but doesn't stop it: the caller goes on with default bounds.
    gui::Bounds bounds(std::string const& id) const {
        auto b = window->bounds(id);
        EXPECT_TRUE(b) << "no element " << id;
        return b.value_or(gui::Bounds{});
    }
    bool has(std::string const& id) const { return window->bounds(id).has_value(); }
    // True means the click found its element, not that the press had an effect; asked() tells
    // that.
    bool press(std::string const& id) {
        bool pressed = window->click_element(id);
        window->run_until_idle();
        return pressed;
    }
    std::string shown() const {
        std::string all;
        for (auto const& t : texts)
            all += (all.empty() ? "" : " | ") + t;
        return all;
    }
    // Without an accessible element this records a failure and returns false.
    bool disabled(std::string const& id) const {
        auto a = window->window().accessibility_of(id);
        EXPECT_TRUE(a) << "no accessible element " << id;
        return a && a->disabled;
    }
    std::string asked() const {
        std::string all;
        for (auto const& a : hands.asked)
            all += (all.empty() ? "" : "; ") + a;
        return all;
    }
};

}
