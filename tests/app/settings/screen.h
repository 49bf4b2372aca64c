// screen: the Settings screen drawn on the headless host from hand-built view models, with
// a RecordingCalls in place of the window's operations.
#pragma once

#include "recording_calls.h"

#include "app/screens/settings/settings.h"

#include "gui/headless/host.h"
#include "ui/theme/themed.h"

#include <memory>

namespace zorv_mac::settings::testing {

live::workspace::Space space(std::string id, std::string name, bool in_cloud = false);
live::SettingsModel sample_model();

struct Screen {
    gui::headless::Host host;
    live::SettingsModel model = sample_model();
    live::workspace::Workspace workspace;
    updating::Updating updating = updating::Idle{};
    ThemeEditor editor;
    std::optional<std::string> edited;  // the edited space's id
    zorv_ui::theme::Mode appearance = zorv_ui::theme::Mode::Light;
    std::vector<permissions::Grant> grants;
    std::string client_name;
    bool cloud_loaded = false;
    bool dark = false;
    nav::SettingsPage page = nav::SettingsPage::General;
    std::shared_ptr<RecordingCalls> calls = std::make_shared<RecordingCalls>();
    std::vector<std::string> texts;  // of the last frame, in tree order
    std::unique_ptr<gui::headless::TestWindow> window;

    // Text is shaped with the monospace shaper unless another is given.
    explicit Screen(gui::Size size = {1280, 800}, std::shared_ptr<gui::TextShaper> shaper = std::make_shared<gui::MonospaceShaper>());
    // Draws again after a change of the models.
    void redraw();
    // The window's answer to the Appearance page's measurement, and the frame after it.
    void take_measurement();
    std::optional<gui::Bounds> bounds(std::string const& id) const { return window->bounds(id); }
    bool click(std::string const& id) { return window->click_element(id); }
    std::string last_call() const { return calls->calls.empty() ? "" : calls->calls.back(); }
};

}
