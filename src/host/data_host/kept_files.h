// kept_files: adding files to a space's kept files. Every path is checked first (it is a
// regular file within the size limit, of a kind the caller accepts); only then are all of
// them read and kept, side by side. Pictures also get their display and thumbnail copies.
// Refusals are sentences for the person.
#pragma once

#include "core/files.h"
#include "core/result.h"
#include "data/files/file_store.h"
#include "host/data_host/pictures.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zorv_host::data_host {

using zorv_core::files::FileRef;
using Refusal = std::string;

// The most bytes a kept file may have (25 MiB); a file of exactly this size is kept.
inline constexpr std::uint64_t max_kept_size = 26'214'400;

// The media type of a file name by its extension (ASCII case ignored);
// "application/octet-stream" for any other.
std::string media_type_of(std::string_view name);

// The kinds a caller accepts: "*", "*/*", ".pdf", "image/*" or "application/pdf". An empty
// list takes every file.
class Accept {
public:
    // Each kind trimmed of white space; empty ones dropped.
    static Accept of(std::vector<std::string> const& kinds);

    bool takes(std::string_view media_type, std::string_view name) const;
    // The kinds in words for a refusal: "pictures, PDF files and PNG files"; "files" for none.
    std::string described() const;

private:
    std::vector<std::string> m_entries;
};

// The last part of the path (invalid UTF-8 replaced), or the whole path when it has none.
std::string shown_name(std::filesystem::path const& path);
// "“{name}” is {size}; files of up to 25 MB can be added."
Refusal too_large(std::string_view name, std::uint64_t size);

// Reads and keeps one file: only a regular file, and never more than the limit.
zorv_core::Result<FileRef, Refusal> keep_one(zorv_data::files::FileStore& store, Pictures* pictures,
                                             std::filesystem::path const& path, std::string const& name,
                                             std::string const& type);

// Checks every path, then keeps them all; the FileRefs in the order of the paths, or the
// refusal of the first path (in order) that failed. Nothing is kept when a check fails.
zorv_core::Result<std::vector<FileRef>, Refusal> keep_files_here(zorv_data::files::FileStore& store,
                                                                 Pictures* pictures,
                                                                 std::vector<std::filesystem::path> const& paths,
                                                                 std::vector<std::string> const& kinds);

// Runs `work` on every item, at most min(processors, 4) at once, in batches; the results
// keep the order of the items.
template<class Item, class Work>
auto side_by_side(std::vector<Item> const& items, Work work) {
    using Answer = std::invoke_result_t<Work&, Item const&>;
    std::vector<std::optional<Answer>> answers(items.size());
    std::size_t const processors = std::max(1u, std::thread::hardware_concurrency());
    std::size_t next = 0;
    while (next < items.size()) {
        auto const batch = std::min({processors, std::size_t{4}, items.size() - next});
        {
            std::vector<std::jthread> threads;
            for (std::size_t i = next; i < next + batch; ++i)
                threads.emplace_back([&, i] { answers[i].emplace(work(items[i])); });
        }  // every thread of the batch has finished here
        next += batch;
    }
    std::vector<Answer> out;
    out.reserve(items.size());
    for (auto& answer : answers)
        out.push_back(std::move(*answer));
    return out;
}

}
