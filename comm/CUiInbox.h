#pragma once
// Carries items from any thread to the user-interface thread in posting order. Items are delivered one at a
// time and outside the lock, so a delivery may run the event loop (a warning box) or post again and later
// items still follow earlier ones. However many items wait, one wake-up message is outstanding.
//
// One delivery round takes only the items that wait when it starts, and no more than it can handle in a fraction
// of a timer tick; the rest, and those posted meanwhile, wait for the next round, one event-loop turn later. Items
// that keep coming faster than they are handled (every discovery answer builds a device, a device floods its
// connection) thus never hold the event loop: painting, input and timers run between rounds.

#include "platform/CWindow.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>

template <class Item>
class CUiInbox : public CWindow {
public:
    // Queues an item for delivery. Any thread.
    void PostItem(Item item)
    {
        std::lock_guard guard(m_lock);
        m_items.push_back(std::move(item));
        if (!m_wakePosted)
            m_wakePosted = PostMessage(WM_ITEMS_WAITING);
    }

    // Delivers the items waiting now, oldest first; items posted meanwhile are left to the next wake-up. UI
    // thread only.
    void DeliverAll()
    {
        const auto deadline = std::chrono::steady_clock::now() + kRoundBudget;
        size_t count = 0;
        {
            std::lock_guard guard(m_lock);
            count = m_items.size();
            // From here on a new item asks for a round of its own.
            m_wakePosted = false;
        }
        for (; count > 0; --count) {
            Item item;
            {
                std::lock_guard guard(m_lock);
                // A delivery that ran the event loop may have delivered the rest already.
                if (m_items.empty())
                    return;
                item = std::move(m_items.front());
                m_items.pop_front();
            }
            Deliver(item);
            if (count > 1 && std::chrono::steady_clock::now() >= deadline) {
                // Out of time: the rest goes in the next round, after the event loop has had its turn.
                std::lock_guard guard(m_lock);
                if (!m_items.empty() && !m_wakePosted)
                    m_wakePosted = PostMessage(WM_ITEMS_WAITING);
                return;
            }
        }
    }

    // Items not yet delivered. Any thread.
    size_t WaitingCount() const
    {
        std::lock_guard guard(m_lock);
        return m_items.size();
    }

protected:
    // Handles one item on the user-interface thread.
    virtual void Deliver(Item& item) = 0;

    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_ITEMS_WAITING)
            return CWindow::WindowProc(message, wParam, lParam);
        DeliverAll();
        return 0;
    }

private:
    static constexpr UINT WM_ITEMS_WAITING = WM_USER + 1;
    static constexpr std::chrono::milliseconds kRoundBudget{20};

    mutable std::mutex m_lock;
    std::deque<Item> m_items;
    bool m_wakePosted = false;
};
