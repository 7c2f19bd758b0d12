// The queue that hands decoded rows from a reader's decoding thread to the
// connection's thread. Every wait here is on the queue itself or on a signal
// of the other thread, never on the passing of time.

#include "common/handover_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using tarbek::common::HandoverQueue;

namespace {

TEST(HandoverQueue, TheConsumerTakesEveryItemInTheOrderPushed)
{
    HandoverQueue<int> queue(3);
    constexpr int kItems = 5000;
    std::thread producer([&queue] {
        for (int i = 0; i < kItems; ++i)
            ASSERT_TRUE(queue.push(i));
        queue.close();
    });
    std::vector<int> taken;
    while (std::optional<int> item = queue.pop())
        taken.push_back(*item);
    producer.join();

    ASSERT_EQ(taken.size(), static_cast<size_t>(kItems));
    for (int i = 0; i < kItems; ++i)
        ASSERT_EQ(taken[static_cast<size_t>(i)], i);
}

// A full queue holds its producer until the consumer takes an item.
TEST(HandoverQueue, AProducerWaitsForRoomUntilTheConsumerTakes)
{
    HandoverQueue<int> queue(2);
    std::atomic<int> pushed{0};
    std::promise<void> thirdPush;
    std::thread producer([&] {
        for (int i = 1; i <= 3; ++i) {
            if (i == 3)
                thirdPush.set_value();
            ASSERT_TRUE(queue.push(i));
            ++pushed;
        }
        queue.close();
    });
    thirdPush.get_future().wait();
    // Nothing was taken: the third item has no room yet.
    EXPECT_EQ(pushed.load(), 2);

    EXPECT_EQ(queue.pop(), 1);
    EXPECT_EQ(queue.pop(), 2);
    EXPECT_EQ(queue.pop(), 3);
    EXPECT_EQ(queue.pop(), std::nullopt);
    producer.join();
    EXPECT_EQ(pushed.load(), 3);
}

// Either side closes the queue: the producer when it has no more items, the
// consumer when it stops early. Each case: what a push and a pop then do.
TEST(HandoverQueue, ClosingReleasesBothSides)
{
    // Closed by the producer: the consumer still takes what is left.
    {
        HandoverQueue<int> queue(4);
        ASSERT_TRUE(queue.push(7));
        ASSERT_TRUE(queue.push(8));
        queue.close();
        EXPECT_FALSE(queue.push(9)) << "an item pushed after the close is dropped";
        EXPECT_EQ(queue.pop(), 7);
        EXPECT_EQ(queue.pop(), 8);
        EXPECT_EQ(queue.pop(), std::nullopt);
        EXPECT_EQ(queue.pop(), std::nullopt);
    }
    // A consumer waiting for an item is released by the close.
    {
        HandoverQueue<int> queue(4);
        std::future<std::optional<int>> waiting = std::async(std::launch::async, [&queue] { return queue.pop(); });
        queue.close();
        EXPECT_EQ(waiting.get(), std::nullopt);
    }
    // Closed by the consumer: a producer waiting for room is released and
    // its item dropped.
    {
        HandoverQueue<int> queue(1);
        ASSERT_TRUE(queue.push(1));
        std::promise<void> secondPush;
        std::future<bool> waiting = std::async(std::launch::async, [&] {
            secondPush.set_value();
            return queue.push(2);
        });
        secondPush.get_future().wait();
        queue.close();
        EXPECT_FALSE(waiting.get());
        EXPECT_EQ(queue.pop(), 1);
        EXPECT_EQ(queue.pop(), std::nullopt);
    }
}

// Items that can only be moved, as the decoded batches are.
TEST(HandoverQueue, MovesItemsThatCannotBeCopied)
{
    HandoverQueue<std::unique_ptr<int>> queue(1);
    std::thread producer([&queue] {
        for (int i = 0; i < 3; ++i)
            queue.push(std::make_unique<int>(i));
        queue.close();
    });
    int expected = 0;
    while (std::optional<std::unique_ptr<int>> item = queue.pop())
        EXPECT_EQ(**item, expected++);
    producer.join();
    EXPECT_EQ(expected, 3);
}

} // namespace
