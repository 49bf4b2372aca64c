/*
 * Keeps one running screen for each app shown in a space and joins it to the computer around it.
 * LiveApps::screen starts an app when it is first shown; relay then brings its requests, link
 * actions and tree batches to the UI thread, where Requests answers the requests in order and
 * AppScreen::batch applies the batches. The other way, changes and live notes of a space are
 * posted to the UI thread and handed to the screens by their key of space and app. Undo and redo
 * work in the background and reach the screen through a weak handle, as it may be gone by then.
 */
#include "app/shell/app_area.h"

#include "app/live/controller.h"
#include "app/live/text.h"
#include "app/log.h"
#include "app/shell/window_hands.h"

#include "core/atomic_file.h"
#include "core/author.h"
#include "core/host_json.h"
#include "core/whole_file.h"
#include "host/data_host/app_data.h"
#include "host/data_host/space_files.h"
#include "host/space/app_folders.h"
#include "host/space/person.h"
#include "host/space/sources.h"
#include "host/turns/answer.h"
#include "runtime/start.h"
#include "ui/icons/icon_name.h"
#include "ui/kit/button.h"
#include "ui/kit/display.h"
#include "ui/kit/icon.h"
#include "ui/theme/theme.h"

#include "gui/window.h"

#include <cstdlib>
#include <deque>
#include <system_error>

namespace zorv_mac::shell::app_area {

namespace {

namespace json = zorv_core::json;
namespace tree = zorv_core::tree;
namespace kit = zorv_ui::kit;
using zorv_ui::app_view::AppView;
using zorv_ui::icons::IconName;

// A missing version is a value of its own: none to none is no change, while none to 5, or 5 to
// none, is one.
bool changed_version(std::optional<std::uint64_t> before, std::optional<std::uint64_t> now) {
    return before != now;
}

// Missing text and text that cannot be read as an author both answer false, so callers need no
// check of their own.
template<class Kind>
bool author_is(std::optional<std::string> const& text) {
    if (!text)
        return false;
    auto author = zorv_core::author::read(*text);
    return author && std::holds_alternative<Kind>(*author);
}

// Takes null, values that are no strings and empty strings without complaint and adds nothing for
// them, so callers can pass the result of a lookup directly.
void add_string(Paths& paths, json::Value const* value) {
    if (auto const* text = value ? value->string() : nullptr; text && !text->empty())
        paths.emplace_back(*text);
}

// One unfit item does not spoil the others: ["/a", 3, ""] adds just "/a". A value that is no array
// adds nothing.
void add_strings(Paths& paths, json::Value const* value) {
    if (auto const* array = value ? value->array() : nullptr)
        for (auto const& item : *array)
            add_string(paths, &item);
}

gui::Element label(std::string text, gui::Hsla color, float size, int weight = 400) {
    return gui::div().text_color(color).text_size(size).font_weight(weight).child(gui::text(std::move(text)));
}

}

// ---- pure rules ------------------------------------------------------------------------

bool screen_reloads(std::optional<std::uint64_t> before, std::optional<std::uint64_t> now,
                    std::optional<std::string> const& newest_author) {
    // An agent's change reloads the screen even when the code version stayed the same. With
    // versions 7 and 7, an Agent author gives true and a Person gives false.
    return changed_version(before, now) || author_is<zorv_core::author::Agent>(newest_author);
}

bool layout_reloads(std::optional<std::uint64_t> before, std::optional<std::uint64_t> now,
                    std::optional<std::string> const& newest_author) {
    // Wider than screen_reloads by one case: with versions 7 and 7, a Person as newest author
    // reloads here as well.
    return changed_version(before, now) || author_is<zorv_core::author::Agent>(newest_author) ||
           author_is<zorv_core::author::Person>(newest_author);
}

std::string sentence(std::string_view text) {
    // Returns early because back() below needs at least one character.
    if (text.empty())
        return {};
    // Works on the first character as first_character cuts it, not on the first byte, so a letter
    // of several bytes is not torn. "disk full" becomes "Disk full."; a text already ending in a
    // full stop gets no second one.
    auto first = live::text::first_character(text);
    std::string out = live::text::upper(first) + std::string(text.substr(first.size()));
    if (out.back() != '.')
        out += '.';
    return out;
}

std::string told_change(std::string_view verb, std::string_view description) {
    // The escaped bytes are curly quotation marks in UTF-8. The verb "Undid" and the description
    // "add a chart" give: Undid “add a chart”.
    return std::string(verb) + " \xE2\x80\x9C" + std::string(description) + "\xE2\x80\x9D.";
}

// Each kind of event carries its files in another shape: a drop is an array of paths, a capture is
// one path, and a paste is an object with the array under "paths". Other events hand over nothing,
// whatever strings their value holds.
Paths handed_paths(tree::UiEvent const& event) {
    Paths paths;
    switch (event.event) {
    case tree::EventName::Drop: add_strings(paths, &event.value); break;
    case tree::EventName::Capture: add_string(paths, &event.value); break;
    case tree::EventName::Paste:
        if (auto const* object = event.value.object())
            add_strings(paths, object->find("paths"));
        break;
    default: break;
    }
    return paths;
}

namespace {

// The space's members and one app's presence as the apps read them ("members", "presence").
json::Value members_json(zorv_host::space::Space const& space) {
    json::Array out;
    for (auto const& member : zorv_host::space::members(space))
        out.push_back(zorv_core::host::to_json(member));
    return out;
}

json::Value presence_json(zorv_host::space::Space const& space, std::string const& app) {
    json::Array out;
    for (auto const& present : zorv_host::space::presence(space, app))
        out.push_back(zorv_core::host::to_json(present));
    return out;
}

}

// Text and picture become separate clipboard entries, the text first. A picture whose type is not
// in the table, that has no local path or that cannot be read is left out, and the text is still
// copied.
std::vector<gui::ClipboardEntry> copied(std::optional<std::string> const& text,
                                        std::optional<zorv_core::files::FileRef> const& picture, KeptPath const& path_of) {
    static std::pair<char const*, char const*> const formats[] = {
        {"image/png", "png"}, {"image/jpeg", "jpeg"}, {"image/webp", "webp"}, {"image/gif", "gif"},
        {"image/svg+xml", "svg"}, {"image/bmp", "bmp"}, {"image/tiff", "tiff"}};
    std::vector<gui::ClipboardEntry> entries;
    if (text)
        entries.push_back(gui::ClipboardEntry{*text, {}, {}, {}});
    if (!picture)
        return entries;
    char const* format = nullptr;
    for (auto const& [type, name] : formats)
        if (picture->type == type)
            format = name;
    // path_of may be an empty function, so it is tested before the call, and an unknown format
    // skips the lookup altogether.
    auto path = format && path_of ? path_of(picture->hash.text()) : std::nullopt;
    if (!path)
        return entries;
    if (auto const bytes = zorv_core::whole_file::read(*path))
        entries.push_back(gui::ClipboardEntry{{}, {}, format, std::vector<unsigned char>(bytes->begin(), bytes->end())});
    return entries;
}

// Reads openApp's arguments by position: app, page, params. The app must be a string or there is
// no link; the other two are optional.
std::optional<zorv_core::pages::PageLink> link_of(zorv_runtime::Action const& action) {
    auto const* arguments = action.arguments.array();
    if (action.name != "openApp" || !arguments || arguments->empty() || !(*arguments)[0].string())
        return std::nullopt;
    zorv_core::pages::PageLink link;
    link.app = *(*arguments)[0].string();
    // A page or params of the wrong type is passed over instead of failing the link: ["notes",
    // null, {"id": 4}] opens notes with the params and no page set.
    if (arguments->size() > 1)
        if (auto const* page = (*arguments)[1].string())
            link.page = *page;
    if (arguments->size() > 2)
        if (auto const* params = (*arguments)[2].object())
            link.params = *params;
    return link;
}

std::filesystem::path save_folder() {
    char const* home = std::getenv("HOME");
    // Without HOME the result is an empty path, so callers must be ready for one.
    if (!home)
        return {};
    std::filesystem::path folder(home);
    std::error_code ec;
    // The overload with an error code does not throw: a Documents folder that cannot be looked at
    // counts as missing, and the home folder is used.
    if (std::filesystem::is_directory(folder / "Documents", ec))
        return folder / "Documents";
    return folder;
}

// Gives true when the file was written, or else a sentence to show the person. It does not return
// false itself: Requests uses that value for a closed save panel.
std::variant<bool, std::string> write_saved(zorv_runtime::Saved const& content, std::filesystem::path const& path,
                                            zorv_host::space::Space const& space, paper::Paper* paper) {
    zorv_core::Result<void> written;
    if (auto const* text = std::get_if<std::string>(&content)) {
        written = zorv_core::atomic_file::write(path, *text);
    } else if (auto const* bytes = std::get_if<zorv_runtime::Bytes>(&content)) {
        written = zorv_core::atomic_file::write(
            path, std::string_view(reinterpret_cast<char const*>(bytes->data()), bytes->size()));
    } else if (auto const* file = std::get_if<zorv_core::files::FileRef>(&content)) {
        // A space on this computer names a path for every hash: the file must be there too.
        auto local = zorv_host::data_host::file_path(space, file->hash.text());
        std::error_code missing;
        if (!local || !std::filesystem::is_regular_file(*local, missing))
            return "\xE2\x80\x9C" + file->name + "\xE2\x80\x9D isn't kept in this space, so it couldn't be saved.";
        // Written whole in place of what is there, as text and bytes are: a copy cut short
        // must not leave the person's old file half overwritten.
        auto bytes = zorv_core::whole_file::read(*local);
        // A failed read goes into the same result as a failed write, so that the logging and the
        // sentence below serve both.
        if (bytes)
            written = zorv_core::atomic_file::write(path, *bytes);
        else
            written = zorv_core::make_unexpected(
                zorv_core::Error::from_errno(bytes.error().code.value()).context("reading " + local->string()));
    } else if (auto const* document = std::get_if<zorv_runtime::Document>(&content)) {
        // A document needs the paper service to become a PDF; a missing one is reported as a
        // failed write, not skipped.
        if (!paper)
            written = zorv_core::make_unexpected(zorv_core::Error::failed("no paper service"));
        else
            written = paper->pdf(paper::markdown_page(document->title, document->markdown), path);
    }
    // The cause goes to the log, while the person is told just what to try next.
    if (!written) {
        log::failed("a file could not be saved", written.error());
        return std::string("The file couldn't be written there. Try another place.");
    }
    return true;
}

// ---- requests and links ----------------------------------------------------------------

namespace {

// The requests of one app, answered strictly in order: a request waits until the one
// before it was answered (a save panel still open holds the ones after it).
struct Requests : std::enable_shared_from_this<Requests> {
    TheMac mac;
    // Held weakly, as the screen is: the screen keeps this object among its tasks, so a strong
    // pointer back to the screen would keep both alive for good.
    std::weak_ptr<zorv_runtime::AppHandle> app;
    gui::WeakEntity<AppScreen> screen;
    gui::App* gui_app = nullptr;
    std::optional<gui::WindowId> window;
    std::deque<zorv_runtime::Request> waiting;
    // True from the moment a request is taken until done is called for it, which for a panel may
    // be much later.
    bool busy = false;
    // Set once the app or its screen is found to be gone. Nothing clears it, so requests still
    // waiting are not answered.
    bool ended = false;

