/*
 * Starts POSIX threads through one create function, which packs name and body into a heap Start
 * that run unpacks on the new thread. The detached spawn drops the handle, while Joined keeps it
 * so that its destructor can wait for the body to end. The new thread names itself before it runs
 * the body.
 */
#include "runtime/thread.h"

#include "core/utf8.h"

#include <pthread.h>

#include <memory>

namespace zorv_runtime::thread {

namespace utf8 = zorv_core::utf8;

std::string thread_name(std::string_view kind, std::string_view id) {
    std::string name = "zorv-" + std::string(kind) + "-";
    utf8::for_each_lossy(id, [&](char32_t scalar, std::string_view bytes) {
        // The test is on the decoded scalar, not on single bytes: U+00C5, bytes C3 85, stays
        // although 0x85 alone lies in the range.
        if (scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F))
            return;
        name.append(bytes);
    });
    return name;
}

std::string kernel_name(std::string_view name) {
    std::size_t end = name.size() < 15 ? name.size() : 15;
    // A continuation byte at the cut means a character would be split: with 14 ASCII bytes and
    // then a two-byte character, end starts at 15, steps back once and keeps 14.
    while (end > 0 && end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return std::string(name.substr(0, end));
}

namespace {

struct Start {
    std::string name;
    std::function<void()> body;
};

void* run(void* raw) {
    std::unique_ptr<Start> start(static_cast<Start*>(raw));
    // A name the kernel refuses leaves the thread unnamed; it still runs.
    pthread_setname_np(pthread_self(), kernel_name(start->name).c_str());
    start->body();
    return nullptr;
}

zorv_core::Result<pthread_t, std::error_code> create(std::string const& name, std::size_t stack_size,
                                                     std::function<void()> body, bool detached) {
    pthread_attr_t attributes;
    if (int code = pthread_attr_init(&attributes))
        return tl::make_unexpected(std::error_code(code, std::generic_category()));
    pthread_attr_setstacksize(&attributes, stack_size);
    if (detached)
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto start = std::make_unique<Start>(Start{name, std::move(body)});
    pthread_t handle{};
    int code = pthread_create(&handle, &attributes, &run, start.get());
    pthread_attr_destroy(&attributes);
    if (code)
        return tl::make_unexpected(std::error_code(code, std::generic_category()));
    // Released only once pthread_create succeeded; on failure the unique_ptr still frees it. The
    // new thread may have deleted the object by now, so it must not be read here.
    start.release();  // the thread owns it now
    return handle;
}

}

zorv_core::Result<void, std::error_code> spawn(std::string const& name, std::size_t stack_size,
                                               std::function<void()> body) {
    ZORV_TRY(create(name, stack_size, std::move(body), true));
    return {};
}

zorv_core::Result<Joined, std::error_code> Joined::spawn(std::string const& name, std::size_t stack_size,
                                                         std::function<void()> body) {
    auto handle = ZORV_TRY(create(name, stack_size, std::move(body), false));
    Joined joined;
    joined.m_handle = handle;
    joined.m_running = true;
    return joined;
}

Joined::Joined(Joined&& other) noexcept : m_handle(other.m_handle), m_running(other.m_running) {
    // One handle may be joined only once, so the moved-from object's destructor must do nothing.
    other.m_running = false;
}

Joined::~Joined() {
    if (m_running)
        pthread_join(static_cast<pthread_t>(m_handle), nullptr);
}

}
