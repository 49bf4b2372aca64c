// paste_box: the paste action of an app view's box that listens for pastes, bound to
// cmd-v in the key context "ZorvPasteBox" when the UI layer starts.
#pragma once

namespace zorv_ui::keys {

struct PasteHere {
    static constexpr char const* name = "zorv_paste::PasteHere";
    bool operator==(PasteHere const&) const = default;
};

inline constexpr char const* paste_box_context = "ZorvPasteBox";

}
