// thread: the runtime's named threads. A name is "zorv-<kind>-<id>" with control
// characters removed from the id; logs keep the whole name, while the kernel is given
// its first 15 bytes (Linux's limit) cut on a character boundary. A name never makes a
// start fail.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace zorv_runtime::thread {

// "zorv-" kind "-" id, without U+0000..U+001F and U+007F..U+009F.
std::string thread_name(std::string_view kind, std::string_view id);
// The longest prefix of at most 15 bytes that ends on a character boundary.
std::string kernel_name(std::string_view name);

// Starts a detached thread with the given stack size and name, running `body`.
zorv_core::Result<void, std::error_code> spawn(std::string const& name, std::size_t stack_size,
                                               std::function<void()> body);

// A thread that is joined when dropped.
class Joined {
public:
    static zorv_core::Result<Joined, std::error_code> spawn(std::string const& name, std::size_t stack_size,
                                                            std::function<void()> body);
    Joined(Joined&& other) noexcept;
    Joined& operator=(Joined&&) = delete;
    ~Joined();

private:
    Joined() = default;
    unsigned long m_handle = 0;
    bool m_running = false;
};

inline constexpr std::size_t app_thread_stack = 16 * 1024 * 1024;

}
