/*
 * Takes an app's wish to use a device through two gates: the person's grant in m_permissions, then
 * the operating system's own. A wish without a grant waits in m_pending while the sheet is up;
 * answer_permission or sheet_closed takes it out, and a yes goes on to ask_this_computer, as does
 * a wish granted earlier. Access{} answers yes, while Access with a text, even an empty one,
 * answers no. Callbacks handed to the system hold a weak pointer, so a late reply does nothing
 * once the DeviceAccess is gone.
 */
#include "app/shell/devices.h"

#include "app/log.h"

#include <utility>

namespace zorv_mac::shell::devices {

namespace {

using zorv_ui::capture::Device;

std::string_view in_settings(Use use) {
    switch (use) {
    case Use::Camera: return "Camera";
    case Use::Microphone: return "Microphone";
    case Use::Notifications: return "Notifications";
    }
    return "";
}

// Notifications would come out as Camera here, so ask_this_computer deals with that use before it
// calls this.
Device device_of(Use use) { return use == Use::Microphone ? Device::Microphone : Device::Camera; }

Use use_of(Device device) { return device == Device::Microphone ? Use::Microphone : Use::Camera; }

shell::Device sheet_device(Use use) {
    switch (use) {
    case Use::Camera: return shell::Device::Camera;
    case Use::Microphone: return shell::Device::Microphone;
    case Use::Notifications: return shell::Device::Notifications;
    }
    return shell::Device::Camera;
}

// An ask may carry no sender; it then ends without a reply.
void answer(PermissionAsk const& ask, Access access) {
    if (ask.answer)
        ask.answer(std::move(access));
}

// One app's camera and microphone, behind the grants of the person and of the system.
class AppDevices final : public zorv_ui::capture::Devices {
public:
    AppDevices(std::string space, std::string app, std::shared_ptr<DeviceAccess> access)
        : m_space(std::move(space)), m_app(std::move(app)), m_access(std::move(access)) {}

