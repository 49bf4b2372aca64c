// The flow of carrying a space: to the cloud, back to this computer, or to support, with
// its progress, and the copy a move left on this computer.
#include "app/flows/flows.h"

#include "app/flows/steps.h"

#include "agent/channel_asio.h"
#include "app/live/pool_asio.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>

namespace zorv_mac::flows {

void Flows::ask_to_carry(std::string const& space, shell::CarryKind kind) {
    // One carrying at a time: while one is under way its state and sheet stay as they are.
    if (std::holds_alternative<carrying::UnderWay>(carry_state))
        return;
    carry_state = carrying::Choosing{false};
    // Consent counts for one asking: a tick given for another space, or before the sheet was
    // opened again, doesn't carry over.
    m_consented = false;
    m_window.focus_window();
    m_window.overlay() = ov::Carry{space, kind};
    m_window.redraw();
}

void Flows::consent_to_support(bool consent) {
    auto* choosing = std::get_if<carrying::Choosing>(&carry_state);
    // The check box counts while the person is still choosing; once the carrying has started or
    // ended, a late change is dropped.
    if (!choosing)
        return;
    choosing->consent = consent;
    m_consented = consent;
    m_window.redraw();
}

void Flows::carry() {
    auto const* shown = sheet<ov::Carry>(m_window.overlay());
    if (!shown || std::holds_alternative<carrying::UnderWay>(carry_state))
        return;
    // A copy, since `shown` points to the sheet in the window's overlay slot, which carry_to_cloud
    // writes again.
    auto at = *shown;
    // A copy goes to support only with the person's consent given in this run.
    if (at.kind == shell::CarryKind::ToSupport && !m_consented)
        return;
    // Set before the task starts, so a second call returns at the check above. The state stays
    // UnderWay until apply_carry ends it.
    carry_state = carrying::UnderWay{cloud::Moving{"getting ready", 0, 0}};
    m_window.set_carrying(true);
    auto sender = follow_carry_progress();
    auto const* listed = m_window.data().workspace.find(at.space);
    // A space that isn't in the workspace's list is named by its id in the sentences.
    auto name = listed ? listed->name : at.space;
    switch (at.kind) {
    case shell::CarryKind::ToCloud:
        carry_to_cloud(at, name, std::move(sender));
        break;
    case shell::CarryKind::ToThisComputer:
        carry_here(at, name, std::move(sender));
        break;
    case shell::CarryKind::ToSupport:
        carry_to_support(at, name, std::move(sender));
        break;
    }
    m_window.redraw();
}

// The carrying's progress reaches its sheet while the carrying is under way.
live::Live::ProgressSender Flows::follow_carry_progress() {
    // The task gets the sender, and the loop below takes its messages on the UI executor, where
    // the state may be touched. The loop ends when a receive brings nothing or when the flows are
    // gone.
    auto [sender, receiver] = zorv_agent::channel::make<cloud::Moving>(live::executor_of(m_ui));
    std::weak_ptr<Flows*> weak = m_alive;
    boost::asio::co_spawn(
        live::executor_of(m_ui),
        [weak, receiver = std::move(receiver)]() mutable -> boost::asio::awaitable<void> {
            for (;;) {
                auto moving = co_await receiver.receive();
                // Locked anew after each wait, as the flows may have been destroyed meanwhile. The
                // handle owns just a pointer to them, so it must not be kept across a wait as if
                // it kept them alive.
                auto alive = weak.lock();
                if (!moving || !alive)
                    co_return;
                auto& f = **alive;
                // A message that arrives after apply_carry finds Moved or Failed here and is
                // dropped, so it can't turn a finished carrying back into one under way.
                if (auto* under_way = std::get_if<carrying::UnderWay>(&f.carry_state)) {
                    under_way->progress = std::move(*moving);
                    f.m_window.redraw();
                }
            }
        },
        boost::asio::detached);
    // The move is needed: a structured binding isn't moved from by a plain return.
    return std::move(sender);
}

// The space moves to the cloud; the window leaves it meanwhile, and opens it again after.
void Flows::carry_to_cloud(ov::Carry const& at, std::string const& name, live::Live::ProgressSender sender) {
    if (m_window.open_space_id() == at.space) {
        m_window.go_home_of(at.space);
        // Put back after going home, so the sheet with the progress is shown whatever leaving the
        // space did to the overlay.
        m_window.overlay() = at;
    }
    // The write-back runs for a failed move too, since the space has to be opened again either
    // way; a failure just adds its sentence.
    after(m_ops.move_to_cloud(at.space, std::move(sender)), [at, name](Flows& f, cloud::Answer<bool> moved) {
        f.m_window.forget_space(at.space);
        f.m_window.refresh_spaces();
        f.refresh_cloud_settings();
        f.m_window.data().chat_mut(at.space);
        f.m_window.watch_spaces();
        // Read before open_space, which may change the overlay. The sheet is put back below if it
        // was still shown at this point, so one the person closed stays closed.
        bool still = same_sheet(f.m_window.overlay(), at);
        f.m_window.open_space(at.space);
        std::optional<std::string> failure;
        if (!moved) {
            f.failed("a space didn't move", moved.error());
            failure = name + " stays on this computer. " + cloud::trouble(moved.error());
        }
        if (still)
            f.m_window.overlay() = at;
        // Comes after the sheet is back, because apply_carry looks at the overlay to choose
        // between the sheet and the notice bar.
        f.apply_carry(at.space, name, at.kind, name + " moved to tallowin cloud.", failure);
    });
}

// The cloud space's apps are brought to this computer, as a space of its own.
void Flows::carry_here(ov::Carry const& at, std::string const& name, live::Live::ProgressSender sender) {
    after(m_ops.bring_to_this_mac(at.space, std::move(sender)),
          [at, name](Flows& f, cloud::Answer<live::Live::Brought> brought) {
              std::optional<std::string> failure;
              std::string notice;
              if (brought) {
                  if (auto kept = f.m_ops.keep_brought_space(*brought); !kept)
                      f.m_window.log_failed("a space brought to this computer wasn't listed", kept.error().to_string());
                  f.m_window.refresh_spaces();
                  notice = name + "'s apps are on this computer, as " + brought->look.name + ".";
              } else {
                  f.failed("a space's apps weren't brought to this computer", brought.error());
                  failure = "Nothing changed: " + name + " stays in tallowin cloud. " + cloud::trouble(brought.error());
              }
              f.apply_carry(at.space, name, at.kind, notice, failure);
              // Must follow apply_carry, which sets Moved and would overwrite Brought. It sets
              // Moved also when the sheet gave way, hence the second look at the overlay: the
              // state with the new space's id is for a sheet that can offer to open it.
              if (brought && std::holds_alternative<carrying::Moved>(f.carry_state) && same_sheet(f.m_window.overlay(), at))
                  f.carry_state = carrying::Brought{brought->id, brought->look.name};
          });
}

// A copy of the space goes to support.
void Flows::carry_to_support(ov::Carry const& at, std::string const& name, live::Live::ProgressSender sender) {
    after(m_ops.send_to_support(at.space, std::move(sender)),
          [at, name](Flows& f, cloud::Answer<cloud::SentToSupport> sent) {
              f.m_window.refresh_spaces();
              std::optional<std::string> failure;
              if (!sent) {
                  f.failed("a space wasn't sent to support", sent.error());
                  failure = "Nothing of " + name + " was sent. " + cloud::trouble(sent.error());
              }
              // The notice is empty, so a copy sent after its sheet gave way ends without a word
              // in the notice bar; a failure is still told there.
              f.apply_carry(at.space, name, at.kind, "", failure);
              if (sent && same_sheet(f.m_window.overlay(), at))
                  f.carry_state = carrying::Sent{*sent};
          });
}

// The common end of the three carryings. It clears the consent, so another copy to support needs a
// new one, and tells the outcome in one place. For example, a failed move whose sheet is still
// shown gives Failed with the sentence; with another sheet in its place, the same sentence goes to
// the notice bar.
void Flows::apply_carry(std::string const& space, std::string const&, shell::CarryKind kind, std::string notice_ok,
                        std::optional<std::string> failure) {
    m_window.set_carrying(false);
    m_consented = false;
    bool still = same_sheet(m_window.overlay(), ov::Carry{space, kind});
    if (still) {
        carry_state = failure ? Carrying(carrying::Failed{*failure}) : Carrying(carrying::Moved{});
    } else {
        // The sheet gave way (to an approval, say): the outcome goes to the notice bar.
        if (failure)
            m_window.notice(*failure);
        else if (!notice_ok.empty())
            m_window.notice_done(notice_ok);
        // UnderWay has to end here too, or ask_to_carry and carry would turn away later carryings.
        carry_state = carrying::Moved{};
    }
    m_window.redraw();
}

void Flows::open_brought() {
    auto const* brought = std::get_if<carrying::Brought>(&carry_state);
    if (!brought)
        return;
    // Copied out first, as `brought` points into carry_state and must not be relied on once the
    // window starts changing.
    auto id = brought->id;
    m_window.hide_overlay();
    m_window.open_space(id);
}

// Where no copy is left there is nothing to trash, and the sheet closes and the spaces are read
// again all the same.
void Flows::remove_copy_left_on_this_mac(std::string const& space) {
    if (auto left = m_ops.copy_left_on_this_mac(space)) {
        // Into the Trash only: where that fails the copy stays where it is.
        if (auto trashed = m_ops.trash(*left); !trashed) {
            m_window.log_failed("the copy left on this computer stayed", trashed.error().to_string());
            m_window.notice("The copy left on this computer couldn't be moved to the Trash. Try again.");
        }
    }
    if (sheet<ov::Carry>(m_window.overlay()))
        m_window.overlay().reset();
    m_window.refresh_spaces();
    m_window.redraw();
}

}
