/*
 * Translates between an agent session and its surroundings: queued commands, the single start
 * reply, events with user-facing sentences, and a prompt's texts, file links and Base64 pictures.
 * Link's methods share the reply sender, which is emptied on first use, and the stop mark, which
 * is never cleared. prompt_texts leads through file_link to file_uri and shown_name, while
 * event_of and spawn_failure draw on Words for their sentences.
 */
#include "agent/link.h"

#include "agent/guard.h"

#include "core/base64.h"
#include "core/utf8.h"
#include "core/white_space.h"
#include "core/whole_file.h"

namespace zorv_agent::link {

namespace fs = std::filesystem;
using namespace zorv_core::agent;

std::optional<Command> next_command(channel::Receiver<Command>& commands) {
    auto polled = commands.poll();
    if (auto* command = std::get_if<Command>(&polled))
        return std::move(*command);
    // Without this case a closed channel would look like an empty one, and the caller could not
    // tell that the session is over.
    if (std::holds_alternative<channel::Closed>(polled))
        return Stop{};
    return std::nullopt;
}

std::optional<fs::path> SessionPlan::existing_folder() const {
    if (folder.empty())
        return std::nullopt;
    // Both filesystem calls take an error_code, so a path that can't be examined gives no value
    // instead of an exception.
    std::error_code ec;
    auto absolute = fs::absolute(folder, ec);
    if (ec)
        return std::nullopt;
    if (!fs::is_directory(absolute, ec))
        return std::nullopt;
    return absolute;
}

std::string Words::sign_in_text() const {
    if (sign_in)
        return name + " needs you to sign in. Open Terminal, run " + *sign_in + ", and follow the steps.";
    return name + " needs you to sign in.";
}

std::string Words::stopped() const { return name + " stopped unexpectedly."; }
std::string Words::could_not_start() const { return name + " couldn't start."; }
std::string Words::guard_missing() const {
    return "tallowin's helper program for coding agents, tallowin-agent-guard, is missing or damaged, so " + name +
           " can't start. Reinstall tallowin to use it here.";
}
std::string Words::not_installed() const { return name + " isn't installed. Install it and sign in to use it here."; }

void Link::refuse(hub::StartError error) {
    // The sender is moved out before use, so a later refuse or started finds none; a second error
    // is dropped silently.
    auto reply = std::exchange(m_reply, std::nullopt);
    if (reply)
        reply->send(std::move(error));
}

// False when the reply was already used or when its send reports failure, so the caller can tell
// that nobody took the session.
bool Link::started(SessionInfo info) {
    auto reply = std::exchange(m_reply, std::nullopt);
    m_started = reply && reply->send(std::move(info));
    return m_started;
}

void Link::stop_report(Words const& words) {
    if (m_stop_mark)
        return;
    m_stop_mark = true;
    emit(Failed{words.stopped()});
}

AgentEvent event_of(Ending const& ending, Words const& words) {
    if (auto const* reason = std::get_if<StopReason>(&ending))
        return TurnEnded{*reason};
    if (std::holds_alternative<SignInNeeded>(ending))
        return Failed{words.sign_in_text()};
    return Failed{words.name + " couldn't finish that request."};
}

std::vector<std::string> prompt_texts(hub::Prompt const& prompt, fs::path const& folder) {
    std::vector<std::string> texts;
    // Trimming only decides whether the text is blank; the text goes out with its own spacing. A
    // blank prompt without files gives an empty list.
    if (!zorv_core::white_space::trimmed(prompt.text).empty())
        texts.push_back(prompt.text);
    for (auto const& file : prompt.files)
        texts.push_back(file_link(folder, file));
    return texts;
}

std::string shown_name(fs::path const& path) {
    auto name = path.filename();
    // "/" has an empty filename and "a/.." ends in "..", neither of which would tell a reader
    // anything, so the whole path is shown.
    if (name.empty() || name == "." || name == "..")
        return zorv_core::utf8::repaired(path.string());
    return zorv_core::utf8::repaired(name.string());
}

std::string file_link(fs::path const& folder, fs::path const& file) {
    auto path = folder / file;
    return "[@" + shown_name(path) + "](" + file_uri(path) + ")";
}

std::string file_uri(fs::path const& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    // The byte must be unsigned: a negative char would index before the start of hex. Byte 0xE9
    // splits into 14 and 9 and becomes "%E9".
    for (unsigned char c : path.string()) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '/' ||
                     c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
            continue;
        }
        uri += '%';
        uri += hex[c >> 4];
        uri += hex[c & 15];
    }
    return uri;
}

std::optional<ShellCommand> shell_command(std::optional<std::string> const& text, std::vector<std::optional<std::string>> const& purposes) {
    if (!text)
        return std::nullopt;
    auto command = zorv_core::white_space::trimmed(*text);
    if (command.empty())
        return std::nullopt;
    ShellCommand shell{std::string(command), std::nullopt};
    // The first purpose that isn't blank wins, so the order of the list is its priority: none, "
    // ", " list files " gives "list files".
    for (auto const& purpose : purposes) {
        if (!purpose)
            continue;
        auto trimmed = zorv_core::white_space::trimmed(*purpose);
        if (trimmed.empty())
            continue;
        shell.purpose = std::string(trimmed);
        break;
    }
    return shell;
}

std::vector<PictureData> picture_data(std::vector<hub::PromptPicture> const& pictures) {
    std::vector<PictureData> out;
    for (auto const& picture : pictures) {
        auto const bytes = zorv_core::whole_file::read(picture.path);
        // An unreadable picture is skipped, so the result can be shorter than the input and
        // positions need not match.
        if (!bytes)
            continue;
        out.push_back({picture.media_type, zorv_core::base64::encode(*bytes)});
    }
    return out;
}

hub::StartError spawn_failure(std::error_code const& error, Words const& words) {
    // Checked first: the guard's own ENOENT says nothing about the agent.
    if (error.category() == process::guard::category())
        return {hub::StartKind::FailedToStart, words.guard_missing()};
    if (error == std::errc::no_such_file_or_directory)
        return {hub::StartKind::NotInstalled, words.not_installed()};
    return {hub::StartKind::FailedToStart, words.could_not_start()};
}

}