    // Goes through the queue even when nothing is waiting, so that a new request cannot overtake
    // an older one.
    void take(zorv_runtime::Request request) {
        waiting.push_back(std::move(request));
        next();
    }

    void next() {
        // A request answered on the spot calls done, which enters this loop again from inside
        // answer. The inner loop then takes the next request, and the outer one goes on with
        // whatever the inner one left. With a panel open, busy stays true and the loop stops.
        while (!busy && !ended && !waiting.empty()) {
            auto request = std::move(waiting.front());
            waiting.pop_front();
            // Set before the answer runs: an answer given at once clears it through done, and
            // setting it afterwards would leave the queue stuck.
            busy = true;
            std::visit([this](auto& r) { answer(r); }, request);
        }
    }

    // Each answer must end in one call of this or in ended being set. Without either, the queue
    // would stand still; a second call would let a later request start while another is open.
    void done() {
        busy = false;
        next();
    }

    // Beside fetching the handle this ends the queue when the app is gone, so a caller has to test
    // the pointer but need not stop the queue.
    std::shared_ptr<zorv_runtime::AppHandle> handle() {
        auto handle = app.lock();
        if (!handle)
            ended = true;
        return handle;
    }

    void answer(zorv_runtime::request::PickFile const& pick) {
        // Without a panel the app gets the same answer as after a cancelled one, so it does not
        // wait forever.
        if (!mac.open_panel) {
            if (auto h = handle())
                h->picked(pick.pick, std::nullopt);
            return done();
        }
        // The request is gone once answer returns, so the callback copies its id. Holding self
        // keeps the queue alive while the panel is open, even if the screen is dropped.
        mac.open_panel(pick.several, [self = shared_from_this(), id = pick.pick](std::optional<Paths> paths) {
            if (auto h = self->handle()) {
                std::optional<std::vector<std::string>> chosen;
                if (paths) {
                    // The app keeps only the files handed to it here, each once.
                    if (auto s = self->screen.upgrade(); s && s->read().data())
                        s->read().data()->hand_files(*paths);
                    // Created before the loop so that an empty choice arrives as an empty list,
                    // while a cancelled panel stays nullopt.
                    chosen.emplace();
                    for (auto const& p : *paths)
                        chosen->push_back(p.string());
                }
                // Told after the files were handed over, as the app may want to keep one as soon
                // as it hears of it.
                h->picked(id, std::move(chosen));
            }
            self->done();
        });
    }