    bool allowed(Device device) override {
        auto& around = m_access->around();
        // The person's grant, a capture backend and the system's Allowed must all hold.
        // NotYetAsked counts as no, so an app the person has granted still gets false until the
        // system has agreed as well.
        return m_access->permissions().allows(m_space, m_app, use_of(device)) && around.capture &&
               around.capture->access(device) == capture::Access::Allowed;
    }
    void ask(Device device, zorv_ui::Sender<Access> answer, gui::Window&, gui::App&) override {
        m_access->ask_permission(PermissionAsk{m_space, m_app, std::move(answer), use_of(device)});
    }
    std::shared_ptr<zorv_ui::capture::CameraFeed> camera(bool video) override {
        auto& around = m_access->around();
        if (!around.capture)
            return nullptr;
        // camera(false) never asks for sound, and camera(true) without microphone access still
        // opens, with sound off.
        bool sound = video && allowed(Device::Microphone);
        return around.capture->camera(video, sound, around.captures);
    }
    std::shared_ptr<zorv_ui::capture::MicrophoneFeed> microphone() override {
        auto& around = m_access->around();
        return around.capture ? around.capture->microphone(around.captures) : nullptr;
    }

private:
    std::string m_space, m_app;
    std::shared_ptr<DeviceAccess> m_access;
};

}

std::string_view in_a_sentence(Use use) {
    switch (use) {
    case Use::Camera: return "the camera";
    case Use::Microphone: return "the microphone";
    case Use::Notifications: return "notifications";
    }
    return "";
}

std::string not_allowed(std::string const& app_name, Use use) {
    return "You didn't let " + app_name + " use " + std::string(in_a_sentence(use)) + ". Press the button to be asked again.";
}

std::string kept_by_this_computer(Use use) {
    return "This computer doesn't let tallowin use " + std::string(in_a_sentence(use)) + ". Turn it on in the system's " +
           std::string(in_settings(use)) + " settings, then press the button again.";
}

// The constructor is private, so instances start out owned by a shared_ptr. weak_from_this depends
// on that: without an owner it would give an empty pointer and the system's replies would be lost.
std::shared_ptr<DeviceAccess> DeviceAccess::make(permissions::Permissions permissions, Around around) {
    return std::shared_ptr<DeviceAccess>(new DeviceAccess(std::move(permissions), std::move(around)));
}

// Without an on_ui hook the work runs at once, on whichever thread called.
void DeviceAccess::later(std::function<void()> work) {
    if (m_around.on_ui)
        m_around.on_ui(std::move(work));
    else
        work();
}

void DeviceAccess::ask_permission(PermissionAsk ask) {
    // A use granted earlier needs no sheet, and a question pending for another app stays as it is.
    if (m_permissions.allows(ask.space, ask.app, ask.device)) {
        ask_this_computer(std::move(ask));
        return;
    }
    // The app that asked earlier is refused; its sheet is replaced.
    if (auto earlier = std::exchange(m_pending, std::nullopt))
        answer(*earlier, Access{std::string()});
    // The sheet goes up first: the sheet it replaces takes no question with it.
    if (m_around.show_sheet)
        m_around.show_sheet(overlay::DevicePermission{ask.space, ask.app, sheet_device(ask.device)});
    m_pending = std::move(ask);
}

void DeviceAccess::answer_permission(bool allow) {
    // Emptied before hide_sheet, so a sheet_closed set off by the hiding finds nothing to refuse
    // and the ask gets a single answer. A second press finds nothing pending and returns.
    auto ask = std::exchange(m_pending, std::nullopt);
    if (!ask)
        return;
    if (m_around.hide_sheet)
        m_around.hide_sheet();
    if (allow) {
        // A grant that cannot be saved is logged, and the person's yes still goes on to the
        // system.
        if (auto kept = m_permissions.allow(ask->space, ask->app, ask->device); !kept)
            log::failed("the permission could not be kept", kept.error());
        ask_this_computer(std::move(*ask));
        return;
    }
    // An app that is not listed is called "This app", as in "You didn't let This app use the
    // camera. Press the button to be asked again."
    auto name = m_around.app_name ? m_around.app_name(ask->space, ask->app) : std::nullopt;
    answer(*ask, Access{not_allowed(name.value_or("This app"), ask->device)});
}

void DeviceAccess::sheet_closed() {
    if (auto ask = std::exchange(m_pending, std::nullopt))
        answer(*ask, Access{std::string()});
}

// Runs once the person's grant is settled. Notifications go to the notices backend and are refused
// with an empty text; camera and microphone go to capture and are refused with a sentence that
// names the system setting.
void DeviceAccess::ask_this_computer(PermissionAsk ask) {
    std::weak_ptr<DeviceAccess> weak = weak_from_this();
    if (ask.device == Use::Notifications) {
        if (!m_around.notices)
            return answer(ask, Access{std::string()});
        m_around.notices->request([weak, ask](bool yes) {
            if (auto self = weak.lock())
                self->later([ask, yes] { answer(ask, yes ? Access{} : Access{std::string()}); });
        });
        return;
    }
    auto refusal = kept_by_this_computer(ask.device);
    if (!m_around.capture)
        return answer(ask, Access{refusal});
    auto device = device_of(ask.device);
    // A settled system answer is passed on at once; NotYetAsked alone goes on to request, whose
    // reply comes back through later.
    switch (m_around.capture->access(device)) {
    case capture::Access::Allowed: return answer(ask, Access{});
    case capture::Access::Refused: return answer(ask, Access{refusal});
    case capture::Access::NotYetAsked: break;
    }
    m_around.capture->request(device, [weak, ask, refusal](bool yes) {
        if (auto self = weak.lock())
            self->later([ask, refusal, yes] { answer(ask, yes ? Access{} : Access{refusal}); });
    });
}

void DeviceAccess::notice(notices::Notice notice) {
    if (m_permissions.allows(notice.space, notice.app, Use::Notifications))
        return post(std::move(notice));
    // Notices are never queued behind a question.
    if (m_pending)
        return;
    std::weak_ptr<DeviceAccess> weak = weak_from_this();
    auto space = notice.space, app = notice.app;
    ask_permission(PermissionAsk{space, app,
                                 [weak, notice = std::move(notice)](Access access) {
                                     if (auto self = weak.lock(); self && access.allowed())
                                         self->post(notice);
                                 },
                                 Use::Notifications});
}

void DeviceAccess::post(notices::Notice notice) {
    auto notices = m_around.notices;
    if (!notices)
        return;
    std::weak_ptr<DeviceAccess> weak = weak_from_this();
    // The person's grant does not cover the system's, so the system is asked for each notice; on a
    // no the notice is dropped without a word.
    notices->request([weak, notices, notice = std::move(notice)](bool yes) {
        if (!yes)
            return;
        if (auto self = weak.lock())
            self->later([notices, notice] { notices->post(notice); });
    });
}

// The returned object shares ownership, so a screen that keeps it also keeps this DeviceAccess
// alive.
std::shared_ptr<zorv_ui::capture::Devices> DeviceAccess::devices_for(std::string const& space, std::string const& app) {
    return std::make_shared<AppDevices>(space, app, shared_from_this());
}

}
