// fake_frames: a window whose next-frame callbacks the test runs by hand.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace zorv_test {

struct Frames {
    struct App {};
    std::vector<std::function<void(Frames&, App&)>> next;
    int frame_requests = 0;
    App app;

    void on_next_frame(std::function<void(Frames&, App&)> f) { next.push_back(std::move(f)); }
    void request_animation_frame() { ++frame_requests; }
    void frame() {
        auto callbacks = std::exchange(next, {});
        for (auto& f : callbacks)
            f(*this, app);
    }
};

}
