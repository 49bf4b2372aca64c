/*
 * Builds one page that shows the kit's widgets in their variants and states, for a live window or
 * with a fixed light or dark theme. Small builders each return the content of a section, and page
 * sets them in a scroll after giving each a heading. Builders that take only the theme draw plain
 * elements, while those that take the window and app also draw widgets that need them. What must
 * last from one draw to the next, such as the text fields and whether the dialog is open, is kept
 * as element state in the window under fixed string keys. The dialog's flag is shared by the
 * drawing code, the button handlers, dialog_is_open and page_in.
 */
#include "gallery.h"

#include "ui/kit/button.h"
#include "ui/kit/containers.h"
#include "ui/kit/display.h"
#include "ui/kit/drop_zone.h"
#include "ui/kit/image.h"
#include "ui/kit/input.h"
#include "ui/kit/mark.h"
#include "ui/kit/overlay/dialog.h"
#include "ui/kit/overlay/menu.h"
#include "ui/kit/overlay/toast.h"
#include "ui/kit/table.h"
#include "ui/kit/icon.h"
#include "ui/kit/swatch.h"
#include "ui/kit/text.h"
#include "ui/theme/themed.h"

#include "gui/window.h"

#include <string>

namespace kit_gallery {

namespace kit = zorv_ui::kit;
using zorv_ui::icons::IconName;

namespace {

// Every lookup of the flag has to use this one key with the type bool; a key spelled otherwise
// would name a separate flag, and the dialog would not follow it.
constexpr char const* dialog_open_key = "gallery-dialog-open";

// Takes the finished content by value and moves it under a heading, so a caller builds the content
// first and gives it up here.
gui::Div section(std::string title, kit::Theme const& theme, gui::Div content) {
    auto heading = kit::Text::make(std::move(title));
    heading.variant = kit::TextVariant::Heading;
    return gui::div().flex_col().gap(8).child(heading.render(theme)).child(std::move(content));
}

gui::Div texts(kit::Theme const& theme) {
    auto col = gui::div().flex_col().gap(4);
    constexpr kit::TextVariant variants[] = {kit::TextVariant::Display, kit::TextVariant::Title, kit::TextVariant::Heading,
                                               kit::TextVariant::BodyLarge, kit::TextVariant::Body, kit::TextVariant::Small,
                                               kit::TextVariant::Caption};
    // The variants are listed by hand, so a new TextVariant appears in the gallery only after it
    // is added to the array above.
    for (auto v : variants) {
        auto t = kit::Text::make("The quick brown fox");
        t.variant = v;
        // The builder call is made on the moved column and its result assigned back; the same
        // pattern fills the rows and lists below.
        col = std::move(col).child(t.render(theme));
    }
    auto tones = gui::div().flex_row().gap(10);
    for (auto name : {"ink", "ink2", "muted", "faint", "accent", "ok", "warn", "bad", "blue"}) {
        auto t = kit::Text::make(name);
        // from_name gives an optional that is dereferenced at once, so each string in the list has
        // to be a tone name the kit knows.
        t.tone = *kit::from_name<kit::Tone>(name);
        tones = std::move(tones).child(t.render(theme));
    }
    auto extras = gui::div().flex_row().gap(10);
    auto mono = kit::Text::make("mono 0123");
    mono.mono = true;
    auto strike = kit::Text::make("struck");
    strike.strike = true;
    auto cut = kit::Text::make("a long line cut off with an ellipsis");
    cut.truncate = true;
    // The 120 px width is what makes the last text too long for its place; without a limit there
    // would be nothing to cut off.
    extras = std::move(extras).child(mono.render(theme)).child(strike.render(theme)).child(cut.render(theme).w(120));
    return std::move(col).child(std::move(tones)).child(std::move(extras));
}

gui::Div buttons(gui::Window& window, gui::App& app) {
    auto grid = gui::div().flex_col().gap(8);
    constexpr kit::ButtonVariant variants[] = {kit::ButtonVariant::Primary, kit::ButtonVariant::Secondary,
                                                 kit::ButtonVariant::Ghost, kit::ButtonVariant::Danger};
    constexpr kit::ButtonSize sizes[] = {kit::ButtonSize::Sm, kit::ButtonSize::Md, kit::ButtonSize::Lg};
    // One counter runs through all the variants so that no two buttons share an id. Each row uses
    // eight numbers: the first has b0 to b4 and i5 to i7, the second starts at b8, and the four
    // rows end at i31. Adding a button to a row therefore changes the ids of those after it.
    int n = 0;
    for (auto v : variants) {
        auto row = gui::div().flex_row().items_center().gap(8);
        for (auto s : sizes) {
            auto b = kit::Button::make("b" + std::to_string(n++)).label("Button");
            b.variant = v;
            b.size = s;
            b.keyboard_reachable = true;
            row = std::move(row).child(std::move(b).render(window, app));
        }
        auto with_icon = kit::Button::make("b" + std::to_string(n++)).label("With icon");
        with_icon.variant = v;
        with_icon.icon = IconName::Plus;
        with_icon.keyboard_reachable = true;
        // The disabled button is the one in the row that is not made keyboard reachable.
        auto off = kit::Button::make("b" + std::to_string(n++)).label("Disabled");
        off.variant = v;
        off.disabled = true;
        row = std::move(row).child(std::move(with_icon).render(window, app)).child(std::move(off).render(window, app));
        for (auto s : sizes) {
            auto i = kit::IconButton::make("i" + std::to_string(n++), IconName::Trash).label("Remove");
            i.variant = v;
            i.size = s;
            i.keyboard_reachable = true;
            row = std::move(row).child(std::move(i).render(window, app));
        }
        grid = std::move(grid).child(std::move(row));
    }
    return grid;
}

gui::Div icons_and_swatches(gui::Window& window, gui::App& app, kit::Theme const& theme) {
    auto row = gui::div().flex_row().items_center().gap(10);
    constexpr IconName names[] = {IconName::Bell, IconName::Check, IconName::Search, IconName::Star, IconName::Warning,
                                  IconName::Folder, IconName::Mail, IconName::Lock};
    for (auto name : names)
        row = std::move(row).child(kit::Icon{name, 18, kit::ToneName::Ink2, std::nullopt}.render(theme));
    // The heart is the one icon that gives the last field a value, 2.5, where the others leave it
    // to the default.
    row = std::move(row).child(kit::Icon{IconName::Heart, 18, kit::ToneName::Bad, 2.5f}.render(theme));
    row = std::move(row).child(kit::Icon{IconName::Bolt, 18, kit::ToneName::Accent, std::nullopt}.render(theme));
    // The u suffixes give the five literals one type, which a braced list in a range-for needs:
    // 0x30A46CFF alone would be an int but 0xE5484DFF an unsigned int. The last byte is the alpha,
    // so the first four colours are opaque and the last is fully transparent.
    for (std::uint32_t colour : {0xE5484DFFu, 0x30A46CFFu, 0x0090FFFFu, 0xFFFFFFFFu, 0x00000000u})
        row = std::move(row).child(kit::Swatch{zorv_core::theme::Color::from_rgba(colour), 16}.render(theme));
    for (auto mark : {kit::MarkName::ClaudeCode, kit::MarkName::Codex, kit::MarkName::Antigravity})
        row = std::move(row).child(kit::Mark{mark, 18}.render(window, app));
    return row;
}

gui::Div displays(gui::Window& window, gui::App& app, kit::Theme const& theme) {
    auto badges = gui::div().flex_row().items_center().gap(8);
    // A badge with neither a colour nor a tone, beside those with a tone and an icon and one with
    // a colour of its own.
    badges = std::move(badges).child(kit::Badge{std::nullopt, "Draft", std::nullopt, std::nullopt}.render(theme));
    for (auto tone : {kit::ToneName::Accent, kit::ToneName::Ok, kit::ToneName::Warn, kit::ToneName::Bad, kit::ToneName::Blue})
        badges = std::move(badges).child(kit::Badge{std::nullopt, "Badge", kit::Tone(tone), IconName::Check}.render(theme));
    badges = std::move(badges).child(kit::Badge{zorv_core::theme::Color::from_rgb(0x7C3AED), "Picked", std::nullopt, std::nullopt}.render(theme));
    auto people = gui::div().flex_row().items_center().gap(8);
    // The three avatars differ in their fill: none given, a colour by name, and a Color value. The
    // tiles take the same two kinds of colour.
    people = std::move(people)
                 .child(kit::Avatar{std::nullopt, "ann", std::nullopt, 30}.render(window, app))
                 .child(kit::Avatar{std::nullopt, "bob", kit::display::Fill(std::string("blue")), 30}.render(window, app))
                 .child(kit::Avatar{std::nullopt, "eva", kit::display::Fill(zorv_core::theme::Color::from_rgb(0xF5D0FE)), 30}.render(window, app))
                 .child(kit::Tile{std::string("teal"), 34, IconName::Chart}.render(theme))
                 .child(kit::Tile{std::string("orange"), 22, IconName::Folder}.render(theme))
                 .child(kit::Tile{zorv_core::theme::Color::from_rgb(0x1E293B), 34, IconName::Terminal}.render(theme));
    auto stats = gui::div().flex_row().gap(8);
    // The second figure has no caption, so the row shows a Stat both with and without one at the
    // same width.
    stats = std::move(stats)
                .child(kit::Stat{"Revenue", "12,480", std::string("this month"), kit::ToneName::Ink}.render(theme).w(150))
                .child(kit::Stat{"Refunds", "3", std::nullopt, kit::ToneName::Bad}.render(theme).w(150));
    auto bars = gui::div().flex_col().gap(6).w(300);
    bars = std::move(bars)
               .child(kit::Progress{"progress-a", 0.35f, kit::ToneName::Accent, false}.render(window, app))
               .child(kit::Progress{"progress-b", 0.8f, kit::ToneName::Ok, false}.render(window, app));
    return gui::div().flex_col().gap(10).child(std::move(badges)).child(std::move(people)).child(std::move(stats)).child(std::move(bars));
}

gui::Div inputs(gui::Window& window, gui::App& app) {
    // The fields live as long as the page is drawn.
    auto field = [&](char const* key) {
        // The factory runs only when the window has no state under this key; later draws get the
        // same field back, which keeps the typed text. The lambda's return type is deduced without
        // a reference, so the caller receives its own copy of the Field. Each input needs its own
        // key, as two inputs with one key would share a field.
        return window.element_state<kit::Field>(std::string("gallery-field-") + key,
                                                [&] { return app.create(zorv_ui::field::TextField::make(window)); });
    };
    auto plain = kit::Input::make(field("plain"));
    plain.label = "Name";
    // This input gets no label, unlike the other three.
    auto search = kit::Input::make(field("search"));
    search.kind = kit::InputKind::Search;
    auto off = kit::Input::make(field("off"));
    off.label = "Disabled";
    off.disabled = true;
    auto area = kit::TextArea::make(field("area"));
    area.label = "Notes";
    return gui::div()
        .flex_col()
        .gap(10)
        .w(420)
        .child(std::move(plain).render(window, app))
        .child(std::move(search).render(window, app))
        .child(std::move(off).render(window, app))
        .child(std::move(area).render(window, app));
}

gui::Div data(gui::Window& window, gui::App& app) {
    // Only the quantity and total columns state a width, 90 and 110 px; together they take 200 of
    // the 420 px given to the whole section.
    std::vector<kit::Column> columns{{std::nullopt, "item", "Item", std::nullopt}, {90.f, "qty", "Qty", std::nullopt},
                                       {110.f, "total", "Total", std::nullopt}};
    // The rows cover whole, fractional and negative numbers, and the last row has one cell for
    // three columns, so a row shorter than the header is drawn too.
    std::vector<kit::Row> rows{{std::string("Notebook"), 3.0, 1234.5}, {std::string("Pencil"), 12.0, -0.5},
                                 {std::string("Eraser")}};
    // The handler does nothing when a row is pressed; it is set so that the table is drawn with
    // one.
    auto t = kit::Table::make("gallery-table", columns, rows).on_row_press([](std::size_t, gui::Window&, gui::App&) {});
    t.radius = 12;
    zorv_ui::kit::containers::Card card;
    card.title = "Orders";
    // This is plain text and is not counted from the rows, so it has to be changed together with
    // them.
    card.subtitle = "3 rows";
    // With no padding the table reaches the edges of the card.
    card.layout.padding_top = card.layout.padding_right = card.layout.padding_bottom = card.layout.padding_left = 0;
    card = std::move(card).child(std::move(t).render(window, app));
    zorv_ui::kit::List list;
    list = std::move(list).child(gui::div().p(8).child(gui::text("First row"))).child(gui::div().p(8).child(gui::text("Second row")));
    zorv_ui::kit::containers::Card listed;
    listed.title = "A list";
    listed = std::move(listed).child(std::move(list).render(window, app));
    return gui::div().flex_col().gap(10).w(420).child(std::move(card).render(window, app)).child(std::move(listed).render(window, app));
}

gui::Div overlays(gui::Window& window, gui::App& app) {
    namespace overlay = zorv_ui::kit::overlay;
    auto checked = overlay::MenuEntry::item("Show hidden", "hidden");
    checked.checked = true;
    auto more = overlay::MenuEntry::item("More", "more");
    // The child entry gives this item a submenu.
    more.children = {overlay::MenuEntry::item("Inner", "inner")};
    auto off = overlay::MenuEntry::item("Unavailable", "off");
    off.disabled = true;
    auto danger = overlay::MenuEntry::item("Delete", "delete");
    danger.danger = true;
    danger.icon = IconName::Trash;
    auto copy = overlay::MenuEntry::item("Copy", "copy");
    // parse returns an optional that is dereferenced here, so the text must be a shortcut it can
    // read.
    copy.shortcut = *zorv_core::keys::Shortcut::parse("cmd+c");
    copy.hint = "as text";
    auto panel = overlay::MenuPanel::make("gallery-menu", "gallery", {copy, checked, more, overlay::MenuEntry::line(), off, danger});
    // Highlights the first entry, "Copy", without any pointer or key input.
    panel.highlight = 0;
    auto toast = zorv_ui::kit::overlay::ToastCard::make("gallery-toast", "t", "The file could not be saved.",
                                                      zorv_ui::kit::overlay::ToastTone::Bad)
                     .action("Retry", [](gui::Window&, gui::App&) {});
    // The dialog opens from its button and closes on either action or Escape, focus going
    // back to the button; while open it keeps focus inside (it is modal).
    auto& open = window.element_state<bool>(dialog_open_key, [] { return false; });
    // Kept in the window because the handle has to be the same across draws: the opener focuses it
    // before the dialog exists, and the next draw hands it to the dialog.
    auto card_focus = window.element_state<gui::FocusHandle>("gallery-dialog-focus", [&] { return window.focus_handle(false); });
    // It captures nothing and works from the window it is given, so it can be copied into both
    // dialog callbacks and be called after this draw is over.
    auto close = [](gui::Window& w, gui::App&) {
        w.element_state<bool>(dialog_open_key, [] { return false; }) = false;
        // Finds the button's focus by the button's id, so the opener must be made with the same
        // dialog_opener. Passing on the last input source lets the focus move count as the kind of
        // input that closed the dialog.
        w.focus(kit::controls::keyboard_focus(dialog_opener, w), w.last_input_source());
        // Changing the flag draws nothing by itself; the refresh makes the next draw leave the
        // dialog out.
        w.refresh();
    };
    auto opener = kit::Button::make(dialog_opener).label("Open dialog");
    opener.keyboard_reachable = true;
    // Sets the flag first, then moves focus to the card's handle; the card itself appears in the
    // draw that the refresh asks for.
    opener = std::move(opener).on_press([card_focus](gui::Window& w, gui::App&) {
        w.element_state<bool>(dialog_open_key, [] { return false; }) = true;
        w.focus(card_focus, w.last_input_source());
        w.refresh();
    });
    // The dialog is placed inside this fixed box and clipped to it, so it does not cover the rest
    // of the gallery. The box is added whether the dialog is open or not, which keeps the layout
    // still; a 320 px dialog leaves 60 px of its width free.
    auto area = gui::div().relative().w(380).h(210).rounded(12).overflow_hidden();
    if (open) {
        auto d = zorv_ui::kit::overlay::Dialog::make("gallery-dialog", "gallery", card_focus);
        d.title = "Discard changes?";
        d.app = zorv_ui::kit::overlay::AppTile{IconName::Edit, "blue"};
        d.actions = {{"Keep editing", kit::ButtonVariant::Secondary}, {"Discard", kit::ButtonVariant::Danger}};
        d.width = 320;
        // The index of the pressed action is dropped because both actions only close the dialog;
        // the wrapper is there to fit the extra argument. on_dismiss has no such argument and
        // takes close directly.
        d.on_action = [close](std::size_t, gui::Window& w, gui::App& a) { close(w, a); };
        d.on_dismiss = close;
        d = std::move(d).child(gui::text("Your edits to this note will be lost."));
        area = std::move(area).child(std::move(d).render(window, app));
    }
    return gui::div()
        .flex_row()
        .gap(16)
        .items(gui::AlignItems::Start)
        .child(std::move(panel).render(window, app))
        .child(gui::div().flex_col().gap(16)
                   .child(std::move(toast).render(window, app))
                   .child(gui::div().flex_row().child(std::move(opener).render(window, app)))
                   .child(std::move(area)));
}

// A page header with its way back and actions over a body holding a drop zone and the
// placeholders of pictures that cannot be read.
gui::Div pages(gui::Window& window, gui::App& app, kit::Theme const& theme) {
    // The drop handler set below ignores the paths, yet it matters for the look: a zone without a
    // handler does not highlight while files are dragged over it.
    kit::DropZone zone;
    zone.id = "gallery-drop";
    zone.layout.width = kit::SizeSpec::of_px(200);
    auto hint = kit::Text::make("Drop files here");
    hint.variant = kit::TextVariant::Small;
    hint.tone = kit::ToneName::Muted;
    zone = std::move(zone)
               .on_drop([](std::vector<std::string> const&, gui::Window&, gui::App&) {})
               .child(kit::Icon{IconName::Upload, 20, kit::ToneName::Muted, std::nullopt}.render(theme))
               .child(hint.render(theme));
    kit::Image named;
    // Nothing is to exist at this path, so that the placeholder is drawn. The pixel size is stated
    // because it cannot be read from a missing file; at 140 px wide, 400 by 300 corresponds to a
    // height of 105 px.
    named.picture = kit::Picture::of_path("/gallery/missing/receipt-from-the-hardware-store.jpg").pixels(400, 300);
    named.id = "gallery-image-named";
    named.width = 140;
    named.radius = kit::Radius::Md;
    named = std::move(named).named("receipt-from-the-hardware-store.jpg", IconName::File);
    // No name or icon is given here, which shows the placeholder in its bare form next to the
    // named one.
    kit::Image bare;
    bare.picture = kit::Picture::of_path("/gallery/missing/plain.png").pixels(100, 100);
    bare.id = "gallery-image-bare";
    bare.width = 80;
    bare.radius = kit::Radius::Lg;
    auto add = kit::Button::make("gallery-new").label("New order");
    add.variant = kit::ButtonVariant::Primary;
    add.size = kit::ButtonSize::Sm;
    add.icon = IconName::Plus;
    kit::Page page;
    page.id = "gallery-page";
    page.layout.direction = kit::Direction::Row;
    page.layout.align = kit::Align::Start;
    // The three children stand in a row and take 200 + 140 + 80 = 420 px of the 620 px frame,
    // which leaves the rest for gaps and padding.
    page = std::move(page)
               .app("violet", IconName::Receipt)
               .title("Orders")
               .subtitle("Everything sold this month")
               .way_back(kit::WayBack{{"Home", "Customers", "Orders"}, 2}, nullptr)
               .actions(std::move(add).render(window, app))
               .child(std::move(zone).render(window, app))
               .child(std::move(named).render(window, app))
               .child(std::move(bare).render(window, app));
    // The fixed frame stands in for a window: it gives the page a limited height and cuts its
    // corners to the 12 px radius.
    return gui::div().w(620).h(240).flex_col().rounded(12).border(1, theme.line).overflow_hidden()
        .child(std::move(page).render(window, app));
}

}

// Reads the same state that the handlers write. If the gallery has not been drawn in this window
// yet, the lookup itself creates the flag as false.
bool dialog_is_open(gui::Window& window) { return window.element_state<bool>(dialog_open_key, [] { return false; }); }

gui::Element page(gui::Window& window, gui::App& app) {
    // The theme is looked up for each draw, so the page follows whichever one is in force,
    // including the one page_in puts in place.
    auto theme = kit::Theme::of(window, app);
    auto body = gui::div()
                    .flex_col()
                    .gap(24)
                    .p(24)
                    .text_color(theme.ink)
                    .flex_row()
                    .items(gui::AlignItems::Start)
                    .child(gui::div().flex_col().gap(24)
                               .child(section("Text", theme, texts(theme)))
                               .child(section("Buttons", theme, buttons(window, app)))
                               .child(section("Icons, swatches and marks", theme, icons_and_swatches(window, app, theme)))
                               .child(section("Tooltip", theme, gui::div().flex_row().child(zorv_ui::kit::overlay::tooltip_bubble("Saved a minute ago", theme))))
                               .child(section("Display", theme, displays(window, app, theme)))
                               .child(section("Pages, drops and pictures", theme, pages(window, app, theme))))
                    .child(gui::div().flex_col().gap(24)
                               .child(section("Data", theme, data(window, app)))
                               .child(section("Inputs", theme, inputs(window, app)))
                               .child(section("Overlays", theme, overlays(window, app))));
    // The page scrolls in a window shorter than it.
    zorv_ui::kit::Scroll scroll;
    // The background is set on the scroll rather than on the content, so it also fills the part of
    // a tall window that the sections do not reach.
    scroll.id = "gallery";
    scroll.layout.background = kit::Surface::Bg;
    scroll = std::move(scroll).child(std::move(body));
    // The outer column fills the window and so bounds the height of the scroll; the text font is
    // applied around everything at once.
    return kit::sans(gui::div().flex().flex_col().size_full().child(std::move(scroll).render(window, app)), theme);
}

gui::Element page_in(bool dark, gui::Window& window, gui::App& app) {
    // The pictures show the dialog open.
    window.element_state<bool>(dialog_open_key, [] { return true; });
    auto theme = dark ? kit::Theme::built_in_dark() : kit::Theme::built_in_light();
    // The radii and text scale are replaced in both themes, so the light and dark pictures have
    // the same shapes and text sizes whatever the built-in themes hold.
    theme.radii = zorv_ui::theme::fixed_radii;
    theme.text_scale = zorv_ui::theme::fixed_text_scale;
    // The page is built inside the callback because page and the widgets ask for the theme
    // themselves while they render; built beforehand, they would get the app's usual theme.
    return zorv_ui::theme::themed(app, theme, [&] { return page(window, app); });
}

}
