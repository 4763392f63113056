/*
 * Connects a drawn panel window to Qt. A HostWidget takes Qt input, paint and focus events and
 * turns them into Windows-style messages and virtual calls on its CHostWnd through HostAccess. A
 * FrameWidget wraps that widget when the window is top-level and passes on moves and close
 * requests. Both widgets check that the window is still attached before calling back. Per-window
 * state (close notice, mouse tracking, hover timer, menu and menu bar) lives in Host, which
 * TrackMouseEvent, the move and leave handlers and the hover timer share.
 */
#include "platform/CHostWnd.h"

#include "platform/CDCImpl.h"
#include "platform/QtMenus.h"
#include "platform/QtWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

struct CHostWnd::Host {
    // OnClose posts its notice to this target with this message; a null target gets nothing.
    CWindow* closeTarget = nullptr;
    UINT closeMessage = 0;
    // Pending TME_HOVER and TME_LEAVE requests; a bit is cleared when its message is sent, and
    // hover is also cleared when the mouse leaves.
    DWORD tracking = 0;
    // Single-shot timer made by the first hover request, with no Qt parent, so the destructor
    // deletes it.
    QTimer* hoverTimer = nullptr;
    POINT lastPoint{}; // where the mouse last moved, for the hover message
    // Not owned; SetMenu stores it and the menu bar is filled from it.
    CMenu* menu = nullptr;
    // A QPointer, so it reads null once the bar has been deleted.
    QPointer<QMenuBar> menuBar;
};

// Uses friendship to let the Qt widgets reach the protected handlers and the private Host of
// CHostWnd.
struct HostAccess {
    static void Paint(CHostWnd& w, CDC* dc, const RECT& box) { w.OnPaint(dc, box); }
    static void Size(CHostWnd& w, int cx, int cy) { w.OnSize(cx, cy); }
    static void Move(CHostWnd& w, int x, int y) { w.OnMove(x, y); }
    static void Mouse(CHostWnd& w, UINT m, UINT f, POINT p, int d) { w.OnMouse(m, f, p, d); }
    static void Key(CHostWnd& w, UINT vk, UINT f) { w.OnKeyDown(vk, f); }
    static void FocusIn(CHostWnd& w) { w.OnSetFocus(); }
    static void FocusOut(CHostWnd& w) { w.OnKillFocus(); }
    static std::string Tooltip(CHostWnd& w, POINT p) { return w.GetTooltipText(p); }
    static void Close(CHostWnd& w) { w.OnClose(); }
    static CHostWnd::Host& HostOf(CHostWnd& w) { return *w.m_host; }
};

// The widget that receives the input and paints; it calls back into its window while attached.
class HostWidget : public QWidget {
public:
    explicit HostWidget(CHostWnd* owner) : m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    // Null once the window is no longer attached to this widget, so every handler below does
    // nothing instead of calling into a detached window.
    CHostWnd* Owner() const { return PlatformQt::WndFromWidget(this) ? m_owner : nullptr; }

protected:
    bool event(QEvent* event) override
    {
        CHostWnd* owner = Owner();
        if (owner && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tab belongs to the panel's own focus order, not to the widgets' focus chain.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                keyPressEvent(key);
                // Returning true keeps the event away from QWidget::event.
                return true;
            }
        }
        if (owner && event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            std::string text = HostAccess::Tooltip(*owner, POINT{help->pos().x(), help->pos().y()});
            // An empty text hides any tooltip already shown and ignores the event; the event
            // counts as handled either way.
            if (text.empty()) {
                QToolTip::hideText();
                event->ignore();
            } else {
                QToolTip::showText(help->globalPos(), QString::fromStdString(text), this);
            }
            return true;
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        CHostWnd* owner = Owner();
        if (!owner)
            return;
        // The region painted now is taken out of the impl's pending region before the handler
        // draws.
        owner->GetImpl().pending -= event->region();
        QPainter painter(this);
        CPaintDC dc(&painter, rect(), event->region());
        // The handler gets the bounding box of the invalid region, while the paint DC is given the
        // region itself.
        HostAccess::Paint(*owner, &dc, PlatformQt::FromQRect(event->region().boundingRect()));
    }

