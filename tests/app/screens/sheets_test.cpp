// The device permission sheet and the Chat and data sheet drawn alone, with hands that
// record what their presses ask.
#include "app/shell/chat_data_sheet.h"
#include "app/shell/device_sheet.h"

#include "fixture.h"

#include <gtest/gtest.h>

namespace zorv_mac::shell::sheets_test {
namespace {

using screens::testing::Drawn;

// Each case draws a sheet of its own, so the record of asks starts empty and has to read exactly
// refuse, then allow. The null manifest covers an app with no name at hand: "This app" then stands
// both in the title and in the explanation.
TEST(DeviceSheet, AsksByUseAndNamesTheApp) {
    zorv_core::app::AppManifest booth;
    booth.id = "booth";
    booth.name = "Photo Booth";
    booth.icon = "camera";
    booth.color = "rose";
    // All three explanations end with this sentence, so it is added to each expected text instead
    // of being written out three times.
    std::string const later = "You can take this back in Settings \u203A Permissions.";
    struct Case {
        zorv_core::app::AppManifest const* manifest;
        Device device;
        std::string shown;
    };
    Case const cases[] = {
        {&booth, Device::Camera,
         "Let Photo Booth use the camera? | Photo Booth sees what the camera sees while it's on screen, and keeps the photos and "
         "clips you take in this space. " + later + " | Don't allow | Allow"},
        {&booth, Device::Microphone,
         "Let Photo Booth use the microphone? | Photo Booth hears the microphone only while you record, and keeps what you record "
         "in this space. " + later + " | Don't allow | Allow"},
        {nullptr, Device::Notifications,
         "Let This app show notifications? | This app can show you notifications on this computer, under its name. " + later +
             " | Don't allow | Allow"},
    };
    for (auto const& c : cases) {
        // The closure holds the case by reference, which works because the Drawn ends with this
        // pass of the loop while the array lives on. The full-size relative box gives the sheet
        // the whole window to place itself in.
        Drawn drawn([&c](auto const& theme, screens::Reach const& reach, gui::Window& w, gui::App& app) {
            return gui::div().size_full().relative().child(devices::permission_sheet(c.manifest, c.device, reach, theme, w, app));
        });
        // The texts come joined by " | " in one string, so this equality also checks their order
        // and that nothing else is written on the sheet.
        EXPECT_EQ(drawn.shown(), c.shown);
        ASSERT_TRUE(drawn.press("permission-refuse"));
        ASSERT_TRUE(drawn.press("permission-allow"));
        EXPECT_EQ(drawn.asked(), "answer_permission(refuse); answer_permission(allow)");
        // Refuse then Allow sit at the end of the sheet, in that order.
        EXPECT_LT(drawn.bounds("permission-refuse").origin.x, drawn.bounds("permission-allow").origin.x);
        // Dropping alive plays the part of the closed window. The result of the press below is
        // left unread, because only the record matters: it has to stay at the two asks made above.
        drawn.alive.reset();
        drawn.press("permission-allow");
        EXPECT_EQ(drawn.hands.asked.size(), 2u) << "nothing once the window is gone";
    }
}

// A cloud space in which only the role and the stored choice vary. Its id "club" matters to the
// cases below: a Chosen with that id overrides the stored value, one with another id doesn't.
live::workspace::Space shared_space(zorv_core::roles::SpaceRole role, bool reads) {
    live::workspace::Space space;
    space.id = "club";
    space.name = "Book club";
    space.letter = "B";
    space.color = "green";
    space.in_cloud = true;
    space.role = role;
    space.chat_reads_data = reads;
    return space;
}

TEST(ChatDataSheet, WhoMayChooseAndWhatEachValueSays) {
    using zorv_core::roles::SpaceRole;
    std::string const head = "B | Chat in Book club | Chat's agent works in this space as the member who asks it, and asks before it "
                             "changes any data. | Chat's agent reads data | ";
    std::string const reads = "It reads the rows of this space's apps, as each member who asks may see them, to answer questions "
                              "and build around the real data.";
    std::string const blind = "It makes and changes apps without reading their rows, and tells whoever asks about the data that "
                              "it can't read it.";
    std::string const provider = "What Chat's agent reads goes to its provider, such as Anthropic, OpenAI or Google. ";
    std::string const everyone = provider + "Every member's Chat follows this choice.";
    std::string const chosen_for_you = provider + "The space's owner and admins choose this for everyone.";
    std::string const failure = "tallowin cloud didn't hear this, so nothing changed. Try again once the space is reached.";
    struct Case {
        SpaceRole role;
        bool stored;
        // What has become of the person's last choice: nothing asked, a value chosen for a named
        // space, or a failure with its text. The sheet has to combine this with the stored value.
        chat_data::Asked asked;
        std::string shown;
        // Whether the switch must refuse presses. In the cases it follows the role alone: Owner
        // and Admin may choose, Member and Guest only read the value.
        bool disabled;
    };
    Case const cases[] = {
        {SpaceRole::Owner, true, chat_data::asked::Nothing{}, head + reads + " | " + everyone + " | Done", false},
        {SpaceRole::Admin, false, chat_data::asked::Nothing{}, head + blind + " | " + everyone + " | Done", false},
        {SpaceRole::Member, true, chat_data::asked::Nothing{}, head + reads + " | " + chosen_for_you + " | Done", true},
        {SpaceRole::Guest, true, chat_data::asked::Nothing{}, head + reads + " | " + chosen_for_you + " | Done", true},
        // The choice shows at once; a choice for another space does not.
        {SpaceRole::Owner, true, chat_data::asked::Chosen{"club", false}, head + blind + " | " + everyone + " | Done", false},
        {SpaceRole::Owner, true, chat_data::asked::Chosen{"home", false}, head + reads + " | " + everyone + " | Done", false},
        // A failed keep says so, and the switch shows the stored value again.
        {SpaceRole::Owner, true, chat_data::asked::Failed{failure}, head + reads + " | " + everyone + " | " + failure + " | Done", false},
    };
    for (auto const& c : cases) {
        auto space = shared_space(c.role, c.stored);
        Drawn drawn([&](auto const& theme, screens::Reach const& reach, gui::Window& w, gui::App& app) {
            return gui::div().size_full().relative().child(chat_data::chat_data_sheet(space, c.asked, reach, theme, w, app));
        });
        // Placed ahead of the checks so that a failure names its row by the text expected of it.
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(drawn.shown(), c.shown);
        EXPECT_EQ(drawn.disabled("chat-reads-data"), c.disabled);
        EXPECT_EQ(drawn.bounds("chat-data-sheet").size.width, 460);
        // Pressed on the disabled rows as well, so that their empty record shows that a Member or
        // Guest can't ask for a change.
        drawn.press("chat-reads-data");
        // The press asks for the opposite of the value on show, not of the stored one. With true
        // stored and Chosen{"club", false} the switch shows off, so the ask is "on"; with
        // Chosen{"home", false} it still shows the stored true, so the ask is "off".
        bool const on = chat_data::shown_value(c.asked, space);
        EXPECT_EQ(drawn.asked(), c.disabled ? "" : std::string("let_chat_read_data(club, ") + (on ? "off)" : "on)"));
    }
}

}
}
