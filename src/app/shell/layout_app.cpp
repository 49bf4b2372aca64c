/*
 * Runs a space's layout app and translates between it and the shell. The shell's state becomes a
 * JSON object, which the app gets whole at its start and afterwards only as the top-level values
 * that changed. Back from the app come batches, which a relay applies to the view on the
 * foreground, and actions, whose receiver is handed to the caller and which are turned into typed
 * acts here. The object last sent is kept beside the app's handle, since each later comparison
 * depends on it.
 */
#include "app/shell/layout_app.h"

#include "core/host_json.h"
#include "host/data_host/app_data.h"
#include "host/space/person.h"
#include "host/space/sources.h"
#include "runtime/start.h"
#include "ui/icons/icon_name.h"

#include "gui/window.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zorv_mac::shell::layout {

namespace {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;

// The layout data with the space's members, as the space's apps are given them: the window
// builds the rest, and the layout app, which holds its space, adds these. Data for no space
// (an empty object) stays empty.
json::Object with_members(json::Object data, zorv_host::space::Space const& space) {
    // A list the caller already put in is kept, so the key never appears twice.
    if (data.members.empty() || data.find("members"))
        return data;
    json::Array members;
    for (auto const& member : zorv_host::space::members(space))
        members.push_back(zorv_core::host::to_json(member));
    data.add("members", std::move(members));
    return data;
}

using zorv_ui::app_view::AppView;

constexpr std::size_t most_conversations = 50;

// Brings the three number types to one, so a signed 5, an unsigned 5 and a double 5.0 compare as
// equal. A bool or a string is no number and gives nothing.
std::optional<long double> number(json::Value const& value) {
    if (auto const* i = std::get_if<std::int64_t>(&value.data))
        return static_cast<long double>(*i);
    if (auto const* u = std::get_if<std::uint64_t>(&value.data))
        return static_cast<long double>(*u);
    if (auto const* d = std::get_if<double>(&value.data))
        return static_cast<long double>(*d);
    return std::nullopt;
}

// Null both for a missing key and for a value that isn't a string, so callers need one check. The
// pointer leads into props and must not outlive them.
std::string const* text(tree::Props const& props, std::string_view key) {
    auto const* value = props.find(key);
    return value ? value->string() : nullptr;
}

}

// Joins two lists by id, the shown one first and in its order. Shown [a, b] and kept [b, c] give
// [a, b, c], with b taken from shown.
std::vector<Listed> listed(std::vector<Listed> shown, std::vector<Listed> kept) {
    std::unordered_set<std::string> ids;
    ids.reserve(shown.size() + kept.size());
    for (auto const& c : shown)
        ids.insert(c.id);
    // insert reports whether the id was new, so this one call both tests and records it; an id
    // that kept holds twice is added once. The set has its own copy of the id, so moving the
    // conversation afterwards is fine.
    for (auto& c : kept)
        if (ids.insert(c.id).second)
            shown.push_back(std::move(c));
    return shown;
}

