#include "app/flows_fake.h"
#include "app/live/pool_asio.h"
#include "app/screens/fixture.h"
#include "app/keys.h"
#include "app/screens/settings/keeping.h"
#include "app/screens/settings/layout_step.h"
#include "app/shell/shell.h"
#include "app/shell/view.h"
#include "app/updates/service.h"
#include "host/space/layout.h"

#include "gui/headless/host.h"

#include <gtest/gtest.h>

#include <set>

namespace zorv_mac::settings {
namespace {

struct Asks final : shell::Outside {
    std::vector<shell::Ask> asks;
    void ask(shell::Ask asked) override { asks.push_back(std::move(asked)); }
    template<class Kind>
    int count() const {
        return static_cast<int>(std::count_if(asks.begin(), asks.end(), [](auto const& a) { return std::holds_alternative<Kind>(a); }));
    }
};

// The update service as the General page reaches it.
struct RecordedUpdates final : updates::Updates {
    std::vector<std::string> heard;
    updates::States start(bool) override { return updates::States(std::make_shared<updates::States::Queue>()); }
    void check_now() override { heard.push_back("check now"); }
    void check_automatically(bool on) override { heard.push_back(on ? "automatically on" : "automatically off"); }
    void restart_to_update() override { heard.push_back("restart"); }
    std::optional<feed::Published> published() override { return std::nullopt; }
};

shell::Start signed_in_start() {
    shell::Start start;
    live::workspace::Space home;
    home.id = "home";
    home.name = "Home";
    start.data.workspace.spaces = {home};
    start.data.settings.cloud.signed_in = live::account::signed_in::Account{"Ada", {}, {}, "laptop"};
    start.data.settings.mcp = live::mcp_model::McpModel::starting(7311, "https://cloud.tallowin.app", true);
    start.space = "home";
    return start;
}

// The window's own frame with the real key bindings: the settings screen fills the main
// panel, its navigation moves the shell, and its fields report to the shell.
TEST(SettingsInShell, TheScreenFillsThePanelAndMovesTheShell) {
    gui::headless::Host host;
    Asks outside;
    shell::Shell shell(signed_in_start(), outside);
    auto w = host.open({1280, 800}, [&](gui::Window& window, gui::App& app) { return shell::render(shell, window, app); });
    host.app().keymap().bind_all(keys::key_bindings());
    w->run_until_idle();
    EXPECT_FALSE(w->bounds("settings-nav"));

    ASSERT_TRUE(w->key("ctrl-,"));
    w->run_until_idle();
    auto nav = w->bounds("settings-nav");
    auto panel = w->bounds("panel");
    ASSERT_TRUE(nav && panel);
    EXPECT_FLOAT_EQ(nav->origin.x, panel->origin.x + 1) << "the navigation stands at the panel's left edge";
    EXPECT_TRUE(w->bounds("settings-scroll-General"));

    ASSERT_TRUE(w->click_element("settings-page-MCP"));
    w->run_until_idle();
    EXPECT_EQ(shell.nav.screen, nav::Screen{nav::Settings{nav::SettingsPage::Mcp}});
    EXPECT_EQ(outside.count<shell::ask::RefreshMcp>(), 1) << "entering the MCP page rereads it";
    EXPECT_TRUE(w->bounds("settings-scroll-MCP"));

    // Typing a client's name reaches the shell's field; Allow follows it.
    auto name = w->bounds("setting-Name-control");
    ASSERT_TRUE(name);
    w->click({name->origin.x + 40, name->origin.y + name->size.height / 2});
    w->type("laptop");
    w->run_until_idle();
    EXPECT_EQ(shell.fields[shell::FieldId::McpClientName], "laptop");

    // The Appearance page: the custom dot opens the hue row and puts the caret in its field.
    ASSERT_TRUE(w->click_element("settings-page-Appearance"));
    w->run_until_idle();
    EXPECT_FALSE(w->bounds("accent-hue"));
    auto const before = w->window().focused();
    ASSERT_TRUE(w->click_element("accent-custom"));
    w->run_until_idle();
    EXPECT_TRUE(w->bounds("accent-hue"));
    EXPECT_NE(w->window().focused(), before) << "the hex field takes the focus";
    ASSERT_TRUE(w->click_element("accent-custom"));
    w->run_until_idle();
    EXPECT_FALSE(w->bounds("accent-hue")) << "a second press hides the row";

    ASSERT_TRUE(w->key("escape"));
    w->run_until_idle();
    EXPECT_FALSE(std::holds_alternative<nav::Settings>(shell.nav.screen));
    EXPECT_FALSE(w->bounds("settings-nav"));
}

// The presses of the pages reach the window's flows and keeping, and what they keep is
// what the pages show next.
struct Wired {
    gui::headless::Host host;
    Asks outside;
    shell::Shell shell{signed_in_start(), outside};
    shell::FlowsWindow inner{shell, nullptr, &host.app(), {}};
    boost::asio::io_context io;
    flows::testing::FakeOps ops;
    flows::Flows flows{ops, inner, zorv_mac::live::pool_of(io.get_executor())};
    std::vector<std::string> kept;       // what the keeping was asked
    bool saves = true;                   // whether the preferences file is written
    preferences::Preferences preferences;
    std::vector<permissions::Grant> grants{{"home", "notes", permissions::Use::Camera}};
    std::unique_ptr<gui::headless::TestWindow> w;

