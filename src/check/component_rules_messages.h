// component_rules_messages: what the checker says about kit components used in ways that
// can't work. "{...}" marks an inserted value.
#pragma once

#include <string_view>

namespace zorv_check::component_rules_messages {

// Neighbouring literals are joined with nothing between them, so each piece that breaks between
// words ends in a space. \xE2\x80\xA6 is the UTF-8 form of the ellipsis character; a hex escape
// runs on through any hex digit, so the character after it must not be 0-9 or a-f, as the ] here
// isn't.
inline constexpr std::string_view canvas_children =
    "Canvas draws only the shapes it is given as data: pass what it shows as shapes={[{ type: \"rect\", x, y, width, "
    "height }, \xE2\x80\xA6]}, and put other components beside the Canvas in a Box.";
inline constexpr std::string_view canvas_ink =
    "A Canvas with ink needs onStroke: tallowin hands each finished stroke to it and keeps nothing itself, so without "
    "it every stroke is gone when the pen lifts. In onStroke write the stroke to a table, and draw the rows back in "
    "shapes as { type: \"stroke\", points, color, width }.";
// JSON has no number for Infinity, hence the word "forever" in its place.
inline constexpr std::string_view repeat_forever =
    "repeat: Infinity can't reach tallowin, which carries a motion as JSON: write repeat: \"forever\".";
inline constexpr std::string_view no_transform =
    "tallowin can't scale or turn a box in a motion: a Motion moves x, y, opacity, bg, radius and shadow, and only a "
    "carried thing's lift takes a scale. Lift a card with shadow: \"lifted\" and scale: 1.04, and let a box grow in "
    "with opacity and y.";
// {name} is inserted twice. {false}, {playing} and {clip.file} are sample code in the text, not
// marks for values.
inline constexpr std::string_view media_no_controls =
    "<{name}> with controls={false} draws no play button, so nothing could start it: give it playing from the app's "
    "own buttons, as in <{name} src={clip.file} controls={false} playing={playing} onEnded={() => setPlaying(false)} "
    "/>, or leave controls out for tallowin's play button and track.";
inline constexpr std::string_view text_in_tabs =
    "Text can't go directly in <Tabs>: put it inside a Tab, as in <Tabs><Tab label=\"Overview\"><Text>\xE2\x80\xA6</Text></Tab></Tabs>.";
// Together with tab_outside this holds both ways: Tabs takes only Tab, and a Tab stands only in
// Tabs.
inline constexpr std::string_view element_in_tabs =
    "<{tag}> can't go directly in <Tabs>: Tabs holds only Tab elements, one per tab, each holding what its tab shows, "
    "as in <Tabs><Tab label=\"Overview\">\xE2\x80\xA6</Tab><Tab label=\"Tasks\">\xE2\x80\xA6</Tab></Tabs>.";
inline constexpr std::string_view tab_outside =
    "<Tab> goes directly in <Tabs>, which draws the row of tab labels and the open tab: wrap the tabs in <Tabs>\xE2\x80\xA6</Tabs>.";
// {reason} ends the sentence, so it has to begin with a verb and bring its own full stop; the same
// words can serve shortcut_keys.
inline constexpr std::string_view menu_shortcut = "A menu item's shortcut {reason}";
inline constexpr std::string_view shortcut_keys = "The Shortcut {reason}";
// {symbols} is the subject and {what} its verb phrase, which has to read on into "wherever the
// person is".
inline constexpr std::string_view kept_shortcut =
    "\"{text}\" is tallowin's own: {symbols} {what} wherever the person is. Pick other keys; tallowin keeps {kept} for itself.";
inline constexpr std::string_view popover_children =
    "<{name}> draws its first child where it is, as what opens it, and its other children in the popover: give it at "
    "least two, as in <Popover><Button label=\"Filter\" icon=\"filter\" /><Box gap={4}>\xE2\x80\xA6</Box></Popover>.";
// {place} completes "can't be", and the key is spelled colour although the text writes color;
// picked_color_form uses the same two keys.
inline constexpr std::string_view color_code =
    "\"{colour}\" can't be {place}: an app's own look takes theme tokens, such as a tone (\"accent\", \"muted\", \"app\") "
    "or a bg (\"panel\", \"accent-soft\", \"app-soft\"), never a color code. A color the person picked shows only in a "
    "Swatch, or as the color of a Badge, Icon, Tile, Avatar or Chart series, or in a Canvas's shapes and ink; keep it "
    "in a color() column.";
// A short form such as "#26E" has three digits, not six, so it doesn't fit the form asked for
// here.
inline constexpr std::string_view picked_color_form =
    "\"{colour}\" can't be {place}: tallowin draws a picked color there only when it is written #RRGGBB, six "
    "hexadecimal digits such as \"#2160E8\", as a ColorPicker gives it.";

// Theme files of a space's themes folder.
inline constexpr std::string_view not_a_theme =
    "{path} can't be a theme: a theme is one file, themes/<id>.json, and nothing else goes in themes/.";

}
