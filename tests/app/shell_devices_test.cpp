// Device and notification questions of running apps over stand-ins of this computer's
// capture and notification services; the grants are read back from permissions.json by jq.
#include "app/shell/devices.h"
#include "app/shell/shell.h"

#include "store_fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac::shell::devices_test {
namespace {

using devices::Access;
using devices::PermissionAsk;
using permissions::Use;
using zorv_ui::capture::Device;

// Reports whatever state holds at the moment of the call and keeps each request's callback instead
// of running it, so a test can change the system's verdict midway and deliver a late answer by
// hand. The feeds are null: tests look only at the flags recorded on opening.
struct FakeCapture final : capture::Capture {
    capture::Access state = capture::Access::Allowed;
    std::vector<std::function<void(bool)>> asked;
    capture::Access access(Device) override { return state; }
    void request(Device, std::function<void(bool)> done) override { asked.push_back(std::move(done)); }
    std::shared_ptr<zorv_ui::capture::CameraFeed> camera(bool clip, bool sound, std::filesystem::path const&) override {
        opened.emplace_back(clip, sound);
        return nullptr;
    }
    std::shared_ptr<zorv_ui::capture::MicrophoneFeed> microphone(std::filesystem::path const&) override { return nullptr; }
    std::vector<std::pair<bool, bool>> opened;  // clip, sound
};

// Unlike FakeCapture, this runs the callback inside request itself, so the system's answer arrives
// before the call returns. Posted notices are kept in order, which lets a test tell a posted
// notice from a dropped one by the count.
struct FakeNotices final : notices::Notices {
    bool yes = true;
    std::vector<notices::Notice> posted;
    void request(std::function<void(bool)> done) override { done(yes); }
    void post(notices::Notice const& notice) override { posted.push_back(notice); }
};

// One DeviceAccess wired to the fakes, with each callback writing into a plain field. The
// callbacks hold this, so a Questions must stay where it was built. root is declared first and
// therefore destroyed last, after access.
struct Questions {
    zorv_test::TempRoot root{"shell-devices"};
    std::shared_ptr<FakeCapture> capture = std::make_shared<FakeCapture>();
    std::shared_ptr<FakeNotices> notices = std::make_shared<FakeNotices>();
    // Grows with each sheet shown and is not cut when one is hidden, so an unchanged size means
    // that no new sheet came up, not that none is open.
    std::vector<overlay::DevicePermission> sheets;
    int hidden = 0;
    std::shared_ptr<devices::DeviceAccess> access;
    // The refusal has three forms: no value means allowed, an empty text means the question was
    // closed or replaced, and any other text is a sentence for the person.
    std::vector<std::pair<std::string, std::optional<std::string>>> answers;  // who, refusal