    Wired() {
        shell.flows = &flows;
        Keeping keeping;
        keeping.change_preferences = [this](std::function<void(preferences::Preferences&)> const& change) -> zorv_core::Result<void> {
            change(preferences);
            if (!saves)
                return zorv_core::make_unexpected(zorv_core::Error::failed("write settings.json: no space left"));
            return {};
        };
        keeping.set_person = [this](std::string const& name) -> zorv_core::Result<void> {
            kept.push_back("name " + name);
            return {};
        };
        keeping.weeks_start_on = [this](preferences::WeekStart start) { kept.push_back("weeks " + std::string(preferences::name(start))); };
        keeping.show_folder = [this](std::filesystem::path const& folder) { kept.push_back("show " + folder.string()); };
        keeping.grants = [this] { return grants; };
        keeping.take_back = [this](permissions::Grant const& grant) -> zorv_core::Result<void> {
            std::erase(grants, grant);
            kept.push_back("take back " + grant.app);
            return {};
        };
        host.app().set_global(std::move(keeping));
        w = host.open({1280, 1600}, [this](gui::Window& window, gui::App& app) {
            gui::Element drawn(shell::render(shell, window, app));
            step_note.reset();
            if (auto const* note = screens::testing::find_box(drawn, "layout-step-note")) {
                std::vector<std::string> texts;
                for (auto const& child : const_cast<gui::Div*>(note)->child_elements())
                    screens::testing::collect_texts(child, texts);
                step_note = texts.empty() ? std::string() : texts.front();
            }
            return drawn;
        });
    }
    std::optional<std::string> step_note;  // the layout step's note as last drawn
    void page(nav::SettingsPage shown) {
        shell.navigate([&](nav::Nav& n) { n.open_settings_page(shown); });
        w->window().refresh();
        w->run_until_idle();
    }
    bool press(std::string const& id) {
        bool pressed = w->click_element(id);
        w->run_until_idle();
        return pressed;
    }
};

TEST(SettingsInShell, TheCloudAndMcpPagesRunTheFlows) {
    Wired r;
    r.page(nav::SettingsPage::Cloud);
    ASSERT_TRUE(r.press("cloud-sign-out"));
    EXPECT_EQ(r.ops.sign_out.calls, 1);

    live::mcp_model::ClientRow client;
    client.id = "c1";
    client.name = "laptop";
    r.ops.mcp_model = r.shell.data.settings.mcp;
    r.ops.mcp_model.clients = {client};
    r.ops.mcp_model.setup = live::mcp_model::Setup{"laptop", "claude mcp add secret", "{}", "secret", "laptop"};
    r.page(nav::SettingsPage::Mcp);
    r.flows.refresh_mcp();
    r.w->window().refresh();
    r.w->run_until_idle();
    ASSERT_TRUE(r.press("mcp-revoke-c1"));
    EXPECT_EQ(r.ops.revoke.calls, 1);
    ASSERT_TRUE(r.press("mcp-setup-done"));
    EXPECT_FALSE(r.shell.data.settings.mcp.setup);
    EXPECT_FALSE(r.ops.mcp_model.setup) << "Done forgets the setup where it is kept";

    // Enter in the client's name allows it; the port is kept on Enter and when the field is left.
    r.shell.on_field(shell::FieldId::McpClientName, shell::field_event::Submitted{"phone"});
    EXPECT_EQ(r.ops.allow.calls, 1);
    r.shell.on_field(shell::FieldId::McpPort, shell::field_event::Submitted{" +8080 "});
    EXPECT_EQ(r.shell.data.settings.mcp.port, 8080);
    r.shell.on_field(shell::FieldId::McpPort, shell::field_event::Changed{"1023"});
    r.shell.on_field(shell::FieldId::McpPort, shell::field_event::Blurred{});
    EXPECT_EQ(r.shell.data.settings.mcp.port_problem, "A port is a number from 1024 to 65535.");
    EXPECT_EQ(r.shell.fields[shell::FieldId::McpPort], "8080") << "the field shows the port in force";

    // Leaving the address field keeps the address.
    r.shell.on_field(shell::FieldId::CloudAddress, shell::field_event::Submitted{"http://127.0.0.1:9"});
    EXPECT_NE(std::find(r.ops.log.begin(), r.ops.log.end(), "address http://127.0.0.1:9"), r.ops.log.end());
}

TEST(SettingsInShell, GeneralAndPermissionsKeepThroughTheWindow) {
    Wired r;
    r.shell.data.settings.root = "/data/root";
    r.page(nav::SettingsPage::General);
    ASSERT_TRUE(r.press("reveal-data-folder"));
    EXPECT_EQ(r.kept, (std::vector<std::string>{"show /data/root"}));
    // The name is kept as it is typed.
    auto name = r.w->bounds("setting-Name-control");
    ASSERT_TRUE(name);
    r.w->click({name->origin.x + 40, name->origin.y + name->size.height / 2});
    r.w->type("Al");
    r.w->run_until_idle();
    EXPECT_EQ(r.kept.back(), "name Al");
    r.kept.clear();

    // A refusal of fault reports that could not be saved still holds for this run: no report
    // goes, and the switch shows the refusal.
    r.saves = false;
    ASSERT_TRUE(r.press("fault-reports"));
    EXPECT_FALSE(r.shell.data.settings.fault_reports);
    EXPECT_FALSE(r.preferences.fault_reports);
    r.saves = true;
    ASSERT_TRUE(r.press("fault-reports"));
    EXPECT_TRUE(r.shell.data.settings.fault_reports);
    EXPECT_TRUE(r.preferences.fault_reports);

    // The Updates section reaches the window's update service.
    auto updates = std::make_shared<RecordedUpdates>();
    r.shell.running.updates = updates;
    bool const automatically = r.shell.data.settings.check_for_updates;
    ASSERT_TRUE(r.press("check-for-updates-now"));
    ASSERT_TRUE(r.press("check-for-updates"));
    EXPECT_EQ(r.shell.data.settings.check_for_updates, !automatically);
    EXPECT_EQ(r.preferences.check_for_updates, !automatically);
    r.shell.updater = updating::Ready{"Faster", {9, 9, 0}};
    r.page(nav::SettingsPage::General);
    ASSERT_TRUE(r.press("restart-to-update"));
    EXPECT_EQ(updates->heard, (std::vector<std::string>{"check now", automatically ? "automatically off" : "automatically on", "restart"}));
    // A choice that could not be saved still reaches the updater and the switch for this run.
    r.saves = false;
    r.page(nav::SettingsPage::General);
    ASSERT_TRUE(r.press("check-for-updates"));
    EXPECT_EQ(updates->heard.back(), automatically ? "automatically on" : "automatically off");
    EXPECT_EQ(r.shell.data.settings.check_for_updates, automatically);
    EXPECT_EQ(r.preferences.check_for_updates, automatically) << "and in the kept preferences";
    r.saves = true;

    live::workspace::AppEntry notes;
    notes.manifest.id = "notes";
    notes.manifest.name = "Notes";
    r.shell.data.workspace.spaces[0].apps = {notes};
    r.page(nav::SettingsPage::Permissions);
    ASSERT_TRUE(r.press("take-back-permission-0"));
    EXPECT_EQ(r.kept, (std::vector<std::string>{"take back notes"}));
    r.w->run_until_idle();
    EXPECT_FALSE(r.w->bounds("take-back-permission-0"));
}

// The theme description is a field of three to five rows that wraps inside its card: a
// short text leaves room for three rows, a long one shows five, and no row of it runs past
// the card.
TEST(SettingsInShell, TheThemeDescriptionWrapsInsideItsCard) {
    Wired r;
    r.page(nav::SettingsPage::Appearance);
    auto card = r.w->bounds("describe-theme");
    ASSERT_TRUE(card);
    // The rows of the field as drawn: the baselines of the glyph runs inside its box, and
    // the right end of the widest run.
    struct Rows {
        std::set<float> baselines;
        float right = 0;
    };
    // A row counts when it shows whole inside the clips it is painted in.
    auto rows = [&](gui::Bounds box) {
        Rows out;
        std::vector<gui::Bounds> clips;
        for (auto const& item : r.w->display_list().items) {
            if (auto const* clip = std::get_if<gui::PushClip>(&item))
                clips.push_back(clips.empty() ? clip->bounds : clips.back().intersect(clip->bounds));
            else if (std::holds_alternative<gui::PopClip>(item) && !clips.empty())
                clips.pop_back();
            auto const* run = std::get_if<gui::GlyphRunPrimitive>(&item);
            if (!run || run->glyphs.empty() || !box.contains(run->origin))
                continue;
            auto const shown = clips.empty() ? box : clips.back();
            if (run->origin.y - run->ascent < shown.top() - 0.5f || run->origin.y + run->descent > shown.bottom() + 0.5f)
                continue;
            out.baselines.insert(run->origin.y);
            out.right = std::max(out.right, run->origin.x + run->glyphs.back().x + run->glyphs.back().advance);
        }
        return out;
    };
    ASSERT_TRUE(r.w->click_element("describe-theme-text"));
    r.w->type("Calm");
    r.w->run_until_idle();
    auto field = r.w->bounds("describe-theme-text");
    ASSERT_TRUE(field);
    float const short_height = field->size.height;
    EXPECT_EQ(rows(*field).baselines.size(), 1u);
    r.w->type(", like a paper notebook in the morning light, with warm grey ink, soft corners, slightly larger text, "
              "generous room between the rows and a quiet accent the colour of moss after rain");
    r.w->run_until_idle();
    field = r.w->bounds("describe-theme-text");
    ASSERT_TRUE(field);
    auto drawn = rows(*field);
    ASSERT_EQ(drawn.baselines.size(), 5u) << "a long text shows five rows";
    float const pitch = (*drawn.baselines.rbegin() - *drawn.baselines.begin()) / 4;
    EXPECT_NEAR(field->size.height - short_height, 2 * pitch, 0.5f) << "a short text leaves room for three rows";
    EXPECT_LE(field->right(), card->right()) << "the field stays inside its card";
    EXPECT_LE(drawn.right, field->right()) << "every row wraps inside the field";
    EXPECT_EQ(r.w->bounds("describe-theme")->size.width, card->size.width) << "the card keeps its width";
}

// The Appearance page's layout choice and its step through the window's keeping: the choice
// becomes a step that Undo takes back, and Redo asks for exactly what that Undo took. The
// host's answers come later, as from the worker pool.
struct LayoutWired : Wired {
    std::vector<std::string> asked;
    std::vector<std::function<void(LayoutAnswer)>> waiting;  // the works still to answer, first first
    bool opens = true;                                        // whether the host opens the space

