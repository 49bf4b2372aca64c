// devices: what running apps may use of this computer beyond their space: the camera, the
// microphone and notifications. The person's grant is kept per space, app and use in
// permissions.json; the first time an app wants a use, the window asks with the device
// sheet, and "Allow" keeps the grant before the system is asked. One question is pending
// at a time: a newer one refuses the older with an empty text, and so does closing the
// sheet. App notices are posted only for apps holding the notifications grant; without
// it the person is asked once and the notice waits for the answer, and while any
// question is pending other notices are dropped. Everything here runs on the UI thread.
#pragma once

#include "app/capture.h"
#include "app/notices.h"
#include "app/permissions.h"
#include "app/window/overlay.h"

#include "ui/media/media.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zorv_mac::shell::devices {

using permissions::Use;
using zorv_ui::capture::Access;

struct PermissionAsk {
    std::string space, app;
    zorv_ui::Sender<Access> answer;
    Use device = Use::Camera;
};

// "the camera", "the microphone", "notifications".
std::string_view in_a_sentence(Use use);
// The refusal an app gets when the person said no.
std::string not_allowed(std::string const& app_name, Use use);
// The refusal an app gets when this computer keeps the device from the program.
std::string kept_by_this_computer(Use use);

// The devices of all running apps: shared by the screens, owned by the window.
class DeviceAccess : public std::enable_shared_from_this<DeviceAccess> {
public:
    struct Around {
        std::filesystem::path captures;
        std::shared_ptr<capture::Capture> capture;
        std::shared_ptr<notices::Notices> notices;
        // The window's overlay slot: shows the device sheet, closes it.
        std::function<void(overlay::DevicePermission)> show_sheet;
        std::function<void()> hide_sheet;
        // The name of an app of a space as the window lists it, if it is listed.
        std::function<std::optional<std::string>(std::string const& space, std::string const& app)> app_name;
        // Runs work on the UI thread (the system's answers may come from elsewhere).
        std::function<void(std::function<void()>)> on_ui;
    };
    static std::shared_ptr<DeviceAccess> make(permissions::Permissions permissions, Around around);

    void ask_permission(PermissionAsk ask);
    void answer_permission(bool allow);
    // The sheet was closed without a choice: the question is refused with an empty text.
    void sheet_closed();
    // An app's notice: posted, asked for, or dropped.
    void notice(notices::Notice notice);

    // One app's camera and microphone.
    std::shared_ptr<zorv_ui::capture::Devices> devices_for(std::string const& space, std::string const& app);

    std::optional<PermissionAsk> const& pending() const { return m_pending; }
    permissions::Permissions& permissions() { return m_permissions; }
    Around& around() { return m_around; }

private:
    DeviceAccess(permissions::Permissions permissions, Around around)
        : m_permissions(std::move(permissions)), m_around(std::move(around)) {}
    void ask_this_computer(PermissionAsk ask);
    void post(notices::Notice notice);
    void later(std::function<void()> work);

    permissions::Permissions m_permissions;
    Around m_around;
    std::optional<PermissionAsk> m_pending;
};

}