    void resizeEvent(QResizeEvent*) override
    {
        if (CHostWnd* owner = Owner())
            HostAccess::Size(*owner, width(), height());
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // A right double click is passed on as a plain right press; only the left button gets a
        // double-click message.
        Mouse(e, e->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDBLCLK);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (CHostWnd* owner = Owner()) {
            CHostWnd::Host& host = HostAccess::HostOf(*owner);
            // Kept for WM_MOUSEHOVER, which the timer sends later without a mouse event of its
            // own.
            host.lastPoint = POINT{e->position().toPoint().x(), e->position().toPoint().y()};
            // Each move restarts the single-shot timer, so hover fires only after the mouse has
            // stayed still for the whole interval.
            if ((host.tracking & TME_HOVER) && host.hoverTimer)
                host.hoverTimer->start();
        }
        Mouse(e, WM_MOUSEMOVE);
    }

    void wheelEvent(QWheelEvent* e) override
    {
        CHostWnd* owner = Owner();
        if (!owner)
            return;
        QPoint p = e->position().toPoint();
        HostAccess::Mouse(*owner, WM_MOUSEWHEEL, PlatformQt::MouseFlags(e->buttons(), e->modifiers()),
                          POINT{p.x(), p.y()}, e->angleDelta().y());
    }

    void leaveEvent(QEvent*) override
    {
        CHostWnd* owner = Owner();
        if (!owner)
            return;
        CHostWnd::Host& host = HostAccess::HostOf(*owner);
        // Leaving cancels a pending hover request; a leave request is used up here and reported
        // once, with no flags and the point (0, 0).
        if (host.hoverTimer)
            host.hoverTimer->stop();
        host.tracking &= ~TME_HOVER;
        if (host.tracking & TME_LEAVE) {
            host.tracking &= ~TME_LEAVE;
            HostAccess::Mouse(*owner, WM_MOUSELEAVE, 0, POINT{}, 0);
        }
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        CHostWnd* owner = Owner();
        UINT vk = PlatformQt::VirtualKeyFromQt(e->key());
        // Keys with no virtual-key code (vk 0), or keys that arrive after detach, go to QWidget's
        // default handling.
        if (!owner || vk == 0) {
            QWidget::keyPressEvent(e);
            return;
        }
        HostAccess::Key(*owner, vk, PlatformQt::KeyFlags(*e));
    }

    void focusInEvent(QFocusEvent*) override
    {
        if (CHostWnd* owner = Owner())
            HostAccess::FocusIn(*owner);
    }

    void focusOutEvent(QFocusEvent*) override
    {
        if (CHostWnd* owner = Owner())
            HostAccess::FocusOut(*owner);
    }

private:
    void Mouse(QMouseEvent* e, UINT message)
    {
        CHostWnd* owner = Owner();
        if (!owner)
            return;
        QPoint p = e->position().toPoint();
        HostAccess::Mouse(*owner, message, PlatformQt::MouseFlags(e->buttons(), e->modifiers()), POINT{p.x(), p.y()},
                          0);
    }

    CHostWnd* m_owner;
};

// The frame of a floating window: the close box comes here.
class FrameWidget : public QWidget {
public:
    explicit FrameWidget(CHostWnd* owner) : m_owner(owner) {}

protected:
    void moveEvent(QMoveEvent*) override
    {
        // The frame is the top-level window, so x() and y() give OnMove its screen position.
        if (PlatformQt::WndFromWidget(this))
            HostAccess::Move(*m_owner, x(), y());
    }

    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps Qt from closing the frame; OnClose decides what happens, and
        // the default only hides it.
        event->ignore();
        if (PlatformQt::WndFromWidget(this))
            HostAccess::Close(*m_owner);
    }

private:
    CHostWnd* m_owner;
};

CHostWnd::CHostWnd() : m_host(std::make_unique<Host>()) {}

CHostWnd::~CHostWnd()
{
    // The timer has no Qt parent, so it is deleted here; its connection, whose lambda captures
    // this, goes with it.
    if (m_host->hoverTimer)
        delete m_host->hoverTimer;
}

bool CHostWnd::CreateChild(CWnd* parent, const RECT& rect, int id)
{
    // Fails when the window already exists or when the parent is missing or has no window.
    if (IsWindow() || !parent || !parent->IsWindow())
        return false;
    auto* widget = new HostWidget(this);
    PlatformQt::AttachWidget(*this, widget, nullptr, parent, id);
    // rect is in the parent's client coordinates; the child is shown at once, unlike a top-level
    // window.
    widget->setGeometry(PlatformQt::ToQRect(rect));
    widget->show();
    return true;
}

