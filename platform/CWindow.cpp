#include "platform/CWindow.h"

#include "platform/CPlatformApp.h"
#include "platform/ThreadHandOff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cassert>
#include <deque>
#include <map>
#include <mutex>

namespace {

struct PostedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    std::unique_ptr<CMessagePayload> payload;
};
}

// Shared between the window and any thread that posts to it; the window's death is seen under the lock.
struct CWindowImpl {
    mutable std::mutex lock;
    std::deque<PostedMessage> queue;
    CWindow* owner = nullptr;    // null once the window is destroyed
    QObject* receiver = nullptr; // a CWakeUpReceiver on the UI thread; carries the wake-ups and the timers
    std::map<UINT, QTimer*> timers;
    // The payload lent to the handler running now. UI thread only, so no lock.
    CMessagePayload* delivering = nullptr;

    // Lends a payload (or none) for one call of WindowProc and restores the outer one after it, so that a
    // message sent or drained from inside a handler never sees its caller's payload.
    class Lend {
    public:
        Lend(CWindowImpl& impl, CMessagePayload* payload) : m_impl(impl), m_outer(impl.delivering)
        {
            m_impl.delivering = payload;
        }
        ~Lend() { m_impl.delivering = m_outer; }
        Lend(const Lend&) = delete;
        Lend& operator=(const Lend&) = delete;

    private:
        CWindowImpl& m_impl;
        CMessagePayload* const m_outer;
    };

    // Delivers the oldest posted message, if the window still exists. Runs on the UI thread.
    static void DeliverOne(const std::shared_ptr<CWindowImpl>& self)
    {
        PostedMessage m;
        CWindow* target;
        {
            std::lock_guard guard(self->lock);
            if (!self->owner || self->queue.empty())
                return;
            m = std::move(self->queue.front());
            self->queue.pop_front();
            target = self->owner;
        }
        // The payload stays in `m` until WindowProc returns, even if the handler destroys the window.
        Lend lend(*self, m.payload.get());
        target->WindowProc(m.message, m.wParam, m.lParam);
    }
};

namespace {

// Delivers one posted message per wake-up event. The event carries no data of ours, so nothing but the window's
// mutex-guarded queue passes between the threads.
class CWakeUpReceiver : public QObject {
public:
    static inline const QEvent::Type kWakeUp = QEvent::Type(QEvent::registerEventType());

    explicit CWakeUpReceiver(std::weak_ptr<CWindowImpl> impl) : m_impl(std::move(impl)) {}

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kWakeUp)
            return QObject::event(e);
        if (auto self = m_impl.lock())
            CWindowImpl::DeliverOne(self);
        return true;
    }

private:
    const std::weak_ptr<CWindowImpl> m_impl;
};

} // namespace

CWindow::CWindow() : m_impl(std::make_shared<CWindowImpl>())
{
    m_impl->owner = this;
    m_impl->receiver = new CWakeUpReceiver(m_impl);
    if (auto* app = QCoreApplication::instance())
        if (m_impl->receiver->thread() != app->thread())
            m_impl->receiver->moveToThread(app->thread());
}

CWindow::~CWindow()
{
    // The undelivered messages' payloads are freed after the lock is let go, so that a payload's destructor
    // may post without deadlocking on this window.
    std::deque<PostedMessage> undelivered;
    {
        std::lock_guard guard(m_impl->lock);
        m_impl->owner = nullptr;
        undelivered.swap(m_impl->queue);
        for (auto& [id, timer] : m_impl->timers)
            timer->stop();
        m_impl->timers.clear();
        delete m_impl->receiver; // its timers are its children; queued wake-ups addressed to it are discarded
        m_impl->receiver = nullptr;
    }
}

namespace {

bool Enqueue(CWindowImpl& impl, PostedMessage&& m)
{
    std::lock_guard guard(impl.lock);
    if (!impl.owner || !impl.receiver)
        return false;
    impl.queue.push_back(std::move(m));
    auto* wakeUp = new QEvent(CWakeUpReceiver::kWakeUp);
    ReleaseToUiThread();
    QCoreApplication::postEvent(impl.receiver, wakeUp);
    return true;
}

} // namespace

bool CWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Enqueue(*m_impl, {message, wParam, lParam, nullptr});
}

bool CWindow::PostMessage(UINT message, WPARAM wParam, std::unique_ptr<CMessagePayload> payload)
{
    PostedMessage m{message, wParam, 0, std::move(payload)};
    // A refused post leaves the payload in `m`, which frees it on return.
    return Enqueue(*m_impl, std::move(m));
}

LRESULT CWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    assert(CPlatformApp::IsUiThread() && "SendMessage is for the UI thread; other threads must PostMessage");
    // Held here: the handler may destroy this window, and the lend is undone after it.
    const std::shared_ptr<CWindowImpl> self = m_impl;
    CWindowImpl::Lend none(*self, nullptr);
    return WindowProc(message, wParam, lParam);
}

LRESULT CWindow::SendMessage(UINT message, WPARAM wParam, CMessagePayload& payload)
{
    assert(CPlatformApp::IsUiThread() && "SendMessage is for the UI thread; other threads must PostMessage");
    const std::shared_ptr<CWindowImpl> self = m_impl;
    CWindowImpl::Lend lend(*self, &payload);
    return WindowProc(message, wParam, 0);
}

CMessagePayload* CWindow::CurrentPayload() const
{
    assert(CPlatformApp::IsUiThread() && "a payload is lent to the handler on the UI thread only");
    return m_impl->delivering;
}

void CWindow::SetTimer(UINT id, UINT elapseMs)
{
    assert(CPlatformApp::IsUiThread() && "timers belong to the UI thread");
    QTimer*& timer = m_impl->timers[id];
    if (!timer) {
        timer = new QTimer(m_impl->receiver);
        std::weak_ptr<CWindowImpl> weak = m_impl;
        QObject::connect(timer, &QTimer::timeout, timer, [weak, id] {
            auto self = weak.lock();
            if (self && self->owner)
                self->owner->OnTimer(id);
        });
    }
    timer->start(int(elapseMs));
}

void CWindow::KillTimer(UINT id)
{
    assert(CPlatformApp::IsUiThread() && "timers belong to the UI thread");
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_impl->timers.erase(it);
}

bool CWindow::IsTimerRunning(UINT id) const
{
    auto it = m_impl->timers.find(id);
    return it != m_impl->timers.end() && it->second->isActive();
}

void CWindow::DrainPostedMessages()
{
    assert(CPlatformApp::IsUiThread() && "DrainPostedMessages runs handlers: call it on the UI thread");
    // Deliver directly rather than through the event loop, so that the queue is empty on return even when no loop
    // runs any more; the stale wake-up events find an empty queue later and do nothing.
    while (PendingMessageCount() > 0)
        CWindowImpl::DeliverOne(m_impl);
}

size_t CWindow::PendingMessageCount() const
{
    std::lock_guard guard(m_impl->lock);
    return m_impl->queue.size();
}

LRESULT CWindow::WindowProc(UINT, WPARAM, LPARAM)
{
    return 0;
}

void CWindow::OnTimer(UINT) {}
