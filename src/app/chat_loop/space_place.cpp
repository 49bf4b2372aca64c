/*
 * Answers the chat loop's questions about one space by calling the space host, and turns the
 * host's types into the loop's own: manifests become AppFacts, turn results become Outcome.
 * Everything that touches a conversation's working copy goes through copy_of(), which opens the
 * copy when a name is first used and keeps it, so work_copy(), finish_turn(), reset() and
 * catch_up() with one name act on one copy. The mutex guards only that map of copies.
 */
#include "app/chat_loop/space_place.h"

#include "check/report.h"
#include "host/data_host/space_files.h"
#include "host/space/app_folders.h"
#include "host/space/look.h"
#include "host/turns/finish.h"
#include "host/turns/work_copy.h"
#include "host/typing/brief.h"
#include "host/typing/pages.h"

#include <map>
#include <mutex>

namespace zorv_mac::chat_loop {

namespace space = zorv_host::space;
namespace turns = zorv_host::turns;
namespace brief = zorv_host::typing::brief;

namespace {

AppFacts facts_of(zorv_core::app::AppManifest const& manifest) {
    return {manifest.id, manifest.name, manifest.icon, manifest.color, manifest.description};
}

class SpacePlace final : public Place {
public:
    explicit SpacePlace(space::Space space) : m_space(std::move(space)) {}

    std::string id() const override { return m_space.id(); }
    std::filesystem::path folder() const override { return m_space.folder(); }
    std::optional<std::string> cloud_id() const override {
        if (m_space.in_cloud())
            return m_space.id();
        return std::nullopt;
    }
    std::optional<AppFacts> app(std::string const& id) override {
        auto manifest = space::app(m_space, id);
        if (!manifest)
            return std::nullopt;
        return facts_of(*manifest);
    }
    std::optional<std::vector<AppFacts>> apps() override {
        auto manifests = space::apps(m_space);
        // Nothing means the apps couldn't be listed; a space without apps gives an empty list
        // instead, so callers can tell the two apart.
        if (!manifests)
            return std::nullopt;
        std::vector<AppFacts> out;
        for (auto const& m : *manifests)
            out.push_back(facts_of(m));
        return out;
    }
    // The pages app.tsx declares, read by the space's TypeScript front end; none when the
    // app declares none or its folder can't be read.
    std::optional<zorv_core::pages::AppPages> pages(std::string const& id) override {
        auto const& frontend = m_space.services().frontend;
        // The id is checked before it is joined to apps_dir(), since a string such as "../x" would
        // otherwise name a folder outside it.
        if (!frontend || !zorv_core::app::is_app_id(id))
            return std::nullopt;
        return zorv_host::typing::pages::pages_in(*frontend, m_space.apps_dir() / id);
    }
    std::optional<std::string> name() override {
        auto look = space::kept_look(m_space);
        if (!look)
            return std::nullopt;
        return look->name;
    }
    zorv_core::Result<std::filesystem::path> work_copy(std::string const& name) override {
        auto copy = ZORV_TRY(copy_of(name));
        return copy.dir;
    }
    zorv_core::Result<Outcome> finish_turn(std::string const& name, std::string const& author, std::string const& intent,
                                           std::optional<bool> own_layout) override {
        auto copy = ZORV_TRY(copy_of(name));
        // Three cases: no value is Unchosen, true is OnlyMe, false is Everyone. Keeping "not
        // chosen" apart from "everyone" matters, because the host may then answer that the person
        // has to be asked.
        auto who = !own_layout ? turns::WhoSeesLayout::Unchosen
                               : (*own_layout ? turns::WhoSeesLayout::OnlyMe : turns::WhoSeesLayout::Everyone);
        auto outcome = ZORV_TRY(turns::finish_turn_choosing(copy, author, intent, who));
        if (auto* landed = std::get_if<turns::turn_outcome::Landed>(&outcome))
            return Outcome{outcome::Landed{landed->apps, landed->layout == turns::WhoSeesLayout::OnlyMe}};
        if (std::holds_alternative<turns::turn_outcome::NoChange>(outcome))
            return Outcome{outcome::NoChange{}};
        if (auto* problems = std::get_if<turns::turn_outcome::Problems>(&outcome))
            return Outcome{outcome::Rejected{zorv_check::CheckReport::make(problems->problems).for_agent()}};
        // What is left once the other outcomes are ruled out: the loop has to ask, and can pass
        // the answer as own_layout in another call.
        return Outcome{outcome::AskWhoSeesLayout{}};
    }
    zorv_core::Result<void> reset(std::string const& name) override { return turns::reset(ZORV_TRY(copy_of(name))); }
    zorv_core::Result<void> catch_up(std::string const& name) override { return turns::catch_up(ZORV_TRY(copy_of(name))); }
    std::string reminder(std::optional<AppFacts> const& about) override {
        // The manifest is looked up anew by id, so the reminder doesn't rest on the facts passed
        // in. When the app can't be found, the reminder without an app is used.
        if (about)
            if (auto manifest = space::app(m_space, about->id))
                return brief::reminder(&*manifest);
        return brief::reminder(nullptr);
    }
    std::optional<std::string> reply_language(std::string const& text) override { return brief::reply_language(text); }
    std::string link_not_shown(std::string const& target, std::string const& problem,
                               std::optional<std::string> const& app) override {
        std::optional<brief::LinkedApp> linked;
        // An app whose pages can't be read is still named, with an empty list of pages.
        if (app)
            linked = brief::LinkedApp{*app, pages(*app).value_or(zorv_core::pages::AppPages{})};
        return brief::link_not_shown(target, problem, linked);
    }
    std::optional<zorv_agent::hub::PromptPicture> picture_for_agent(zorv_core::files::FileRef const& picture,
                                                                   zorv_host::data_host::PictureLimits const& limits) override {
        auto copy = zorv_host::data_host::picture_for_agent(m_space, picture, limits);
        if (!copy)
            return std::nullopt;
        return zorv_agent::hub::PromptPicture{copy->path, copy->type};
    }
    // A cloud space's pictures are uploaded before the agent is told of them; a space on
    // this computer has nothing to share.
    std::optional<std::string> share_files(std::vector<zorv_core::files::FileRef> const& pictures) override {
        auto shared = zorv_host::data_host::share_files(m_space, pictures);
        // The result is turned round here: a returned string is the failure, and nothing means the
        // pictures were shared or needed no sharing.
        if (!shared)
            return shared.error();
        return std::nullopt;
    }

private:
    zorv_core::Result<turns::WorkCopy> copy_of(std::string const& name) {
        // Held while the copy is opened too, so two threads that ask for a new name can't both
        // open one. A failure leaves the map as it was, and the next call tries again. Callers get
        // a WorkCopy by value and use it after the lock is released.
        std::lock_guard lock(m_mutex);
        auto found = m_copies.find(name);
        if (found != m_copies.end())
            return found->second;
        auto copy = ZORV_TRY(turns::work_copy(m_space, name));
        m_copies.emplace(name, copy);
        return copy;
    }

    space::Space m_space;
    std::mutex m_mutex;
    std::map<std::string, turns::WorkCopy> m_copies;
};

}

std::shared_ptr<Place> place_of(zorv_host::space::Space space) { return std::make_shared<SpacePlace>(std::move(space)); }

}
