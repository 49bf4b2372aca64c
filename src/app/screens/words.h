// words: the texts the screens show, kept in one place.
#pragma once

#include <string>

namespace zorv_mac::screens::words {

// Sign-in.
inline constexpr char const* sign_in_title = "Sign in to tallowin";
// The two literals join into one string, so the space that ends the first is what separates the
// sentences.
inline constexpr char const* sign_in_about =
    "Your account keeps your spaces with you, and lets you share them with the people you choose. "
    "This computer remembers you after this.";
// Promises that the invitation opens after sign-in, so it fits only where one is pending.
inline constexpr char const* sign_in_invitation = "Sign in, and the invitation you were sent opens right after.";
inline constexpr char const* sign_in_by_name = "Sign in";
// Ends in a colon: it leads into the control that follows it.
inline constexpr char const* sign_in_by_name_about = "Or sign in with just a name:";
inline constexpr char const* continue_with_google = "Continue with Google";
inline constexpr char const* waiting_for_google = "Waiting for Google…";
// Speaks of a window that has opened, so it belongs after the sign-in page was launched.
inline constexpr char const* finish_signing_in = "Finish signing in in the window that opened.";
inline constexpr char const* cancel_sign_in = "Cancel";

// Welcome.
inline constexpr char const* welcome_title = "What should tallowin become first?";
inline constexpr char const* welcome_subtitle =
    "Describe it in your own words. tallowin builds it on this computer. You can change anything later, this screen included.";
inline constexpr char const* return_to_build = "Return to build";
inline constexpr char const* build_it = "Build it";
inline constexpr char const* start_with_default_layout = "Start with Default Layout";
// Names a place in the settings, as the themes card does. Nothing ties these texts to the labels
// there, so a rename has to be carried over by hand.
inline constexpr char const* official_app = "An official app. Switch presets any time in Settings, Appearance.";
inline constexpr char const* start_without_an_app = "Start without an app";
inline constexpr char const* preset_tag = "Preset";

// Chat.
inline constexpr char const* needs_an_agent = "tallowin needs one of Claude Code, Codex or Antigravity installed on this computer.";
inline constexpr char const* new_conversation = "New conversation";
inline constexpr char const* what_should_we_make = "What should we make?";
inline constexpr char const* describe_an_app = "Describe an app in your own words, or ask to change one you have.";
inline constexpr char const* needs_you = "Needs you";
inline constexpr char const* building = "Building";
// States a permission in force; it has to stay true to what the chat may do without asking.
inline constexpr char const* changes_allowed = "Chat changes your data in this conversation without asking first.";
inline constexpr char const* ask_again = "Ask again";
// Shares its closing sentence with the longer text below, so a change of wording belongs in both.
inline constexpr char const* stopped = "Stopped. Ask again whenever you like.";
// An agent that did not answer Stop within a few seconds, which tallowin then ended.
inline std::string stopped_unanswered(std::string const& agent) {
    // The agent's name goes in as given, in the middle of the text: "Helper" gives "Stopped.
    // Helper didn't answer, so tallowin ended it…". It is a function because the name is known
    // only at run time.
    return "Stopped. " + agent + " didn't answer, so tallowin ended it and what it was running. Ask again whenever you like.";
}
inline constexpr char const* unfinished = "The agent stopped before finishing. Ask again to continue.";
// Says that the app is unchanged, so it fits only a failure that left nothing applied.
inline constexpr char const* gave_up = "tallowin couldn't finish this change, so your app stays as it was.";
inline constexpr char const* try_again = "Try again";
inline constexpr char const* who_sees_the_layout = "Who sees the new layout?";
// This and the next are the two labels of one button, swapped as the command opens and closes.
inline constexpr char const* show_the_command = "Show the command";
inline constexpr char const* hide_the_command = "Hide the command";
inline constexpr char const* themes_card = "A new look for this space, to choose in Settings › Appearance.";
inline constexpr char const* app_undone = "This app was undone, so there is nothing to open.";
// Tells the person that nobody else sees the change; a layout shared with the space takes the next
// text instead.
inline constexpr char const* own_layout_card = "Your own layout, changed as you asked. Only you see it.";
inline constexpr char const* space_layout_card = "The layout of this space, changed as you asked.";

// Home.
inline constexpr char const* new_app = "New app";
inline constexpr char const* remove_from_this_computer = "Remove from this computer…";
// Promises that changes can be undone, which holds only while each one is recorded as a commit.
inline constexpr char const* every_change_a_commit = "Every change is a commit you can undo";
inline constexpr char const* changes_show_up = "Changes show up here as they happen.";
inline constexpr char const* nothing_here_yet = "Nothing here yet";

}
