/*
 * Holds one process-wide mutex for both the walk over environ and the changes to it, so entries
 * never copies while set or unset is at work.
 */
#include "core/environment.h"

#include <cstdlib>
#include <mutex>

extern char** environ;

namespace zorv_core::environment {

namespace {

std::mutex& table() {
    // Made on first use, so it is ready even during static initialisation.
    static std::mutex mutex;
    return mutex;
}

}

std::vector<std::string> entries() {
    std::scoped_lock lock(table());
    std::vector<std::string> all;
    for (char** entry = environ; entry && *entry; ++entry)
        all.emplace_back(*entry);
    return all;
}

void set(char const* name, char const* value) {
    std::scoped_lock lock(table());
    ::setenv(name, value, 1);
}

void unset(char const* name) {
    std::scoped_lock lock(table());
    ::unsetenv(name);
}

}