// Without a space the object stays empty, and with_members relies on that to tell "no space" from
// a space without apps.
json::Object layout_data(live::workspace::Space const* space, nav::Nav const& nav, std::vector<Listed> conversations,
                         std::optional<json::Value> members, std::function<bool(std::string_view)> const& icon_known) {
    json::Object data;
    if (!space)
        return data;
    data.add("space", json::Object{}
                          .add("id", space->id)
                          .add("name", space->name)
                          .add("letter", space->letter)
                          .add("color", space->color)
                          .add("reach", space->reach_words()));
    // Null when the screen shown isn't an app; then no app is marked open and no conversation
    // either.
    auto const* place = std::get_if<nav::App>(&nav.screen);
    json::Array apps;
    for (auto const& entry : space->apps) {
        auto const& manifest = entry.manifest;
        // An empty icon_known means the built-in icon names decide. A name that isn't known is
        // sent as "grid", so the layout app is never handed one the shell rejected.
        bool known = icon_known ? icon_known(manifest.icon) : zorv_ui::icons::from_name(manifest.icon).has_value();
        apps.push_back(json::Object{}
                           .add("id", manifest.id)
                           .add("name", manifest.name)
                           .add("icon", known ? manifest.icon : std::string("grid"))
                           .add("color", manifest.color)
                           .add("description", manifest.description)
                           .add("open", place && place->id == manifest.id));
    }
    data.add("apps", std::move(apps));
    // The open conversation, only on Chat.
    std::optional<std::string> open;
    if (place && place->id == "chat") {
        // A chosen id counts only while its conversation is in the list. With none chosen, the
        // first of the list as given is open, which need not be the one updated last.
        if (auto const* id = std::get_if<std::string>(&nav.conversation)) {
            if (std::any_of(conversations.begin(), conversations.end(), [&](Listed const& c) { return c.id == *id; }))
                open = *id;
        } else if (std::holds_alternative<nav::NoConversation>(nav.conversation) && !conversations.empty()) {
            open = conversations.front().id;
        }
    }
    // The 50 last updated, equal times in the list's order: only they are put in order.
    std::vector<std::size_t> order(conversations.size());
    // Positions are sorted, not the conversations, which leaves the list itself in the order that
    // the tie rule needs.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto const kept = std::min(order.size(), most_conversations);
    // partial_sort doesn't keep equal items in order, so the comparison falls back on the
    // position. Times 5, 9, 5 give the positions 1, 0, 2. With fewer than 50 conversations, all of
    // them are sorted.
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                      [&](std::size_t a, std::size_t b) {
                          auto const ta = conversations[a].updated_ms, tb = conversations[b].updated_ms;
                          return ta != tb ? ta > tb : a < b;
                      });
    order.resize(kept);
    json::Array listed;
    for (auto const i : order) {
        auto const& c = conversations[i];
        listed.push_back(json::Object{}
                             .add("id", c.id)
                             .add("title", c.title)
                             .add("icon", c.icon)
                             .add("color", c.color)
                             .add("open", open && *open == c.id)
                             .add("busy", c.busy)
                             .add("updatedAt", c.updated_ms));
    }
    data.add("conversations", std::move(listed));
    // When the caller has no members to give, the key is left out and the layout app fills it in
    // from its own space.
    if (members)
        data.add("members", std::move(*members));
    return data;
}

// Equality by meaning, so that a value rebuilt in another form isn't pushed again: {"a": 1, "b":
// 2} equals {"b": 2.0, "a": 1}. The order of an array does count.
bool same_json(json::Value const& a, json::Value const& b) {
    auto na = number(a), nb = number(b);
    // Handled first, since the plain comparison at the end would see different types. A number
    // against anything else is unequal.
    if (na || nb)
        return na && nb && *na == *nb;
    if (auto const* oa = a.object()) {
        auto const* ob = b.object();
        // Equal sizes make the one-way search below enough: with unique keys, if each key of a is
        // in b, then b has no others.
        if (!ob || oa->members.size() != ob->members.size())
            return false;
        for (auto const& member : oa->members) {
            auto const* other = ob->find(member.key);
            if (!other || !same_json(member.value, *other))
                return false;
        }
        return true;
    }
    if (auto const* aa = a.array()) {
        auto const* ab = b.array();
        if (!ab || aa->size() != ab->size())
            return false;
        for (std::size_t i = 0; i < aa->size(); ++i)
            if (!same_json((*aa)[i], (*ab)[i]))
                return false;
        return true;
    }
    return a == b;
}

// Nothing counts as drawn without an app area or after a fault, whatever the sidebar says; a
// sidebar alone isn't enough.
std::optional<DrawnWindow> drawn_window(bool app_area, bool sidebar, bool faulted) {
    if (!app_area || faulted)
        return std::nullopt;
    return sidebar ? DrawnWindow::WithSidebar : DrawnWindow::WithoutSidebar;
}

// Props come from the app, so each is taken only if it has the expected type; otherwise the field
// keeps its default. An icon name that isn't known leaves the item without an icon, and "selected"
// must be a real bool, not 1.
Item item_of(tree::Props const& props) {
    Item item;
    if (auto const* label = text(props, "label"))
        item.label = *label;
    if (auto const* icon = text(props, "icon"))
        item.icon = zorv_ui::icons::from_name(*icon);
    if (auto const* color = text(props, "color"))
        item.color = *color;
    if (auto const* selected = props.find("selected"))
        if (auto const* flag = std::get_if<bool>(&selected->data))
            item.selected = *flag;
    return item;
}

