/*
 * Picks a sentence by matching the error's text, from the most telling cause to the least: a full
 * disk, a folder that can't be written, one that can't be read, then a general sentence. The order
 * matters, as the first match wins.
 */
#include "app/live/unopened.h"

#include "host/space/unopened.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace zorv_mac::live {

namespace {

// substr stops at the end of the text, so a text shorter than the start simply compares unequal.
bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The store's own sentence of a full disk, when the error carries one.
std::optional<std::string> full_disk_sentence(std::string const& text) {
    constexpr std::string_view opening = "The disk that holds ";
    constexpr std::string_view closing = " is full; make room on it and try again.";
    auto const begins = text.find(opening);
    if (begins == std::string::npos)
        return std::nullopt;
    auto const ends = text.find(closing, begins);
    if (ends == std::string::npos)
        return std::nullopt;
    // The closing words count too: with begins 10, ends 45 and 40 characters of closing, 75 are
    // taken.
    return text.substr(begins, ends + closing.size() - begins);
}

}

std::string unopened_sentence(zorv_core::Error const& error, std::filesystem::path const& folder) {
    auto text = error.to_string();
    if (auto sentence = full_disk_sentence(text))
        return *sentence;
    if (text.find(std::strerror(ENOSPC)) != std::string::npos)
        return "The disk that holds " + folder.string() + " is full; make room on it and try again.";
    if (starts_with(text, zorv_host::space::unopened::unwritable))
        return "tallowin can't write to its folder on this computer, so it can't get its apps ready.";
    if (starts_with(text, zorv_host::space::unopened::unreadable))
        return "What it keeps on this computer can't be read, so nothing in it can show.";
    return "Something on this computer kept it from opening.";
}

}