    Questions() {
        devices::DeviceAccess::Around around;
        around.captures = root.path / "captures";
        around.capture = capture;
        around.notices = notices;
        around.show_sheet = [this](overlay::DevicePermission sheet) { sheets.push_back(sheet); };
        around.hide_sheet = [this] { ++hidden; };
        // Only camera-app has a name. Any other app gets none, which is how the refusal text in
        // the first test comes to say "This app".
        around.app_name = [](std::string const&, std::string const& app) -> std::optional<std::string> {
            if (app == "camera-app")
                return std::string("Photo Booth");
            return std::nullopt;
        };
        access = devices::DeviceAccess::make(permissions::Permissions::load(root.path), std::move(around));
    }
    PermissionAsk ask(std::string app, Use use = Use::Camera) {
        // The callback carries its own copy of app, so an answer that comes late, or after another
        // app has asked, is still recorded under the app that asked.
        return PermissionAsk{"home", app, [this, app](Access a) { answers.emplace_back(app, a.refusal); }, use};
    }
    std::string file() const { return zorv_test::file_bytes(root.path / "permissions.json"); }
    std::string jq(std::string const& filter) const {
        // The filter is placed between single quotes for the command line, so it must not contain
        // one itself. The output keeps jq's closing newline, which is why the expected strings end
        // in one.
        return zorv_test::command_output("jq -c '" + filter + "' '" + (root.path / "permissions.json").string() + "'");
    }
};

TEST(ShellDevices, TheFlowOfOneQuestion) {
    Questions q;
    q.access->ask_permission(q.ask("camera-app"));
    ASSERT_EQ(q.sheets.size(), 1u);
    EXPECT_EQ(q.sheets[0].app, "camera-app");
    // A second asker refuses the first with an empty text; the sheet names the second.
    q.access->ask_permission(q.ask("other"));
    ASSERT_EQ(q.answers.size(), 1u);
    EXPECT_EQ(q.answers[0], (std::pair<std::string, std::optional<std::string>>{"camera-app", ""}));
    EXPECT_EQ(q.sheets.back().app, "other");
    q.access->answer_permission(false);
    ASSERT_EQ(q.answers.size(), 2u);
    EXPECT_EQ(q.answers[1].second, "You didn't let This app use the camera. Press the button to be asked again.");
    EXPECT_FALSE(std::filesystem::exists(q.root.path / "permissions.json")) << "a refusal keeps nothing";

    q.access->ask_permission(q.ask("camera-app"));
    q.access->answer_permission(true);
    // Two hides for two pressed answers, one refusal and one Allow. The question that was replaced
    // by the second asker added none, as its sheet gave way to another.
    EXPECT_EQ(q.hidden, 2);
    EXPECT_EQ(q.answers.back(), (std::pair<std::string, std::optional<std::string>>{"camera-app", std::nullopt}));
    EXPECT_EQ(q.jq(".grants"), R"([{"space":"home","app":"camera-app","use":"camera"}])" "\n");
    auto sheets = q.sheets.size();

    // With the grant, no sheet: this computer alone decides.
    q.capture->state = capture::Access::Refused;
    q.access->ask_permission(q.ask("camera-app"));
    EXPECT_EQ(q.sheets.size(), sheets);
    EXPECT_EQ(q.answers.back().second, devices::kept_by_this_computer(Use::Camera));
    EXPECT_NE(q.answers.back().second->find("the camera"), std::string::npos);
    // allowed needs both halves: the kept grant and this computer's consent. Here the first is
    // present and the second is Refused.
    auto devices = q.access->devices_for("home", "camera-app");
    EXPECT_FALSE(devices->allowed(Device::Camera)) << "granted, but this computer refuses";

    // Not yet decided: the system's later answer reaches the app.
    q.capture->state = capture::Access::NotYetAsked;
    q.access->ask_permission(q.ask("camera-app"));
    // A size of one also shows that the earlier questions, asked while the state was Allowed or
    // Refused, sent no request to the system.
    ASSERT_EQ(q.capture->asked.size(), 1u);
    // state still says NotYetAsked here, so the yes reaches the app through the callback's
    // argument. The previous answer was a refusal text, so the empty refusal checked next must
    // come from this call.
    q.capture->asked[0](true);
    EXPECT_EQ(q.answers.back().second, std::nullopt);

    // Allow once more for a kept grant: the file is not written again.
    q.access->ask_permission(q.ask("camera-app", Use::Microphone));
    q.access->answer_permission(true);
    q.access->ask_permission(q.ask("camera-app", Use::Microphone));
    EXPECT_EQ(q.jq(".grants | length"), "2\n");
    EXPECT_EQ(q.jq(".grants[1].use"), "\"microphone\"\n");
}

TEST(ShellDevices, ClosingTheSheetRefusesWithAnEmptyText) {
    Questions q;
    q.access->ask_permission(q.ask("camera-app"));
    q.access->sheet_closed();
    ASSERT_EQ(q.answers.size(), 1u);
    EXPECT_EQ(q.answers[0].second, "");
    // Closing the sheet has already used up the question, so a late Allow finds nothing to answer
    // and the app's callback does not run twice.
    q.access->answer_permission(true);
    EXPECT_EQ(q.answers.size(), 1u) << "nothing pending any more";
}

TEST(ShellDevices, CameraSoundOnlyWithTheMicrophone) {
    Questions q;
    auto devices = q.access->devices_for("home", "camera-app");
    devices->camera(true);
    devices->camera(false);
    // Granted directly, without a sheet, and after devices was obtained. The same object must
    // notice it, so the grant has to be looked up at each camera call. Sound then follows clip:
    // camera(true) turns from {true, false} into {true, true}, while camera(false) stays {false,
    // false}.
    ASSERT_TRUE(q.access->permissions().allow("home", "camera-app", Use::Microphone));
    devices->camera(true);
    devices->camera(false);
    EXPECT_EQ(q.capture->opened, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {true, true}, {false, false}}));
}