    // Takes the request by a changeable reference, unlike the other answers, because the content,
    // which may be large, is moved into the callback.
    void answer(zorv_runtime::request::SaveFile& save) {
        if (!mac.save_panel) {
            if (auto h = handle())
                h->saved(save.save, false);
            return done();
        }
        mac.save_panel(save_folder(), save.file_name,
                       [self = shared_from_this(), id = save.save, content = std::move(save.content)](
                           std::optional<std::filesystem::path> path) {
                           // False stands for a closed panel. Once a path was chosen, write_saved
                           // replaces it with true or a sentence.
                           std::variant<bool, std::string> outcome = false;
                           if (path) {
                               auto s = self->screen.upgrade();
                               if (!s) {
                                   // The space to read from went with the screen, so nothing is
                                   // written. Leaving without done is fine here, since ended stops
                                   // the queue anyway.
                                   self->ended = true;
                                   return;
                               }
                               outcome = write_saved(content, *path, s->read().space(), self->mac.paper.get());
                           }
                           if (auto h = self->handle())
                               h->saved(id, std::move(outcome));
                           self->done();
                       });
    }

    // The app hears nothing back from printing. A document in the request is printed as given;
    // without one, what the view holds at this moment is printed. Without a paper service the
    // request is passed over and the queue moves on.
    void answer(zorv_runtime::request::Print const& print) {
        if (mac.paper) {
            if (print.document) {
                mac.paper->print(paper::markdown_page(print.document->title, print.document->markdown));
            } else if (auto s = screen.upgrade()) {
                auto printable = s->read().view().read().printable();
                mac.paper->print(paper::markdown_page(printable.title, printable.markdown));
            } else {
                ended = true;
            }
        }
        done();
    }

    void answer(zorv_runtime::request::Copy const& copy) {
        auto s = screen.upgrade();
        if (!s || !gui_app) {
            ended = true;
            return;
        }
        auto const& space = s->read().space();
        // Replaces the whole clipboard, so a request with neither text nor a usable picture leaves
        // it empty. The space is captured by reference, which holds because copied calls the
        // function before it returns.
        gui_app->clipboard() = copied(copy.text, copy.image, [&space](std::string const& hash) {
            return zorv_host::data_host::file_path(space, hash);
        });
        done();
    }

    // The app gets no answer either way: an address that does not start with one of the two
    // schemes is dropped, and the next request goes on.
    void answer(zorv_runtime::request::OpenLink const& link) {
        // The runtime let only http and https addresses through; look again before the
        // address leaves the program.
        if (mac.open_url && (link.address.rfind("http://", 0) == 0 || link.address.rfind("https://", 0) == 0))
            mac.open_url(link.address);
        done();
    }

    void answer(zorv_runtime::request::SetBadge const& badge) {
        auto s = screen.upgrade();
        if (!s) {
            ended = true;
            return;
        }
        // Space and app come from the screen, not from the request, so an app can set no badge but
        // its own.
        if (mac.badge)
            mac.badge(s->read().space_id(), s->read().manifest().id, badge.badge);
        done();
    }

    void answer(zorv_runtime::request::Notify const& notify) {
        auto s = screen.upgrade();
        if (!s) {
            ended = true;
            return;
        }
        // The app's name takes the title and the title the app asked for becomes the subtitle, so
        // a notice shows which app it came from.
        if (mac.notice) {
            notices::Notice notice;
            notice.space = s->read().space_id();
            notice.app = s->read().manifest().id;
            notice.title = s->read().manifest().name;
            notice.subtitle = notify.title;
            notice.body = notify.body;
            mac.notice(std::move(notice));
        }
        done();
    }
};

}

// ---- a screen --------------------------------------------------------------------------

AppScreen::AppScreen(Made made)
    : m_version(made.version), m_manifest(std::move(made.manifest)), m_space(std::move(made.space)),
      m_view(std::move(made.view)), m_menu(std::move(made.menu)), m_app(std::move(made.app)), m_data(std::move(made.data)),
      m_may_change(made.may_change) {}

AppScreen::~AppScreen() {
    // Tells whoever still looks at the flag that the screen is gone. The test covers a screen that
    // holds no flag.
    if (m_alive)
        *m_alive = false;
}

// Applies one batch of the app's tree and returns true just for the first batch that was drawn.
// The relay then redraws the screen, because render may leave out its own header from that point
// on.
bool AppScreen::batch(tree::Batch batch, gui::Window* window, FaultSender const& faults, gui::App& app) {
    // Searched from the end because a Pages step holds the whole history: with three in one batch,
    // the last replaces the other two, and it alone is kept.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
        if (auto const* pages = tree::boxed_if<tree::op::Pages>(*it)) {
            zorv_core::pages::PageHistory history;
            history.pages = pages->entries;
            history.at = pages->at;
            // Comes before the window check, so the way back is kept even when the window has
            // closed. A failure to keep it is logged and does not hold up the drawing.
            if (auto kept = live::keep_pages(m_space, m_manifest.id, history); !kept)
                log::failed("the app's way back could not be kept", kept.error());
            break;
        }
    }
    // Copied out now because the batch is moved into the view below. When a batch holds several
    // faults, the first is the one reported.
    std::optional<tree::op::Fault> fault;
    for (auto const& op : batch)
        if (auto const* f = tree::boxed_if<tree::op::Fault>(op)) {
            fault = *f;
            break;
        }
    // Without a window nothing is applied and no fault is reported, and m_drawn stays as it was,
    // so a later batch can still count as the first.
    if (!window)
        return false;
    bool was = false, now = false;
    m_view.update(app, [&](AppView& view, zorv_ui::app_view::Cx& cx) {
        was = view.faulted();
        view.apply(std::move(batch), *window, cx);
        now = view.faulted();
    });
    // Reports the step from working to faulted, not each fault. The first failing batch has was
    // false and now true and is sent; a second one finds was true and is not.
    if (fault && !was && now && faults && *faults)
        (*faults)(AppFault{m_space.id(), m_manifest.id, fault->text, fault->fault});
    return !std::exchange(m_drawn, true);
}

void AppScreen::space_changed(ScreenCx& cx) {
    // Leaving is final for this screen object. When the app comes back, LiveApps::screen makes a
    // new one in its place.
    if (m_left)
        return;
    auto manifest = zorv_host::space::app(m_space, m_manifest.id);
    if (!manifest) {
        // Its folder went with the turn that made it: reloading would only fault.
        m_left = true;
        // Lets go of the app's handle. The event sink and the request queue hold it weakly, so
        // neither keeps the app running. The screen itself stays in the map, because its undo note
        // may still have to be shown.
        m_app.reset();
        cx.notify();
        return;
    }
    auto version = zorv_host::space::code_version(m_space, m_manifest.id);
    // Decided while m_version still holds the old number. Storing the new one first would make the
    // two equal and hide a changed version.
    bool reload = screen_reloads(m_version, version, m_space.newest_author());
    m_version = version;
    // The view gets the manifest only when it differs, so a change elsewhere in the space does not
    // touch it.
    if (!(*manifest == m_manifest)) {
        m_manifest = *manifest;
        m_view.update(cx.app(), [&](AppView& view, zorv_ui::app_view::Cx& vcx) { view.set_manifest(m_manifest, vcx); });
    }
    // An app that could not be started has no handle, so there is nothing here to reload.
    if (reload && m_app)
        m_app->reload();
    cx.notify();
}

