#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace tarbek::common {

// Hands items from one producing thread to one consuming thread. It holds at
// most `capacity` items, so a producer that runs ahead waits instead of
// filling memory. Either side closes it: the producer when it has no more
// items (the consumer still takes those left), the consumer when it stops
// early (a producer waiting for room is released and drops its item).
template <typename Item> class HandoverQueue {
public:
    explicit HandoverQueue(std::size_t capacity) : m_capacity(capacity < 1 ? 1 : capacity) {}

    // Waits for room; false, with the item dropped, once the queue is closed.
    bool push(Item item)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_closed || m_items.size() < m_capacity; });
        if (m_closed)
            return false;
        m_items.push_back(std::move(item));
        m_filled.notify_one();
        return true;
    }

    // Waits for an item; nothing once the queue is closed and empty.
    std::optional<Item> pop()
    {
        std::unique_lock lock(m_mutex);
        m_filled.wait(lock, [&] { return m_closed || !m_items.empty(); });
        if (m_items.empty())
            return std::nullopt;
        std::optional<Item> item(std::move(m_items.front()));
        m_items.pop_front();
        m_room.notify_one();
        return item;
    }

    void close()
    {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_room.notify_all();
        m_filled.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_filled;
    std::deque<Item> m_items;
    std::size_t m_capacity;
    bool m_closed = false;
};

} // namespace tarbek::common
