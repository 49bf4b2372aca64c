/*
 * Draws the Settings screen as a navigation column beside the scrolled body of one page. `render`
 * takes the page to show, asks `not_yet` whether a sentence stands in for its body, and otherwise
 * hands the view to that page's own render function. The table of labels and icons, the scroll
 * handles and the navigation rows are all indexed by the page's enum value, so these must stay in
 * step. Clicks and keys change nothing here: they call `open_page` through a weak reference, and
 * the page passed to a later `render` decides what shows.
 */
#include "app/screens/settings/settings.h"

#include "app/screens/settings/furniture.h"
#include "app/screens/settings/pages.h"

#include "ui/kit/containers.h"

#include "gui/scroll.h"
#include "gui/window.h"

#include <array>
#include <utility>

namespace zorv_mac::settings {

namespace {

using nav::SettingsPage;

// The label does more than name the row: it is also the page's title and part of its element ids,
// so labels must differ from each other.
struct PageInfo {
    std::string_view label;
    IconName icon;
};

// Indexed by the value of SettingsPage, so the entries must stand in the enum's order. A new page
// needs an entry here and a larger `page_count`; raising the count alone would leave a last entry
// with an empty label.
constexpr std::array<PageInfo, page_count> pages{{
    {"General", IconName::Sliders},
    {"Appearance", IconName::Sun},
    {"Hosts and devices", IconName::Laptop},
    {"Agents and CLIs", IconName::Terminal},
    {"Permissions", IconName::Shield},
    {"tallowin cloud", IconName::Cloud},
    {"MCP", IconName::Plug},
    {"Relay and URLs", IconName::Globe},
    {"Backup", IconName::Refresh},
}};

// The page must be one of the enum's values below `page_count`, since the index is used as it is.
PageInfo const& info(SettingsPage page) { return pages[static_cast<std::size_t>(page)]; }

// The sentences of the pages whose feature is not there yet.
std::optional<std::string_view> not_yet(SettingsPage page) {
    // A page listed here never reaches its branch in `render`, because the sentence is looked up
    // first. To give such a page a body, take its case out here and add one there.
    switch (page) {
    case SettingsPage::HostsAndDevices:
        return "Your phone and your other computers can't connect to this computer yet. To use a space from another "
               "computer, move it to tallowin cloud, then open it on that computer with Open a shared space.";
    case SettingsPage::RelayAndUrls:
        return "Your phone can't reach this computer yet, and your apps have no public address that other services can "
               "send to.";
    case SettingsPage::Backup:
        return "A space on this computer isn't backed up yet, and you can't bring a space back from a backup yet. A space "
               "in tallowin cloud is already backed up there.";
    default:
        return std::nullopt;
    }
}

// One row of the column. It opens its own page on a left click, and a neighbouring page on Up or
// Down.
gui::Div nav_item(SettingsPage page, bool selected, Theme const& theme, CallsRef calls) {
    auto const& i = info(page);
    auto tone = selected ? theme.ink : theme.ink2;
    auto item = gui::div().id("settings-page-" + std::string(i.label)).flex().flex_row().items_center().h(32).flex_shrink_none()
                    .accessible({gui::Role::Button, std::string(i.label), {}, {}, false, selected})  // the page shown is selected
                    .px_(10).gap(10).rounded(8).cursor(gui::CursorStyle::Pointer)
                    .child(icon(i.icon, 15, tone))
                    .child(gui::div().text_size(13).text_color(tone).font_weight(selected ? 560 : 400)
                               .child(gui::text(std::string(i.label))));
    if (selected)
        item = std::move(item).bg(theme.panel).shadow({gui::Shadow{zorv_ui::theme::with_opacity(gui::rgb(0), 0.06f), {0, 1}, 2, 0, false},
                                                      gui::Shadow{theme.line, {0, 0}, 0, 1, false}});
    else
        item = std::move(item).hover(gui::StyleRefinement{gui::Fill{hover_fill(theme), {}}, {}, {}, {}});
    // The row is a Tab stop of the window's; while it has focus Up and Down open the page
    // above or below, and the window moves focus to that page's row, as a sidebar of pages.
    return std::move(item)
        .on_click([calls, page](gui::ClickEvent const& e, gui::EventControl&, gui::Window& w, gui::App&) {
            if (e.button != gui::MouseButton::Left)
                return;
            // The handlers outlive the frame that made them, so they hold the operations weakly.
            // If those are gone by the time of the click, only the redraw happens.
            if (auto held = calls.lock())
                held->open_page(page);
            w.refresh();
        })
        .on_key_down([calls, page](gui::KeyDownEvent const& e, gui::EventControl&, gui::Window& w, gui::App&) {
            auto const& k = e.keystroke;
            auto const at = static_cast<std::size_t>(page);
            // The ends don't wrap. With nine pages, Up does nothing at 0, and Down does nothing at
            // 8 because 8 + 1 is not below 9; this also keeps the cast below within the enum.
            bool const up = k.key == "up" && at > 0, down = k.key == "down" && at + 1 < page_count;
            // A key with a modifier held is left alone, as is every key other than a usable Up or
            // Down.
            if (k.modifiers.any() || !(up || down))
                return;
            if (auto held = calls.lock())
                held->open_page(static_cast<SettingsPage>(up ? at - 1 : at + 1));
            w.refresh();
        });
}

gui::Div navigation(SettingsPage shown, Theme const& theme, CallsRef const& calls) {
    auto column = gui::div().id("settings-nav").flex().flex_col().w(249).h(gui::percent(100)).flex_shrink_none()
                      .padding({gui::px(24), gui::px(12), gui::px(24), gui::px(12)}).gap(2).bg(theme.raised)
                      .border_widths({0, 1, 0, 0}, theme.line).radii({11, 0, 0, 11})
                      .child(gui::div().padding({gui::px(0), gui::px(10), gui::px(10), gui::px(10)}).text_size(12).font_weight(500)
                                 .text_color(theme.muted).child(gui::text("Settings")));
    // Casting the index back to a page relies on the enum's values running from 0 to `page_count`
    // - 1 without gaps.
    for (std::size_t p = 0; p < page_count; ++p) {
        auto const page = static_cast<SettingsPage>(p);
        column = std::move(column).child(nav_item(page, page == shown, theme, calls));
    }
    return column;
}

}

std::string_view page_label(nav::SettingsPage page) { return info(page).label; }

// The box drawn for a missing field has the same width as the input, so the row around it keeps
// its layout.
gui::Div field_input(std::optional<zorv_ui::kit::Field> const& field, float width, gui::Window& window, gui::App& app,
                     std::optional<std::string> name) {
    if (!field) {
        auto const theme = Theme::of(window, app);
        return gui::div().w(width).h(32).flex_shrink_none().rounded(8).border(1, theme.line2).bg(theme.panel);
    }
    auto input = zorv_ui::kit::Input::make(*field);
    input.width = width;
    input.name = std::move(name);
    return gui::div().w(width).flex_shrink_none().child(std::move(input).render(window, app));
}

gui::Element render(View const& view, nav::SettingsPage page, std::shared_ptr<Calls> const& calls, gui::Window& window,
                    gui::App& app) {
    auto const theme = Theme::of(window, app);
    // Everything below gets this weak reference, so the handlers kept in the elements don't keep
    // the operations alive.
    CallsRef ref = calls;
    // Called on the spot so that each branch can return its own body. The default is for a page
    // with neither a sentence nor a render function, and leaves the right side empty.
    gui::Div body = [&] {
        if (auto sentence = not_yet(page))
            return not_in_tallowin_yet(page, std::string(*sentence), theme);
        switch (page) {
        case SettingsPage::General: return general::render(view, ref, window, app);
        case SettingsPage::Appearance: return appearance::render(view, ref, window, app);
        case SettingsPage::AgentsAndClis: return agents::render(view, ref, window, app);
        case SettingsPage::Permissions: return permissions_page::render(view, ref, window, app);
        case SettingsPage::Cloud: return cloud::render(view, ref, window, app);
        case SettingsPage::Mcp: return mcp::render(view, ref, window, app);
        default: return gui::div();
        }
    }();
    // Each page keeps its own scroll position while the screen shows.
    auto& offsets = window.element_state<std::array<gui::ScrollHandle, page_count>>("settings-scrolls", [] {
        return std::array<gui::ScrollHandle, page_count>{};
    });
    zorv_ui::kit::Scroll scroll;
    scroll.id = "settings-scroll-" + std::string(page_label(page));
    scroll.handle = offsets[static_cast<std::size_t>(page)];
    // The minimum width of 0 lets the body become narrower than its content, so that long lines
    // can't push against the fixed 249 px column.
    auto scrolled = std::move(scroll).child(std::move(body)).render(window, app).flex_1().min_w(gui::px(0)).h(gui::percent(100));
    return gui::div().id("settings").flex().flex_row().size_full().bg(theme.panel).text_color(theme.ink).child(navigation(page, theme, ref)).child(std::move(scrolled));
}

}
