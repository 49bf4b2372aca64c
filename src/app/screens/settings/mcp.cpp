// The MCP page: this computer's server with its allowed clients, then the cloud's endpoint
// with the account's remote clients. A client's token is never drawn: every occurrence in
// a shown setup text is masked, and Copy takes the kept text whole.
#include "app/screens/settings/controls.h"
#include "app/screens/settings/furniture.h"
#include "app/screens/settings/logic.h"
#include "app/screens/settings/pages.h"
#include "core/white_space.h"

#include "ui/kit/button.h"

#include "gui/app.h"

#include <algorithm>
#include <utility>

namespace zorv_mac::settings::mcp {

namespace {

namespace mm = live::mcp_model;
using zorv_ui::kit::ButtonSize;
using zorv_ui::kit::ButtonVariant;

// Builds the page's small buttons. The chained setters consume the button and hand it back, the
// remaining options are set as plain fields, and render consumes it for good. Callers work client,
// space or commit into the id where a button repeats, so that two rows don't share one.
gui::Div small_button(std::string id, std::string label, ButtonVariant variant, std::optional<IconName> with_icon, bool disabled,
                      std::function<void(gui::Window&, gui::App&)> press, gui::Window& window, gui::App& app) {
    auto b = zorv_ui::kit::Button::make(std::move(id)).label(std::move(label)).on_press(std::move(press));
    b.size = ButtonSize::Sm;
    b.variant = variant;
    b.icon = with_icon;
    b.disabled = disabled;
    return std::move(b).render(window, app);
}

std::string mono_of(Theme const& theme) { return std::string(theme.fonts.mono); }

struct ServerWords {
    std::string words;
    gui::Hsla dot;
};

// Only a taken port gets the warning colour and names the port; the other states have fixed words.
// render() puts the words and the dot next to the server's address.
ServerWords server_words(mm::McpModel const& model, Theme const& theme) {
    switch (model.state) {
    case mm::ServerState::Starting: return {"Getting ready…", theme.muted};
    case mm::ServerState::WaitingForClient: return {"Starts once you allow a client", theme.muted};
    case mm::ServerState::Answering: return {"Answering", theme.ok};
    case mm::ServerState::PortTaken:
        return {filled("Another app uses port {}. Pick another.", {std::to_string(model.port)}), theme.warn};
    }
    // A state that matches no case shows a muted dot without words.
    return {"", theme.muted};
}

// Says which of the two setup texts a block stands for. Copy goes by this value and not by the
// text drawn, so the caller has to pass the command with ClaudeCode and the json with
// ClaudeDesktop.
enum class Setup { ClaudeCode, ClaudeDesktop };

// One copy block: its label with Copy, and the text as shown (masked).
gui::Div copied(std::string label, std::string shown, Setup kind, CallsRef const& calls, Theme const& theme, gui::Window& window,
                gui::App& app) {
    // One id serves both parts of the block: the button takes it as it is, and the text box adds
    // "-text".
    auto const id = std::string("mcp-copy-") + (kind == Setup::ClaudeCode ? "ClaudeCode" : "ClaudeDesktop");
    // The copy reads the setup kept when it is pressed, not the one drawn: after Done it
    // copies nothing.
    auto copy = [calls, kind](gui::Window&, gui::App& a) {
        // Either step can come back empty: the lock when the calls are gone, and the kept setup
        // once it is forgotten. In both cases the clipboard keeps what it had.
        auto held = calls.lock();
        auto kept = held ? held->kept_mcp_setup() : std::nullopt;
        if (kept)
            a.write_clipboard_text(kind == Setup::ClaudeCode ? kept->command : kept->json);
    };
    return gui::div().flex().flex_col().gap(6)
        .child(gui::div().flex().flex_row().items_center()
                   .child(text(std::move(label), theme.ink2, 12).flex_1())
                   .child(small_button(id, "Copy", ButtonVariant::Ghost, IconName::Copy, false, copy, window, app)))
        .child(gui::div().id(id + "-text").padding({gui::px(10), gui::px(12), gui::px(10), gui::px(12)}).rounded(8).border(1, theme.line)
                   .bg(theme.panel).text_size(12).line_height(1.5f).text_color(theme.ink).font_family(mono_of(theme))
                   .child(gui::text(std::move(shown))));
}

gui::Div change_line(mm::ChangeRow const& change, gui::Div action, View const& view, Theme const& theme) {
    // view.when may be unset, and calling an empty std::function would throw. The time is then
    // left blank, and the line ends after the space's name and the dot.
    std::string when = view.when ? view.when(static_cast<std::int64_t>(change.at_ms)) : std::string();
    // The text column takes the free width and has a minimum of zero, so that a long intent can
    // give way to the action beside it. An undone change is greyed, but it stays in the list.
    return gui::div().flex().flex_row().items_center().gap(10)
        .child(gui::div().flex().flex_col().gap(8).flex_1().min_w(gui::px(0))
                   .child(line(change.intent, change.undone ? theme.muted : theme.ink, 13))
                   .child(line(change.space_name + " · " + when, theme.muted, 12)))
        .child(std::move(action));
}

// The change lines of one client; `prefix` is "mcp-" or "mcp-cloud-".
template<class Undo>
gui::Div changed_rows(std::vector<mm::ChangeRow> const& changes, std::string const& prefix, std::string const& client, Undo undo,
                      View const& view, Theme const& theme, gui::Window& window, gui::App& app) {
    auto column = gui::div().flex().flex_col().gap(6).flex_1().min_w(gui::px(0));
    for (auto const& change : changes) {
        // The order of the tests decides: a change that is both undone and undoable shows "Undone"
        // and no button. One that is neither points to the app instead. The lambda's return type
        // is deduced, so its returns must agree on gui::Div.
        gui::Div action = [&] {
            if (change.undone)
                return text("Undone", theme.muted, 12);
            if (change.undoable)
                return small_button(prefix + client + "-undo-" + change.space + "-" + std::to_string(change.commit), "Undo",
                                    ButtonVariant::Ghost, IconName::Undo, false,
                                    [undo, space = change.space, commit = change.commit](gui::Window& w, gui::App& a) {
                                        // Space and commit are captured by value because the press
                                        // comes after this drawing, when `change` may no longer
                                        // exist. The refresh follows the undo call, so the redraw
                                        // is asked for after the change was requested.
                                        undo(space, commit, w, a);
                                        w.refresh();
                                    },
                                    window, app);
            return text("Undo in the app", theme.muted, 12);
        }();
        // child() consumes the column and returns it, so the result must be assigned back. Without
        // that the loop would go on with a moved-from element. The same pattern runs through the
        // whole page.
        column = std::move(column).child(change_line(change, std::move(action), view, theme));
    }
    return column;
}

// Shared by the local and the cloud cards. The caller brings the finished button and the text on
// what the client reaches, so the header knows nothing of how access is taken away.
gui::Div card_header(IconName name, std::string const& client, std::string reaches, gui::Div button, Theme const& theme) {
    return gui::div().flex().flex_row().items_center().gap(10).padding({gui::px(10), gui::px(16), gui::px(10), gui::px(16)})
        .border_widths({0, 0, 1, 0}, theme.line)
        .child(icon(name, 15, theme.ink2))
        .child(gui::div().flex().flex_col().flex_1().min_w(gui::px(0))
                   .child(text(client, theme.ink, 13.5f).font_weight(600))
                   .child(line("reaches " + reaches, theme.muted, 12)))
        .child(std::move(button));
}

// Draws one local client from its row. The function changes nothing in the row: each control
// reports through `calls`, and the card shows a new state when it is drawn again from a newer
// view.
gui::Div client_card(mm::ClientRow const& row, View const& view, CallsRef const& calls, Theme const& theme, gui::Window& window,
                     gui::App& app) {
    auto const& model = view.model.mcp;
    // The cloud cards start their ids with "mcp-cloud-", so a client with the same row id in both
    // lists still gets separate control ids.
    auto const base = "mcp-" + row.id;
    auto revoke = small_button("mcp-revoke-" + row.id, "Take back access", ButtonVariant::Danger, std::nullopt, false,
                               on_calls(calls, [id = row.id](Calls& c) { c.revoke_mcp_client(id); }), window, app);
    auto spaces = gui::div().flex_1().flex().flex_row().flex_wrap().items_center().gap(12);
    // Goes through the model's spaces, not the row's, so that spaces the client doesn't reach can
    // be ticked. With A, B and C in the model and only B in the row, three boxes appear and B is
    // checked. An id that stands in the row alone gets no box.
    for (auto const& choice : model.spaces) {
        bool const checked = std::find(row.spaces.begin(), row.spaces.end(), choice.id) != row.spaces.end();
        controls::Checkbox box{base + "-reaches-" + choice.id, choice.name, checked, false,
                               [calls, id = row.id, space = choice.id](bool on, gui::Window&, gui::App&) {
                                   // Reports one space and its new state, not the client's whole
                                   // list.
                                   if (auto held = calls.lock())
                                       held->reach_with_mcp_client(id, space, on);
                               }};
        spaces = std::move(spaces).child(std::move(box).render(window, app));
    }
    // "reads" and "changes" are keys, not wording. The option list, the selected value and the
    // comparison in the callback must spell them alike, or choosing to change would be sent as
    // false. The labels beside them can be reworded freely.
    controls::Segmented may{base + "-may",
                            {{"reads", "Only read", std::nullopt}, {"changes", "Read and change", std::nullopt}},
                            row.writes ? "changes" : "reads",
                            false,
                            [calls, id = row.id](std::string const& value, gui::Window&, gui::App&) {
                                if (auto held = calls.lock())
                                    held->let_mcp_client_write(id, value == "changes");
                            }};
    // Asking first has no meaning for a client that only reads, so the switch shows off whatever
    // asks_first holds. The value itself is not cleared here: with asks_first true, the switch
    // shows off while writes is false and on again once writes is true.
    controls::Switch asks{base + "-asks", "Asks me first", row.writes && row.asks_first, !row.writes,
                          [calls, id = row.id](bool on, gui::Window&, gui::App&) {
                              if (auto held = calls.lock())
                                  held->let_mcp_client_ask_first(id, on);
                          }};
    // An empty list gets a sentence, so the row is never blank. Otherwise changed_rows draws the
    // lines, and the callback given here sends their undo to the local server's call, not to the
    // cloud's.
    gui::Div changes = row.changes.empty()
                           ? text("Nothing yet", theme.muted, 13)
                           : changed_rows(row.changes, "mcp-", row.id,
                                          [calls](std::string const& space, std::int64_t commit, gui::Window&, gui::App&) {
                                              if (auto held = calls.lock())
                                                  held->undo_mcp_change(space, commit);
                                          },
                                          view, theme, window, app);
    // The last flag of a SettingRow is true for the first row of a card or section and false for
    // those after it. Move the flag along when rows are reordered.
    return gui::div().id("mcp-client-" + row.id).flex().flex_col().max_w(gui::px(760)).rounded(12).border(1, theme.line).overflow_hidden()
        .child(card_header(IconName::Plug, row.name, model.reaches(row), std::move(revoke), theme))
        .child(SettingRow{std::nullopt, "Spaces", std::move(spaces), theme, true}.render())
        .child(SettingRow{std::nullopt, "May", gui::div().child(std::move(may).render(window, app)), theme, false}.render())
        .child(SettingRow{std::nullopt, "Each change", gui::div().child(std::move(asks).render(window, app)), theme, false}.render())
        .child(SettingRow{std::nullopt, "Changed", gui::div().flex_1().child(std::move(changes)), theme, false}.render());
}

// Draws the account's endpoint and at most one row on the state of its remote clients. The
// clients' own cards are not in here; render() adds them after this section.
gui::Div cloud_section(View const& view, CallsRef const& calls, Theme const& theme, gui::Window& window, gui::App& app) {
    auto const& cloud = view.model.mcp.cloud;
    // Copies the command captured at drawing time, the same text the row below shows. The setup
    // blocks differ: they look up the kept text at the press.
    auto copy = small_button("mcp-cloud-copy", "Copy", ButtonVariant::Ghost, IconName::Copy, false,
                             [command = cloud.command](gui::Window&, gui::App& a) { a.write_clipboard_text(command); }, window, app);
    auto out = section(theme, "tallowin cloud")
                   .child(SettingRow{std::nullopt, "Address",
                                     gui::div().child(line(cloud.endpoint, theme.ink, 12.5f).font_family(mono_of(theme))), theme, true}
                              .render())
                   .child(SettingRow{std::nullopt, "Claude Code",
                                     gui::div().flex_1().child(
                                         gui::div().flex_1().min_w(gui::px(0)).padding({gui::px(8), gui::px(10), gui::px(8), gui::px(10)})
                                             .rounded(7).border(1, theme.line).bg(theme.raised).text_size(12).line_height(1.4f)
                                             .text_color(theme.ink).font_family(mono_of(theme)).child(gui::text(cloud.command)))
                                         .child(std::move(copy)),
                                     theme, false}
                              .render());
    // The load state: signed out, signed in and not loaded, or loaded (a note or a list).
    std::optional<gui::Div> remote;
    // Signed out comes first, so the way to sign in shows whatever the client list holds. The
    // second case needs both an empty list and no trouble. With clients or with trouble `remote`
    // stays empty, as the cards or the notice then speak for themselves.
    if (!cloud.signed_in) {
        remote = gui::div().flex_1().flex().flex_row().items_center().gap(10)
                     .child(text("Sign in under Settings › tallowin cloud to see and manage authorized remote clients.", theme.muted, 13)
                                .flex_1())
                     .child(small_button("mcp-cloud-open-settings", "Sign in", ButtonVariant::Secondary, std::nullopt, false,
                                         on_calls(calls, [](Calls& c) { c.open_page(nav::SettingsPage::Cloud); }), window, app));
    } else if (cloud.clients.empty() && !cloud.trouble) {
        // An empty list has two meanings, and cloud_mcp_loaded tells them apart: loaded means
        // there are no clients, not loaded means the answer is still awaited.
        remote = gui::div().child(text(view.cloud_mcp_loaded ? "No remote clients authorized yet." : "Checking…", theme.muted, 13));
    }
    if (remote)
        out = std::move(out).child(SettingRow{std::nullopt, "Remote clients", std::move(*remote), theme, false}.render());
    // Shown independently of the row above, so a trouble can stand next to the sign-in row or
    // above cards that are already listed.
    if (cloud.trouble)
        out = std::move(out).child(notice_line(theme, IconName::Warning, *cloud.trouble).id("mcp-cloud-trouble")
                                       .padding({gui::px(0), gui::px(16), gui::px(12), gui::px(16)}));
    return std::move(out).child(section_note(
        theme, IconName::Cloud,
        "Shared spaces stay reachable even while this computer is asleep. Clients sign in with your tallowin account."));
}

// The cloud counterpart of client_card. It has no "asks me first" switch, but an activity row that
// tells of a change still being saved, and what it may do depends on the client's authorization as
// well as on the choice made here.
gui::Div cloud_client_card(mm::CloudClientRow const& row, View const& view, CallsRef const& calls, Theme const& theme,
                           gui::Window& window, gui::App& app) {
    auto const& cloud = view.model.mcp.cloud;
    auto const base = "mcp-cloud-" + row.id;
    auto revoke = small_button("mcp-cloud-revoke-" + row.id, "Revoke", ButtonVariant::Danger, std::nullopt, false,
                               on_calls(calls, [id = row.id](Calls& c) { c.enqueue_cloud_mcp_op(id, mm::Revoke{}); }), window, app);
    gui::Div spaces = gui::div().flex_1().flex().flex_row().flex_wrap().items_center().gap(12);
    // Replaces the wrapping row with a sentence. The loop below then has nothing to go through, so
    // no box is added to the text.
    if (cloud.spaces.empty())
        spaces = text("No shared spaces yet", theme.muted, 13);
    for (auto const& choice : cloud.spaces) {
        bool const checked = std::find(row.spaces.begin(), row.spaces.end(), choice.id) != row.spaces.end();
        controls::Checkbox box{base + "-reaches-" + choice.id, choice.name, checked, false,
                               [calls, id = row.id, space = choice.id](bool on, gui::Window&, gui::App&) {
                                   // Goes to the cloud's own call; the local one of similar name
                                   // serves clients of this computer's server.
                                   if (auto held = calls.lock())
                                       held->reach_with_cloud_mcp_client(id, space, on);
                               }};
        spaces = std::move(spaces).child(std::move(box).render(window, app));
    }
    gui::Div may = [&] {
        // The choice is offered only when the client may write and its token does too. With
        // allows_writes true and token_writes false, the text asks for a reconnect. With
        // allows_writes false it says the client only asked to read, whatever the token holds.
        if (row.allows_writes && row.token_writes) {
            controls::Segmented control{base + "-may",
                                        {{"reads", "Only reads", std::nullopt}, {"changes", "Reads and changes", std::nullopt}},
                                        row.writes ? "changes" : "reads",
                                        false,
                                        [calls, id = row.id](std::string const& value, gui::Window&, gui::App&) {
                                            // The first member is left empty, so the patch carries
                                            // nothing but the choice between reading and changing.
                                            if (auto held = calls.lock())
                                                held->enqueue_cloud_mcp_op(id, mm::ClientPatch{std::nullopt, value == "changes"});
                                        }};
            return gui::div().child(std::move(control).render(window, app));
        }
        return gui::div().flex().flex_col().gap(8)
            .child(text("Only reads", theme.ink, 13))
            .child(text(row.allows_writes ? "Reconnect this client to allow changes." : "This client only asked to read.", theme.muted,
                        12));
    }();
    // Gives blank text when the view has no formatter, as change_line does. It captures by
    // reference, which is enough because it is used only while this card is being built.
    auto when = [&](std::uint64_t at) { return view.when ? view.when(static_cast<std::int64_t>(at)) : std::string(); };
    // A pending row shows "Saving…" in place of both times. Otherwise last_used_at decides between
    // the two sentences, and the time of allowing stands in either.
    std::string activity = row.pending ? "Saving…"
                           : row.last_used_at
                               ? filled("Last used {} · Allowed {}", {when(*row.last_used_at), when(row.created_at)})
                               : filled("Not used yet · Allowed {}", {when(row.created_at)});
    // Loading can fail for some spaces only, so the flag is weighed together with the list. An
    // empty list with the flag set must not read "Nothing yet", since changes may exist. A list
    // with entries keeps them and gets the same sentence underneath.
    gui::Div changes = [&] {
        if (row.changes.empty())
            return text(row.changes_unavailable ? "Couldn't load recent changes from some spaces." : "Nothing yet", theme.muted, 13);
        auto lines = changed_rows(row.changes, "mcp-cloud-", row.id,
                                  [calls](std::string const& space, std::int64_t commit, gui::Window&, gui::App&) {
                                      // Undo of a cloud change takes the same pair of space and
                                      // commit, but goes through the cloud's call.
                                      if (auto held = calls.lock())
                                          held->undo_cloud_mcp_change(space, commit);
                                  },
                                  view, theme, window, app);
        if (row.changes_unavailable)
            lines = std::move(lines).child(text("Couldn't load recent changes from some spaces.", theme.muted, 12));
        return lines;
    }();
    return gui::div().id("mcp-cloud-client-" + row.id).flex().flex_col().max_w(gui::px(760)).rounded(12).border(1, theme.line)
        .overflow_hidden()
        .child(card_header(IconName::Cloud, row.name, cloud.reaches(row), std::move(revoke), theme))
        .child(SettingRow{std::nullopt, "Spaces", std::move(spaces), theme, true}.render())
        .child(SettingRow{std::nullopt, "May", std::move(may), theme, false}.render())
        .child(SettingRow{std::nullopt, "Activity", gui::div().child(text(activity, theme.muted, 13)), theme, false}.render())
        .child(SettingRow{std::nullopt, "Changed", gui::div().flex_1().child(std::move(changes)), theme, false}.render());
}

}

// Builds the whole page anew from the view and keeps nothing between calls. From top to bottom
// come the server, the allowing of a client with its one-time setup, the local clients, the cloud
// section and the cloud clients. Presses reach the app through `calls`, which the closures hold as
// copies.
gui::Div render(View const& view, CallsRef calls, gui::Window& window, gui::App& app) {
    auto const theme = Theme::of(window, app);
    auto const& model = view.model.mcp;
    auto out = page(theme, nav::SettingsPage::Mcp,
                    "Let an agent outside tallowin, such as Claude Code or Claude Desktop, read and change what you keep here, as "
                    "you and never more.");

    // Worked out before the section is put together, since its words and its dot end up in the
    // same address row.
    auto const state = server_words(model, theme);
    auto address = gui::div().flex_1().flex().flex_row().items_center().gap(12)
                       .child(line(model.address, theme.ink, 12.5f).font_family(mono_of(theme)))
                       .child(gui::div().id("mcp-state").flex().flex_row().items_center().gap(8).flex_shrink_none()
                                  .child(dot(7, state.dot)).child(text(state.words, theme.ink2, 13)));
    out = std::move(out).child(
        section(theme, "Server")
            .child(SettingRow{std::nullopt, "Address", std::move(address), theme, true}.render())
            .child(SettingRow{"Clients that run tallowin-mcp follow a new port by themselves.", "Port",
                              gui::div().child(field_input(view.fields.mcp_port, 96, window, app, "Port")), theme, false}
                       .render())
            .child(section_note(theme, IconName::Lock,
                                "This computer's server answers only on this computer, and only the clients you allow here. What "
                                "a client changes is kept in the space's history, where you can undo it.")));

    auto const name = view.mcp_client_name;
    // Trimmed for this test only: a name of three spaces counts as blank and keeps Allow disabled,
    // while `name` itself stays as typed.
    bool const blank = zorv_core::white_space::trimmed(name).empty();
    // Also disabled while the server is starting, though not when its port is taken.
    // allow_mcp_client gets no name from here, so the button's state is this page's only use of
    // it.
    auto allow = small_button("mcp-allow", "Allow", ButtonVariant::Primary, std::nullopt,
                              blank || model.state == mm::ServerState::Starting,
                              on_calls(calls, [](Calls& c) { c.allow_mcp_client(); }), window, app);
    auto allowing = section(theme, "Allow a client")
                        .child(SettingRow{std::nullopt, "Name",
                                          gui::div().gap(12).child(field_input(view.fields.mcp_client_name, 280, window, app, "Name"))
                                              .child(std::move(allow)),
                                          theme, true}
                                   .render());
    // The notice about the port goes below the Name row and before the setup block, so it stays
    // next to the button just pressed.
    if (model.port_problem)
        allowing = std::move(allowing).child(notice_line(theme, IconName::Warning, *model.port_problem).id("mcp-note")
                                                 .padding({gui::px(0), gui::px(16), gui::px(12), gui::px(16)}));
    // The block shows as long as the model holds a setup. Done asks for it to be forgotten, after
    // which Copy finds nothing to take either.
    if (auto const& setup = model.setup) {
        auto done = small_button("mcp-setup-done", "Done", ButtonVariant::Secondary, std::nullopt, false,
                                 on_calls(calls, [](Calls& c) { c.forget_mcp_setup(); }), window, app);
        allowing = std::move(allowing).child(
            gui::div().id("mcp-setup").flex().flex_col().gap(12).border_widths({1, 0, 0, 0}, theme.line).bg(theme.raised)
                .padding({gui::px(14), gui::px(16), gui::px(14), gui::px(16)})
                .child(text(filled("Connect {}", {setup->name}), theme.ink, 13).font_weight(600))
                .child(copied("Claude Code, in a terminal", masked(setup->command, setup->token), Setup::ClaudeCode, calls, theme,
                              window, app))
                .child(copied("Claude Desktop, in claude_desktop_config.json", masked(setup->json, setup->token), Setup::ClaudeDesktop,
                              calls, theme, window, app))
                .child(gui::div().flex().flex_row().items_center().gap(10)
                           .child(icon(IconName::Key, 14, theme.muted))
                           .child(text("The token is in what you copy, and in the system keyring. tallowin shows it only now.",
                                       theme.muted, 12)
                                      .flex_1())
                           .child(std::move(done))));
    }
    // The section is closed before the cards are added, so the cards stand beside it on the page
    // and not inside its frame.
    out = std::move(out).child(std::move(allowing));
    for (auto const& row : model.clients)
        out = std::move(out).child(client_card(row, view, calls, theme, window, app));
    out = std::move(out).child(cloud_section(view, calls, theme, window, app));
    // Depends on the list alone, without asking whether the account is signed in. An empty list
    // adds nothing here, and cloud_section has then already said why.
    for (auto const& row : model.cloud.clients)
        out = std::move(out).child(cloud_client_card(row, view, calls, theme, window, app));
    return out;
}

}
