/*
 * Applies edits to the theme of one space or of all spaces. adjust_theme, reset_theme and
 * choose_theme differ in the callback they give change_theme, which alters a copy of the current
 * choice, hands it to the ThemeKeeping callbacks and updates the workspace only once that has
 * succeeded. The editor's target is resolved again on each call by edited_space, where null stands
 * for all spaces. Layout changes and a return to the theme of all spaces follow the same order of
 * keeping first and mirroring second.
 */
#include "app/shell/theme_editor.h"

#include "app/log.h"
#include "app/screens/settings/appearance/appearance.h"
#include "core/white_space.h"

#include <array>
#include <utility>

namespace zorv_mac::shell {

namespace {

namespace core = zorv_core::theme;

// The position of the match is cast to the enum, so a name list must follow the enumerators'
// order, counted from 0: "Menlo", second in its list, becomes the enumerator with value 1.
// Reordering one side alone would quietly pick another font. The match is exact, case included.
template<class E, std::size_t N>
std::optional<E> named(std::array<char const*, N> const& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i])
            return static_cast<E>(i);
    return std::nullopt;
}

std::string trimmed(std::string const& text) { return std::string(zorv_core::white_space::trimmed(text)); }

// The pointer leads into the workspace's own list, so use it before that list changes.
live::workspace::Space* space_mut(Shell& shell, std::string_view id) {
    for (auto& space : shell.data.workspace.spaces)
        if (space.id == id)
            return &space;
    return nullptr;
}

// The space whose theme is edited, or none for all spaces.
live::workspace::Space* edited_space(Shell& shell, ThemeEditor const& editor) {
    // A workspace without spaces gives null as well, which change_theme takes as all spaces,
    // whatever the target says.
    if (std::holds_alternative<theme_target::AllSpaces>(editor.target) || shell.data.workspace.spaces.empty())
        return nullptr;
    // A named space that is no longer in the workspace falls through to the open one.
    if (auto const* named_one = std::get_if<theme_target::Named>(&editor.target))
        if (auto* space = space_mut(shell, named_one->space))
            return space;
    return space_mut(shell, shell.nav.space);
}

}

std::optional<core::Sans> sans_named(std::string_view name) {
    return named<core::Sans>(std::array{"Geist", "System", "Helvetica Neue", "Avenir Next", "Charter", "Georgia"}, name);
}

std::optional<core::Mono> mono_named(std::string_view name) {
    return named<core::Mono>(std::array{"Geist Mono", "Menlo", "Monaco", "Courier New"}, name);
}

std::optional<core::Fallback> fallback_named(std::string_view name) {
    if (name == "System, by language")
        return core::Fallback::System;
    // A choice is named by any of its faces, as Settings shows the one this computer has.
    for (auto fallback : {core::Fallback::HiraginoSans, core::Fallback::HiraginoMaru, core::Fallback::HiraginoMincho})
        for (auto face : zorv_mac::settings::appearance::fallback_faces(fallback))
            if (face == name)
                return fallback;
    return std::nullopt;
}

// A font name that matches nothing sets its field to none and still counts as applied. Only a
// custom accent can return false, and it does so before `a` is touched. A custom accent and a
// ready-made one share the same field, so each replaces the other.
bool apply(core::Adjustments& a, Adjustment const& adjustment) {
    return std::visit(
        [&](auto const& x) {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, adjust::Sans>)
                a.sans = sans_named(x.name);
            else if constexpr (std::is_same_v<X, adjust::Mono>)
                a.mono = mono_named(x.name);
            else if constexpr (std::is_same_v<X, adjust::Fallback>)
                a.fallback = fallback_named(x.name);
            else if constexpr (std::is_same_v<X, adjust::Corners>)
                a.corners = x.px;
            else if constexpr (std::is_same_v<X, adjust::TextSize>)
                a.text_size = x.px;
            else if constexpr (std::is_same_v<X, adjust::AppColors>)
                a.app_colors = x.on;
            else if constexpr (std::is_same_v<X, adjust::Accent>)
                a.accent = x.accent;
            else if constexpr (std::is_same_v<X, adjust::Density>)
                a.density = x.density;
            else if constexpr (std::is_same_v<X, adjust::CustomAccent>) {
                auto color = core::Color::parse(x.text);
                if (!color)
                    return false;
                a.accent = core::Accent::custom(*color);
            }
            return true;
        },
        adjustment);
}

