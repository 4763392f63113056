#pragma once
// The device mutex: recursive, and it knows whether the calling thread holds it, so that code which must never
// run under it (session start, receive handlers, Disconnect) can assert so.

#include <atomic>
#include <mutex>
#include <thread>

class CDeviceMutex {
public:
    void lock()
    {
        m_mutex.lock();
        Enter();
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        Enter();
        return true;
    }
    void unlock()
    {
        if (--m_depth == 0)
            m_owner.store(std::thread::id());
        m_mutex.unlock();
    }
    // True when the calling thread holds the mutex. Any thread.
    bool IsHeldByThisThread() const { return m_owner.load() == std::this_thread::get_id(); }

private:
    void Enter()
    {
        if (m_depth++ == 0)
            m_owner.store(std::this_thread::get_id());
    }

    std::recursive_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0; // written only by the holder
};
