/*
 * Takes a camera or microphone from permission through capture to a report to the app. Requests
 * for access and for captures draw tickets from one counter and go out with a one-shot sender; the
 * reply is posted to the UI thread, where answered or captured matches it to its request. The
 * posted callbacks hold a weak pointer to the view's token, so a reply that comes after the view
 * is gone does nothing. Stage tells whether the device may be used, while m_recording_since and
 * m_recording follow a recording separately: the first clears when a stop is asked for, the second
 * when the result arrives.
 */
#include "ui/graphics/capture_view.h"

#include "ui/graphics/media_player.h"

#include "core/utf8.h"

#include <algorithm>
#include <atomic>

namespace zorv_ui::graphics::capture {

namespace {

constexpr char const* unkept = "The capture could not be kept.";

// A sender that hands its one value, or its loss when it is dropped unsent, to `apply`
// on the UI thread.
template<class T>
Sender<T> once(CaptureView::Post const& post, std::function<void(std::optional<T>)> apply) {
    // Shared by all copies of the sender, so the destructor runs when the last copy goes. It may
    // run on any thread, which is why it posts the loss instead of calling apply itself.
    struct Slot {
        CaptureView::Post post;
        std::function<void(std::optional<T>)> apply;
        std::atomic<bool> sent{false};
        ~Slot() {
            if (!sent.load())
                post([apply = apply] { apply(std::nullopt); });
        }
    };
    auto slot = std::make_shared<Slot>();
    slot->post = post;
    slot->apply = std::move(apply);
    return [slot](T value) {
        // The exchange lets one call through even if two threads send at once; later values are
        // dropped, and the destructor then posts no loss.
        if (slot->sent.exchange(true))
            return;
        // The posted function carries its own copy of apply, since the slot may be gone before the
        // UI thread runs it.
        slot->post([apply = slot->apply, value = std::move(value)]() mutable { apply(std::optional<T>(std::move(value))); });
    };
}

}

// A device already allowed starts in On without asking. The camera opens at once if on screen; a
// microphone feed is made later, in record.
CaptureView::CaptureView(bool microphone, CaptureProps props, std::shared_ptr<zorv_ui::capture::Devices> devices, bool on_screen,
                         Sink sink, Post post, Ask ask, Clock clock)
    : m_devices(std::move(devices)), m_props(std::move(props)), m_is_microphone(microphone), m_on_screen(on_screen),
      m_sink(std::move(sink)), m_post(std::move(post)), m_ask(std::move(ask)), m_clock(std::move(clock)) {
    m_stage = m_devices && m_devices->allowed(kind()) ? Stage::On : Stage::Off;
    if (!m_is_microphone && m_on_screen && m_stage == Stage::On)
        open_camera();
}

CaptureView::~CaptureView() { *m_alive = false; }

void CaptureView::open_camera() {
    if (m_devices && !m_camera)
        m_camera = m_devices->camera(m_props.video);
}

// The mode is compared before the move overwrites m_props. A feed is opened for one mode, so a
// change replaces it, but not while a clip is being recorded, which dropping the feed would cut
// short.
void CaptureView::reshape(CaptureProps props) {
    bool const mode_changed = props.video != m_props.video;
    m_props = std::move(props);
    if (mode_changed && !m_recording_since) {
        m_camera.reset();
        if (!m_is_microphone && m_stage == Stage::On && m_on_screen)
            open_camera();
    }
}

// Asks the feed to stop and leaves m_recording and the awaited entry in place, because the result
// comes later and captured still has to match it.
void CaptureView::stop_recording() {
    if (!m_recording_since)
        return;
    m_recording_since.reset();
    if (m_camera)
        m_camera->stop_clip();
    if (m_microphone)
        m_microphone->stop();
}

void CaptureView::set_on_screen(bool on) {
    if (on == m_on_screen)
        return;
    m_on_screen = on;
    if (on) {
        if (!m_is_microphone && m_stage == Stage::On)
            open_camera();
    } else {
        // Stopping comes first, as stop_clip needs the camera that the next line lets go. A
        // microphone feed is kept until captured receives its result.
        stop_recording();
        m_camera.reset();
    }
}

// Leaves m_stage alone: refused and settle each set the stage they need after calling it.
void CaptureView::turn_off() {
    stop_recording();
    m_camera.reset();
    m_microphone.reset();
}

void CaptureView::tell(Report report, std::string text) {
    if ((report == Report::Capture ? m_props.on_capture : m_props.on_refuse) && m_sink)
        m_sink(report, std::move(text));
}

void CaptureView::refused(std::string sentence) {
    turn_off();
    m_stage = Stage::Refused;
    m_refusal = sentence;
    tell(Report::Refuse, std::move(sentence));
}

void CaptureView::turn_on() {
    if (m_stage == Stage::Asking || m_stage == Stage::On || !m_devices)
        return;
    m_stage = Stage::Asking;
    m_refusal.reset();
    ask_for(kind());
}

// Only a request for the view's own device becomes m_asking. A video camera's extra request for
// the microphone leaves it untouched and is told apart in answered by its device.
void CaptureView::ask_for(Device asked) {
    if (!m_devices || !m_ask)
        return;
    auto const ticket = m_next_ticket++;
    if (asked == kind())
        m_asking = ticket;
    std::weak_ptr<bool> alive = m_alive;
    m_ask(asked, once<Access>(m_post, [this, alive, asked, ticket](std::optional<Access> access) {
              if (alive.lock())
                  answered(asked, ticket, std::move(access));
          }));
}

void CaptureView::answered(Device asked, std::uint64_t ticket, std::optional<Access> access) {
    // A closed channel is a quiet refusal.
    Access const answer = access ? *access : Access{std::string()};
    // The answer for the second device does not touch the stage: if it is refused, the camera
    // stays on with the feed it has.
    if (asked != kind()) {
        // The microphone a video camera asked for: a new feed records sound.
        if (answer.allowed() && !m_recording_since) {
            m_camera.reset();
            if (m_stage == Stage::On && m_on_screen)
                open_camera();
        }
        return;
    }
    if (ticket != m_asking)
        return;  // a newer request replaced it
    m_asking = 0;
    if (answer.allowed()) {
        m_stage = Stage::On;
        if (!m_is_microphone && m_on_screen)
            open_camera();
        // Asked after the camera is granted, so the person meets the two questions one after the
        // other.
        if (!m_is_microphone && m_props.video && m_devices && !m_devices->allowed(Device::Microphone))
            ask_for(Device::Microphone);
    } else if (!answer.refusal->empty()) {
        refused(*answer.refusal);
    } else {
        // With no sentence to show, the view goes back to Off without a report, and turn_on can
        // ask again.
        m_stage = Stage::Off;
    }
}

// The entry is stored before the sender is handed out, so captured can find it by ticket. For a
// microphone it also holds the feed, keeping it alive until the result arrives.
Sender<Captured> CaptureView::await_capture(std::shared_ptr<zorv_ui::capture::MicrophoneFeed> feed, bool recording) {
    auto const ticket = m_next_ticket++;
    m_awaited.push_back({ticket, std::move(feed)});
    if (recording)
        m_recording = ticket;
    std::weak_ptr<bool> alive = m_alive;
    return once<Captured>(m_post, [this, alive, ticket](std::optional<Captured> result) {
        if (alive.lock())
            captured(ticket, std::move(result));
    });
}

void CaptureView::captured(std::uint64_t ticket, std::optional<Captured> result) {
    auto it = std::find_if(m_awaited.begin(), m_awaited.end(), [&](Awaited const& a) { return a.ticket == ticket; });
    if (it == m_awaited.end())
        return;
    // Copied out because the erase makes the iterator invalid.
    auto const feed = it->feed;
    m_awaited.erase(it);
    if (!result)
        return;
    // Only the recording under way ends with its own result; an older one's late result
    // leaves the newer recording and its feed alone.
    if (m_recording == ticket) {
        m_recording.reset();
        m_recording_since.reset();
    }
    // Photos and clips are awaited with a null feed, so the first test keeps them from matching.
    // Comparing feeds spares a newer recording's microphone.
    if (feed && feed == m_microphone)
        m_microphone.reset();
    if (!m_on_screen)
        m_camera.reset();
    // A path the app could not open again would lose the capture: it is refused instead.
    if (auto const* file = std::get_if<zorv_ui::capture::CapturedFile>(&*result))
        zorv_core::utf8::is_valid(file->path) ? tell(Report::Capture, file->path) : tell(Report::Refuse, std::string(unkept));
    else
        tell(Report::Refuse, std::get<zorv_ui::capture::NotCaptured>(*result).sentence);
}

void CaptureView::shutter() {
    if (m_is_microphone || !m_camera)
        return;
    if (!m_props.video) {
        m_shutter_at = m_clock();
        m_camera->take_photo(await_capture(nullptr, false));
    } else if (!m_recording_since) {
        m_recording_since = m_clock();
        m_camera->start_clip(await_capture(nullptr, true));
    } else {
        // Clearing the start time first makes the next press begin a new clip, even if this one's
        // result has not come yet.
        m_recording_since.reset();
        m_camera->stop_clip();
    }
}

void CaptureView::record() {
    if (m_recording_since) {
        stop_recording();
        return;
    }
    if (!m_devices)
        return;
    // Each recording gets a new feed, which await_capture ties to its ticket.
    m_microphone = m_devices->microphone();
    if (!m_microphone)
        return;
    m_recording_since = m_clock();
    m_microphone->start(await_capture(m_microphone, true));
}

void CaptureView::settle() {
    // Withdrawn access ends in Off without telling the app, unlike a feed's trouble, which goes
    // through refused and is reported.
    if (m_stage == Stage::On && (!m_devices || !m_devices->allowed(kind()))) {
        turn_off();
        m_stage = Stage::Off;
        return;
    }
    std::optional<std::string> trouble;
    if (m_camera)
        trouble = m_camera->trouble();
    else if (m_microphone)
        trouble = m_microphone->trouble();
    if (trouble)
        refused(*trouble);
}

// Without a start the text is that of zero seconds.
std::string elapsed_text(std::optional<gui::Instant> since, gui::Instant now) {
    return media::time_text(since ? (now - *since).in_seconds() : 0);
}

}
