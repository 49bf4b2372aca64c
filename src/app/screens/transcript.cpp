/*
 * Draws a conversation as a scrolled column of rows, building only those in view. `render` turns
 * each row into what the person said, an agent's turn, or a last line for work that has no turn
 * yet. `agent_turn` stacks the parts a turn has in a fixed order: reply, steps, cards, questions,
 * ending and copy button. The answers to questions go back through `Hands` as commands for the
 * conversation. Between frames only the row keys and measured heights are kept, in the window's
 * element state under the conversation's id.
 */
#include "app/screens/transcript.h"

#include "app/screens/ui.h"
#include "app/screens/words.h"

#include "core/pages/link.h"
#include "ui/kit/button.h"
#include "ui/kit/image.h"
#include "ui/kit/scrollbar.h"
#include "ui/markdown/view.h"
#include "ui/selection/text.h"

#include "gui/variable_list.h"
#include "gui/window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace zorv_mac::screens::transcript {

namespace kit = zorv_ui::kit;
using zorv_mac::model::chat::Phase;
using ui::edges;
using ui::IconName;
using zorv_core::agent::PermissionKind;

// Ids are built from the row's place, so `row_id("turn", "c7", 3)` gives "turn-c7-3". They stay
// with their row as long as rows are only appended.
std::string row_id(std::string const& kind, std::string const& conversation, std::size_t index) {
    return kind + "-" + conversation + "-" + std::to_string(index);
}

// Fits the longer side into 240 px and never enlarges: 480 x 320 has the scale 0.5 and becomes 240
// x 160, while 100 x 50 stays as it is. A missing or zero side gives 240 x 180, which also keeps
// the division below from meeting a zero.
gui::Size sent_picture_size(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height) {
    if (!width || !height || *width == 0 || *height == 0)
        return {240, 180};
    float w = static_cast<float>(*width), h = static_cast<float>(*height);
    float scale = std::min(240.f / std::max(w, h), 1.f);
    return {w * scale, h * scale};
}

// A card with commit 12 has the key "commit-12". Without a commit the app is the key, so two such
// cards of one app share it.
std::string card_key(ct::AppCard const& card) {
    return card.commit ? "commit-" + std::to_string(*card.commit) : card.app;
}

// The links are taken out before trimming, so blank space left around them at the ends goes too. A
// reply with nothing else in it comes back empty, and `agent_turn` then draws no text and no copy
// button.
std::string reply_text(std::string const& text) {
    auto replaced = zorv_core::pages::without_page_links(text);
    auto first = replaced.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // This search can't fail, since a character that isn't blank was found above. For "\n Hi \n"
    // first is 2 and last is 3, which gives a length of 2.
    auto last = replaced.find_last_not_of(" \t\r\n");
    return replaced.substr(first, last - first + 1);
}