TEST(ShellDevices, NoticesWaitForTheGrant) {
    Questions q;
    notices::Notice first{"home", "notes", "Notes", "Due", std::string("Milk")};
    q.access->notice(first);
    ASSERT_EQ(q.sheets.size(), 1u);
    EXPECT_EQ(q.sheets[0].device, shell::Device::Notifications);
    auto second = first;
    second.subtitle = "Also due";
    q.access->notice(second);
    EXPECT_EQ(q.sheets.size(), 1u) << "dropped while a question is pending";
    q.access->answer_permission(true);
    ASSERT_EQ(q.notices->posted.size(), 1u);
    EXPECT_EQ(q.notices->posted[0].subtitle, "Due") << "the notice that asked is posted";
    q.access->notice(second);
    EXPECT_EQ(q.notices->posted.size(), 2u) << "with the grant, straight to the system";
    // The app's grant is still kept; only the system now says no. Both are needed for a post, so
    // the count stays at two.
    q.notices->yes = false;
    q.access->notice(second);
    EXPECT_EQ(q.notices->posted.size(), 2u) << "the system refuses: dropped";

    notices::Notice other{"home", "todo", "To-do", "Hi", std::nullopt};
    q.access->notice(other);
    q.access->answer_permission(false);
    q.access->notice(other);
    EXPECT_EQ(q.sheets.size(), 3u) << "after Don't allow the next notice asks again";
    q.access->answer_permission(false);

    // A notice of another app while a camera question is pending: dropped, and the camera
    // question stays to be answered.
    q.access->ask_permission(q.ask("camera-app"));
    auto const sheets = q.sheets.size();
    auto const answers = q.answers.size();
    auto const posted = q.notices->posted.size();
    // Set back to yes so that the last check means something: with the system refusing, a notice
    // wrongly held back until Allow would be dropped anyway and the count would not show it.
    q.notices->yes = true;
    // A notice gives way to a pending question, whereas a second ask_permission replaces the
    // first.
    q.access->notice(other);
    EXPECT_EQ(q.sheets.size(), sheets);
    EXPECT_EQ(q.answers.size(), answers) << "the camera question is not refused";
    EXPECT_EQ(q.sheets.back().device, shell::Device::Camera);
    q.access->answer_permission(true);
    ASSERT_EQ(q.answers.size(), answers + 1);
    EXPECT_EQ(q.answers.back(), (std::pair<std::string, std::optional<std::string>>{"camera-app", std::nullopt}));
    EXPECT_EQ(q.notices->posted.size(), posted) << "the dropped notice is not posted after Allow";
}

}
}