void AppScreen::carry_note(Undo note, ScreenCx& cx) {
    // Gives a new screen the note of the one it replaces, with its commit, so that redo still
    // works from it.
    m_undo = std::move(note);
    cx.notify();
}

void AppScreen::ask_to_undo(ScreenCx& cx) {
    // Replaces an earlier note as a whole, its commit included, so the redo that note offered is
    // gone even if the person then keeps the change.
    m_undo = Undo{UndoState::Asking, {}};
    cx.notify();
}

void AppScreen::keep(ScreenCx& cx) {
    // Serves two buttons: "Keep it" under the question and the cross that dismisses a finished
    // note. It changes no files, it just clears the note.
    m_undo = Undo{};
    cx.notify();
}

void AppScreen::undo(ScreenCx& cx) {
    // Set before the work starts, so that the buttons are drawn disabled while it runs.
    m_undo = Undo{UndoState::Undoing, {}};
    cx.notify();
    auto weak = cx.weak_entity();
    // The work runs off the UI thread and may outlast the screen, so it gets its own copies of the
    // space, id and name and reads no member.
    auto space = m_space;
    auto app = m_manifest.id;
    auto name = m_manifest.name;
    auto* gui_app = &cx.app();
    auto task = cx.app().background().spawn<zorv_core::Result<zorv_host::turns::UndoOutcome>>(
        [space, app] { return zorv_host::turns::undo_last_change(space, app); },
        [weak, name, gui_app](zorv_core::Result<zorv_host::turns::UndoOutcome> outcome) {
            // Three outcomes: an error is told as a sentence, a finished undo keeps its commit so
            // that redo can name it, and otherwise there was no change to take back. Only the
            // finished undo leaves a note with a Redo button.
            Undo note;
            if (!outcome)
                note = Undo{UndoState::Told, sentence(outcome.error().to_string())};
            else if (auto const* done = std::get_if<zorv_host::turns::take_back_outcome::Done>(&*outcome))
                note = Undo{UndoState::Undone, told_change("Undid", done->summary), done->commit};
            else
                note = Undo{UndoState::Told, name + " has no change to undo yet."};
            weak.update(*gui_app, [&](AppScreen& screen, ScreenCx& scx) {
                screen.m_undo = std::move(note);
                scx.notify();
            });
            // The note of an app that left its space shows on another page.
            gui_app->refresh_windows();
        });
    m_tasks.push_back(std::make_shared<gui::Task>(std::move(task)));
}

void AppScreen::redo(ScreenCx& cx) {
    // Also stops a second press while a redo is running, since the state is then Redoing.
    if (m_undo.state != UndoState::Undone)
        return;
    // Redo brings back exactly the change this note undid: when another undo of the app is
    // the last one now (or the undo's commit is not known), it is refused.
    auto const commit = m_undo.commit;
    if (!commit) {
        m_undo = Undo{UndoState::Told, changed_again};
        cx.notify();
        return;
    }
    // Changes the state alone. The text and the commit stay, so the note goes on saying what was
    // undone while the redo runs.
    m_undo.state = UndoState::Redoing;
    cx.notify();
    auto weak = cx.weak_entity();
    auto space = m_space;
    auto app = m_manifest.id;
    auto* gui_app = &cx.app();
    auto task = cx.app().background().spawn<zorv_core::Result<zorv_host::turns::RedoOutcome>>(
        [space, app, commit] { return zorv_host::turns::redo_last_undo(space, app, commit); },
        [weak, gui_app](zorv_core::Result<zorv_host::turns::RedoOutcome> outcome) {
            // Whatever the outcome, the note ends as Told, which offers neither a question nor
            // another Redo.
            std::string text;
            if (!outcome)
                text = sentence(outcome.error().to_string());
            else if (auto const* done = std::get_if<zorv_host::turns::take_back_outcome::Done>(&*outcome))
                text = told_change("Redid", done->summary);
            else
                text = changed_again;
            // Only the weak handle is used here, as the screen may have been replaced while the
            // redo ran.
            weak.update(*gui_app, [&](AppScreen& screen, ScreenCx& scx) {
                screen.m_undo = Undo{UndoState::Told, std::move(text)};
                scx.notify();
            });
            gui_app->refresh_windows();
        });
    m_tasks.push_back(std::make_shared<gui::Task>(std::move(task)));
}

gui::Div AppScreen::header(gui::Window& window, ScreenCx& cx) {
    auto theme = zorv_ui::theme::Theme::of(window, cx.app());
    auto way = m_view.read().way_back();
    // The second part of way is the position in the list of pages. At 0 there is nothing before
    // it, and so no back button.
    bool back = way && way->second > 0;
    auto row = gui::div().id("app-header").h(44).flex_shrink_none().flex().flex_row().items_center().gap(9)
                   .padding({gui::px(0), gui::px(10), gui::px(0), gui::px(back ? 8.0f : 16.0f)})
                   .border_widths({0, 0, 1, 0}, theme.line);
    if (back) {
        // Names the page one step back: at position 2 it reads entry 1. It relies on the check
        // above, as position 0 would reach before the list. A page without a title gives a plain
        // "Back".
        auto previous = way->first[way->second - 1];
        row = std::move(row).child(kit::IconButton::make("app-back", IconName::ChevronLeft)
                                       .label(previous.empty() ? std::string("Back") : "Back to " + previous)
                                       .on_press([view = m_view](gui::Window&, gui::App& app) { view.read().go(-1, app); })
                                       .render(window, cx.app()));
    }
    // An icon name that is not known falls back to the grid, so a wrong manifest still gets a
    // header.
    auto icon = zorv_ui::icons::from_name(m_manifest.icon).value_or(IconName::Grid);
    row = std::move(row)
              .child(kit::Tile{m_manifest.color, 20, icon}.render(theme))
              .child(gui::div().min_w(gui::px(0)).text_size(13).font_weight(600).text_color(theme.ink).text_ellipsis()
                         .child(gui::text(m_manifest.name)))
              .child(gui::div().flex_1());
    return std::move(row).child(controls(cx.weak_entity(), window, cx.app()));
}

