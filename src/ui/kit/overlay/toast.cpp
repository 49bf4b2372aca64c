/*
 * Builds a notice card as one row of icon, text, optional action and close button, taking its look
 * from the tone. The `live` flag decides whether handlers are attached: a card that is fading out
 * keeps its buttons, and so its layout, but no longer reacts.
 */
#include "ui/kit/overlay/toast.h"

#include "ui/kit/icon.h"

#include "gui/window.h"

namespace zorv_ui::kit::overlay {

using zorv_ui::icons::IconName;

ToastCard ToastCard::make(std::string id, std::string name, std::string text, ToastTone tone) {
    ToastCard c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.text = std::move(text);
    c.tone = tone;
    return c;
}

gui::Div ToastCard::render(gui::Window& window, gui::App& app) && {
    auto t = Theme::of(window, app);
    IconName icon = IconName::Info;
    ToneName ink = ToneName::Muted;
    // Warn and Bad share an icon and differ only in colour; Neutral keeps the values set above.
    switch (tone) {
    case ToastTone::Neutral: break;
    case ToastTone::Ok: icon = IconName::Check; ink = ToneName::Ok; break;
    case ToastTone::Warn: icon = IconName::Warning; ink = ToneName::Warn; break;
    case ToastTone::Bad: icon = IconName::Warning; ink = ToneName::Bad; break;
    }
    auto card = gui::div()
                    .id(id)
                    .relative()
                    .top(gui::px(slide))
                    .opacity(opacity)
                    .max_w(gui::px(460))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(10)
                    .padding({gui::px(6), gui::px(6), gui::px(6), gui::px(12)})
                    .rounded(t.radii.lg)
                    .bg(t.panel)
                    .border(1, t.line2)
                    .shadow(Theme::shadow_menu(t))
                    .child(Icon{icon, 15, ink, std::nullopt}.render(t))
                    .child(sans(gui::div(), t)
                               .min_w(gui::px(0))
                               .py(2)
                               .text_size(t.text_scale[2])
                               .font_weight(400)
                               .line_height(1.45f)
                               .text_color(t.ink)
                               .child(gui::text(text)));
    // Only a live card blocks the pointer from what lies beneath it and reports hovering.
    if (live) {
        card = std::move(card).occlude();
        if (on_hover)
            card = std::move(card).on_hover(on_hover);
    }
    // The label alone decides whether the button is drawn; a handler without a label shows
    // nothing.
    if (action_label) {
        auto b = Button::make("toast-action").label(*action_label);
        b.size = ButtonSize::Sm;
        if (live && action_handler)
            b = std::move(b).on_press(action_handler);
        card = std::move(card).child(gui::div().child(std::move(b).render(window, app)));
    }
    // Drawn whether or not there is a handler, so the card does not change width when `live` turns
    // off.
    auto close = IconButton::make("toast-close", IconName::X).label("Close");
    if (live && on_close)
        close = std::move(close).on_press(on_close);
    return std::move(card).child(std::move(close).render(window, app));
}

}