namespace {

// What the transcript keeps between frames under its conversation's id: the rows' keys and
// the heights the rows in view measured.
struct Kept {
    // Null until the first `render` of the conversation, which is how that one knows it has to
    // make the keys.
    std::shared_ptr<std::vector<std::uint64_t> const> keys;
    std::shared_ptr<gui::VariableRowsState> state = std::make_shared<gui::VariableRowsState>();
};

// Trims the same characters as `reply_text` but leaves page links in place.
std::string trimmed(std::string const& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

gui::Div selectable(std::string id, std::string text, gui::Window& window, gui::App& app) {
    return zorv_ui::selection::render({std::move(id), std::make_shared<std::string const>(std::move(text))}, window, app);
}

// The row of the person's own message, set to the right: the name, then the pictures, then the
// text. A message may lack pictures or text, and the part it lacks adds no element.
gui::Div you_said(ct::Said const& said, std::string const& name, std::string const& id, ChatPictures const* pictures, Theme const& t,
                  gui::Window& window, gui::App& app) {
    auto label = trimmed(name);
    // A name that is empty or only blank shows as "You".
    auto column = gui::div().id(id).max_w(gui::px(552)).self_align(gui::AlignItems::End).flex().flex_col().items(gui::AlignItems::End).gap(5)
                      .child(ui::text(t.muted, label.empty() ? "You" : label, 12).font_weight(500).padding(edges(0, 4, 0, 0)));
    if (!said.pictures.empty()) {
        auto row = gui::div().flex().flex_row().flex_wrap().justify(gui::Justify::End).gap(6);
        for (std::size_t i = 0; i < said.pictures.size(); ++i) {
            auto const& file = said.pictures[i];
            // The size comes from the stored dimensions and not from the loaded picture, so it is
            // known before anything is read.
            auto size = sent_picture_size(file.width, file.height);
            auto picture_id = id + "-picture-" + std::to_string(i);
            std::optional<kit::Picture> picture;
            // Without a way to find the file the picture stays empty, and a plain box with the
            // same size and id takes its place. The row's height is therefore the same either way.
            if (pictures && pictures->file_path)
                picture = kit::Picture::of_file(file, pictures->file_path);
            if (picture) {
                kit::Image image{std::move(*picture), size.width, size.height, picture_id, std::nullopt, kit::image::Fit::Cover, kit::Radius::Xl};
                row = std::move(row).child(std::move(image).named(file.name, IconName::Image).render(window, app).id(picture_id));
            } else {
                row = std::move(row).child(gui::div().id(picture_id).w(size.width).h(size.height).rounded(14).bg(t.sunk));
            }
        }
        column = std::move(column).child(std::move(row));
    }
    if (!said.text.empty())
        column = std::move(column).child(gui::div().max_w(gui::px(552)).padding(edges(11, 15, 11, 15))
                                             .radii({16, 16, 4, 16}).bg(t.sunk).border(1, t.line).text_size(14).line_height(1.6f)
                                             .child(selectable(id + "-text", said.text, window, app)));
    return column;
}

// `box_first` tells whether the content starts with a bordered or filled box. A box lines up with
// the top of the avatar, while text is moved down by 4 px.
gui::Div agent_row(Theme const& t, bool box_first, gui::Div content) {
    auto avatar = gui::div().w(30).h(30).flex_shrink_none().flex().items_center().justify(gui::Justify::Center).rounded(9).bg(t.accent)
                      .child(ui::icon(t, IconName::Chat, 16, t.on_accent, 2.1f));
    content = std::move(content).flex_1().min_w(gui::px(0)).flex().flex_col().gap(14);
    if (!box_first)
        content = std::move(content).padding(edges(4, 0, 0, 0));
    return gui::div().flex().flex_row().gap(12).group("agent-row").child(std::move(avatar)).child(std::move(content));
}

// The plan comes first, then the steps taken. The divider is drawn only when both have entries, so
// it never stands at the edge of the card.
gui::Div steps_card(std::vector<ct::Step> const& plan, std::vector<ct::Step> const& steps, std::string const& id, Theme const& t) {
    auto box = gui::div().id(id).flex().flex_col().p(14).gap(11).border(1, t.line).rounded(12);
    for (auto const& step : plan)
        box = std::move(box).child(step_row(step, t));
    if (!plan.empty() && !steps.empty())
        box = std::move(box).child(gui::div().id(id + "-divider").h(1).bg(t.line));
    for (auto const& step : steps)
        box = std::move(box).child(step_row(step, t));
    return box;
}

gui::Div banner_panel(std::string id, Theme const& t) {
    return gui::div().id(std::move(id)).flex().flex_col().padding(edges(12, 14, 12, 14)).gap(12).rounded(12).bg(t.accent_soft);
}

gui::Div banner_header(IconName icon, gui::Div texts, Theme const& t) {
    return gui::div().flex().flex_row().items_center().gap(12).child(ui::icon(t, icon, 18, t.accent_ink))
        .child(std::move(texts).flex_1().min_w(gui::px(0)).flex().flex_col());
}

gui::Div small_button(std::string id, std::string label, kit::ButtonVariant variant, ui::Press press, gui::Window& window, gui::App& app) {
    auto button = kit::Button::make(std::move(id)).label(std::move(label)).on_press(std::move(press));
    button.size = kit::ButtonSize::Sm;
    button.variant = variant;
    return std::move(button).render(window, app);
}

// The question, with the files, purpose and command where the ask has them, and one button per
// option.
gui::Div permission_banner(ct::PermissionAsk const& ask, std::string const& conversation, Theme const& t, Reach const& reach,
                           gui::Window& window, gui::App& app) {
    auto texts = gui::div().child(ui::text(t.ink, ask.question, 13).font_weight(600));
    if (!ask.files.empty()) {
        // The separator goes before every name but the first, so two files read "a.txt, b.txt".
        std::string joined;
        for (auto const& f : ask.files)
            joined += (joined.empty() ? "" : ", ") + f;
        texts = std::move(texts).child(ui::text(t.ink2, joined, 11.5f).font_family(std::string(t.fonts.mono)).margin(ui::top_margin(1)));
    }
    if (ask.purpose)
        texts = std::move(texts).child(ui::text(t.ink2, *ask.purpose, 13).line_height(1.5f).margin(ui::top_margin(2)));
    // The request's number is part of the ids, so a later ask in the same conversation gets
    // elements of its own and doesn't take over the state of this one.
    auto request = std::to_string(ask.request);
    auto panel = banner_panel("permission-" + conversation + "-" + request, t).child(banner_header(IconName::Shield, std::move(texts), t));
    if (ask.command)
        panel = std::move(panel).child(command_disclosure("permission-" + conversation + "-" + request + "-command", *ask.command, t, window, app));
    // The 30 px on the left are the header's icon of 18 plus its gap of 12, which puts the buttons
    // under the question's text.
    auto options = gui::div().flex().flex_row().flex_wrap().gap(8).padding(edges(0, 0, 0, 30));
    for (auto const& option : ask.options) {
        // Allowing once is the button that stands out, allowing always is secondary, and every
        // other kind of option is a ghost button.
        auto variant = option.kind == PermissionKind::AllowOnce     ? kit::ButtonVariant::Primary
                       : option.kind == PermissionKind::AllowAlways ? kit::ButtonVariant::Secondary
                                                                    : kit::ButtonVariant::Ghost;
        // The handler copies the conversation, the request and the option's id, because the press
        // comes in a later frame, when the ask may be gone from the transcript. The answer names
        // its request, so it can be matched to the question it was given for.
        options = std::move(options).child(small_button("permission-" + request + "-" + option.id, option.label, variant,
                                                        ui::on_hands(reach, [conversation, request = ask.request, id = option.id](Hands& hands) {
                                                            hands.command_here(conversation, command::Answer{request, id});
                                                        }),
                                                        window, app));
    }
    return std::move(panel).child(std::move(options));
}

gui::Div layout_question(std::string const& space, std::string const& conversation, Theme const& t, Reach const& reach,
                         gui::Window& window, gui::App& app) {
    auto texts = gui::div().child(ui::text(t.ink, words::who_sees_the_layout, 13).font_weight(600))
                     .child(ui::text(t.ink2, "Everyone in " + space + " gets it, or you keep it to yourself.", 12.5f).margin(ui::top_margin(1)));
    // Makes the handler for either button: false gives the layout to everyone in the space, true
    // keeps it to the person. The conversation and the choice are copied into the handler, which
    // outlives this function.
    auto answer = [&](bool own) {
        return ui::on_hands(reach, [conversation, own](Hands& hands) { hands.command_here(conversation, command::LayoutAnswer{own}); });
    };
    return banner_panel("layout-question-" + conversation, t)
        .child(banner_header(IconName::Layers, std::move(texts), t))
        .child(gui::div().flex().flex_row().flex_wrap().gap(8).padding(edges(0, 0, 0, 30))
                   .child(small_button("layout-for-everyone-" + conversation, "Everyone in " + space, kit::ButtonVariant::Primary, answer(false),
                                       window, app))
                   .child(small_button("layout-for-me-" + conversation, "Only me", kit::ButtonVariant::Secondary, answer(true), window, app)));
}

// Tests the kinds of ending one after the other; what is left after the three returns is drawn as
// having given up, the only ending that can offer another try. A new kind of ending needs its own
// test above that point, or it will read as given up.
gui::Div ending_note(ct::Ending const& ending, bool last, std::string const& conversation, Theme const& t, Reach const& reach,
                     gui::Window& window, gui::App& app) {
    auto sentence = [&](std::string text) { return ui::text(t.muted, std::move(text), 14).line_height(1.65f); };
    // A canceled turn that left something unanswered says so in its sentence; otherwise it only
    // says that it was stopped.
    if (auto const* canceled = std::get_if<ct::ending::Canceled>(&ending))
        return sentence(canceled->unanswered.empty() ? words::stopped : words::stopped_unanswered(canceled->unanswered)).id("ending");
    if (std::holds_alternative<ct::ending::Failed>(ending))
        return sentence(words::unfinished).id("ending");
    if (auto const* could_not = std::get_if<ct::ending::CouldNotStart>(&ending))
        return ui::notice_line(ui::icon(t, IconName::Info, 15, t.muted), sentence(could_not->message)).id("ending");
    auto row = gui::div().id("ending").flex().flex_row().items_center().gap(12).child(sentence(words::gave_up).flex_1().min_w(gui::px(0)));
    // Trying again is offered only on the last row, as the command names the conversation and not
    // a turn.
    if (last) {
        auto button = kit::Button::make("try-again").label(words::try_again)
                          .on_press(ui::on_hands(reach, [conversation](Hands& hands) { hands.command_here(conversation, command::TryAgain{}); }));
        button.size = kit::ButtonSize::Sm;
        button.icon = IconName::Refresh;
        row = std::move(row).child(std::move(button).render(window, app));
    }
    return row;
}

// Puts the turn's parts together from top to bottom; each is added only if the turn has it.
gui::Div agent_turn(Args const& args, std::size_t index, ct::AgentTurn const& turn, Theme const& t, Reach const& reach, gui::Window& window,
                    gui::App& app) {
    auto const& c = *args.conversation;
    bool last = index + 1 == c.transcript.rows.size();
    auto steps = turn.steps();
    // Work under way belongs to the last row only. The step is added to this function's own list,
    // so the transcript itself doesn't change.
    if (last)
        if (auto working = c.at_work())
            steps.push_back(*working);
    bool has_steps = !turn.plan.empty() || !steps.empty();
    auto text = reply_text(turn.text);
    // True when there is no reply and some box will lead. An ending alone doesn't count, because
    // it starts with a sentence and needs the text's offset.
    bool box_first = text.empty() && (!turn.cards.empty() || has_steps || turn.asking || turn.layout_question);
    auto content = gui::div().id(row_id("turn", c.id, index));
    if (!text.empty()) {
        auto markdown = zorv_ui::markdown::Markdown(row_id("reply", c.id, index), text);
        if (args.scroll)
            markdown = std::move(markdown).scroller(*args.scroll);
        // The answer is a text a screen reader reads.
        content = std::move(content).child(gui::div().text_size(14).line_height(1.65f).accessible(gui::Accessibility{gui::Role::Label})
                                               .child(markdown.render(window, app)));
    }
    if (has_steps)
        content = std::move(content).child(steps_card(turn.plan, steps, row_id("steps", c.id, index), t));
    if (!turn.cards.empty())
        content = std::move(content).child(cards_of(turn, c.id, index, args.undo, t, reach, window, app));
    if (turn.asking)
        content = std::move(content).child(permission_banner(*turn.asking, c.id, t, reach, window, app));
    if (turn.layout_question)
        content = std::move(content).child(layout_question(*turn.layout_question, c.id, t, reach, window, app));
    if (turn.ending)
        content = std::move(content).child(ending_note(*turn.ending, last, c.id, t, reach, window, app));
    // The copy button is held back only for the last row while the conversation isn't idle, when
    // its text may still grow. Earlier replies keep theirs during that time.
    if (!text.empty() && !(c.phase != Phase::Idle && last))
        content = std::move(content).child(copy_reply(row_id("copy", c.id, index), text, t, window, app));
    return agent_row(t, box_first, std::move(content));
}

}

// Every marker is 18 px wide whatever the status, so the texts of a card's steps start on one line
// and don't move when a step changes its state.
gui::Div step_row(ct::Step const& step, Theme const& t) {
    auto marker = gui::div().w(18).h(18).flex_shrink_none().rounded(9999).flex().items_center().justify(gui::Justify::Center);
    auto words_box = gui::div().min_w(gui::px(0)).flex().flex_col();
    switch (step.status) {
    case zorv_core::agent::ToolStatus::Pending:
        marker = std::move(marker).border(1.5f, t.line2);
        words_box = std::move(words_box).text_color(t.muted);
        break;
    case zorv_core::agent::ToolStatus::Running:
        marker = std::move(marker).child(spinner(t.accent).w(18).h(18));
        words_box = std::move(words_box).font_weight(500);
        break;
    case zorv_core::agent::ToolStatus::Done:
    case zorv_core::agent::ToolStatus::Failed:
        marker = std::move(marker).bg(t.ok_soft).child(ui::icon(t, IconName::Check, 11, t.ok, 2.1f));
        break;
    }
    words_box = std::move(words_box).child(gui::text(step.text));
    // The files stand under the step's text in one line, cut with an ellipsis where the space runs
    // out.
    if (!step.files.empty()) {
        std::string joined;
        for (auto const& f : step.files)
            joined += (joined.empty() ? "" : ", ") + f;
        words_box = std::move(words_box).child(ui::text(t.faint, joined, 11.5f).font_family(std::string(t.fonts.mono)).text_ellipsis());
    }
    return gui::div().flex().flex_row().items_center().gap(10).text_size(13).child(std::move(marker)).child(std::move(words_box));
}

// `args.conversation` must not be null. The scroll handle may be missing; the transcript still
// scrolls then, but without the handle's tracking and the scroll keys.
gui::Div render(Args const& args, Theme const& t, Reach const& reach, gui::Window& window, gui::App& app) {
    auto const& c = *args.conversation;
    auto const& rows = c.transcript.rows;
    // Set only when the last row is the person's message, so there is no agent row yet to hold the
    // step. Once there is one, `agent_turn` adds the step itself, so it never shows twice.
    std::optional<ct::Step> working;
    if (!rows.empty() && std::holds_alternative<ct::Said>(rows.back()))
        working = c.at_work();
    // Only the rows in view are built: a row's key is its place, which stays while rows are
    // only appended; the working line comes last.
    auto count = rows.size() + (working ? 1 : 0);
    // The conversation's id is in the key, so heights measured in one conversation are never used
    // for the rows of another.
    auto& kept = window.element_state<Kept>("transcript-rows-" + c.id, [] { return Kept{}; });
    // The keys are remade only when the count changes; other frames pass the same vector again.
    // With five rows and a working line the count is 6. When the agent's turn arrives as the sixth
    // row the working line goes, the count stays 6, and the new row takes over key 5.
    if (!kept.keys || kept.keys->size() != count) {
        auto keys = std::make_shared<std::vector<std::uint64_t>>(count);
        for (std::size_t i = 0; i < count; ++i)
            (*keys)[i] = i;
        kept.keys = std::move(keys);
    }
    auto column = gui::div().id("transcript-rows").w(gui::percent(100)).max_w(gui::px(720)).flex().flex_col();
    // The builder runs only for the rows asked for, so everything a row needs has to be reachable
    // from its index.
    column = gui::variable_rows(window, std::move(column), kept.keys, 120, 2, args.scroll, kept.state, [&](std::size_t i) -> gui::Element {
        // The test against `rows.size()` has to come first: the index just past the rows is the
        // working line, which has no entry in `rows`. An index gets that far only if `working` is
        // set, so reading it here is valid.
        gui::Div row = i >= rows.size()                             ? agent_row(t, false, gui::div().id("working").child(step_row(*working, t)))
                       : std::holds_alternative<ct::Said>(rows[i]) ? you_said(std::get<ct::Said>(rows[i]), args.name, row_id("said", c.id, i),
                                                                              args.pictures, t, window, app)
                                                                    : agent_turn(args, i, *std::get<ct::TurnBox>(rows[i]), t, reach, window, app);
        // The rows' gap, kept inside each row so that a row's measured height holds it.
        return i + 1 < count ? gui::div().flex().flex_col().padding(edges(0, 0, 20, 0)).child(std::move(row)) : std::move(row);
    });
    // The outer element does the scrolling and centres the column, which stops growing at 720 px.
    // The minimum height of 0 lets it shrink below its content, without which it would grow with
    // the rows and not scroll.
    auto outer = gui::div().id("transcript").flex_1().min_h(gui::px(0)).overflow_y_scroll().padding(edges(24, 20, 24, 20)).flex().flex_row()
                     .justify(gui::Justify::Center).items(gui::AlignItems::Start).child(std::move(column));
    if (args.scroll)
        outer = kit::scroll_keys(std::move(outer).track_scroll(*args.scroll), "transcript", *args.scroll, false, window);
    return outer;
}

}