// Drawn from two places, the screen's own header and the app's page header, so it takes a weak
// handle to the screen instead of relying on the screen's context. It records its bounds in a
// shared cell at each layout, and the menu button reads them when pressed.
gui::Div AppScreen::controls(gui::WeakEntity<AppScreen> const& self, gui::Window& window, gui::App& app) const {
    auto row = gui::div().id("screen-controls").flex().flex_row().items_center().gap(2).flex_shrink_none()
                   .on_prepaint([cell = m_controls](gui::Bounds bounds, gui::Window&, gui::App&) {
                       *cell = bounds;
                       return std::any();
                   });
    if (m_may_change) {
        // Undo is disabled while an undo or a redo runs, so no second change can be started from
        // here on top of it.
        bool busy = m_undo.state == UndoState::Undoing || m_undo.state == UndoState::Redoing;
        auto undo = kit::Button::make("undo-last-change").label("Undo last change").on_press([weak = self](gui::Window&, gui::App& app) {
            weak.update(app, [](AppScreen& s, ScreenCx& scx) { s.ask_to_undo(scx); });
        });
        undo.icon = IconName::Undo;
        undo.variant = kit::ButtonVariant::Ghost;
        undo.disabled = busy;
        row = std::move(row).child(std::move(undo).render(window, app));
    }
    row = std::move(row).child(
        kit::IconButton::make("app-menu", IconName::Dots)
            .label("Rename, move or remove")
            .on_press([menu = m_menu, cell = m_controls, app_id = m_manifest.id](gui::Window& w, gui::App& app) {
                // Opens the menu at the lower right corner of the controls with a gap of 4:
                // controls at (900, 10) with a size of 80 × 28 give the point (980, 42). Without a
                // menu the press does nothing.
                if (menu && *menu)
                    (*menu)(app_id, gui::Point{cell->origin.x + cell->size.width, cell->origin.y + cell->size.height + 4}, w,
                            app);
            })
            .render(window, app));
    return row;
}

void AppScreen::give_controls(gui::Entity<AppScreen> const& screen, gui::App& app) {
    // The screen holds the view and the view holds this function, so it keeps the screen weakly; a
    // strong handle would close a circle. Once the screen is gone it draws an empty element.
    auto drawn = std::make_shared<std::function<gui::Element(gui::Window&, gui::App&)> const>(
        [weak = screen.downgrade()](gui::Window& window, gui::App& a) -> gui::Element {
            if (auto strong = weak.upgrade())
                return strong->read().controls(weak, window, a);
            return gui::div();
        });
    screen.read().m_view.update(app, [&](AppView& view, zorv_ui::app_view::Cx&) { view.set_page_controls(drawn); });
}

// Draws from its arguments alone, not from a screen, so that the notes LiveApps::left_notes
// collects can be shown where their app is no longer open. Callers leave out the state None, which
// has nothing to say.
gui::Div note(Undo const& undo, std::string const& name, NoteActs const& acts, gui::Window& window, gui::App& app) {
    auto theme = zorv_ui::theme::Theme::of(window, app);
    auto strip = gui::div().id("undo-note").flex().flex_row().items_center().gap(10).py(10).px_(16).bg(theme.raised)
                     .border_widths({0, 0, 1, 0}, theme.line);
    // The question stays up while the undo runs, with its confirm button disabled, so the strip
    // does not jump.
    if (undo.state == UndoState::Asking || undo.state == UndoState::Undoing) {
        auto keep = kit::Button::make("keep-change").label("Keep it").on_press(acts.keep);
        keep.variant = kit::ButtonVariant::Ghost;
        auto confirm = kit::Button::make("confirm-undo").label("Undo change").on_press(acts.undo);
        confirm.variant = kit::ButtonVariant::Primary;
        confirm.disabled = undo.state == UndoState::Undoing;
        return std::move(strip)
            .child(kit::Icon{IconName::Undo, 15, kit::Tone::of_color(theme.ink2), std::nullopt}.render(theme))
            .child(gui::div().flex_1().flex().flex_col()
                       .child(label("Undo the last change to " + name + "?", theme.ink, 13, 600))
                       .child(label("The app goes back to how it was before, with its data.", theme.muted, 12)))
            .child(std::move(keep).render(window, app))
            .child(std::move(confirm).render(window, app));
    }
    strip = std::move(strip)
                .child(kit::Icon{IconName::Check, 15, kit::Tone::of_color(theme.ok), std::nullopt}.render(theme))
                .child(gui::div().flex_1().min_w(gui::px(0)).text_size(13).text_color(theme.ink2).child(gui::text(undo.text)));
    // Redo is offered after a finished undo and stays visible but disabled while it runs. A Told
    // note gets just its text and the cross.
    if (undo.state == UndoState::Undone || undo.state == UndoState::Redoing) {
        auto redo = kit::Button::make("redo-change").label("Redo").on_press(acts.redo);
        redo.icon = IconName::Redo;
        redo.variant = kit::ButtonVariant::Ghost;
        redo.disabled = undo.state == UndoState::Redoing;
        strip = std::move(strip).child(std::move(redo).render(window, app));
    }
    return std::move(strip).child(kit::IconButton::make("dismiss-undo-note", IconName::X).label("Dismiss").on_press(acts.keep).render(window, app));
}

namespace {

// The note's buttons, each calling one step of the screen while it lives.
NoteActs acts_of(gui::WeakEntity<AppScreen> const& screen) {
    // Turns a method of the screen into a button handler, so the three buttons share one piece of
    // code. The weak handle lets a note outlive its screen.
    auto step = [screen](void (AppScreen::*method)(ScreenCx&)) {
        return [screen, method](gui::Window&, gui::App& app) {
            screen.update(app, [method](AppScreen& s, ScreenCx& scx) { (s.*method)(scx); });
        };
    };
    // Filled by position: undo, redo, keep. Swapping two would compile without a word, as the
    // handlers are built alike.
    return {step(&AppScreen::undo), step(&AppScreen::redo), step(&AppScreen::keep)};
}

}

gui::Div AppScreen::note(gui::Window& window, ScreenCx& cx) {
    return app_area::note(m_undo, m_manifest.name, acts_of(cx.weak_entity()), window, cx.app());
}

// Draws the header, the undo note and the app's view from top to bottom. The screen's own header
// shows while the app has no handle or has drawn nothing yet, and stays for an app that does not
// begin with a page, so the controls are within reach from the start.
gui::Element AppScreen::render(gui::Window& window, ScreenCx& cx) {
    auto screen = gui::div().id("app-screen").size_full().flex().flex_col().min_h(gui::px(0));
    // An app that shows its own page header draws the controls there, once it has drawn.
    if (!m_app || !m_drawn || !m_view.read().starts_with_page())
        screen = std::move(screen).child(header(window, cx));
    if (m_undo.state != UndoState::None)
        screen = std::move(screen).child(note(window, cx));
    // The app's body is one object named by the app for a reader: the app's own target
    // holds focus once it opens, and the reader hears which app that is.
    return std::move(screen).child(gui::div().id("app-body").accessible({gui::Role::Panel, m_manifest.name}).flex_1()
                                       .min_h(gui::px(0)).flex().flex_col().child(gui::view(m_view)));
}

// ---- the running screens ---------------------------------------------------------------

LiveApps::LiveApps(zorv_runtime::Locale locale, std::uint8_t first_weekday, TheMac mac, FaultSender faults, AppMenu menu,
                   LinkOpener links)
    : m_mac(std::move(mac)), m_faults(std::move(faults)), m_menu(std::move(menu)), m_links(std::move(links)),
      m_locale(locale), m_first_weekday(first_weekday) {}

