// editable_text: the EditableText interface of an enabled text field. An edit from a
// reader becomes the field's whole new text, set as a person who selected all and typed
// would set it; the clipboard is not reached from here (copy does nothing, paste fails).
#pragma once

#include <gio/gio.h>

namespace gui::gtk::atspi {

struct Asked;

GVariant* editable_text_answer(Asked const& a);

}
