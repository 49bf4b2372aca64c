// view: the Markdown view, a Markdown text drawn natively with the kit. The text is parsed
// every frame into blocks; each block becomes elements; the drawn text is registered with
// one selection (when the view has an element id) so that it can be selected across
// blocks and copied. Links open outside (http, https, mailto) or scroll the enclosing
// container to a place in the document: a heading, an HTML anchor, a footnote or the
// first reference to it.
//
// The builder, the drawing state and the map of places live for one render; handlers
// made in a render read the places recorded when that frame was laid out and painted.
// UI thread only.
#pragma once

#include "ui/kit/image.h"

#include "gui/element.h"
#include "gui/scroll.h"
#include "gui/style.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_ui::markdown {

// A place in the drawn document that a link can scroll to.
struct AnchorPlace {
    std::string name;  // a heading's anchor or an HTML anchor's name
    auto operator<=>(AnchorPlace const&) const = default;
};
struct NotePlace {
    std::uint64_t number = 0;  // the entry of footnote n
    auto operator<=>(NotePlace const&) const = default;
};
struct ReferencePlace {
    std::uint64_t number = 0;  // the first reference to footnote n
    auto operator<=>(ReferencePlace const&) const = default;
};
using Place = std::variant<AnchorPlace, NotePlace, ReferencePlace>;

// Where each place was drawn: its top edge in window coordinates.
using Places = std::map<Place, float>;

struct UrlTarget {
    std::string url;
};
using Target = std::variant<UrlTarget, Place>;

// Called with the picture's element id, its source and its alt text; gives the image to
// show, or nothing for the placeholder.
using PictureResolver =
    std::shared_ptr<std::function<std::optional<kit::Image>(std::string const& id, std::string const& source, std::string const& alt)> const>;

struct Markdown {
    std::optional<std::string> id;  // with an id the text is selectable and copyable
    std::shared_ptr<std::string const> text;
    PictureResolver picture_resolver;
    std::optional<gui::ScrollHandle> scroll_handle;
    bool small = false;  // running text at the small size in ink2

    Markdown(std::optional<std::string> id, std::string text);
    // Given by value, as the framework's builders are: `md = std::move(md).scroller(h)`
    // then moves from a new view, not from md into itself, which would empty its id.
    Markdown pictures(PictureResolver resolver) &&;
    Markdown scroller(gui::ScrollHandle handle) &&;

    gui::Element into_any_element() &&;
    gui::Div render(gui::Window& window, gui::App& app) const;
};

// Whether a link target opens outside the document: http, https or mailto, the scheme's
// letters in any case, after leading white space.
bool opens(std::string_view target);

// The shown text of a footnote definition's source as the editor holds it: the text after
// "]:" on the first line, the later lines with up to four leading spaces removed.
std::string note_content(std::string_view source);

// Font features for superscript text ("sups").
std::vector<gui::FontFeature> superscript();

}