// Null when the app has no screen in that space. The pointer looks into the map's entry, so use it
// at once and do not keep it past forget.
AppScreen const* LiveApps::find(std::string const& space, std::string const& app) const {
    auto found = m_screens.find({space, app});
    return found == m_screens.end() ? nullptr : &found->second.read();
}

// Called for drawing: it returns the running screen, or starts one when there is none or when the
// old one was left behind. The room at the bottom is passed on at each call, so it can change
// without a restart.
gui::Element LiveApps::screen(zorv_host::space::Space const& space, zorv_core::app::AppManifest const& manifest,
                              float bottom_room, gui::Window& window, gui::App& app) {
    Key key{space.id(), manifest.id};
    auto found = m_screens.find(key);
    // The app left the space and came back (its undo was redone): it starts again, and the
    // note its screen kept goes on showing, unless an undo or redo was still under way.
    std::optional<Undo> carried;
    if (found != m_screens.end() && found->second.read().left()) {
        auto const& kept = found->second.read().undo_note();
        // Copied before the erase below, which destroys the screen that kept refers to. An Undoing
        // or Redoing note is left behind because its result goes to the old screen, and in a new
        // one it would stay busy for good.
        if (kept.state == UndoState::Undone || kept.state == UndoState::Told)
            carried = kept;
        m_screens.erase(found);
        found = m_screens.end();
    }
    if (found == m_screens.end()) {
        std::optional<zorv_core::pages::PageLink> link;
        // A waiting link is used once and then removed, so a later start of the app does not jump
        // to that page again.
        if (auto pending = m_pending.find(key); pending != m_pending.end()) {
            link = std::move(pending->second);
            m_pending.erase(pending);
        }
        found = m_screens.emplace(key, start(space, manifest, std::move(link), window, app)).first;
        // After the screen is in the map, since live_note finds the space through a running
        // screen.
        follow(space, app);
        if (carried)
            found->second.update(app, [&](AppScreen& s, ScreenCx& cx) { s.carry_note(std::move(*carried), cx); });
    }
    found->second.read().view().update(app, [&](AppView& view, zorv_ui::app_view::Cx& cx) { view.set_bottom_room(bottom_room, cx); });
    return gui::view(found->second);
}

namespace {

// Every event goes to the app; the files it carries are handed over first, so that the app
// may keep them.
std::shared_ptr<std::function<void(tree::UiEvent const&, gui::App&)> const> event_sink(
    std::weak_ptr<zorv_runtime::AppHandle> weak_handle, std::weak_ptr<zorv_host::data_host::AppData> weak_data) {
    // The view keeps this function for as long as it lives, so both handles are weak and the app
    // can still end. Without a running app the event is dropped.
    return std::make_shared<std::function<void(tree::UiEvent const&, gui::App&)> const>(
        [weak_handle, weak_data](tree::UiEvent const& event, gui::App&) {
            auto h = weak_handle.lock();
            if (!h)
                return;
            if (auto paths = handed_paths(event); !paths.empty())
                if (auto d = weak_data.lock())
                    d->hand_files(paths);
            h->send(event);
        });
}

// What the app's view reads beside its tree: the manifest, its folder and files, the media
// and devices it may use, and the pointers and typing it shares with the other members.
void set_up_view(AppView& v, zorv_ui::app_view::Cx& cx, zorv_host::space::Space const& space,
                 zorv_core::app::AppManifest const& manifest, std::optional<std::filesystem::path> const& folder, TheMac const& mac) {
    auto const& id = manifest.id;
    v.set_manifest(manifest, cx);
    // An app without a folder still gets a view; it just has no folder of its own to read from.
    if (folder)
        v.set_app_folder(*folder, cx);
    // Holds its own copy of the space, so that paths can be looked up after this function has
    // returned.
    v.set_file_paths(std::make_shared<std::function<std::optional<std::filesystem::path>(zorv_core::files::FileRef const&)> const>(
                         [space](zorv_core::files::FileRef const& file) {
                             return zorv_host::data_host::file_path(space, file.hash.text());
                         }),
                     cx);
    // Media and devices are optional services: where this computer offers none, the view is left
    // without them.
    if (mac.media)
        v.set_media(mac.media, cx);
    if (mac.devices)
        if (auto devices = mac.devices(space.id(), id))
            v.set_devices(std::move(devices), cx);
    v.share_pointer_with(std::make_shared<std::function<void(std::string const&, std::optional<std::pair<double, double>>,
                                                             gui::App&)> const>(
        [space, id](std::string const& canvas, std::optional<std::pair<double, double>> at, gui::App&) {
            zorv_host::space::share_pointer(space, id, canvas, at);
        }));
    // The others' pointers heard before the screen was made: later ones come as notes.
    v.show_pointers(zorv_host::space::pointers(space, id), cx);
    // The person's typing in the app's shared texts reaches the other members through the
    // space (a step that does not go out is dropped: the text still keeps locally).
    v.share_typing_with({zorv_host::space::typing_device(space),
                         std::make_shared<std::function<void(std::string const&, zorv_core::typing::TypingAsk const&, gui::App&)> const>(
                             [space, id](std::string const& cell, zorv_core::typing::TypingAsk const& ask, gui::App&) {
                                 (void)zorv_host::space::share_typing(space, id, cell, ask);  // dropped, as said above
                             })},
                        cx);
}

}

// Returns a screen even when the app has no folder or cannot be started. Its handle is then null
// and no relay runs, but the header, the undo button and the menu still work.
gui::Entity<AppScreen> LiveApps::start(zorv_host::space::Space const& space, zorv_core::app::AppManifest const& manifest,
                                       std::optional<zorv_core::pages::PageLink> link, gui::Window& window, gui::App& app) {
    auto const& id = manifest.id;
    auto folder = zorv_host::space::app_dir(space, id);
    zorv_runtime::Options options;
    options.locale = m_locale;
    options.weeks_on = m_first_weekday;
    // The history AppScreen::batch kept comes back here, so the app opens where it was left. A
    // link given with the start goes beside it.
    options.history = live::kept_pages(space, id);
    options.page = std::move(link);
    // Members and presence are put in as first values under the same names that members_changed
    // and presence_changed push later, so the app can read them before the first note arrives.
    options.values.add("members", members_json(space));
    options.values.add("presence", presence_json(space, id));
    auto data = zorv_host::data_host::AppData::of(space, id);
    std::shared_ptr<zorv_runtime::AppHandle> handle;
    std::optional<zorv_runtime::channel::Receiver<tree::Batch>> batches;
    if (folder) {
        auto started = zorv_runtime::start(*folder, {space.services().compiler, data, space.services().clock}, std::move(options));
        // The handle and the receiver of batches are set together or not at all; the call of relay
        // below relies on that when it takes the receiver.
        if (started) {
            handle = std::make_shared<zorv_runtime::AppHandle>(std::move(started->handle));
            batches.emplace(std::move(started->batches));
        }
    }
    // Made before the screen, which holds the view. The sink takes weak pointers, so passing a
    // null handle is allowed and means that events go nowhere.
    auto view = AppView::create(app, event_sink(handle, data));
    std::optional<std::filesystem::path> app_folder;
    if (folder)
        app_folder = *folder;
    view.update(app, [&](AppView& v, zorv_ui::app_view::Cx& cx) { set_up_view(v, cx, space, manifest, app_folder, m_mac); });
    // The last value is may_change: a new screen offers the undo button until set_may_change takes
    // it away.
    AppScreen::Made made{space, manifest, zorv_host::space::code_version(space, id), view, handle, data, m_menu, true};
    auto entity = app.create(AppScreen(std::move(made)));
    // Needs the finished entity, as the controls hold a weak handle to it.
    AppScreen::give_controls(entity, app);
    if (handle)
        relay(entity, space.id(), handle, std::move(*batches), window, app);
    return entity;
}

