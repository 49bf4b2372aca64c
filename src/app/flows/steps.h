// steps: what the flows' files share and nothing outside src/app/flows includes: the
// write-back of a task to the UI thread (Flows::after), the sheet in the overlay slot, and
// the few tests of cloud answers more than one job asks.
#pragma once

#include "app/flows/flows.h"

#include <optional>
#include <variant>

namespace zorv_mac::flows {

namespace si = live::account::signed_in;
namespace ov = shell::overlay;
using Kind = cloud::Problem::Kind;
using live::account::CloudReach;

inline constexpr char const* ended_sentence = "Your sign-in ended. Sign in again to reach your shared spaces.";

// The account as the settings show it, before its picture is fetched.
si::Account shown_account(cloud::Account const& account);

// Whether the cloud refused the name of a sign-in by name: it answered 400, which a refusal
// carries as the status at the start of its text. Any other failure, an answer that can't be
// read among them, is not about the name.
bool refused_the_name(cloud::Problem const& problem);

// Whether the slot still shows the sheet a change was started from: the same kind for the
// same space and member, or the same app.
bool same_sheet(std::optional<shell::Overlay> const& slot, shell::Overlay const& sheet_of);

// The sheet of that kind the slot shows, or none.
template<class Kind_>
Kind_* sheet(std::optional<shell::Overlay>& slot) {
    return slot ? std::get_if<Kind_>(&*slot) : nullptr;
}

// The result is written back on the UI thread, only while the flows are alive; the window
// counts the work as under way until then.
template<class T, class Back>
void Flows::after(Task<T> task, Back back) {
    std::weak_ptr<Flows*> weak = m_alive;
    task.then(m_ui, [weak, back = std::move(back), work = m_window.track_store_work()](T result) mutable {
        auto alive = weak.lock();
        if (!alive)
            return;
        Flows& flows = **alive;
        back(flows, std::move(result));
        work.reset();
    });
}

}
