#include "host/typing/pages.h"

#include "check/pages.h"
#include "core/json.h"
#include "core/app.h"
#include "host/disk.h"

namespace zorv_host::typing::pages {

namespace {

std::string_view kind_type(zorv_core::pages::ParamKind kind) {
    switch (kind) {
        case zorv_core::pages::ParamKind::Number: return "number";
        case zorv_core::pages::ParamKind::String: return "string";
        case zorv_core::pages::ParamKind::Boolean: return "boolean";
    }
    return "string";
}

std::string params_of(zorv_core::pages::PageSpec const& page) {
    if (page.params.empty())
        return "{}";
    std::string out = "{ ";
    for (std::size_t i = 0; i < page.params.size(); ++i) {
        auto const& param = page.params[i];
        if (i > 0)
            out += "; ";
        out += pages::quoted(param.name);
        if (param.optional)
            out += '?';
        out += ": ";
        out += kind_type(param.kind);
    }
    return out + " }";
}

// An app's folder in the apps folder, for an id that is a plain name. Without an apps
// folder there is none: an empty path would read from the working directory.
std::optional<std::filesystem::path> folder_of(std::filesystem::path const& apps_folder, std::string const& id) {
    if (apps_folder.empty() || !disk::is_plain_name(id))
        return std::nullopt;
    return apps_folder / id;
}

}

std::string quoted(std::string_view text) { return zorv_core::json::compact(zorv_core::json::Value(text)); }

std::string typed(AppPages const& pages, std::string_view indent) {
    std::string out = "{";
    for (auto const& page : pages.pages) {
        out += '\n';
        out += indent;
        out += "  " + pages::quoted(page.name) + ": " + params_of(page) + ";";
    }
    out += '\n';
    out += indent;
    return out + "}";
}

std::optional<AppPages> pages_in(zorv_check::syntax::Frontend& frontend, std::filesystem::path const& app_folder) {
    auto text = disk::read_file(app_folder / "app.tsx");
    if (!text)
        return std::nullopt;
    auto pages = zorv_check::pages::pages_of(frontend, *text);
    if (!pages || pages->pages.empty())
        return std::nullopt;
    return pages;
}

std::map<std::string, AppPages> used_pages(zorv_check::syntax::Frontend& frontend, std::filesystem::path const& apps_folder,
                                           std::vector<std::string> const& used) {
    std::map<std::string, AppPages> out;
    for (auto const& id : used) {
        auto folder = folder_of(apps_folder, id);
        if (!folder)
            continue;
        if (auto pages = pages_in(frontend, *folder))
            out.emplace(id, std::move(*pages));
    }
    return out;
}

std::string pages_declarations(zorv_check::syntax::Frontend& frontend, std::optional<std::string_view> app_tsx,
                               std::filesystem::path const& apps_folder, std::vector<std::string> const& used) {
    std::optional<AppPages> own;
    if (app_tsx)
        own = zorv_check::pages::pages_of(frontend, *app_tsx);
    std::string entries;
    for (auto const& id : used) {
        auto folder = folder_of(apps_folder, id);
        auto pages = folder ? pages_in(frontend, *folder) : std::nullopt;
        if (!entries.empty())
            entries += '\n';
        entries += "    " + pages::quoted(id) + ": " + (pages ? typed(*pages, "    ") : "{}") + ";";
    }
    std::string used_block = entries.empty() ? "  interface UsedPages {}" : "  interface UsedPages {\n" + entries + "\n  }";
    std::string own_block =
        "  interface AppPages " + (own && !own->pages.empty() ? typed(*own, "  ") : std::string("{}"));
    return "// Written by tallowin from definePages in app.tsx here and in the apps this app uses. Do not edit.\n"
           "export {};\n"
           "\n"
           "declare module \"zorv\" {\n" +
           own_block + "\n" + used_block + "\n}\n";
}

}
