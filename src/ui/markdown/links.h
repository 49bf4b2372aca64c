// links: the web and mail addresses found in bare text, and the reading of in-document
// link targets ("#…") as the keys of heading anchors and HTML anchors.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_ui::markdown::links {

struct Autolink {
    std::size_t start = 0;  // byte range in the text
    std::size_t end = 0;
    std::string target;     // "http://" before a "www." address, "mailto:" before a mail address
    bool operator==(Autolink const&) const = default;
};

// The addresses of a text, sorted by start.
std::vector<Autolink> autolinks(std::string_view text);

// The anchor key of a target that starts with "#" (after trimming): the rest
// percent-decoded, read as UTF-8 with invalid bytes replaced, lower-cased. Not slugged:
// "#My%20Title" gives "my title". Nothing for any other target.
std::optional<std::string> fragment(std::string_view target);

}
