#include "app/shell/chrome_answers.h"

#include "app/log.h"
#include "app/shell/chat_fields.h"

namespace zorv_mac::shell::chrome {

void refresh_spaces(live::Live& live, Shell& shell) {
    auto spaces = live.spaces(shell.data.drafts());
    if (!spaces) {
        log::failed("the spaces could not be read", spaces.error());
        return;
    }
    shell.data.workspace = std::move(spaces->workspace);
    shell.data.homes = std::move(spaces->homes);
    shell.tell(ask::Redraw{});
}

bool answer(Ask const& asked, live::Live& live, Shell& shell) {
    if (chat_fields::answer(shell, asked))
        return true;
    zorv_core::Result<void> kept;
    if (auto const* spaces = std::get_if<ReorderSpaces>(&asked))
        kept = live.reorder_spaces(spaces->order);
    else if (auto const* apps = std::get_if<ReorderApps>(&asked))
        kept = live.reorder_apps(apps->space, apps->order);
    else
        return false;
    if (!kept)
        log::failed("the new order could not be kept", kept.error());
    refresh_spaces(live, shell);
    return true;
}

}
