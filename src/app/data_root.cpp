/*
 * Picks the data folder, explains in a sentence why a folder can't be used, and takes its lock.
 * hold() runs unusable() before it tries the lock, so the person reads about a bad path rather
 * than a failed lock. Nothing here creates the folder itself.
 */
#include "app/data_root.h"

#include "core/overloaded.h"

#include <optional>
#include <string>

namespace zorv_mac::data_root {

zorv_core::Result<std::filesystem::path> choose(Environment const& env) {
    if (auto root = zorv_core::data_root::chosen(env))
        return std::move(*root);
    return zorv_core::make_unexpected(zorv_core::Error::failed("HOME is not set"));
}

namespace {

std::string const elsewhere = "start tallowin with ZORV_ROOT set to another folder.";

}

std::optional<std::string> unusable(std::filesystem::path const& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status doesn't follow the link, so a link is seen as one even when its target is
    // missing; status() below follows it to judge the target.
    auto const own = fs::symlink_status(root, ec);
    if (fs::is_symlink(own)) {
        auto const target = fs::read_symlink(root, ec).string();
        auto const followed = fs::status(root, ec);
        if (!fs::exists(followed))
            return "The data folder " + root.string() + " is a link to " + target + ", which doesn't exist; make that "
                   "folder, or " + elsewhere;
        if (!fs::is_directory(followed))
            return "The data folder " + root.string() + " is a link to " + target + ", which is not a folder; " + elsewhere;
        return std::nullopt;
    }
    if (fs::exists(own))
        return fs::is_directory(own) ? std::nullopt
                                     : std::optional<std::string>("The data folder " + root.string() +
                                                                  " is a file, not a folder; move it away, or " + elsewhere);
    // Missing: it is made, unless a step on the way is no folder.
    for (auto above = root.parent_path(); !above.empty(); above = above.parent_path()) {
        // Climbs to the nearest step that exists, which decides alone. For /a/b/c with only /a
        // present, /a/b is passed over and /a is judged: a folder means the rest can be made, a
        // file gives the sentence.
        auto const step = fs::status(above, ec);
        if (fs::exists(step)) {
            if (fs::is_directory(step))
                return std::nullopt;
            return "The data folder " + root.string() + " can't be made, because " + above.string() +
                   " is not a folder; " + elsewhere;
        }
        // The top folder is its own parent, so without this stop the loop would never end there.
        if (above == above.parent_path())
            break;
    }
    return std::nullopt;
}

zorv_core::Result<zorv_core::root_lock::Lock> hold(std::filesystem::path const& root) {
    using zorv_core::Error;
    if (auto problem = unusable(root))
        return zorv_core::make_unexpected(Error::failed(*problem));
    // Only the refusal for a root in use gets a sentence of its own; other errors pass through
    // with their own text.
    return zorv_core::root_lock::take(root).map_error([&](zorv_core::root_lock::Refusal refusal) {
        return std::visit(zorv_core::Overloaded{
                              [&](zorv_core::root_lock::InUse) {
                                  return Error::failed("Another tallowin is already using the data folder " +
                                                       root.string() +
                                                       "; quit it first, or start this one with ZORV_ROOT set to "
                                                       "another folder.");
                              },
                              [](Error error) { return error; },
                          },
                          std::move(refusal));
    });
}

}
