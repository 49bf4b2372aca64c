/*
 * Decides which conversations belong to a single app, and supplies a store that holds nothing.
 */
#include "app/chat_loop/conversations.h"

namespace zorv_mac::chat_loop::conversations {

bool about_only(Record const& record, std::string const& app) {
    // A list that is not empty decides alone: with apps "a" and "b", the record is not about "a"
    // only, even if about says "a".
    if (!record.apps.empty()) {
        for (auto const& id : record.apps)
            if (id != app)
                return false;
        return true;
    }
    // An unset optional never equals a string, so a record with neither field is about no app.
    return record.about == app || record.drafts == app;
}

namespace {

// Every call succeeds, so callers need no special case for a missing store.
class None final : public Store {
public:
    zorv_core::Result<std::vector<Record>> load_all(std::filesystem::path const&) override { return std::vector<Record>{}; }
    zorv_core::Result<void> remove(std::filesystem::path const&, std::string const&) override { return {}; }
    zorv_core::Result<void> drop_in_cloud(std::filesystem::path const&, std::string const&) override { return {}; }
};

}

std::shared_ptr<Store> none() { return std::make_shared<None>(); }

}