std::string section_title(tree::Props const& props) {
    auto const* title = text(props, "title");
    return title ? *title : std::string();
}

// Only the first argument is looked at, and only if it is a string. openApp with ["notes"] becomes
// OpenApp{"notes"}, while openApp with [3] or no arguments gives nothing, as an unknown name does.
// The last two actions need no argument.
std::optional<LayoutAct> act_of(zorv_runtime::Action const& action) {
    auto const* arguments = action.arguments.array();
    std::optional<std::string> id;
    if (arguments && !arguments->empty())
        if (auto const* first = (*arguments)[0].string())
            id = *first;
    if (action.name == "openApp" && id)
        return act::OpenApp{*id};
    if (action.name == "openConversation" && id)
        return act::OpenConversation{*id};
    if (action.name == "openSettings")
        return act::OpenSettings{};
    if (action.name == "focusAsk")
        return act::FocusAsk{};
    return std::nullopt;
}

// ---- the running layout app ----------------------------------------------------------------

LayoutApp::LayoutApp(zorv_host::space::Space space, gui::Entity<AppView> view, std::shared_ptr<zorv_runtime::AppHandle> app,
                     json::Object pushed, std::optional<std::uint64_t> version)
    : m_version(version), m_pushed(std::move(pushed)), m_space(std::move(space)), m_view(std::move(view)), m_app(std::move(app)) {}

// Gives back an entity even when the app fails to start. It then has a null handle, its view gets
// no batches, and the missing receiver tells the caller that no actions will come.
std::pair<gui::Entity<LayoutApp>, std::optional<zorv_runtime::channel::Receiver<zorv_runtime::Action>>> LayoutApp::start(
    zorv_host::space::Space const& space, json::Object data, zorv_ui::app_view::PartRenderer renderer,
    app_area::FaultSender faults, zorv_runtime::Locale locale, std::uint8_t first_weekday, gui::Window& window, gui::App& app) {
    data = with_members(std::move(data), space);
    zorv_runtime::Options options;
    // A copy, because data itself is moved into the entity below as the record of what the app was
    // given. The first sync compares against exactly these values.
    options.values = data;
    options.locale = locale;
    options.weeks_on = first_weekday;
    auto host = zorv_host::data_host::AppData::of(space, layout_app_id);
    std::shared_ptr<zorv_runtime::AppHandle> handle;
    std::optional<zorv_runtime::channel::Receiver<tree::Batch>> batches;
    std::optional<zorv_runtime::channel::Receiver<zorv_runtime::Action>> actions;
    auto started = zorv_runtime::start(space.apps_dir() / layout_app_id, {space.services().compiler, host, space.services().clock},
                                       std::move(options));
    if (started) {
        handle = std::make_shared<zorv_runtime::AppHandle>(std::move(started->handle));
        batches.emplace(std::move(started->batches));
        actions.emplace(std::move(handle->actions()));
    }
    // The view holds the app weakly, so its event callback doesn't keep the app alive. With no
    // app, or one that is gone, lock gives null and the event is dropped.
    std::weak_ptr<zorv_runtime::AppHandle> weak_handle = handle;
    auto view = AppView::create(app, std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
                                         [weak_handle](tree::UiEvent const& event, gui::App&) {
                                             if (auto h = weak_handle.lock())
                                                 h->send(event);
                                         }));
    view.update(app, [&](AppView& v, zorv_ui::app_view::Cx& cx) {
        v.set_part_renderer(std::move(renderer), cx);
        v.draw_on_window_background(cx);
        v.leave_tab_to_the_shell(cx);
    });
    auto entity = app.create(LayoutApp(space, view, handle, std::move(data), zorv_host::space::code_version(space, layout_app_id)));
    // The relay starts last, as its callback needs the entity and a view that is already set up.
    if (batches) {
        // The entity keeps the relay, so a strong reference in the relay's callback would make a
        // cycle and neither would be freed. The window is looked up by id for each batch, as it
        // may have closed in the meantime.
        auto weak = entity.downgrade();
        auto* gui_app = &app;
        auto window_id = window.id();
        auto relay = Relay::start<tree::Batch>(
            std::move(*batches), app.foreground(), [weak, faults, gui_app, window_id, space_id = space.id()](tree::Batch batch) {
                auto* w = gui_app->window(window_id);
                if (!w)
                    return;
                // Copied before the batch is moved into the view, after which it can't be read.
                // Only the first fault in a batch is kept.
                std::optional<tree::op::Fault> fault;
                for (auto const& op : batch)
                    if (auto const* f = tree::boxed_if<tree::op::Fault>(op)) {
                        fault = *f;
                        break;
                    }
                weak.update(*gui_app, [&](LayoutApp& layout, LayoutCx& cx) {
                    // Taken right before and right after the batch is applied, so a fault is
                    // reported only when the view turns from working to faulted. Further faults in
                    // a view that is already faulted are not sent again.
                    bool was = false, now = false;
                    std::optional<DrawnWindow> drawn;
                    layout.m_view.update(*gui_app, [&](AppView& v, zorv_ui::app_view::Cx& vcx) {
                        was = v.faulted();
                        v.apply(std::move(batch), *w, vcx);
                        now = v.faulted();
                        drawn = drawn_window(v.draws_part(zorv_core::tree::Part::AppArea),
                                             v.draws_part(zorv_core::tree::Part::Sidebar), now);
                    });
                    if (fault && !was && now && faults && *faults)
                        (*faults)(app_area::AppFault{space_id, layout_app_id, fault->text, fault->fault});
                    layout.m_drawn = drawn;
                    cx.notify();
                });
            });
        entity.update(app, [&](LayoutApp& layout, LayoutCx&) { layout.m_tasks.push_back(relay); });
    }
    return {entity, std::move(actions)};
}

