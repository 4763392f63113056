#pragma once
// Carries items from any thread to the user-interface thread in posting order. Items are delivered one at a
// time and outside the lock, so a delivery may run the event loop (a warning box) or post again and later
// items still follow earlier ones. However many items wait, one wake-up message is outstanding.
//
// One delivery round takes only the items that wait when it starts, and no more than it can handle in a fraction
// of a timer tick; the rest, and those posted meanwhile, wait for the next round, one event-loop turn later. Items
// that keep coming faster than they are handled (every discovery answer builds a device, a device floods its
// connection) thus never hold the event loop: painting, input and timers run between rounds.
//
// Items that may wait a moment (a device's own level reports, which it sends many times a second) do not wake
// the user-interface thread each: once a round has delivered one, a pacing tick takes whatever came since, every
// kPaceMs, for as long as they keep coming. A hundred devices reporting ten times a second thus cost some sixty
// rounds a second, not a thousand wake-ups of each thread. Any other item still wakes it at once, and every item
// keeps its place in the order.

#include "platform/CWindow.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <mutex>

template <class Item>
class CUiInbox : public CWindow {
public:
    // How long an item that may wait waits at most, in milliseconds.
    static constexpr UINT kPaceMs = 16;

    // Queues an item for delivery. Any thread.
    void PostItem(Item item, bool mayWait = false)
    {
        {
            std::lock_guard guard(m_lock);
            m_items.push_back({std::move(item), mayWait});
            if (m_wakePosted || (mayWait && m_pacing))
                return;
            m_wakePosted = true;
        }
        // Posted outside the lock: the toolkit's queue and the wake-up of the event loop take a while, and the
        // user-interface thread takes this lock for every item it delivers. A round that starts meanwhile takes
        // this item too; the wake-up then finds nothing, which is harmless.
        if (!PostMessage(WM_ITEMS_WAITING)) {
            std::lock_guard guard(m_lock);
            m_wakePosted = false;
        }
    }

    // Delivers every item waiting now, oldest first, however long they take; items posted meanwhile are left to
    // the next wake-up. For a caller that must know them handled (the network's stop, which drops the frames of
    // its closed connections; a wait for a device's answers to be taken). The event loop's own rounds yield
    // instead. UI thread only.
    void DeliverAll() { DeliverWaiting(Budget::None); }

    // Items not yet delivered. Any thread.
    size_t WaitingCount() const
    {
        std::lock_guard guard(m_lock);
        return m_items.size();
    }
    // Whether the pacing tick runs, so that items that may wait wake nobody. Any thread.
    bool IsPacing() const
    {
        std::lock_guard guard(m_lock);
        return m_pacing;
    }

protected:
    // Handles one item on the user-interface thread.
    virtual void Deliver(Item& item) = 0;

    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_ITEMS_WAITING)
            return CWindow::WindowProc(message, wParam, lParam);
        DeliverWaiting(Budget::Round);
        return 0;
    }
    void OnTimer(UINT id) override
    {
        if (id != kPaceTimer)
            return;
        DeliverWaiting(Budget::Round);
        std::lock_guard guard(m_lock);
        // The tick stops once a whole period brought nothing; an item that comes later wakes the thread again.
        if (m_pacing && m_items.empty() && !m_deliveredSinceTick) {
            m_pacing = false;
            KillTimer(kPaceTimer);
        }
        m_deliveredSinceTick = false;
    }

private:
    static constexpr UINT WM_ITEMS_WAITING = WM_USER + 1;
    static constexpr UINT kPaceTimer = 1;
    static constexpr std::chrono::milliseconds kRoundBudget{20};

    // A round of the event loop stops after kRoundBudget and leaves the rest to the next round; a caller that
    // must see the items handled takes them all.
    enum class Budget { Round, None };

    struct Entry {
        Item item;
        bool mayWait = false;
    };

    // Delivers the items waiting when it starts, oldest first, within `budget`.
    void DeliverWaiting(Budget budget)
    {
        const auto deadline = std::chrono::steady_clock::now() + kRoundBudget;
        size_t count = 0;
        {
            std::lock_guard guard(m_lock);
            count = m_items.size();
            // From here on a new item asks for a round of its own.
            m_wakePosted = false;
        }
        bool deliveredWaiting = false;
        for (; count > 0; --count) {
            Entry entry;
            {
                std::lock_guard guard(m_lock);
                // A delivery that ran the event loop may have delivered the rest already.
                if (m_items.empty())
                    break;
                entry = std::move(m_items.front());
                m_items.pop_front();
            }
            deliveredWaiting = deliveredWaiting || entry.mayWait;
            Deliver(entry.item);
            if (budget == Budget::Round && count > 1 && std::chrono::steady_clock::now() >= deadline) {
                // Out of time: the rest goes in the next round, after the event loop has had its turn.
                std::lock_guard guard(m_lock);
                if (!m_items.empty() && !m_wakePosted)
                    m_wakePosted = PostMessage(WM_ITEMS_WAITING);
                break;
            }
        }
        if (deliveredWaiting)
            StartPacing();
    }

    void StartPacing()
    {
        std::lock_guard guard(m_lock);
        m_deliveredSinceTick = true;
        if (m_pacing)
            return;
        m_pacing = true;
        SetTimer(kPaceTimer, kPaceMs);
    }

    mutable std::mutex m_lock;
    std::deque<Entry> m_items;
    bool m_wakePosted = false;
    // The pacing tick runs: items that may wait are left to it.
    bool m_pacing = false;
    bool m_deliveredSinceTick = false;
};