void change_theme(Shell& shell, ThemeEditor const& editor, ThemeKeeping const& keeping,
            std::function<void(core::ThemeChoice&)> const& how) {
    if (auto* space = edited_space(shell, editor)) {
        // look_of gives a choice to start from even when the space has no theme of its own. The
        // callback works on a copy, so a failed save leaves the workspace as it was.
        auto choice = shell.data.workspace.look_of(*space).choice;
        how(choice);
        if (auto kept = keeping.keep_theme(space->id, choice); !kept) {
            log::failed("the theme could not be saved", kept.error());
            return;
        }
        space->theme = std::move(choice);
    } else {
        auto choice = shell.data.workspace.all_spaces.choice;
        how(choice);
        if (auto kept = keeping.keep_theme_of_all_spaces(choice); !kept) {
            log::failed("the theme of all spaces could not be saved", kept.error());
            return;
        }
        // With the id unchanged, the new choice is mirrored here and each space's own theme is
        // dropped, so that none hides the shared one. With another id nothing is written to the
        // workspace here; that is left to refresh_spaces, if one is set.
        if (choice.id == shell.data.workspace.all_spaces.choice.id) {
            shell.data.workspace.all_spaces.choice = std::move(choice);
            for (auto& space : shell.data.workspace.spaces)
                space.theme.reset();
        } else if (keeping.refresh_spaces) {
            keeping.refresh_spaces();
        }
    }
    shell.tell(ask::Redraw{});
}

void adjust_theme(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, Adjustment const& adjustment) {
    // A trial on blank adjustments turns away text that is no colour before change_theme runs.
    // Otherwise each such keystroke in the accent field would save an unchanged theme and redraw.
    auto probe = core::Adjustments{};
    if (!apply(probe, adjustment))
        return;  // not a colour: nothing happens, nothing is said
    change_theme(shell, editor, keeping, [&](core::ThemeChoice& choice) {
        // The present adjustments are read, one field is set and the whole is written back, so the
        // other fields keep their values.
        auto adjustments = core::ThemeChoice::adjustments(choice);
        apply(adjustments, adjustment);
        core::ThemeChoice::adjust(choice, std::move(adjustments));
    });
}

void reset_theme(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping) {
    // This is cleared before the theme is kept, so it stays cleared even if the save fails.
    editor.accent_open = false;
    change_theme(shell, editor, keeping, [](core::ThemeChoice& choice) { core::ThemeChoice::adjust(choice, {}); });
}

void choose_theme(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, std::string const& id) {
    change_theme(shell, editor, keeping, [&](core::ThemeChoice& choice) { choice.id = id; });
}

void pick_custom_accent(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, core::Color color) {
    // The low byte, alpha in RGBA order, is forced to full: 0x2160E880 becomes 0x2160E8FF. The
    // colour then takes the same path as typed text, so the field and the theme agree.
    editor.accent = core::Color::hex(core::Color::from_rgba(color.rgba | 0xFF));
    adjust_theme(shell, editor, keeping, adjust::CustomAccent{editor.accent});
}

void edit_theme_of(Shell& shell, ThemeEditor& editor, std::string const& space) {
    // The open space is stored as OpenSpace and not by its id, so the target follows along when
    // another space is opened later.
    if (space == shell.nav.space)
        editor.target = theme_target::OpenSpace{};
    else
        editor.target = theme_target::Named{space};
    shell.tell(ask::Redraw{});
}

void describe_theme(Shell& shell, ThemeEditor& editor, std::string const& words) {
    if (auto const* named_one = std::get_if<theme_target::Named>(&editor.target)) {
        // The id is copied out first because `named_one` points into the variant, and the
        // assignment below destroys the string it holds. The space is opened before the message is
        // built, since the message takes its space from shell.nav.space.
        auto space = named_one->space;
        editor.target = theme_target::OpenSpace{};
        shell.open_space_by_id(space);
    }
    shell.tell(ask::Chrome{chrome::StartConversation{shell.nav.space, "Make a theme: " + words}});
}

void lay_out_edited_space(Shell& shell, ThemeEditor const& editor, ThemeKeeping const& keeping, live::LayoutPreset layout) {
    if (std::holds_alternative<theme_target::AllSpaces>(editor.target))
        return;
    auto* space = edited_space(shell, editor);
    if (!space)
        return;
    if (auto kept = keeping.choose_layout(space->id, layout); !kept) {
        log::failed("the layout could not be saved", kept.error());
        return;
    }
    space->layout = layout;
    shell.tell(ask::Redraw{});
}

void use_theme_of_all_spaces(Shell& shell, ThemeKeeping const& keeping, std::string const& id) {
    if (auto kept = keeping.use_theme_of_all_spaces(id); !kept) {
        log::failed("the space could not take the theme of all spaces", kept.error());
        return;
    }
    // An id that isn't in the workspace changes nothing here beyond the redraw.
    if (auto* space = space_mut(shell, id))
        space->theme.reset();
    shell.tell(ask::Redraw{});
}

void accent_typed(Shell& shell, ThemeEditor& editor, ThemeKeeping const& keeping, std::string const& text) {
    // The text is stored even when it is no colour yet, so the field keeps what was typed while
    // the theme waits for text that parses.
    editor.accent = text;
    adjust_theme(shell, editor, keeping, adjust::CustomAccent{text});
}

void description_submitted(Shell& shell, ThemeEditor& editor, std::string const& text) {
    // `words` is a copy of its own, so clearing the description below can't disturb it, even if
    // `text` refers to that very string.
    auto words = trimmed(text);
    if (words.empty())
        return;
    editor.description.clear();
    describe_theme(shell, editor, words);
}

}