namespace zorv_mac::shell::devices_test {
namespace {

// Swallows everything the shell asks of the outside, so a test sees only the changes it makes
// itself.
struct Quiet final : Outside {
    void ask(Ask) override {}
};

// A signed-in window on its one space, "home".
Start signed_in_home() {
    Start start;
    live::workspace::Space home;
    home.id = "home";
    start.data.workspace.spaces = {home};
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    // Must match the id of the space above; the questions in these tests name the same space.
    start.space = "home";
    return start;
}

TEST(ShellDevices, AnotherSheetOverTheDeviceSheetRefusesItsQuestion) {
    Quiet outside;
    Shell shell(signed_in_home(), outside);
    int gone = 0;
    shell.device_sheet_gone = [&] { ++gone; };
    overlay::DevicePermission sheet{"home", "notes", shell::Device::Camera};
    shell.show(sheet);
    shell.show(sheet);
    EXPECT_EQ(gone, 0) << "the same sheet again";
    shell.show(overlay::NewSpace{});
    EXPECT_EQ(gone, 1);
    // Opening the device sheet over a different overlay does not count as one going away; the
    // second count comes from the Dismiss that follows.
    shell.show(sheet);
    shell.act(window_actions::Dismiss{});
    EXPECT_EQ(gone, 2);
}


// The sheet left by navigating (Ctrl+Shift+C to Chat) refuses its question through the
// window's device access, as Escape does: the next app's question gets a sheet again.
TEST(ShellDevices, LeavingTheSheetByNavigationRefusesItsQuestion) {
    Questions q;
    Quiet outside;
    Shell shell(signed_in_home(), outside);
    // A second DeviceAccess, joined to a real Shell in place of the recording callbacks. q lends
    // only its folder, its notices and its list of answers. No capture is set, so the questions
    // here are about notifications only.
    devices::DeviceAccess::Around around;
    around.captures = q.root.path / "captures";
    around.notices = q.notices;
    around.show_sheet = [&](overlay::DevicePermission sheet) { shell.show(sheet); };
    around.hide_sheet = [&] { shell.hide_overlay(); };
    auto access = devices::DeviceAccess::make(permissions::Permissions::load(q.root.path), std::move(around));
    // Closes the loop: access shows and hides through the shell, and the shell reports a lost
    // sheet back. It is set after make because it holds a copy of access, while access refers to
    // the shell only by reference, so neither keeps the other alive.
    shell.device_sheet_gone = [access] { access->sheet_closed(); };

    access->ask_permission(q.ask("ping", Use::Notifications));
    ASSERT_TRUE(shell.overlay && std::holds_alternative<overlay::DevicePermission>(*shell.overlay));
    shell.device_sheet_seen = true;  // as the window sets it when it draws the sheet
    shell.act(window_actions::OpenChat{});
    // Exactly one answer: the sheet's going is reported once even though the window has moved to
    // another screen as well.
    ASSERT_EQ(q.answers.size(), 1u);
    EXPECT_EQ(q.answers[0], (std::pair<std::string, std::optional<std::string>>{"ping", ""}));
    EXPECT_FALSE(shell.overlay);
    access->ask_permission(q.ask("other", Use::Notifications));
    EXPECT_TRUE(shell.overlay && std::holds_alternative<overlay::DevicePermission>(*shell.overlay)) << "another app may ask";
}

// A question asked while the welcome is shown is not drawn there: Escape answers nothing,
// and leaving the welcome brings the sheet, which the person then answers.
TEST(ShellDevices, AQuestionOverTheWelcomeWaitsUntilItIsDrawn) {
    Questions q;
    Quiet outside;
    Shell shell(signed_in_home(), outside);
    devices::DeviceAccess::Around around;
    around.captures = q.root.path / "captures";
    around.notices = q.notices;
    around.show_sheet = [&](overlay::DevicePermission sheet) { shell.show(sheet); };
    around.hide_sheet = [&] { shell.hide_overlay(); };
    auto access = devices::DeviceAccess::make(permissions::Permissions::load(q.root.path), std::move(around));
    shell.device_sheet_gone = [access] { access->sheet_closed(); };
    // The welcome must be up before the question is asked, so that its sheet is never drawn.
    shell.navigate([](nav::Nav& n) { n.screen = nav::Welcome{}; });
    ASSERT_EQ(shell.content(), Content::Welcome);

    access->ask_permission(q.ask("ping", Use::Notifications));
    EXPECT_FALSE(shell.overlay_shown()) << "no sheet over the welcome";
    shell.act(window_actions::Dismiss{});
    EXPECT_TRUE(q.answers.empty()) << "Escape refused a question nobody saw";
    // device_sheet_seen has not been set yet, so this navigation keeps the question, unlike the
    // move to Chat in the test above, where the sheet had been drawn.
    shell.navigate([](nav::Nav& n) { n.screen = nav::Home{}; });
    EXPECT_TRUE(q.answers.empty()) << "leaving the welcome refused a question nobody saw";
    // No second ask_permission was made, so this is the first question's sheet, held by the shell
    // all through the welcome.
    ASSERT_TRUE(shell.overlay_shown() && std::holds_alternative<overlay::DevicePermission>(*shell.overlay_shown()));
    shell.device_sheet_seen = true;  // as the window sets it when it draws the sheet
    shell.act(window_actions::Dismiss{});
    ASSERT_EQ(q.answers.size(), 1u) << "the drawn sheet is answered by Escape";
}

}
}
