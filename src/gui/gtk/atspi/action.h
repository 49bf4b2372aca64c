// action: the Action interface. An object that does something when clicked, and a menu
// item, offer one action, "click". It is answered before it runs: the click may open or
// close what the caller is looking at, so it runs from the loop after the reply is sent.
#pragma once

#include <gio/gio.h>

#include <string>

namespace gui::gtk::atspi {

struct Asked;

// What the one "click" action says of itself, or null for the methods that act
// (DoAction), which each kind of object answers in its own way.
GVariant* click_action_facts(std::string const& method);
// The answer of an object's Action method.
GVariant* action_answer(Asked const& a);

}
