// The composer's attachments: which files Chat takes as pictures, the sentence for the
// others, and keeping the pictures among the open space's files.
#include "app/shell/chat_controller.h"

#include "app/shell/shell.h"

#include "core/utf8.h"
#include "host/data_host/kept_files.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zorv_mac::shell::chat {

namespace fs = std::filesystem;

// Judges by the extension alone and doesn't open the file. "Photo.JPG" is taken by way of "JPG"
// and "jpg"; a file called just ".png" has no extension for std::filesystem and is refused.
bool chat_takes(fs::path const& path) {
    static constexpr std::array<std::string_view, 6> pictures = {"png", "jpg", "jpeg", "gif", "webp", "heic"};
    // A copy, because extension() returns a temporary path and bare looks into this string further
    // down.
    auto const extension = path.extension().native();
    // Covers no extension and a lone dot. substr(1) on an empty view would throw.
    if (extension.size() < 2)
        return false;
    std::string_view const bare = std::string_view(extension).substr(1);
    if (bare.size() > 15 || !zorv_core::utf8::is_valid(bare))
        return false;
    std::string lower(bare);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return std::find(pictures.begin(), pictures.end(), lower) != pictures.end();
}

// Three files read as a, b and c "were left out", a single one "was". No files give no sentence,
// which also keeps back() from an empty list.
std::optional<std::string> left_out(std::vector<fs::path> const& paths) {
    if (paths.empty())
        return std::nullopt;
    auto quoted = [](fs::path const& path) { return "\xE2\x80\x9C" + zorv_host::data_host::shown_name(path) + "\xE2\x80\x9D"; };
    std::string names;
    for (std::size_t i = 0; i + 1 < paths.size(); ++i)
        names += (i ? ", " : "") + quoted(paths[i]);
    names += (paths.size() > 1 ? " and " : "") + quoted(paths.back());
    return "Chat takes pictures (PNG, JPEG, GIF, WebP and HEIC), so " + names + (paths.size() > 1 ? " were" : " was") + " left out.";
}

void Controller::attach(std::vector<fs::path> const& paths) {
    if (!m_around.keep_pictures)
        return;
    std::vector<fs::path> pictures, rest;
    for (auto const& path : paths)
        (chat_takes(path) ? pictures : rest).push_back(path);
    auto note = left_out(rest);
    auto space = m_shell.nav.space;
    // The callback holds this token until it has stored the outcome, so the tracked work spans the
    // whole keeping.
    std::shared_ptr<void> work = m_around.track_store_work ? m_around.track_store_work() : nullptr;
    // Called even when no path is a picture, since the callback is also what puts up the note
    // about the others.
    m_around.keep_pictures(space, std::move(pictures), [this, alive = m_alive, space, note, work](std::vector<Around::Kept> kept) mutable {
        if (!*alive)
            return;
        // The composer's pictures belong to one space, the one open when attach was called. An
        // answer for a different space starts the list afresh.
        if (attached_space != space) {
            attached_space = space;
            attached.clear();
            attached_note.reset();
        }
        for (auto& outcome : kept) {
            // One note is shown: the left-out sentence if there is one, otherwise the first
            // failure. The pictures that were kept are attached all the same.
            if (!outcome) {
                if (!note)
                    note = std::move(outcome.error());
                continue;
            }
            for (auto& file : *outcome) {
                // A hash already in the list is passed over, so attaching a picture twice shows it
                // once.
                bool there = std::any_of(attached.begin(), attached.end(), [&](FileRef const& f) { return f.hash == file.hash; });
                if (!there)
                    attached.push_back(std::move(file));
            }
        }
        attached_note = std::move(note);
        work.reset();
        m_shell.tell(ask::Redraw{});
    });
}

bool Controller::paste_pictures() {
    auto paths = m_around.pasted_files ? m_around.pasted_files() : std::vector<std::string>{};
    if (paths.empty())
        return false;
    attach(std::vector<fs::path>(paths.begin(), paths.end()));
    // True says that files were pasted, even if Chat takes none of them.
    return true;
}

void Controller::remove_picture(std::string const& hash) {
    attached.erase(std::remove_if(attached.begin(), attached.end(), [&](FileRef const& file) { return file.hash.text() == hash; }),
                   attached.end());
    m_shell.tell(ask::Redraw{});
}

}