    LayoutWired() {
        host.app().global<Keeping>().change_layout = [this](std::string const& space, LayoutWork const& work,
                                                            std::function<void(LayoutAnswer)> done) {
            if (!opens)
                return false;
            if (auto const* choice = std::get_if<LayoutChoice>(&work))
                asked.push_back(space + " choice " + std::to_string(static_cast<int>(*choice)));
            else {
                auto const& back = std::get<LayoutTakeBack>(work);
                asked.push_back(space + (back.redo ? " redo" : " undo") + (back.own ? " own" : "") +
                                (back.only ? " only " + std::to_string(*back.only) : ""));
            }
            waiting.push_back(std::move(done));
            return true;
        };
        live::workspace::Space work;
        work.id = "work";
        work.name = "Work";
        work.layout_seen = zorv_host::space::SeenLayout{true, true, false, false, true};
        shell.data.workspace.spaces.push_back(work);
        shell.data.workspace.spaces[0].layout_seen = zorv_host::space::SeenLayout{false, false, true, false, true};
        page(nav::SettingsPage::Appearance);
    }
    // Answers the work still waiting at `which`, the first by default; the log lines it wrote.
    std::string answer(LayoutAnswer given, std::size_t which = 0) {
        if (which >= waiting.size()) {
            ADD_FAILURE() << "no layout work waits at " << which;
            return {};
        }
        auto done = std::move(waiting[which]);
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(which));
        ::testing::internal::CaptureStderr();
        done(std::move(given));
        auto logged = ::testing::internal::GetCapturedStderr();
        w->window().refresh();
        w->run_until_idle();
        return logged;
    }
    void edit(std::string const& option) {
        ASSERT_TRUE(press("theme-space"));
        ASSERT_TRUE(press("option#" + option));
    }
};

TEST(SettingsInShell, LayoutChoicesAndTheirStep) {
    LayoutWired r;
    r.edit("1");
    EXPECT_FALSE(r.w->bounds("undo-layout-step"));

    ASSERT_TRUE(r.press("use-official-layout"));
    EXPECT_FALSE(r.w->bounds("undo-layout-step")) << "while a choice runs the step stays as it was";
    EXPECT_EQ(r.answer(std::optional<TakenBack>{}), "");
    ASSERT_TRUE(r.w->bounds("undo-layout-step"));
    EXPECT_FALSE(r.w->bounds("layout-step-note"));

    ASSERT_TRUE(r.press("undo-layout-step"));
    EXPECT_FALSE(r.step_note) << "undoing shows no text";
    r.answer(std::optional<TakenBack>{TakenBack{"Go back to the official Default Layout", 42}});
    EXPECT_EQ(r.step_note, "Undid \xE2\x80\x9CGo back to the official Default Layout\xE2\x80\x9D.");
    ASSERT_TRUE(r.w->bounds("redo-layout-step"));

    // The last undone change is no longer this one: the note says so and no button is left.
    ASSERT_TRUE(r.press("redo-layout-step"));
    EXPECT_EQ(r.step_note, "Undid \xE2\x80\x9CGo back to the official Default Layout\xE2\x80\x9D.") << "redoing keeps the text";
    EXPECT_EQ(r.answer(std::optional<TakenBack>{}), "") << "nothing to bring back is not logged";
    EXPECT_EQ(r.step_note, "It changed again since, so this can't come back.");
    EXPECT_FALSE(r.w->bounds("redo-layout-step"));
    EXPECT_FALSE(r.w->bounds("undo-layout-step"));

    // A choice that fails is a note of its own, and logged; an undo that fails is not logged.
    ASSERT_TRUE(r.press("use-official-layout"));
    auto logged = r.answer(zorv_core::make_unexpected(zorv_core::Error::failed("the cloud can't be reached")));
    EXPECT_NE(logged.find("the layout could not change: the cloud can't be reached"), std::string::npos) << logged;
    EXPECT_TRUE(r.w->bounds("layout-step-note"));
    EXPECT_FALSE(r.w->bounds("undo-layout-step"));
    EXPECT_EQ(r.step_note, "the cloud can't be reached.") << "the message as it came, with a full stop";
    ASSERT_TRUE(r.press("use-official-layout"));
    r.answer(std::optional<TakenBack>{});
    ASSERT_TRUE(r.press("undo-layout-step"));
    EXPECT_EQ(r.answer(zorv_core::make_unexpected(zorv_core::Error::failed("the store is locked"))), "");
    EXPECT_EQ(r.step_note, "the store is locked.");
    EXPECT_EQ(r.asked, (std::vector<std::string>{"home choice 1", "home undo", "home redo only 42", "home choice 1",
                                                 "home choice 1", "home undo"}));
}

// The last step to finish is the one shown, with the space it was made in; a space the host
// cannot open changes nothing.
TEST(SettingsInShell, OverlappingLayoutStepsAndAnUnopenedSpace) {
    LayoutWired r;
    r.edit("1");
    ASSERT_TRUE(r.press("use-official-layout"));
    r.answer(std::optional<TakenBack>{});
    ASSERT_TRUE(r.press("undo-layout-step"));

    // Another space's choice finishes first; the undo of the home space finishes after it.
    r.edit("2");
    ASSERT_TRUE(r.press("use-space-layout"));
    ASSERT_EQ(r.waiting.size(), 2u);
    r.answer(std::optional<TakenBack>{}, 1);
    ASSERT_TRUE(r.w->bounds("undo-layout-step"));
    r.answer(std::optional<TakenBack>{TakenBack{"Use your own layout", 7}});
    EXPECT_FALSE(r.w->bounds("undo-layout-step")) << "the step is the home space's now";
    r.edit("1");
    EXPECT_EQ(r.step_note, "Undid \xE2\x80\x9CUse your own layout\xE2\x80\x9D.");
    ASSERT_TRUE(r.press("redo-layout-step"));
    EXPECT_EQ(r.asked.back(), "home redo only 7") << "the commit that undo landed as";

    // The choice that goes back to the space's layout concerns the person's own layout.
    r.answer(std::optional<TakenBack>{TakenBack{"", std::nullopt}});
    r.edit("2");
    ASSERT_TRUE(r.press("use-space-layout"));
    r.answer(std::optional<TakenBack>{});
    ASSERT_TRUE(r.press("undo-layout-step"));
    EXPECT_EQ(r.asked.back(), "work undo own");
    r.answer(std::optional<TakenBack>{TakenBack{"Use Work's layout", 9}});

    r.opens = false;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(r.press("redo-layout-step"));
    ASSERT_TRUE(r.press("use-own-layout-for-everyone"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(r.step_note, "Undid \xE2\x80\x9CUse Work's layout\xE2\x80\x9D.") << "nothing changed";
    EXPECT_TRUE(r.w->bounds("redo-layout-step"));
    EXPECT_TRUE(r.waiting.empty());
}

// The states of a step: Undo is taken in any of them, Redo only of an undone step.
TEST(SettingsInShell, LayoutStepStates) {
    using State = LayoutStep::State;
    EXPECT_FALSE(layout_step::undoing(std::nullopt));
    EXPECT_FALSE(layout_step::redoing(std::nullopt));
    struct Case {
        State state;
        bool redo;
    };
    for (auto [state, redo] : {Case{State::Changed, false}, Case{State::Undoing, false}, Case{State::Undone, true},
                               Case{State::Redoing, false}, Case{State::Noted, false}}) {
        LayoutStep const step{"home", state, std::string("a note"), true, 42};
        auto undoing = layout_step::undoing(step);
        ASSERT_TRUE(undoing) << static_cast<int>(state);
        EXPECT_EQ(*undoing, (LayoutStep{"home", State::Undoing, std::nullopt, true, 42}));
        auto redoing = layout_step::redoing(step);
        EXPECT_EQ(redoing.has_value(), redo) << static_cast<int>(state);
        if (redoing) {
            EXPECT_EQ(*redoing, (LayoutStep{"home", State::Redoing, std::string("a note"), true, 42}));
        }
    }
    // A redo that lands leaves no text and no undone commit.
    EXPECT_EQ(layout_step::redone("home", false, std::optional<TakenBack>{TakenBack{"x", 3}}),
              (LayoutStep{"home", State::Changed, std::nullopt, false, std::nullopt}));
    auto error = zorv_core::Error::failed("the store is locked").context("the layout could not be read");
    EXPECT_EQ(layout_step::undone("home", true, zorv_core::make_unexpected(error)).note,
              "the layout could not be read: the store is locked.");
}

}
}
