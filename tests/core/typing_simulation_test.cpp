// A seeded simulation of live typing: one session and a few clients typing at once, with
// asks and steps delayed at random (each client's asks and steps stay in order), commits,
// failed writes, outside changes of the stored value and re-joins at random moments.
// Once everything is delivered and every client has caught up, all copies must agree.
#include "core/merge.h"
#include "core/overloaded.h"
#include "core/typing/live_text.h"
#include "core/typing/session.h"
#include "core/typing/wire_json.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

using namespace zorv_core;
using namespace zorv_core::typing;

namespace {

struct Client {
    std::string name;
    LiveText live;
    bool typist = false;  // the store sends it steps once it has asked something
    std::deque<TypingAsk> asks;    // sent, not yet at the store
    std::deque<TypingStep> steps;  // sent by the store, not yet heard
};

class World {
public:
    // Alone: one client whose typing is never dropped and no outside writes, so the
    // store must end with exactly what the person typed.
    World(std::uint32_t seed, std::size_t clients, std::string stored, bool alone = false)
        : m_random(seed), m_session(stored, seed), m_stored(std::move(stored)), m_alone(alone) {
        for (std::size_t i = 0; i < clients; ++i) {
            auto name = "m" + std::to_string(i + 1);
            m_clients.push_back(Client{name, LiveText(name, m_stored), false, {}, {}});
        }
    }

    void act() {
        auto& client = m_clients[pick(m_clients.size())];
        switch (pick(20)) {
        case 0: case 1: case 2: case 3: edit(client); break;
        case 4: case 5: send(client); break;
        case 6: join(client); break;
        case 7: case 8: case 9: case 10: deliver_ask(client); break;
        case 11: case 12: case 13: case 14: case 15: deliver_step(client); break;
        case 16: commit(client); break;
        case 17: store_keeps(client); break;
        case 18: if (!m_alone) change_row(); break;
        default: client.live.row(m_stored); break;  // the window hears the stored value
        }
    }

    // Delivers everything and lets every client send or join until nothing moves.
    void settle() {
        for (int round = 0; round < 50; ++round) {
            bool moved = false;
            for (auto& client : m_clients) {
                while (!client.asks.empty() || !client.steps.empty()) {
                    moved = true;
                    deliver_ask(client);
                    deliver_step(client);
                }
            }
            if (moved)
                continue;
            for (auto& client : m_clients) {
                if (client.live.stale() || !client.live.live()) {
                    moved = join(client);
                } else if (auto ask = client.live.outgoing()) {
                    client.asks.push_back(std::move(*ask));
                    moved = true;
                }
            }
            if (!moved)
                return;
        }
        ADD_FAILURE() << "no quiescence after 50 rounds";
    }

    // Every window commits what it typed; then the stored value holds all typing.
    void commit_all() {
        for (auto& client : m_clients)
            commit(client, false);
        settle();
        EXPECT_EQ(m_stored, m_session.text().text(is_visible));
        EXPECT_EQ(m_stored, m_session.text().text(is_kept_char));
        for (auto const& client : m_clients)
            EXPECT_FALSE(client.live.has_unkept()) << client.name;
    }

    std::string shown_by_first() const { return m_clients.front().live.shown(); }

    void expect_agreement() const {
        auto const text = m_session.text().text(is_visible);
        auto const runs = m_session.text().runs();
        for (auto const& client : m_clients) {
            SCOPED_TRACE(client.name);
            EXPECT_EQ(client.live.shown(), text);
            EXPECT_EQ(client.live.text().runs(), runs);
            EXPECT_EQ(client.live.text().version, m_session.version());
            EXPECT_FALSE(client.live.waits_to_go_live());
        }
    }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }

    std::string random_piece() {
        static std::string_view const pieces[] = {"a", "b", "c", "é", "😀", " ", "[x](page:p)", "[y](mention:m)"};
        return std::string(pieces[pick(std::size(pieces))]);
    }

    // The person changes the shown text: an insertion, a deletion or a replacement.
    void edit(Client& client) {
        auto text = scalars_of(client.live.shown());
        auto const at = pick(text.size() + 1);
        auto const removed = std::min(text.size() - at, pick(3));
        auto const inserted = pick(3) == 0 ? std::vector<char32_t>{} : scalars_of(random_piece());
        text.erase(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(at + removed));
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
        client.live.typed(characters_of(text));
    }

