// atomic_file_testing: seams into atomic_file for tests, so that they can make writes short
// or interrupted, choose the temporary's name and stop a writer just before its rename (the
// cloud link's tests hold its kept state at the disk so). Nothing but tests includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace zorv_core::atomic_file::testing {

using WriteCall = ssize_t (*)(int fd, void const* data, std::size_t size);

struct Seams {
    WriteCall write = nullptr;          // called in place of ::write when set
    std::uint64_t (*random)() = nullptr;  // names the temporary in place of the random source
    void (*before_rename)() = nullptr;  // called once the temporary is synced and closed
};

// Sets the seams for the whole process and answers the ones set before.
Seams use(Seams seams);

}