// The app's requests go to this computer's services, its link actions to the window and its
// batches to the screen, on the UI thread, for as long as the screen lives.
void LiveApps::relay(gui::Entity<AppScreen>& entity, std::string const& space_id, std::shared_ptr<zorv_runtime::AppHandle> handle,
                     zorv_runtime::channel::Receiver<tree::Batch> batches, gui::Window& window, gui::App& app) {
    auto weak = entity.downgrade();
    // Kept as an id, not as a pointer, because the window may close first. It is looked up anew
    // for each batch, and AppScreen::batch deals with a null window.
    auto window_id = window.id();
    auto* gui_app = &app;
    auto requests = std::make_shared<Requests>();
    requests->mac = m_mac;
    requests->app = handle;
    requests->screen = weak;
    requests->gui_app = gui_app;
    // Moves the receiver out of the handle, as the next relay does with the actions, so relay can
    // run once for a handle and no more.
    auto request_relay = Relay::start<zorv_runtime::Request>(
        std::move(handle->requests()), app.foreground(), [requests](zorv_runtime::Request r) { requests->take(std::move(r)); });
    auto link_relay = Relay::start<zorv_runtime::Action>(
        std::move(handle->actions()), app.foreground(), [links = m_links, space_id, gui_app](zorv_runtime::Action a) {
            if (auto link = link_of(a); link && links && *links)
                (*links)(space_id, std::move(*link), *gui_app);
        });
    auto batch_relay = Relay::start<tree::Batch>(
        std::move(batches), app.foreground(), [weak, faults = m_faults, window_id, gui_app](tree::Batch batch) {
            weak.update(*gui_app, [&](AppScreen& screen, ScreenCx& cx) {
                if (screen.batch(std::move(batch), gui_app->window(window_id), faults, *gui_app))
                    cx.notify();
            });
        });
    // The screen becomes the owner of the relays and the request queue. They are released with it,
    // not at the end of this function.
    entity.update(app, [&](AppScreen& screen, ScreenCx&) {
        screen.keep_task(requests);
        screen.keep_task(request_relay);
        screen.keep_task(link_relay);
        screen.keep_task(batch_relay);
    });
}

void LiveApps::follow(zorv_host::space::Space const& space, gui::App& app) {
    // One subscription serves all apps of a space. Without this check a second app would make each
    // change and note arrive twice.
    if (m_following.count(space.id()))
        return;
    // Told on the live layer's thread; the notes reach the screens on the UI thread, in order.
    m_hearing.emplace(space.id(), space.hear_live([weak = std::weak_ptr<LiveApps*>(m_self), ui = &app.foreground(), gui_app = &app,
                                                   id = space.id()](zorv_host::live::LiveNote const& note) {
        // The note is copied, as the reference is good just for the length of the call. Whether
        // the LiveApps still exists is tested on the UI thread, when the posted work runs.
        ui->post([weak, gui_app, id, note] {
            if (auto self = weak.lock())
                (*self)->live_note(id, note, *gui_app);
        });
    }));
    std::weak_ptr<LiveApps*> weak = m_self;
    auto* ui = &app.foreground();
    auto* gui_app = &app;
    // Called on the thread that changed the space; only the UI thread touches the screens.
    m_following.emplace(space.id(), space.subscribe([weak, ui, gui_app, id = space.id()](zorv_core::host::DataChange const& change) {
        // Changes to data alone do not reach the screens this way; only a change to the sources
        // may call for a new manifest or a reload.
        if (!change.sources_changed)
            return;
        ui->post([weak, gui_app, id] {
            if (auto self = weak.lock())
                (*self)->space_changed(id, *gui_app);
        });
    }));
}

void LiveApps::live_note(std::string const& space_id, zorv_host::live::LiveNote const& note, gui::App& gui_app) {
    // Any running screen of the space holds the space the note is about.
    zorv_host::space::Space const* space = nullptr;
    // With no screen of the space running the note is dropped. Nothing is lost for members,
    // presence and pointers, since a screen started later reads their present state itself.
    for (auto const& [key, screen] : m_screens)
        if (key.first == space_id) {
            space = &screen.read().space();
            break;
        }
    if (!space)
        return;
    namespace note_kind = zorv_host::live::note;
    // For members, presence and pointers the note just says that something changed, and the
    // present state is read again from the space. Notes that arrive late therefore still lead to
    // the newest list.
    if (std::holds_alternative<note_kind::Members>(note)) {
        members_changed(space_id, members_json(*space));
    } else if (auto const* presence = std::get_if<note_kind::Presence>(&note)) {
        presence_changed(space_id, presence->app, presence_json(*space, presence->app));
    } else if (auto const* pointers = std::get_if<note_kind::Pointers>(&note)) {
        pointers_changed(space_id, pointers->app, zorv_host::space::pointers(*space, pointers->app), gui_app);
    } else if (auto const* channel = std::get_if<note_kind::Channel>(&note)) {
        // A channel message is passed on as it came, unlike the lists above: it is an event, not a
        // state to read again.
        heard_on_channel(space_id, channel->app, zorv_core::host::ChannelMessage{channel->topic, channel->sender, channel->value});
    } else if (auto const* typing = std::get_if<note_kind::Typing>(&note)) {
        if (auto const* screen = find(space_id, typing->app))
            screen->view().update(gui_app, [&](AppView& view, zorv_ui::app_view::Cx& cx) { view.hear_typing(typing->cell, typing->step, cx); });
    }
}

// Goes through the screens of all spaces, so one that was visible before is told that it no longer
// is. Without an app every screen is marked as hidden.
void LiveApps::show_only(std::string const& space, std::optional<std::string> const& app, gui::App& gui_app) {
    for (auto const& [key, screen] : m_screens) {
        bool on = app && key.first == space && key.second == *app;
        screen.read().view().update(gui_app, [on](AppView& view, zorv_ui::app_view::Cx& cx) { view.set_on_screen(on, cx); });
    }
}

