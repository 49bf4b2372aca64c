// field_text: the text a field holds, with edits that cost what they touch.
//
// A FieldText is an immutable value: a balanced tree of byte pieces (each at most a few
// KB) that copies share. An edit builds a new text from the pieces it did not touch, so
// typing into a megabyte costs one piece and a path of the tree, and a copy (the text an
// event carries, the text a layout was made from) costs a counter. Two texts where one
// was made from the other by edits share their untouched pieces, which is how
// common_prefix() and common_suffix() skip them without reading their bytes.
//
// Reading: size(), at(), substr() and pieces() read only what they are asked; view()
// gives the whole text contiguous, made once per text and kept (the first view of a new
// text costs a copy of it), so hot paths read pieces and windows instead.
//
// Offsets are bytes. UI thread only, like the field; the kept view is made under a
// once-flag, so texts an event hands elsewhere may be read there too.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zorv_ui::field {

class FieldText {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    FieldText() = default;
    FieldText(std::string_view text);  // NOLINT: a text is made from bytes wherever a string is
    FieldText(std::string const& text) : FieldText(std::string_view(text)) {}
    FieldText(char const* text) : FieldText(std::string_view(text)) {}

    std::size_t size() const;
    bool empty() const { return size() == 0; }
    char at(std::size_t index) const;  // index < size()
    char operator[](std::size_t index) const { return at(index); }
    // The bytes [pos, pos + n), cut at the end.
    std::string substr(std::size_t pos, std::size_t n = npos) const;
    // Each stretch of stored bytes that covers [from, to), in order; stops when `f`
    // returns false.
    void pieces(std::size_t from, std::size_t to, std::function<bool(std::string_view)> const& f) const;
    std::string_view view() const;
    std::string str() const { return std::string(view()); }
    operator std::string_view() const { return view(); }
    operator std::string() const { return str(); }

    // This text with [pos, pos + n) replaced; `pos` and `n` are cut to the text.
    FieldText replaced(std::size_t pos, std::size_t n, std::string_view with) const;
    // The same, in place when nothing else shares the pieces it changes.
    void replace(std::size_t pos, std::size_t n, std::string_view with);

    // The first `c` at or after `from`, or npos.
    std::size_t find(char c, std::size_t from = 0) const;
    // The last `c` before `before`, or npos.
    std::size_t rfind_before(char c, std::size_t before) const;
    // Compares [pos, pos + n) with `other` the way std::string::compare does.
    int compare(std::size_t pos, std::size_t n, std::string_view other) const;
    // Limited to the text length, then moved back to the nearest character boundary.
    std::size_t clamped(std::size_t offset) const;

    // A copy of the bytes around [from, to] for the functions that read a string: it
    // starts at least `margin` bytes before `from` and ends at least `margin` bytes after
    // `to`, each edge moved outward onto a byte `edge` accepts (that byte included) or to
    // the text's end.
    struct Stretch {
        std::string bytes;
        std::size_t lo = 0;  // where the bytes start in the text
        bool at_start = false;
        bool at_end = false;
    };
    Stretch stretch(std::size_t from, std::size_t to, std::size_t margin, bool (*edge)(char)) const;

    bool operator==(FieldText const& other) const;
    bool operator==(std::string_view other) const;
    bool operator==(std::string const& other) const { return *this == std::string_view(other); }
    bool operator==(char const* other) const { return *this == std::string_view(other); }

    // Bytes at the start the two texts share.
    friend std::size_t common_prefix(FieldText const& a, FieldText const& b);
    // Bytes at the end the two texts share, at most `limit`.
    friend std::size_t common_suffix(FieldText const& a, FieldText const& b, std::size_t limit);

    struct Node;
    struct Version;

private:
    explicit FieldText(std::shared_ptr<Version const> version) : m_version(std::move(version)) {}
    bool replace_in_place(std::size_t pos, std::size_t n, std::string_view with);
    std::shared_ptr<Version const> m_version;  // null for the empty text
};

}
