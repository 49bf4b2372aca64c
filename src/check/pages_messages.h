// pages_messages: what the checker says about an app's page declaration and its links
// between pages. "{...}" marks an inserted value.
#pragma once

#include <string_view>

namespace zorv_check::pages_messages {

// The examples are macros because the compiler joins adjacent string literals, which it can't do
// with string_view constants. They are undefined at the end of this header, so a message that uses
// one must stand above the #undef lines.
#define ZORV_EX1 "export default definePages({ issues: Issues, issue: { page: Issue, params: { id: \"number\" } } })"
// Workspace is the function the next example writes out, so a rename has to touch both.
#define ZORV_EX2 "export default definePages({ home: Home, doc: { page: Doc, params: { id: \"number\" } } }, { frame: Workspace })"
// The braces around shown.children are JSX the reader should see, not a marker, though they hold
// no spaces either. Filling in a message must leave them as they are.
#define ZORV_EX3 "function Workspace(shown: FrameProps) { return <Box direction=\"row\" height=\"fill\"><Sidebar />{shown.children}</Box>; }"

// The three escapes are the UTF-8 bytes of one ellipsis character. A hex escape runs on through
// any hex digits after it, so the text that follows must not begin with one; here the closing
// parenthesis ends it.
inline constexpr std::string_view not_default =
    "definePages(\xE2\x80\xA6) declares the app's pages as the default export of app.tsx, where tallowin reads them: " ZORV_EX1 ".";
inline constexpr std::string_view written_out =
    "definePages takes the app's pages written out by name, the first being where the app opens, so tallowin can link to them: " ZORV_EX1 ".";
inline constexpr std::string_view spread_page =
    "definePages names each page with its component, written out, so tallowin can link to it: " ZORV_EX1 ".";
inline constexpr std::string_view page_name =
    "A page's name is written out, as issue: or \"new-issue\":, so tallowin can link to it: " ZORV_EX1 ".";
// "{page}" is replaced, while "{ page, params }" with its spaces is the object shape shown to the
// reader. For the page issue the text begins: The page "issue" is a component.
inline constexpr std::string_view page_is_component =
    "The page \"{page}\" is a component, or { page, params } when it needs params: " ZORV_EX1 ".";
inline constexpr std::string_view page_object_spread = "The page \"{page}\" is { page, params }, written out: " ZORV_EX1 ".";
inline constexpr std::string_view params_written =
    "The page \"{page}\" names its params written out, each with its kind, as params: { id: \"number\", tab: \"string?\" }.";
inline constexpr std::string_view param_name = "The page \"{page}\" names its params written out, as params: { id: \"number\" }.";
// Takes two values, page and param: issue and id give: The page "issue" gives id its kind as text.
inline constexpr std::string_view param_kind =
    "The page \"{page}\" gives {param} its kind as text: \"number\", \"string\" or \"boolean\", with a ? after it when "
    "the page can do without it, as \"string?\".";
inline constexpr std::string_view page_object_key = "The page \"{page}\" is { page, params }: " ZORV_EX1 ".";
inline constexpr std::string_view page_component = "The page \"{page}\" names its component as page: " ZORV_EX1 ".";
inline constexpr std::string_view second_argument =
    "definePages takes the pages, then { frame }, a component drawn around every page: " ZORV_EX2 ".";
inline constexpr std::string_view frame_spread = "definePages takes { frame } after the pages, written out: " ZORV_EX2 ".";
inline constexpr std::string_view frame_only = "definePages takes { frame } after the pages and nothing else: " ZORV_EX2 ".";
inline constexpr std::string_view frame_value =
    "The frame is a component drawn around every page, placing shown.children or shown.pageWith(\xE2\x80\xA6): " ZORV_EX2 ".";
inline constexpr std::string_view navigate_none =
    "navigate(\"{page}\") moves between this app's pages, and app.tsx declares none: declare them there, as in " ZORV_EX1 ".";
// The full stop is part of this text, so the reason is a phrase without one, and it has to read on
// after the colon.
inline constexpr std::string_view navigate_refused = "navigate(\"{page}\") can't move there: {reason}.";
// The marker {app} stands here twice, so filling must replace each occurrence, not just the first.
inline constexpr std::string_view open_app_uses =
    "openApp(\"{app}\") opens an app this app names in \"uses\": add \"{app}\" to \"uses\" in app.json.";
// Here {app} stands three times and {page} once; the last call is shown without a page because
// that form needs none declared.
inline constexpr std::string_view open_app_none =
    "openApp(\"{app}\", \"{page}\") opens a page {app} declares, and it declares none: openApp(\"{app}\") opens it where the person left it.";
inline constexpr std::string_view open_app_refused = "openApp(\"{app}\", \"{page}\") can't open there: {reason}.";

// The frame component (checked in its own source).
inline constexpr std::string_view frame_places_nothing =
    "The frame never places the page shown: place shown.children once beside its sidebar (as in " ZORV_EX3
    "), or shown.pageWith(shared) to pass shared props to the page.";
inline constexpr std::string_view frame_draws_page =
    "A frame draws no Page: each page draws its own, whose header is the title bar beside the frame, so the frame draws "
    "its sidebar in a Box beside the page it is given, as in " ZORV_EX3 ".";

#undef ZORV_EX1
#undef ZORV_EX2
#undef ZORV_EX3

}
