/*
 * Runs one function of an app on a thread made for the call and turns every outcome into a value
 * or a sentence. The app's recorded sources are checked first, then a provider is filled with
 * them, with a data host that knows who asked, and with the space's clock and compiler. The new
 * thread writes its result into a local variable that the calling thread reads only after the
 * join.
 */
#include "host/mcp/function_call.h"

#include "host/data_host/app_data.h"
#include "host/space.h"
#include "host/space/sources.h"

#include "core/author.h"
#include "core/utf8.h"
#include "runtime/provider.h"
#include "runtime/thread.h"

#include <chrono>
#include <optional>

namespace zorv_host::mcp {

namespace {

namespace json = zorv_core::json;
namespace author = zorv_core::author;
using zorv_core::make_unexpected;

// How long the function may wait for one answer of its data host.
constexpr std::chrono::seconds answer_wait{30};

// Relies on OnBehalf holding either a ForClient or a ForAgent: with a third kind, std::get would
// throw std::bad_variant_access on the caller's thread.
author::Asker asker_of(OnBehalf const& who) {
    if (auto const* client = std::get_if<ForClient>(&who))
        return author::asker::Mcp{client->client};
    return author::asker::Agent{std::get<ForAgent>(who).kind};
}

}

zorv_core::Result<json::Value, Sentence> call_function(space::Space const& space, std::string const& app,
                                                      std::string const& function, json::Array const& arguments,
                                                      OnBehalf const& who) {
    auto recorded = space::sources(space, app);
    if (!recorded)
        return make_unexpected(recorded.error().to_string());
    // An unknown app isn't an error of the lookup: it comes back with no files, so it needs this
    // test of its own to get a fitting sentence.
    if (recorded->files.empty())
        return make_unexpected("There is no app " + app + " in this space.");
    if (!recorded->files.contains("functions.ts"))
        return make_unexpected(app + " offers no functions");
    if (!space.services().compiler)
        return make_unexpected(Sentence("the function could not start: this program has no compiler for app code"));

    zorv_runtime::app_files::FileMap files;
    for (auto const& [path, bytes] : recorded->files)
        files.emplace(path, zorv_core::utf8::repaired(bytes));
    // The thread uses this by reference, as it does the function name and the arguments, so it has
    // to be declared outside the block that joins.
    zorv_runtime::provider::Provider provider;
    provider.files = zorv_runtime::app_files::Files{std::move(files)};
    provider.app = app;
    provider.wait = answer_wait;
    provider.data = data_host::AppData::asked_on_behalf(space, app, asker_of(who));
    provider.stop = std::make_shared<std::atomic<bool>>(false);
    provider.clock = space.services().clock;
    provider.compiler = space.services().compiler;

    // Three states: empty when the run broke off, an error when the run reported one, a value when
    // it succeeded. They are told apart in that order below.
    std::optional<zorv_core::Result<json::Value, std::string>> answer;
    {
        auto started = zorv_runtime::thread::Joined::spawn(
            zorv_runtime::thread::thread_name("mcp-call", app), zorv_runtime::thread::app_thread_stack,
            [&] {
                // A run that breaks off (out of memory) leaves no answer rather than ending
                // the program.
                try {
                    answer = zorv_runtime::provider::run(provider, function, std::vector<json::Value>(arguments));
                } catch (...) {
                    // An exception that left the thread's function would end the whole process,
                    // hence the catch of everything here.
                    answer.reset();
                }
            });
        if (!started)
            return make_unexpected("the function could not start: " + started.error().message());
    }  // joined here
    if (!answer)
        return make_unexpected(Sentence("the function stopped while it ran"));
    if (!*answer)
        return make_unexpected(std::move(answer->error()));
    return std::move(**answer);
}

}
