#include "ui/editor/markdown/present.h"

#include "ui/text/properties.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <memory>
#include <vector>

namespace zorv_ui::editor::markdown {

inlines::FootnoteNumbers footnote_numbers(std::string_view source) {
    inlines::FootnoteNumbers numbers;
    cmark_gfm_core_extensions_ensure_registered();
    struct FreeParser {
        void operator()(cmark_parser* p) const { cmark_parser_free(p); }
    };
    struct FreeNode {
        void operator()(cmark_node* n) const { cmark_node_free(n); }
    };
    struct FreeIter {
        void operator()(cmark_iter* i) const { cmark_iter_free(i); }
    };
    std::unique_ptr<cmark_parser, FreeParser> parser(cmark_parser_new(CMARK_OPT_FOOTNOTES));
    for (char const* name : {"table", "strikethrough", "tasklist", "autolink"})
        if (auto* ext = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), ext);
    cmark_parser_feed(parser.get(), source.data(), source.size());
    std::unique_ptr<cmark_node, FreeNode> doc(cmark_parser_finish(parser.get()));
    if (!doc)
        return numbers;
    std::unique_ptr<cmark_iter, FreeIter> it(cmark_iter_new(doc.get()));
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < source.size(); ++i)
        if (source[i] == '\n')
            starts.push_back(i + 1);
    std::uint64_t next = 1;
    for (auto ev = cmark_iter_next(it.get()); ev != CMARK_EVENT_DONE; ev = cmark_iter_next(it.get())) {
        auto* node = cmark_iter_get_node(it.get());
        if (ev != CMARK_EVENT_ENTER || cmark_node_get_type(node) != CMARK_NODE_FOOTNOTE_REFERENCE)
            continue;
        // The node's literal is cmark's own number; the label is read back from the
        // source at the node's position (lines from 1, byte columns from 1, end included).
        auto const line = static_cast<std::size_t>(cmark_node_get_start_line(node));
        auto const first = static_cast<std::size_t>(cmark_node_get_start_column(node));
        auto const last = static_cast<std::size_t>(cmark_node_get_end_column(node));
        if (line == 0 || line > starts.size() || first == 0 || last < first)
            continue;
        auto const written = source.substr(std::min(source.size(), starts[line - 1] + first - 1), last - first + 1);
        if (written.size() < 4 || !written.starts_with("[^") || !written.ends_with("]"))
            continue;
        auto label = text::lower_case(written.substr(2, written.size() - 3));
        if (numbers.emplace(label, next).second)
            ++next;
    }
    return numbers;
}

}