// Does nothing for an app that is not running: focus does not start one.
void LiveApps::focus(std::string const& space, std::string const& app, gui::Window& window, gui::App& gui_app) {
    if (auto found = m_screens.find({space, app}); found != m_screens.end())
        found->second.read().view().update(gui_app, [&](AppView& view, zorv_ui::app_view::Cx&) { view.focus(window); });
}

// False when no screen is there; otherwise the view says whether it took the step.
bool LiveApps::zoom(std::string const& space, std::string const& app, zorv_ui::app_view::canvas::ZoomStep step,
                    gui::Window& window, gui::App& gui_app) {
    auto found = m_screens.find({space, app});
    if (found == m_screens.end())
        return false;
    return found->second.read().view().update(gui_app, [&](AppView& view, zorv_ui::app_view::Cx& cx) { return view.zoom(step, window, cx); });
}

bool LiveApps::go(std::string const& space, std::string const& app, int step, gui::App& gui_app) {
    auto found = m_screens.find({space, app});
    // The lookup comes first, so an app without a screen answers false instead of reaching past
    // the map.
    return found != m_screens.end() && found->second.read().view().read().go(step, gui_app);
}

void LiveApps::open_at(std::string const& space, zorv_core::pages::PageLink link) {
    Key key{space, link.app};
    // A running app opens the page at once. One without a screen, or whose screen has no handle,
    // gets the link when a screen is next started.
    if (auto found = m_screens.find(key); found != m_screens.end() && found->second.read().app()) {
        found->second.read().app()->open_page(std::move(link));
        return;
    }
    // One link waits per app: a second one asked for before the start replaces the first. The key
    // was built from link.app earlier, so the link can be moved here.
    m_pending.insert_or_assign(std::move(key), std::move(link));
}

// Collects the notes of apps whose folder is gone but whose screen still has something to say,
// such as an offer to redo the change that removed them. The weak handle in each lets its buttons
// work without holding the screen.
std::vector<LiveApps::LeftNote> LiveApps::left_notes(std::string const& space) const {
    std::vector<LeftNote> notes;
    for (auto const& [key, screen] : m_screens) {
        auto const& s = screen.read();
        if (key.first == space && s.left() && s.undo_note().state != UndoState::None)
            notes.push_back({key.second, s.manifest().name, s.undo_note(), screen.downgrade()});
    }
    return notes;
}

NoteActs LiveApps::LeftNote::acts() const { return acts_of(screen); }

// Drops the screen and with it the app's handle, its relays and its undo note. The space is still
// followed for its other apps.
void LiveApps::forget(std::string const& space, std::string const& app) {
    m_screens.erase({space, app});
}

void LiveApps::forget_space(std::string const& space) {
    std::erase_if(m_screens, [&](auto const& entry) { return entry.first.first == space; });
    // Both subscriptions go together, as follow makes them together. Leaving the first in place
    // would stop follow from subscribing when the space is opened again.
    m_following.erase(space);
    m_hearing.erase(space);
}

void LiveApps::space_changed(std::string const& space, gui::App& app) {
    // Every screen of the space is asked, and each finds out for itself whether its app was
    // touched, changed or removed.
    for (auto const& [key, screen] : m_screens)
        if (key.first == space)
            screen.update(app, [](AppScreen& s, ScreenCx& cx) { s.space_changed(cx); });
}

void LiveApps::start_weeks_on(std::uint8_t first_weekday) {
    // Kept for apps started later, which get it through their options; those already running are
    // told below.
    m_first_weekday = first_weekday;
    for (auto const& [key, screen] : m_screens)
        if (auto const& h = screen.read().app())
            h->start_weeks_on(first_weekday);
}

// Goes to every running app of the space, as they share its members. The name must match the value
// set at the start, or the app would go on reading the old list.
void LiveApps::members_changed(std::string const& space, json::Value const& members) {
    for (auto const& [key, screen] : m_screens)
        if (key.first == space)
            if (auto const& h = screen.read().app())
                h->push("members", members);
}

// Presence belongs to one app, so a single screen is looked up. A screen whose app did not start
// has no handle and is passed over.
void LiveApps::presence_changed(std::string const& space, std::string const& app, json::Value const& presence) {
    if (auto const* screen = find(space, app); screen && screen->app())
        screen->app()->push("presence", presence);
}

// Goes to the view and not to the app's handle, so pointers show even on a screen whose app is not
// running.
void LiveApps::pointers_changed(std::string const& space, std::string const& app, std::vector<zorv_core::host::Pointer> pointers,
                                gui::App& gui_app) {
    if (auto const* screen = find(space, app))
        screen->view().update(gui_app, [&](AppView& view, zorv_ui::app_view::Cx& cx) { view.show_pointers(std::move(pointers), cx); });
}

// Reaches every running app of the space, whereas heard_on_channel speaks to the one app the
// channel belongs to.
void LiveApps::heard(std::string const& space, zorv_core::host::AppEvent const& event) {
    for (auto const& [key, screen] : m_screens)
        if (key.first == space)
            if (auto const& h = screen.read().app())
                h->hear(event);
}

// Dropped when the app is not running; the message is not stored for a later start.
void LiveApps::heard_on_channel(std::string const& space, std::string const& app, zorv_core::host::ChannelMessage const& message) {
    if (auto const* screen = find(space, app); screen && screen->app())
        screen->app()->hear_on_channel(message);
}

// Does the same as the Typing branch of live_note, for callers that already hold the step.
void LiveApps::typing_heard(std::string const& space, std::string const& app, std::string const& cell,
                            zorv_core::typing::TypingStep const& step, gui::App& gui_app) {
    if (auto const* screen = find(space, app))
        screen->view().update(gui_app, [&](AppView& view, zorv_ui::app_view::Cx& cx) { view.hear_typing(cell, step, cx); });
}

void LiveApps::set_may_change(std::string const& space, std::string const& app, bool may, gui::App& gui_app) {
    // Acts only on a real change, so repeated calls with the same answer cause no redraw.
    if (auto found = m_screens.find({space, app}); found != m_screens.end() && found->second.read().may_change() != may)
        found->second.update(gui_app, [may](AppScreen& s, ScreenCx& cx) {
            s.set_may_change(may);
            cx.notify();
        });
}

void LiveApps::set_repair_gave_up(std::string const& space, std::string const& app, bool gave_up, gui::App& gui_app) {
    auto found = m_screens.find({space, app});
    if (found == m_screens.end())
        return;
    // Stays empty when gave_up is false, and passing it on empty takes the words away again.
    std::optional<AppView::RepairWords> words;
    // The undo button is mentioned only where controls would draw it, so the words do not send a
    // person to a button that is not there.
    if (gave_up)
        words = AppView::RepairWords{"This app couldn't be fixed",
                                     found->second.read().may_change()
                                         ? "You're seeing its last screen. Try again in Chat, or choose Undo last change."
                                         : "You're seeing its last screen. Try again in Chat."};
    found->second.read().view().update(gui_app, [&](AppView& view, zorv_ui::app_view::Cx& cx) { view.set_repair_words(std::move(words), cx); });
}

}
