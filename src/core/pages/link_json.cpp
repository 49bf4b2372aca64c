#include "core/pages/link_json.h"

#include "core/pages_json.h"

namespace zorv_core::pages {

json::Value to_json(PageLink const& link) {
    json::Object object;
    object.add("app", link.app);
    if (link.page)
        object.add("page", *link.page);
    if (!link.params.empty())
        object.add("params", link.params);
    return object;
}

json::Read<PageLink> read_page_link(json::Value const& value) {
    auto fields = ZORV_TRY(json::Fields::of(value, "struct PageLink"));
    PageLink link;
    link.app = ZORV_TRY(fields.required("app", json::read_string));
    link.page = ZORV_TRY(fields.optional("page", json::read_string));
    link.params = ZORV_TRY(fields.or_default("params", read_params, Params{}));
    return link;
}

}