    // As the window does: a join at any time (to re-join when stale, or just again),
    // but not while one is awaited.
    bool join(Client& client) {
        if (client.live.joining())
            return false;
        client.asks.push_back(client.live.join());
        return true;
    }

    void send(Client& client) {
        if (auto ask = client.live.outgoing())
            client.asks.push_back(std::move(*ask));
    }

    // Asks travel as JSON, as over the cloud link.
    void deliver_ask(Client& client) {
        if (client.asks.empty())
            return;
        auto wire = json::compact(to_json(client.asks.front()));
        client.asks.pop_front();
        auto ask = json::read_text(wire, read_typing_ask);
        ASSERT_TRUE(ask) << wire;
        client.typist = true;
        broadcast(m_session.row_changed(m_stored));  // the store checks the stored value first
        auto step = m_session.answer(client.name, *ask);
        ASSERT_TRUE(step) << step.error().to_string();
        broadcast(std::move(*step));
    }

    void deliver_step(Client& client) {
        if (client.steps.empty())
            return;
        auto wire = json::compact(to_json(client.steps.front()));
        client.steps.pop_front();
        auto step = json::read_text(wire, read_typing_step);
        ASSERT_TRUE(step) << wire;
        bool const changed = client.live.heard(*step);
        // Alone, nothing but the person's own edits may change what the person sees.
        EXPECT_FALSE(m_alone && changed) << wire;
    }

    void broadcast(std::optional<TypingStep> step) {
        if (!step)
            return;
        for (auto& client : m_clients) {
            if (client.typist)
                client.steps.push_back(*step);
        }
    }

    // The window commits when only typing the store applied remains; the app writes it
    // as a splice edit over the stored value, then the store stores or drops the typing.
    void commit(Client& client, bool may_fail = true) {
        auto const& live = client.live;
        if (!live.live() || live.stale() || !live.has_unkept() || live.waits_to_go_live())
            return;
        if (may_fail && !m_alone && pick(4) == 0) {
            broadcast(m_session.reverted(client.name));
            return;
        }
        // Typing may leave this member's own text as stored (a character removed and
        // typed again elsewhere among others' typing): then nothing is written, and the
        // typing is stored all the same.
        if (auto texts = live.commit_texts())
            m_stored = merge::merge_text(texts->base, m_stored, texts->text);
        broadcast(m_session.kept(client.name));
        broadcast(m_session.row_changed(m_stored));
    }

    // The store writes a member's pending typing itself, or fails to.
    void store_keeps(Client const& client) {
        if (!m_alone && pick(3) == 0) {
            broadcast(m_session.reverted(client.name));
            return;
        }
        if (auto texts = m_session.kept_texts(client.name))
            m_stored = texts->text;
        broadcast(m_session.kept(client.name));
    }

    // Something else writes the cell: an app, an undo.
    void change_row() {
        auto text = scalars_of(m_stored);
        auto const at = pick(text.size() + 1);
        auto const removed = std::min(text.size() - at, pick(2));
        text.erase(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(at + removed));
        auto const inserted = scalars_of(random_piece());
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
        m_stored = characters_of(text);
        broadcast(m_session.row_changed(m_stored));
    }

    std::mt19937 m_random;
    Session m_session;
    std::string m_stored;
    bool m_alone = false;
    std::vector<Client> m_clients;
};

}

TEST(TypingSimulation, EveryClientConvergesOnTheSessionsText) {
    for (std::uint32_t seed = 1; seed <= 3000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        World world(seed, 2 + seed % 3, seed % 2 ? "abc" : "");
        for (int i = 0; i < 80; ++i)
            world.act();
        world.settle();
        world.expect_agreement();
        world.commit_all();
        world.expect_agreement();
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(TypingSimulation, AloneTheStoreEndsWithWhatThePersonTyped) {
    for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        World world(seed, 1, seed % 2 ? "abc" : "", true);
        for (int i = 0; i < 80; ++i)
            world.act();
        auto const typed = world.shown_by_first();
        world.settle();
        world.expect_agreement();
        EXPECT_EQ(world.shown_by_first(), typed);
        if (::testing::Test::HasFailure())
            return;
    }
}
