// The inline HTML the model honours: comments are hidden; bare <sub>, <sup>, <ins> and
// <br> work; <a id=…> or <a name=…> makes an anchor. Every other tag is shown as written.
#include "ui/markdown/parse/builder.h"

#include "ui/markdown/blank.h"
#include "ui/text/properties.h"

#include "core/ascii.h"

namespace zorv_ui::markdown::parse {

namespace {

bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The result is a view into the caller's characters and copies nothing, so it lives only as long
// as they do. Text that is all white space gives an empty view.
std::string_view ascii_trimmed(std::string_view text) {
    while (!text.empty() && is_ascii_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_ascii_space(text.back()))
        text.remove_suffix(1);
    return text;
}

// The name is an owned copy because it is lowered, while the attributes still point into the text
// passed to read_tag, so a Tag must not outlive that text.
struct Tag {
    bool closing = false;
    std::string name;             // ASCII lower case
    std::string_view attributes;  // after the name, trimmed
};

// Takes what stands between "<" and ">". "/SUP" gives a closing tag named "sup"; "br /" gives "br"
// with no attributes.
std::optional<Tag> read_tag(std::string_view candidate) {
    candidate = blank::trimmed(candidate);
    Tag tag;
    if (candidate.starts_with('/')) {
        tag.closing = true;
        candidate = blank::trimmed_start(candidate.substr(1));
    }
    // Dropping one final slash lets "<br/>" count as bare. It also comes off an unquoted last
    // value, so "a id=x/" is read as id "x".
    if (candidate.ends_with('/'))
        candidate.remove_suffix(1);
    std::size_t end = 0;
    while (end < candidate.size() && is_ascii_alnum(candidate[end]))
        ++end;
    // The name must run to white space or the end, so "sub-x" is no tag at all rather than a "sub"
    // with attributes.
    if (end == 0 || (end < candidate.size() && !is_ascii_space(candidate[end])))
        return std::nullopt;
    tag.name = zorv_core::ascii::lowered(candidate.substr(0, end));
    tag.attributes = ascii_trimmed(candidate.substr(end));
    return tag;
}

// The anchor name of an "a" tag's attributes: the first id or name with a value that is not
// blank, trimmed and lower-cased. Nothing when there is none or a quote is left open.
std::optional<std::string> anchor_name(std::string_view attributes) {
    // A name already found does not end the scan, because a quote left open further on still
    // rejects the whole tag.
    std::optional<std::string> found;
    std::size_t at = 0;
    auto skip_space = [&] {
        while (at < attributes.size() && is_ascii_space(attributes[at]))
            ++at;
    };
    // Each round moves forward even on a stray "=": the name is then empty and the "=" is consumed
    // below.
    while (true) {
        skip_space();
        if (at >= attributes.size())
            break;
        std::size_t const name_start = at;
        while (at < attributes.size() && !is_ascii_space(attributes[at]) && attributes[at] != '=')
            ++at;
        auto const name = zorv_core::ascii::lowered(attributes.substr(name_start, at - name_start));
        // White space may stand on either side of "=". Without a "=", the value stays empty and
        // the scan is already at the next attribute, so "id name=x" yields "x".
        skip_space();
        std::string_view value;
        if (at < attributes.size() && attributes[at] == '=') {
            ++at;
            skip_space();
            if (at < attributes.size() && (attributes[at] == '"' || attributes[at] == '\'')) {
                char const quote = attributes[at];
                auto const close = attributes.find(quote, at + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                // For id="Top" the quotes are at 3 and 7, so the value is the 3 bytes from 4 and
                // the scan resumes at 8.
                value = attributes.substr(at + 1, close - at - 1);
                at = close + 1;
            } else {
                std::size_t const value_start = at;
                while (at < attributes.size() && !is_ascii_space(attributes[at]))
                    ++at;
                value = attributes.substr(value_start, at - value_start);
            }
        }
        if (!found && (name == "id" || name == "name") && !blank::is_blank(value))
            found = text::lower_case(blank::trimmed(value));
    }
    return found;
}

}

// Inline HTML arrives one node at a time, so an opening tag and its closing tag usually come in
// separate calls; the counts that pair them are therefore kept in the builder. Each pass consumes
// a comment, an honoured tag or a stretch of text, so the loop ends.
void Builder::html(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.substr(at).starts_with("<!--")) {
            // An unclosed comment hides the rest of the text.
            auto const close = text.find("-->", at + 4);
            at = close == std::string_view::npos ? text.size() : close + 3;
            continue;
        }
        if (text[at] == '<') {
            auto const close = text.find('>', at + 1);
            if (close != std::string_view::npos) {
                if (auto tag = read_tag(text.substr(at + 1, close - at - 1))) {
                    bool honoured = true;
                    auto const bare = tag->attributes.empty();
                    unsigned* depth = tag->name == "sub"   ? &m_subscript
                                      : tag->name == "sup" ? &m_superscript
                                      : tag->name == "ins" ? &m_underline
                                                           : nullptr;
                    // A closing tag is hidden even when nothing is open, and its attributes are
                    // ignored. The test for zero keeps the unsigned count from wrapping.
                    if (depth && tag->closing) {
                        if (*depth > 0)
                            --*depth;
                    } else if (depth) {
                        honoured = bare;
                        if (bare)
                            ++*depth;
                    } else if (tag->name == "br" && !tag->closing) {
                        // With attributes the break is shown as written; bare but outside inline
                        // content, it is hidden and adds nothing. "</br>" matches no branch and is
                        // shown.
                        honoured = bare;
                        if (bare && m_inline) {
                            m_inline->soft_break = false;
                            // The newline joins the last run and takes its marks, unless that run
                            // is code or a chip; then it gets a plain run of its own.
                            append_between(m_inline->runs, "\n");
                        }
                    } else if (tag->name == "a" && tag->closing) {
                        // Unlike "</sub>", a "</a>" with no open anchor is shown. An "<a>" without
                        // a usable name is not counted, so both its tags stay visible.
                        honoured = m_open_anchors > 0;
                        if (honoured)
                            --m_open_anchors;
                    } else if (tag->name == "a") {
                        auto name = anchor_name(tag->attributes);
                        honoured = name.has_value();
                        if (name) {
                            m_anchors.push_back(std::move(*name));
                            ++m_open_anchors;
                        }
                    } else {
                        honoured = false;
                    }
                    // A tag that is not honoured falls through to the text below, as does a "<"
                    // with no ">" after it.
                    if (honoured) {
                        at = close + 1;
                        continue;
                    }
                }
            }
        }
        // Shown as written, up to the next "<" (this one included).
        auto const next = text.find('<', at + 1);
        auto const end = next == std::string_view::npos ? text.size() : next;
        // The search for the next "<" starts one past this position, so at least one byte is
        // written. "<b>x<sub>" writes "<b>x", then reads the "sub" tag at 4. The parameter hides
        // the method of the same name, hence "this->".
        this->text(text.substr(at, end - at), false);
        at = end;
    }
}

}
