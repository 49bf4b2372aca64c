/*
 * Gives the live state its list of conversations from the record files in a space folder, each cut
 * down to a summary. A removal goes back through Record, which finds its file by the id.
 */
#include "app/chat_loop/store.h"

namespace zorv_mac::chat_loop {

conversations::Record summary_of(record::Record const& r, record::IconKnown const& known) {
    // Built only to get the color and icon; the phase and the empty transcript don't reach the
    // summary.
    auto shown = r.conversation(Phase::Idle, {}, known);
    return {r.id, r.title, r.apps, r.about, r.draft, shown.color, shown.icon};
}

namespace {

class Records final : public conversations::Store {
public:
    explicit Records(record::IconKnown known) : m_known(std::move(known)) {}

    zorv_core::Result<std::vector<conversations::Record>> load_all(std::filesystem::path const& folder) override {
        std::vector<conversations::Record> out;
        for (auto const& r : record::Record::load_all(folder))
            out.push_back(summary_of(r, m_known));
        return out;
    }

    zorv_core::Result<void> remove(std::filesystem::path const& folder, std::string const& id) override {
        // Only the id is filled in, so a conversation can be removed without reading its file
        // first.
        record::Record r;
        r.id = id;
        return r.remove(folder);
    }

    // The cloud copies are dropped by the cloud client, which this store does not reach.
    zorv_core::Result<void> drop_in_cloud(std::filesystem::path const&, std::string const&) override { return {}; }

private:
    record::IconKnown m_known;
};

}

std::shared_ptr<conversations::Store> record_store(record::IconKnown known) {
    return std::make_shared<Records>(std::move(known));
}

}
