// chunked_list: a list that grows in fixed blocks. Adding an item never moves the ones
// before it (references to them stay good), a long list is many blocks of moderate size
// rather than one buffer the system must hand over page by page at each doubling, and
// clearing keeps the blocks for the next fill.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zorv_runtime::quickjs {

template <typename T, std::size_t PerBlock = 1024>
class ChunkedList {
public:
    ChunkedList() = default;
    ChunkedList(ChunkedList&& other) noexcept : m_blocks(std::move(other.m_blocks)), m_size(other.m_size) {
        other.m_blocks.clear();
        other.m_size = 0;
    }
    ChunkedList(ChunkedList const&) = delete;
    ChunkedList& operator=(ChunkedList const&) = delete;
    ChunkedList& operator=(ChunkedList&&) = delete;
    ~ChunkedList() { clear(); }

    template <typename... Args>
    T& emplace_back(Args&&... args) {
        if (m_size / PerBlock == m_blocks.size())
            m_blocks.push_back(std::unique_ptr<Block>(new Block));  // left uninitialised
        T* item = ::new (static_cast<void*>(slot(m_size))) T(std::forward<Args>(args)...);
        ++m_size;
        return *item;
    }

    T& operator[](std::size_t i) { return *std::launder(slot(i)); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Ends every item; the blocks stay.
    void clear() {
        for (std::size_t i = 0; i < m_size; ++i)
            std::destroy_at(&(*this)[i]);
        m_size = 0;
    }

    void swap(ChunkedList& other) noexcept {
        m_blocks.swap(other.m_blocks);
        std::swap(m_size, other.m_size);
    }

private:
    struct Block {
        alignas(T) std::byte bytes[sizeof(T) * PerBlock];
    };

    T* slot(std::size_t i) { return reinterpret_cast<T*>(m_blocks[i / PerBlock]->bytes) + i % PerBlock; }

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::size_t m_size = 0;
};

}
