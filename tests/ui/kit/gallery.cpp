#include "gallery.h"

#include "ui/kit/button.h"
#include "ui/kit/icon.h"
#include "ui/kit/swatch.h"
#include "ui/kit/text.h"
#include "ui/theme/themed.h"

#include "gui/window.h"

#include <string>

namespace kit_gallery {

namespace kit = zorv_ui::kit;
namespace style = zorv_ui::kit::style;
using zorv_ui::icons::IconName;

namespace {

gui::Div section(std::string title, style::Theme const& theme, gui::Div content) {
    auto heading = kit::text::Text::make(std::move(title));
    heading.variant = style::TextVariant::Heading;
    return gui::div().flex_col().gap(8).child(heading.render(theme)).child(std::move(content));
}

gui::Div texts(style::Theme const& theme) {
    auto col = gui::div().flex_col().gap(4);
    constexpr style::TextVariant variants[] = {style::TextVariant::Display, style::TextVariant::Title, style::TextVariant::Heading,
                                               style::TextVariant::BodyLarge, style::TextVariant::Body, style::TextVariant::Small,
                                               style::TextVariant::Caption};
    for (auto v : variants) {
        auto t = kit::text::Text::make("The quick brown fox");
        t.variant = v;
        col = std::move(col).child(t.render(theme));
    }
    auto tones = gui::div().flex_row().gap(10);
    for (auto name : {"ink", "ink2", "muted", "faint", "accent", "ok", "warn", "bad", "blue"}) {
        auto t = kit::text::Text::make(name);
        t.tone = *style::from_name<style::Tone>(name);
        tones = std::move(tones).child(t.render(theme));
    }
    auto extras = gui::div().flex_row().gap(10);
    auto mono = kit::text::Text::make("mono 0123");
    mono.mono = true;
    auto strike = kit::text::Text::make("struck");
    strike.strike = true;
    auto cut = kit::text::Text::make("a long line cut off with an ellipsis");
    cut.truncate = true;
    extras = std::move(extras).child(mono.render(theme)).child(strike.render(theme)).child(cut.render(theme).w(120));
    return std::move(col).child(std::move(tones)).child(std::move(extras));
}

gui::Div buttons(gui::Window& window, gui::App& app) {
    auto grid = gui::div().flex_col().gap(8);
    constexpr style::ButtonVariant variants[] = {style::ButtonVariant::Primary, style::ButtonVariant::Secondary,
                                                 style::ButtonVariant::Ghost, style::ButtonVariant::Danger};
    constexpr style::ButtonSize sizes[] = {style::ButtonSize::Sm, style::ButtonSize::Md, style::ButtonSize::Lg};
    int n = 0;
    for (auto v : variants) {
        auto row = gui::div().flex_row().items_center().gap(8);
        for (auto s : sizes) {
            auto b = kit::Button::make("b" + std::to_string(n++)).label("Button");
            b.variant = v;
            b.size = s;
            row = std::move(row).child(std::move(b).render(window, app));
        }
        auto with_icon = kit::Button::make("b" + std::to_string(n++)).label("With icon");
        with_icon.variant = v;
        with_icon.icon = IconName::Plus;
        auto off = kit::Button::make("b" + std::to_string(n++)).label("Disabled");
        off.variant = v;
        off.disabled = true;
        row = std::move(row).child(std::move(with_icon).render(window, app)).child(std::move(off).render(window, app));
        for (auto s : sizes) {
            auto i = kit::IconButton::make("i" + std::to_string(n++), IconName::Trash).label("Remove");
            i.variant = v;
            i.size = s;
            row = std::move(row).child(std::move(i).render(window, app));
        }
        grid = std::move(grid).child(std::move(row));
    }
    return grid;
}

gui::Div icons_and_swatches(style::Theme const& theme) {
    auto row = gui::div().flex_row().items_center().gap(10);
    constexpr IconName names[] = {IconName::Bell, IconName::Check, IconName::Search, IconName::Star, IconName::Warning,
                                  IconName::Folder, IconName::Mail, IconName::Lock};
    for (auto name : names)
        row = std::move(row).child(kit::Icon{name, 18, style::ToneName::Ink2, std::nullopt}.render(theme));
    row = std::move(row).child(kit::Icon{IconName::Heart, 18, style::ToneName::Bad, 2.5f}.render(theme));
    row = std::move(row).child(kit::Icon{IconName::Bolt, 18, style::ToneName::Accent, std::nullopt}.render(theme));
    for (std::uint32_t colour : {0xE5484DFFu, 0x30A46CFFu, 0x0090FFFFu, 0xFFFFFFFFu, 0x00000000u})
        row = std::move(row).child(kit::Swatch{zorv_core::theme::Color::from_rgba(colour), 16}.render(theme));
    return row;
}

}

gui::Element page(gui::Window& window, gui::App& app) {
    auto theme = style::Theme::of(window, app);
    auto body = gui::div()
                    .flex_col()
                    .gap(24)
                    .p(24)
                    .size_full()
                    .bg(theme.bg)
                    .child(section("Text", theme, texts(theme)))
                    .child(section("Buttons", theme, buttons(window, app)))
                    .child(section("Icons and swatches", theme, icons_and_swatches(theme)))
                    .child(section("Tooltip", theme, gui::div().flex_row().child(zorv_ui::kit::overlay::tooltip_bubble("Saved a minute ago", theme))));
    return style::sans(std::move(body), theme);
}

gui::Element page_in(bool dark, gui::Window& window, gui::App& app) {
    auto theme = dark ? style::Theme::built_in_dark() : style::Theme::built_in_light();
    theme.radii = zorv_ui::theme::fixed_radii;
    theme.text_scale = zorv_ui::theme::fixed_text_scale;
    return zorv_ui::theme::themed(app, theme, [&] { return page(window, app); });
}

}