bool CHostWnd::CreateTopLevel(CWnd* owner, const std::string& title, int clientWidth, int clientHeight)
{
    if (IsWindow())
        return false;
    auto* frame = new FrameWidget(this);
    // Zero margins and spacing make the client fill the frame, so resizing the frame gives the
    // client the requested size while there is no menu bar.
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* client = new HostWidget(this);
    layout->addWidget(client);
    PlatformQt::AttachWidget(*this, frame, client, owner, 0, true);
    frame->setWindowTitle(QString::fromStdString(title));
    frame->resize(clientWidth, clientHeight);
    return true;
}

void CHostWnd::SetMinimumSize(int width, int height)
{
    if (QWidget* client = GetImpl().client.data())
        client->setMinimumSize(width, height);
}

void CHostWnd::SetClientSize(int width, int height)
{
    QWidget* widget = GetImpl().widget.data();
    QWidget* client = GetImpl().client.data();
    if (!widget || !client)
        return;
    // Adds the frame's extra size to the request: an 800x600 frame around an 800x570 client, asked
    // for 640x480, becomes 640x510; resize keeps the top-left corner.
    widget->resize(widget->width() - client->width() + width, widget->height() - client->height() + height);
}

void CHostWnd::Raise()
{
    if (QWidget* widget = GetImpl().widget.data()) {
        widget->raise();
        widget->activateWindow();
    }
}

void CHostWnd::SetCloseNotice(CWindow* target, UINT message)
{
    m_host->closeTarget = target;
    m_host->closeMessage = message;
}

void CHostWnd::SetMenu(CMenu* menu)
{
    m_host->menu = menu;
    QWidget* frame = GetImpl().widget.data();
    // Only a top-level window, whose frame differs from its client and has a layout, gets a bar;
    // any other window just remembers the menu for GetMenu.
    if (!frame || frame == GetImpl().client.data() || !frame->layout())
        return;
    if (!menu) {
        // Deleting the bar nulls the QPointer, so a later SetMenu builds a new one.
        delete m_host->menuBar.data();
        return;
    }
    if (!m_host->menuBar) {
        // Created once and installed in the frame's layout above the client.
        m_host->menuBar = new QMenuBar(frame);
        frame->layout()->setMenuBar(m_host->menuBar);
    }
    DrawMenuBar();
}

CMenu* CHostWnd::GetMenu() const
{
    return m_host->menu;
}

void CHostWnd::DrawMenuBar()
{
    // Does nothing until both a bar and a menu exist.
    if (m_host->menuBar && m_host->menu)
        PlatformQt::FillMenuBar(m_host->menuBar, m_host->menu, this);
}

void CHostWnd::TrackMouseEvent(DWORD flags, int hoverMs)
{
    // Only the TME_HOVER and TME_LEAVE bits are kept, and they add to any request still pending.
    m_host->tracking |= flags & (TME_HOVER | TME_LEAVE);
    if (flags & TME_HOVER) {
        if (!m_host->hoverTimer) {
            m_host->hoverTimer = new QTimer();
            m_host->hoverTimer->setSingleShot(true);
            // Fires once per request: it returns if there is no client or hover was cancelled by
            // leaving, otherwise clears the request and sends WM_MOUSEHOVER at the last move point
            // with the buttons and modifiers held at that moment.
            QObject::connect(m_host->hoverTimer, &QTimer::timeout, [this] {
                QWidget* client = GetImpl().client.data();
                if (!client || !(m_host->tracking & TME_HOVER))
                    return;
                m_host->tracking &= ~TME_HOVER;
                OnMouse(WM_MOUSEHOVER,
                        PlatformQt::MouseFlags(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
                        m_host->lastPoint, 0);
            });
        }
        // At least 1 ms, so 0 or a negative value still waits one tick; each call restarts the
        // countdown.
        m_host->hoverTimer->setInterval(std::max(1, hoverMs));
        m_host->hoverTimer->start();
    }
}

void CHostWnd::OnPaint(CDC*, const RECT&) {}
void CHostWnd::OnSize(int, int) {}
void CHostWnd::OnMove(int, int) {}
void CHostWnd::OnMouse(UINT, UINT, POINT, int) {}
void CHostWnd::OnKeyDown(UINT, UINT) {}
void CHostWnd::OnSetFocus() {}
void CHostWnd::OnKillFocus() {}
std::string CHostWnd::GetTooltipText(POINT)
{
    return {};
}

void CHostWnd::OnClose()
{
    // Hides the window without destroying it; wParam tells the target which window closed.
    ShowWindow(SW_HIDE);
    if (m_host->closeTarget)
        m_host->closeTarget->PostMessage(m_host->closeMessage, WPARAM(this), 0);
}