// Pushes only what differs from the record: if just the conversations changed, there is one push.
// A key missing from data is left as the app has it, so the empty object for no space pushes
// nothing. The result says whether anything was pushed, and is false when no app runs.
bool LayoutApp::sync(json::Object data) {
    if (!m_app)
        return false;
    data = with_members(std::move(data), m_space);
    bool pushed = false;
    for (auto& member : data.members) {
        auto it = std::find_if(m_pushed.members.begin(), m_pushed.members.end(),
                               [&](json::Member const& kept) { return kept.key == member.key; });
        if (it != m_pushed.members.end() && same_json(it->value, member.value))
            continue;
        // The push has to come before the record is updated, because that moves the value away.
        // Without the update, the same change would be pushed at each later sync.
        m_app->push(member.key, member.value);
        ++m_pushes;
        pushed = true;
        if (it != m_pushed.members.end())
            it->value = std::move(member.value);
        else
            m_pushed.add(member.key, std::move(member.value));
    }
    return pushed;
}

// The old version must be compared before it is overwritten. It is then replaced even when nothing
// reloads, so the next call measures from this version and doesn't weigh the same change again.
void LayoutApp::space_changed(LayoutCx& cx) {
    auto version = zorv_host::space::code_version(m_space, layout_app_id);
    bool reload = app_area::layout_reloads(m_version, version, m_space.newest_author());
    m_version = version;
    if (reload && m_app)
        m_app->reload();
    cx.notify();
}

gui::Element LayoutApp::render(gui::Window&, LayoutCx&) {
    return gui::div().id("layout-app").size_full().flex().flex_col().min_w(gui::px(0)).child(gui::view(m_view));
}

// The first weekday isn't part of the JSON data, so sync doesn't carry it and it is sent to each
// running app by itself. Layouts whose app didn't start have no handle and are passed over.
void start_weeks_on(LayoutApps const& apps, std::uint8_t first_weekday) {
    for (auto const& [space, layout] : apps.by_space)
        if (auto const& handle = layout.read().app())
            handle->start_weeks_on(first_weekday);
}

}
