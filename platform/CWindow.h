#pragma once
// A message target in the manner of a window: it receives posted and sent messages and timer ticks on the
// user-interface thread. Windows of the platform layer derive from it; the model talks to them only through it.

#include "platform/CMessagePayload.h"
#include "platform/WinTypes.h"

#include <memory>

class CWindow {
public:
    CWindow();
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    // Queues a message for WindowProc on the user-interface thread, in posting order. Safe from any thread.
    // Returns false once the window is destroyed. The parameters carry plain values only: a record travels
    // as a payload, through the overload below.
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The same with a record: the window owns the payload from the call on and frees it after WindowProc
    // returns, when the window is destroyed with the message undelivered, or at once when the post is refused
    // (false). WindowProc sees lParam 0 and borrows the payload through GetPayload. Safe from any thread.
    bool PostMessage(UINT message, WPARAM wParam, std::unique_ptr<CMessagePayload> payload);
    // Calls WindowProc at once and returns its result; no payload travels with it. UI thread only.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // The same with a record the caller keeps: WindowProc sees lParam 0 and borrows it through GetPayload for the
    // call only. UI thread only.
    LRESULT SendMessage(UINT message, WPARAM wParam, CMessagePayload& payload);

    // Starts or restarts timer `id` with the given period; OnTimer(id) runs on the UI thread. UI thread only.
    void SetTimer(UINT id, UINT elapseMs);
    void KillTimer(UINT id);
    bool IsTimerRunning(UINT id) const;

    // Delivers every message posted so far, in order, before returning (shut-down path). UI thread only.
    void DrainPostedMessages();
    // Number of posted messages not yet delivered. Any thread.
    size_t PendingMessageCount() const;

protected:
    // Receives posted and sent messages. The default returns 0.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Receives timer ticks. The default does nothing.
    virtual void OnTimer(UINT id);

    // The payload of the message WindowProc is handling, if it is a T (see PayloadAs); null otherwise (no
    // payload, another type, a message sent without one). Borrowed: valid until WindowProc returns, never to be
    // kept or freed. UI thread only, from inside WindowProc.
    template <class T>
    T* GetPayload() const
    {
        return PayloadAs<T>(CurrentPayload());
    }

private:
    CMessagePayload* CurrentPayload() const;

    friend struct CWindowImpl;
    std::shared_ptr<struct CWindowImpl> m_impl;
};
