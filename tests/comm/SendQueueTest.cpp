// The send queue finds what a new message replaces through its filing instead of a look at every waiting message:
// it must find exactly what that look finds, in the same order, after any mix of inserts, replacements and heads
// taken by the connection, and leave every message a store or a recall waits behind.

#include "comm/CSendQueue.h"

#include "comm/CDeviceMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// A message from a small set, so that many waiting ones share a header: reads naming what they read, sets of
// values, slot commands, parts of an object apart by merge key, and keep-unmerged builders' requests.
std::unique_ptr<CDeviceMessage> DrawMessage(std::mt19937& random)
{
    static constexpr std::array<std::int32_t, 6> kCommands = {DEVCMD_GET_PRESET_HEADER, DEVCMD_GET_PRESET_DATA,
                                                              DEVCMD_SET_SAMPLE_RATE,   DEVCMD_STORE_PRESET,
                                                              DEVCMD_RECALL_PRESET,     7};
    auto pick = [&random](int count) { return int(std::uniform_int_distribution<int>(0, count - 1)(random)); };
    const std::int32_t index = pick(3) - 1;
    const std::int32_t command = kCommands[std::size_t(pick(int(kCommands.size())))];
    const std::array<std::int32_t, 2> words{pick(3), pick(2)};
    auto message = std::make_unique<CDeviceMessage>(index, 0, command, 4 * (1 + pick(2)), words.data());
    message->SetMergeKey(pick(2));
    message->SetKeepUnmerged(pick(4) == 0);
    return message;
}

TEST(SendQueueTest, WhatANewMessageReplacesIsWhatALookAtEveryWaitingMessageFinds)
{
    std::mt19937 random(20261215);
    CSendQueue queue;
    // What the queue should hold, head first.
    std::vector<const CDeviceMessage*> expected;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const int what = std::uniform_int_distribution<int>(0, 9)(random);
        if (what < 3) {
            std::unique_ptr<CDeviceMessage> head = queue.TakeHead();
            ASSERT_EQ(head.get(), expected.empty() ? nullptr : expected.front());
            if (!expected.empty())
                expected.erase(expected.begin());
        } else {
            std::unique_ptr<CDeviceMessage> message = DrawMessage(random);
            // Mostly as the device queues (replaced ones taken first); now and then inserted beside them, as a
            // family's own order may, so that several waiting messages answer the same filing.
            if (what != 9) {
                // What a store or a recall waits behind is left: the device must take it before it stores or
                // recalls.
                const auto fences = [](const CDeviceMessage* m) {
                    return m->GetIndex() == DEVICE_OBJECT_INDEX &&
                           (m->GetCommand() == DEVCMD_STORE_PRESET || m->GetCommand() == DEVCMD_RECALL_PRESET);
                };
                const auto lastFence = std::find_if(expected.rbegin(), expected.rend(), fences);
                const auto fenceBehind = lastFence == expected.rend() ? expected.begin() : lastFence.base() - 1;
                std::vector<const CDeviceMessage*> replaced;
                for (auto waiting = expected.begin(); waiting != expected.end(); ++waiting)
                    if (waiting >= fenceBehind && (*waiting)->IsReplacedBy(*message))
                        replaced.push_back(*waiting);
                std::vector<const CDeviceMessage*> taken;
                for (const auto& m : queue.TakeReplacedBy(*message))
                    taken.push_back(m.get());
                ASSERT_EQ(taken, replaced);
                std::erase_if(expected, [&](const CDeviceMessage* m) {
                    return std::find(replaced.begin(), replaced.end(), m) != replaced.end();
                });
            }
            const std::size_t positions[] = {0, 1, expected.size(), expected.size() / 2, expected.size() + 3};
            const std::size_t position = positions[std::uniform_int_distribution<std::size_t>(0, 4)(random)];
            expected.insert(expected.begin() + std::ptrdiff_t(std::min(position, expected.size())), message.get());
            queue.Insert(position, std::move(message));
        }
        if (step % 1000 == 999) {
            queue.Clear();
            expected.clear();
        }
        std::vector<const CDeviceMessage*> held;
        for (const auto& m : queue)
            held.push_back(m.get());
        ASSERT_EQ(held, expected);
    }
}

} // namespace
