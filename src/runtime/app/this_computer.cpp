/*
 * Checks each call an app makes to this computer's services and turns it into a request for the
 * shell. Sending is the last step that matters, so a call refused on the way sends nothing, and
 * the errors of the shared readers become the refusal the script sees. Saving differs from the
 * rest: it takes the next id from a counter kept by the installed function, puts it in the request
 * and also returns it to the app, so the later answer can be matched to the call.
 */
#include "runtime/app/this_computer.h"

#include "core/base64.h"
#include "core/files_json.h"
#include "core/links.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "runtime/app/bridge_groups.h"
#include "runtime/bridge_arguments.h"

#include <limits>
#include <memory>

namespace zorv_runtime::app {

namespace json = zorv_core::json;
namespace files = zorv_core::files;
using namespace bridge_arguments;

namespace {

// Hands a request to the shell. The send fails only once the app's handle is gone, when
// the app is stopping and nobody is left to answer.
Answer asked(app::Loop& loop, Request request) {
    (void)loop.setup.requests.send(std::move(request));
    return nothing();
}

// The text of a string argument or field without its surrounding white space; empty for
// anything else.
std::string_view trimmed_text(json::Value const* value) {
    return value && value->string() ? zorv_core::white_space::trimmed(*value->string()) : std::string_view{};
}

// Expects a kind that saved() listed, with its value; whatever isn't text, bytes or file is read
// as a document.
zorv_core::Result<Saved, std::string> content(std::string const& kind, json::Value const& value) {
    if (kind == "text") {
        if (!value.string())
            return tl::make_unexpected(std::string("saveFile's text is a string"));
        return Saved(*value.string());
    }
    if (kind == "bytes") {
        // The runtime module sends a byte array as its Base64 text.
        std::optional<std::string> decoded;
        // A value that isn't a string and a string that isn't Base64 both leave `decoded` empty,
        // so they share one refusal.
        if (auto const* text = value.string())
            if (auto read = zorv_core::base64::decode(*text))
                decoded = std::move(*read);
        if (!decoded)
            return tl::make_unexpected(std::string("saveFile's bytes are a Uint8Array"));
        return Saved(Bytes(decoded->begin(), decoded->end()));
    }
    if (kind == "file")
        return Saved(ZORV_TRY(file_ref(value, "saveFile's file")));
    return Saved(ZORV_TRY(document(value, "saveFile")));
}

// Puts " and " before each kind but the first, so three kinds read "text and bytes and file".
std::string joined(std::vector<std::string> const& kinds) {
    std::string text;
    for (auto const& kind : kinds)
        text += (text.empty() ? "" : " and ") + kind;
    return text;
}

Answer save_file(app::Loop& loop, std::uint64_t& counter, Arguments const& given) {
    // The moment is checked ahead of the arguments, so a call at the wrong time gets this refusal
    // even when its arguments are wrong too.
    if (auto refused = app::unless_person_acts(loop, "saveFile shows this computer's save panel"))
        return refuse(std::move(*refused));
    auto const* options = argument(given, 1) ? argument(given, 1)->object() : nullptr;
    if (!options)
        return refuse("saveFile takes what to save, as in saveFile({ name: \"Expenses.csv\", text: csv })");
    // A name that is missing, not a string or all white space comes out empty here, so one refusal
    // covers the three.
    auto trimmed = trimmed_text(options->find("name"));
    if (trimmed.empty())
        return refuse("saveFile needs a name for the file, such as name: \"Expenses.csv\"");
    auto kinds = saved(*options);
    if (kinds.empty())
        return refuse("saveFile needs what to write: text, bytes, file or document, as in saveFile({ name: "
                      "\"Expenses.csv\", text: csv })");
    // Two kinds at once are refused instead of one winning by order, so { text, file } writes
    // neither.
    if (kinds.size() > 1)
        return refuse("saveFile writes one thing, but was given " + joined(kinds) +
                      ": keep only one of text, bytes, file and document");
    auto written = ZORV_TRY(content(kinds.front(), *options->find(kinds.front())));
    // Counted up after the last check has passed, so a refused call uses up no id.
    auto id = ++counter;
    (void)asked(loop, request::SaveFile{id, file_name(trimmed), std::move(written)});  // the save answers the app through its own event
    return json::Value(id);
}

Answer print(app::Loop& loop, Arguments const& given) {
    if (auto refused = app::unless_person_acts(loop, "print shows this computer's print panel"))
        return refuse(std::move(*refused));
    request::Print sent;
    // An absent or null argument leaves the request's document unset; anything else has to read as
    // a document.
    if (auto const* value = argument(given, 1); value && !value->is_null())
        sent.document = ZORV_TRY(document(*value, "print"));
    return asked(loop, std::move(sent));
}

Answer copy(app::Loop& loop, Arguments const& given) {
    if (auto refused = app::unless_person_acts(loop, "copy changes the person's clipboard"))
        return refuse(std::move(*refused));
    auto const* value = argument(given, 1);
    if (!value || !(value->string() || value->object()))
        return refuse("copy takes text, as in copy(\"Hello\"), or { text, image }");
    request::Copy sent;
    if (value->string()) {
        sent.text = *value->string();
    } else {
        auto const* text = value->object()->find("text");
        // A null text counts as absent, but a text of another type is refused even when a good
        // image comes with it.
        if (text && !text->is_null() && !text->string())
            return refuse("copy's text is a string");
        if (text && text->string())
            sent.text = *text->string();
        if (auto const* image = value->object()->find("image"); image && !image->is_null())
            sent.image = ZORV_TRY(file_ref(*image, "copy's image"));
        // Asks whether a text was set, not whether it has characters, so an empty string is
        // enough.
        if (!sent.text && !sent.image)
            return refuse("copy needs text or an image, as in copy(\"Hello\") or copy({ image: row.photo })");
    }
    return asked(loop, std::move(sent));
}

Answer open_link(app::Loop& loop, Arguments const& given) {
    if (auto refused = app::unless_person_acts(loop, "openLink opens the person's browser"))
        return refuse(std::move(*refused));
    auto const* value = argument(given, 1);
    if (!value || !value->string())
        return refuse("openLink takes a web address, as in openLink(\"https://example.com\")");
    // The request carries the address in the form web_address returns, not as the app typed it.
    auto address = ZORV_TRY(zorv_core::links::web_address(*value->string()));
    return asked(loop, request::OpenLink{std::move(address)});
}

// Null, absent and false clear the badge and true is a dot; these are settled before a number is
// tried. A count loses its fraction: 0.4 clears the badge, 2.9 shows 2, and -0.5 is refused.
zorv_core::Result<Badge, std::string> badge_of(json::Value const* value) {
    if (!value || value->is_null() || *value == json::Value(false))
        return Badge(badge::Clear{});
    if (*value == json::Value(true))
        return Badge(badge::Dot{});
    auto n = number(value);
    if (!n || *n < 0)
        return tl::make_unexpected(std::string("setBadge takes a count of 0 or more, true for a dot, or null to clear it"));
    if (*n < 1)
        return Badge(badge::Clear{});
    // Converting a double too large for the integer type is undefined in C++, so the cap comes
    // before the cast: 5000000000 becomes 4294967295.
    constexpr double most = std::numeric_limits<std::uint32_t>::max();
    return Badge(badge::Count{static_cast<std::uint32_t>(*n >= most ? most : *n)});
}

Answer set_badge(app::Loop& loop, Arguments const& given) {
    auto badge = ZORV_TRY(badge_of(argument(given, 1)));
    return asked(loop, request::SetBadge{badge});
}

Answer notify(app::Loop& loop, Arguments const& given) {
    auto trimmed = trimmed_text(argument(given, 1));
    if (trimmed.empty())
        return refuse("notify needs a title, as in notify(\"Rent is due tomorrow\")");
    // `trimmed` is a view into the argument's string, so the request gets a copy of its own.
    request::Notify sent{std::string(trimmed), std::nullopt};
    // A second argument that isn't an object is passed over without a refusal, while a body of the
    // wrong type inside an object is refused.
    auto const* options = argument(given, 2) ? argument(given, 2)->object() : nullptr;
    if (auto const* body = options ? options->find("body") : nullptr; body && !body->is_null()) {
        if (!body->string())
            return refuse("notify's body is a string");
        sent.body = *body->string();
    }
    return asked(loop, std::move(sent));
}

}

// Needs a string under "markdown", which may be empty. A null title reads as no title, and other
// keys are ignored.
zorv_core::Result<Document, std::string> document(json::Value const& value, std::string_view what) {
    auto const* object = value.object();
    auto const* markdown = object ? object->find("markdown") : nullptr;
    if (!markdown || !markdown->string())
        return tl::make_unexpected(std::string(what) + "'s document is { title?, markdown }, its text written as Markdown");
    Document read{*markdown->string(), std::nullopt};
    if (auto const* title = object->find("title"); title && !title->is_null()) {
        if (!title->string())
            return tl::make_unexpected(std::string(what) + "'s document title is a string");
        read.title = *title->string();
    }
    return read;
}

// The reader's own reason is replaced by one message that names the argument the app got wrong.
zorv_core::Result<files::FileRef, std::string> file_ref(json::Value const& value, std::string_view what) {
    auto read = files::read_file_ref(value);
    if (!read)
        return tl::make_unexpected(std::string(what) + " is a FileRef the space keeps, such as a file() column's value");
    return std::move(*read);
}

// save_file goes on only when exactly one kind comes back. An empty string counts as a value: {
// text: "", file: null } gives just "text".
std::vector<std::string> saved(json::Object const& options) {
    std::vector<std::string> kinds;
    for (char const* kind : {"text", "bytes", "file", "document"})
        if (auto const* value = options.find(kind); value && !value->is_null())
            kinds.emplace_back(kind);
    return kinds;
}

std::string file_name(std::string_view name) {
    auto trimmed = zorv_core::white_space::trimmed(name);
    std::string out;
    // Works on whole characters because the bytes 0x80 to 0x9F also occur inside longer UTF-8
    // characters, such as the second byte of "À", and a test byte by byte would blank them as
    // controls. "Q1/Q2: plan" becomes "Q1-Q2- plan".
    zorv_core::utf8::for_each_lossy(trimmed, [&](char32_t scalar, std::string_view bytes) {
        if (scalar == U'/' || scalar == U':')
            out += '-';
        else if (scalar <= 0x1F || (scalar >= 0x7F && scalar <= 0x9F))
            out += ' ';
        else
            out += bytes;
    });
    return out;
}

zorv_core::Result<void, ScriptError> expose_this_computer(app::Loop& loop) {
    // The engine lives inside the loop, so the loop outlives every call of these.
    auto counter = std::make_shared<std::uint64_t>(0);
    // Installed apart from the table below because it needs the counter as well as the loop. The
    // lambda shares ownership of the counter, which keeps it alive after this function returns.
    ZORV_TRY(loop.engine->expose("saveFile", [at = &loop, counter](Arguments given) { return save_file(*at, *counter, given); }));
    app::LoopFunction const functions[] = {
        {"print", print}, {"copy", copy}, {"openLink", open_link}, {"setBadge", set_badge}, {"notify", notify}};
    return app::expose_all(loop, functions);
}

}
