// chat_fields: what Return does in the fields that talk to Chat: the chat composer sends its
// message, the welcome composer builds the first app, and the ask field chooses the palette's
// highlighted entry or, with the palette closed, starts a conversation. The field mechanism
// hands the events here first; the chrome's asks to start or aim a conversation land here too.
#pragma once

#include "app/shell/chrome_asks.h"
#include "app/shell/shell.h"

namespace zorv_mac::shell::chat_fields {

// True when the event was Chat's and is handled.
bool on_field(Shell& shell, FieldId id, FieldEvent const& event);

// True when the ask was Chat's and is handled.
bool answer(Shell& shell, chrome::Ask const& asked);

}
