// caller: who is asking, as the JSON-RPC layer, the tool list and the tool calls see it.
// They never ask who is calling; they ask a Caller, which answers which spaces it reaches,
// what it may do there and in which words, and which carries out reads, writes and
// function calls on its behalf, asking the person first where it must. ClientCall serves
// an allowed outside client, ChatCall the in-app chat agent.
//
// Approvals: a change is put to the person with an AskedFirst and a Reply; the asking
// thread then waits at most five minutes. A Reply is called at most once, from any thread;
// dropping it uncalled counts as no answer and ends the wait at once. An answer that comes
// after the wait has ended is dropped.
#pragma once

#include "host/mcp/space_access.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace zorv_host::mcp {

inline constexpr auto approval_limit = std::chrono::minutes(5);

inline constexpr char const* refused_by_person = "The person didn't allow this in tallowin, so nothing changed.";
inline constexpr char const* unanswered_by_person =
    "The person didn't answer in tallowin within five minutes, so nothing changed. Ask them before trying again.";

class Caller {
public:
    virtual ~Caller();

    // The open spaces the caller may use, in order.
    virtual std::vector<std::shared_ptr<SpaceAccess>> reachable() = 0;
    virtual bool lists_spaces() { return true; }
    virtual bool writes() { return true; }
    virtual bool asks_first() = 0;
    // The sentence for a tool name whose space part names no reachable space.
    virtual Sentence unreached(std::string const& space_id) = 0;
    virtual std::string instructions() = 0;
    // Asks the person about `what` and waits; nothing, or the sentence for the model.
    virtual zorv_core::Result<void, Sentence> approved(SpaceAccess& space, std::string const& what) = 0;
    virtual zorv_core::Result<std::vector<zorv_core::json::Object>, Sentence> read(SpaceAccess& space, OneOffRead read) = 0;
    virtual zorv_core::Result<zorv_core::host::Commit, Sentence> write(SpaceAccess& space,
                                                                     zorv_core::host::Write const& write) = 0;
    // The refusal `write` would give, found without changing anything, so that the person is
    // never asked about a change that can't be made.
    virtual zorv_core::Result<void, Sentence> check_write(SpaceAccess& space, zorv_core::host::Write const& write) = 0;
    virtual zorv_core::Result<zorv_core::json::Value, Sentence> call(SpaceAccess& space, std::string const& app,
                                                                   std::string const& function,
                                                                   zorv_core::json::Array const& arguments) = 0;
    // The space in which the caller may make an app it is building private, if any.
    virtual std::shared_ptr<SpaceAccess> makes_apps_private_in() { return nullptr; }
};

// What the person is asked to allow.
struct AskedFirst {
    std::string client;  // the client's name as the person gave it; "Chat" for the chat agent
    std::string space;   // the space's name
    std::string what;    // the change in words
    bool operator==(AskedFirst const&) const = default;
};

struct OneAnswer;

// The one-time answer to an approval question.
class Reply {
public:
    explicit Reply(std::shared_ptr<OneAnswer> answer);
    Reply(Reply&&) noexcept = default;
    Reply& operator=(Reply&&) noexcept = default;
    Reply(Reply const&) = delete;
    Reply& operator=(Reply const&) = delete;
    ~Reply();

    void operator()(bool allowed);

private:
    std::shared_ptr<OneAnswer> m_answer;
};

// Through this an outside client's change is put to the person; the window implements it.
class Approvals {
public:
    virtual ~Approvals();
    // Shows the question and returns at once.
    virtual void ask(AskedFirst asked, Reply reply) = 0;
};

// Hands `asked` to `ask` with a fresh Reply and waits for the answer at most `limit`:
// nothing when allowed, else the refusal or the no-answer sentence.
template<class Ask>
zorv_core::Result<void, Sentence> person_answered(Ask&& ask, AskedFirst asked,
                                                   std::chrono::milliseconds limit = approval_limit);

// ---- how the wait works ------------------------------------------------------------------

std::shared_ptr<OneAnswer> one_answer();
zorv_core::Result<void, Sentence> awaited_answer(OneAnswer& answer, std::chrono::milliseconds limit);

template<class Ask>
zorv_core::Result<void, Sentence> person_answered(Ask&& ask, AskedFirst asked, std::chrono::milliseconds limit) {
    auto answer = one_answer();
    ask(std::move(asked), Reply(answer));
    return awaited_answer(*answer, limit);
}

}
