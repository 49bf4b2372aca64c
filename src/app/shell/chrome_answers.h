// chrome_answers: the chrome's asks that the live state answers at once on the UI thread:
// keeping a new order of spaces or apps, then rereading the spaces so that the window
// shows the order that was kept; saving the space sheet; removing a space.
#pragma once

#include "app/live/controller.h"
#include "app/shell/shell.h"

namespace zorv_mac::shell::chrome {

// True when the ask was answered here.
bool answer(Ask const& asked, live::Live& live, Shell& shell);

// The space sheet's save: a blank name does nothing and keeps the sheet; a space changed
// or made on this computer closes it (a new one opens); a new space in the cloud is the
// flows' to make.
void save_space_sheet(live::Live& live, Shell& shell);

// A space leaves the window (moved, left or removed): its listeners end and its running
// app screens and layout app drop, since they read it where it was.
void space_left(Shell& shell, std::string const& id);
// A space gone from this computer: it leaves the window, and its badges, grants and chat
// go too, so that a later space of the same id starts afresh.
void space_removed(Shell& shell, std::string const& id);

// Removes a space from this computer (to the Trash). When the Trash refuses it, the space
// stays open with its screens and the notice bar says why.
void remove_space(live::Live& live, Shell& shell, std::string const& id);

// After an app of `space` was removed, whatever space is open now: its screen, badge and
// grants go, the page of the removed app gives way to the space's home, and the spaces are
// read again.
void removed_app(live::Live& live, Shell& shell, std::string const& space, std::string const& app);

// The spaces read again into the shell (the lists then show what is kept).
void refresh_spaces(live::Live& live, Shell& shell);

}
