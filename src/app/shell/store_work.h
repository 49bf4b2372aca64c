// store_work: the background store work under way in the window. A piece of work is given
// a token when it starts (the sending end of its one-slot channel, in effect) and holds it
// until it ends; the window keeps the tokens' other ends and forgets those of finished work
// each time new work is registered. Registering has no effect on the work or its result.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace zorv_mac::shell {

class StoreWork {
public:
    using Token = std::shared_ptr<void>;

    // A token for one new piece of work; ended work is forgotten first.
    Token track();
    // The pieces whose token is still held (released on any thread).
    std::size_t under_way() const;

private:
    std::vector<std::weak_ptr<void>> m_held;
};

}
