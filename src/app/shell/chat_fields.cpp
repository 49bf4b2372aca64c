#include "app/shell/chat_fields.h"

#include "app/screens/hands.h"
#include "app/shell/chat_controller.h"
#include "app/shell/palette_view.h"
#include "core/white_space.h"

namespace zorv_mac::shell::chat_fields {

bool on_field(Shell& shell, FieldId id, FieldEvent const& event) {
    // The composer's text follows the "@" being typed; the event goes on to the field's own
    // handling.
    if (auto const* changed = std::get_if<field_event::Changed>(&event); changed && id == FieldId::Composer && shell.chat)
        shell.chat->composer_changed(changed->text);
    auto const* submitted = std::get_if<field_event::Submitted>(&event);
    if (!submitted)
        return false;
    switch (id) {
    case FieldId::Composer:
        if (shell.chat && !(shell.chat->mention_open() && shell.chat->choose_mention()))
            shell.chat->composer_submitted(submitted->text);
        return true;
    case FieldId::Wish:
        // The field empties at once: the welcome gives way to the conversation, and a
        // request Chat did not take comes back to it.
        if (shell.no_agent())
            return true;
        shell.fields[FieldId::Wish].clear();
        if (shell.hands)
            shell.hands->build_first_app(submitted->text);
        shell.tell(ask::Redraw{});
        return true;
    case FieldId::Ask:
        if (auto const* palette = shell.overlay ? std::get_if<overlay::Palette>(&*shell.overlay) : nullptr) {
            palette::choose_in_palette(shell, palette->highlighted);
            return true;
        }
        if (shell.no_agent() || !shell.chat)
            return true;
        // Only blanks: the field empties and no conversation starts. Otherwise the text
        // leaves the field only once a conversation took it.
        if (zorv_core::white_space::trimmed(submitted->text).empty() ||
            shell.chat->start_conversation({submitted->text, {}}))
            shell.fields[FieldId::Ask].clear();
        shell.tell(ask::Redraw{});
        return true;
    default: return false;
    }
}

bool answer(Shell& shell, chrome::Ask const& asked) {
    if (auto const* start = std::get_if<chrome::StartConversation>(&asked)) {
        if (!shell.chat)
            return true;
        if (start->space != shell.nav.space)
            shell.open_space_by_id(start->space);
        shell.chat->start_conversation({start->text, {}});
        return true;
    }
    if (auto const* about = std::get_if<chrome::AskAbout>(&asked)) {
        if (shell.chat)
            shell.chat->ask_about(about->app);
        return true;
    }
    return false;
}

}
