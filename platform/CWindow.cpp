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
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
}

// Shared between the window and any thread that posts to it; the window's death is seen under the lock.
struct CWindowImpl {
    mutable std::mutex lock;
    std::deque<PostedMessage> queue;
    CWindow* owner = nullptr;           // null once the window is destroyed
    QObject* receiver = nullptr;        // a CWakeUpReceiver on the UI thread; carries the wake-ups and the timers
    std::map<UINT, QTimer*> timers;

    // Delivers the oldest posted message, if the window still exists. Runs on the UI thread.
    static void DeliverOne(const std::shared_ptr<CWindowImpl>& self) {
        PostedMessage m;
        CWindow* target;
        {
            std::lock_guard guard(self->lock);
            if (!self->owner || self->queue.empty())
                return;
            m = self->queue.front();
            self->queue.pop_front();
            target = self->owner;
        }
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
    bool event(QEvent* e) override {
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

CWindow::CWindow() : m_impl(std::make_shared<CWindowImpl>()) {
    m_impl->owner = this;
    m_impl->receiver = new CWakeUpReceiver(m_impl);
    if (auto* app = QCoreApplication::instance())
        if (m_impl->receiver->thread() != app->thread())
            m_impl->receiver->moveToThread(app->thread());
}

CWindow::~CWindow() {
    std::lock_guard guard(m_impl->lock);
    m_impl->owner = nullptr;
    m_impl->queue.clear();
    for (auto& [id, timer] : m_impl->timers)
        timer->stop();
    m_impl->timers.clear();
    delete m_impl->receiver; // its timers are its children; queued wake-ups addressed to it are discarded
    m_impl->receiver = nullptr;
}

bool CWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard guard(m_impl->lock);
    if (!m_impl->owner || !m_impl->receiver)
        return false;
    m_impl->queue.push_back({message, wParam, lParam});
    auto* wakeUp = new QEvent(CWakeUpReceiver::kWakeUp);
    ReleaseToUiThread();
    QCoreApplication::postEvent(m_impl->receiver, wakeUp);
    return true;
}

LRESULT CWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    assert(CPlatformApp::IsUiThread() && "SendMessage is for the UI thread; other threads must PostMessage");
    return WindowProc(message, wParam, lParam);
}

void CWindow::SetTimer(UINT id, UINT elapseMs) {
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

void CWindow::KillTimer(UINT id) {
    assert(CPlatformApp::IsUiThread() && "timers belong to the UI thread");
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_impl->timers.erase(it);
}

bool CWindow::IsTimerRunning(UINT id) const {
    auto it = m_impl->timers.find(id);
    return it != m_impl->timers.end() && it->second->isActive();
}

void CWindow::DrainPostedMessages() {
    assert(CPlatformApp::IsUiThread() && "DrainPostedMessages runs handlers: call it on the UI thread");
    // Deliver directly rather than through the event loop, so that the queue is empty on return even when no loop
    // runs any more; the stale wake-up events find an empty queue later and do nothing.
    while (PendingMessageCount() > 0)
        CWindowImpl::DeliverOne(m_impl);
}

size_t CWindow::PendingMessageCount() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->queue.size();
}

LRESULT CWindow::WindowProc(UINT, WPARAM, LPARAM) { return 0; }

void CWindow::OnTimer(UINT) {}
