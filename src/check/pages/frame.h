// frame: the check of an app's frame component, the component drawn around every page.
// The frame's function is read from its source without running it: it must not draw a
// Page of its own (each page draws its own, whose header is the title bar), and at least
// one path through it must place the page it is shown. The second judgement follows
// which local names hold the props, the page shown or its pageWith function, and settles
// conditions in advance where literals decide them.
#pragma once

#include "check/diagnostic.h"
#include "check/files.h"
#include "check/syntax.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv_check::pages {

// Which function of a source is the frame.
struct FrameNamed {
    std::string name;  // a declared name, or a name the module exports under
};
struct FrameDefault {};  // the module's default export
struct FrameSpan {       // an arrow function or function expression written in place
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};
using FrameFunction = std::variant<FrameNamed, FrameDefault, FrameSpan>;

// What one point of the frame's body knows: the names that hold the frame's props, the
// page shown and the props' pageWith function. Each list holds a name once, in the
// order added.
struct FrameBindings {
    std::vector<std::string> props;
    std::vector<std::string> pages;
    std::vector<std::string> page_withs;

    void add_prop(std::string_view name);
    void add_page_var(std::string_view name);
    void add_page_with(std::string_view name);
    bool has_prop(std::string_view name) const;
    bool has_page_var(std::string_view name) const;
    bool has_page_with(std::string_view name) const;
    // Forget a name in all three lists.
    void clear(std::string_view name);
    // The first, then each name of the second appended to its list when absent.
    static FrameBindings merge(FrameBindings const& first, FrameBindings const& second);
};

// The frame's problems, placed in the source: a Page drawn inside the frame's function,
// then a frame no path of which places the page. A source that does not parse, or a
// function that can't be found, gives none (the type check reports those).
std::vector<Diagnostic> frame_problems(syntax::Frontend& frontend, files::Source const& source, FrameFunction const& which);

}
