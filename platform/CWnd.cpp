#include "platform/CWnd.h"

#include "platform/CAcceleratorTable.h"
#include "platform/CUserRegistry.h"
#include "platform/QtDrawing.h"
#include "platform/QtWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* kWndProperty = "sonderaWnd";

// Pre-translates every key press once, on its way to the focused widget: the windows from the
// focused one up to its top-level window, then the installed accelerators.
class KeyFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        // Qt offers an unhandled key to the parents as well; it is pre-translated once, on its
        // way to its first receiver (the focused widget, else the window itself).
        QWidget* first = QApplication::focusWidget();
        if (QWidget* grabber = QWidget::keyboardGrabber())
            first = grabber;
        if (first ? watched != first : !static_cast<QWidget*>(watched)->isWindow())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        UINT vk = PlatformQt::VirtualKeyFromQt(key->key());
        if (vk == 0)
            return false;
        Qt::KeyboardModifiers mods = key->modifiers();
        UINT message = PlatformQt::KeyMessage(*key);
        UINT flags = PlatformQt::KeyFlags(*key);
        // A window with a frame has two widgets (frame and client): it is asked once. From a floating
        // window of ours the walk goes on to the window that owns it; it ends at a dialog or a menu,
        // whose keys (Enter for the default button or the item, Esc to cancel) are its own: the rules
        // of the window below must not take them.
        std::vector<QPointer<QWidget>> chain;
        const CWnd* previous = nullptr;
        for (QWidget* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            const CWnd* wnd = PlatformQt::WndFromWidget(w);
            if (wnd && wnd != previous)
                chain.emplace_back(w);
            if (wnd)
                previous = wnd;
            if (w->isWindow() && (!wnd || qobject_cast<QDialog*>(w)))
                break;
        }
        for (const QPointer<QWidget>& w : chain) {
            if (!w)
                continue;
            if (CWnd* wnd = PlatformQt::WndFromWidget(w)) {
                if (CWndAccess::PreTranslate(*wnd, message, vk, flags))
                    return true;
            }
        }
        // A modal window blocks the windows below it, and with them their accelerators: Ctrl+Z in a
        // dialog's text field must not undo a step of the system behind it.
        if (QApplication::activeModalWidget())
            return false;
        return CAcceleratorTable::TranslateAccelerator(vk, mods & Qt::ShiftModifier, mods & Qt::ControlModifier,
                                                       mods & Qt::AltModifier);
    }
};

} // namespace

namespace PlatformQt {

void InstallKeyFilter()
{
    static KeyFilter* filter = nullptr;
    if (!filter && QCoreApplication::instance()) {
        filter = new KeyFilter();
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
}

void AttachWidget(CWnd& wnd, QWidget* outer, QWidget* client, CWnd* parent, int id, bool topLevel)
{
    InstallKeyFilter();
    CWnd::Impl& impl = wnd.GetImpl();
    impl.widget = outer;
    impl.client = client ? client : outer;
    impl.parent = parent;
    impl.id = id;
    outer->setProperty(kWndProperty, QVariant::fromValue(quintptr(&wnd)));
    if (client && client != outer)
        client->setProperty(kWndProperty, QVariant::fromValue(quintptr(&wnd)));
    if (topLevel) {
        // Owned by the parent: a window of its own that stays above it. A plain window with a parent is
        // only transient for it, and X11 window managers let the parent come over it at the first click;
        // a tool window is kept above its owner and left out of the task bar, as an owned window is.
        QWidget* owner = parent ? parent->GetImpl().widget.data() : nullptr;
        if (owner)
            owner = owner->window();
        outer->setParent(owner, owner ? Qt::Tool : Qt::Window);
    } else if (QWidget* host = ClientWidget(parent)) {
        outer->setParent(host);
    }
}

CWnd* WndFromWidget(const QObject* widget)
{
    if (!widget)
        return nullptr;
    QVariant v = widget->property(kWndProperty);
    return v.isValid() ? reinterpret_cast<CWnd*>(v.value<quintptr>()) : nullptr;
}

QWidget* ClientWidget(const CWnd* parent)
{
    return parent ? parent->GetImpl().client.data() : nullptr;
}

void DetachWidget(CWnd& wnd)
{
    CWnd::Impl& impl = wnd.GetImpl();
    if (impl.widget)
        impl.widget->setProperty(kWndProperty, QVariant());
    if (impl.client)
        impl.client->setProperty(kWndProperty, QVariant());
    impl.widget.clear();
    impl.client.clear();
    impl.pending = QRegion();
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    UINT flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

namespace {
struct KeyPair {
    int qt;
    UINT vk;
};
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},     {Qt::Key_Backtab, VK_TAB},     {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT}, {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},   {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},    {Qt::Key_Down, VK_DOWN},   {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
};
} // namespace

UINT VirtualKeyFromQt(int qtKey)
{
    for (const KeyPair& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    // Digits and letters share their codes with the virtual keys.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return UINT(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return VK_F1 + UINT(qtKey - Qt::Key_F1);
    return 0;
}

int QtKeyFromVirtualKey(UINT virtualKey)
{
    for (const KeyPair& k : kKeys)
        if (k.vk == virtualKey)
            return k.qt;
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return int(virtualKey);
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + 12)
        return Qt::Key_F1 + int(virtualKey - VK_F1);
    return 0;
}

namespace {
// The press of Alt itself comes without Alt among the modifiers on X11; it is a system key all the same.
bool AltDown(const QKeyEvent& event)
{
    return (event.modifiers() & Qt::AltModifier) || event.key() == Qt::Key_Alt;
}
} // namespace

UINT KeyMessage(const QKeyEvent& event)
{
    return AltDown(event) ? WM_SYSKEYDOWN : WM_KEYDOWN;
}

UINT KeyFlags(const QKeyEvent& event)
{
    UINT flags = 1;
    if (AltDown(event))
        flags |= 1u << 29;
    if (event.isAutoRepeat())
        flags |= 1u << 30;
    return flags;
}

} // namespace PlatformQt

CWnd::CWnd() : m_impl(std::make_unique<Impl>()) {}

CWnd::~CWnd()
{
    if (QWidget* widget = m_impl->widget.data()) {
        PlatformQt::DetachWidget(*this);
        widget->hide();
        widget->deleteLater();
    }
}

bool CWnd::IsWindow() const
{
    return !m_impl->widget.isNull();
}

bool CWnd::DestroyWindow()
{
    QPointer<QWidget> widget = m_impl->widget;
    if (!widget || m_impl->destroying)
        return false;
    // The window still exists while it loses the focus, so the kill-focus handler can read it;
    // a second DestroyWindow from that handler does nothing.
    m_impl->destroying = true;
    widget->hide();
    PlatformQt::DetachWidget(*this);
    if (widget)
        widget->deleteLater();
    m_impl->destroying = false;
    return true;
}

CWnd* CWnd::GetParent() const
{
    return m_impl->parent;
}

bool CWnd::IsActiveWindow() const
{
    const QWidget* widget = m_impl->widget.data();
    return widget && widget->isWindow() && QApplication::activeWindow() == widget;
}

CWnd* CWnd::GetOwner() const
{
    const QWidget* widget = m_impl->widget.data();
    if (!widget || !widget->isWindow() || !widget->parentWidget())
        return nullptr;
    return PlatformQt::WndFromWidget(widget->parentWidget()->window());
}

CWnd* CWnd::SetParent(CWnd* parent)
{
    QWidget* widget = m_impl->widget.data();
    QWidget* client = PlatformQt::ClientWidget(parent);
    if (!widget || !client || widget->isWindow())
        return nullptr;
    CWnd* former = m_impl->parent;
    const bool visible = widget->isVisibleTo(widget->parentWidget());
    const QPoint position = widget->pos();
    widget->setParent(client);
    widget->move(position);
    m_impl->parent = parent;
    if (visible)
        widget->show();
    return former;
}

int CWnd::GetDlgCtrlID() const
{
    return m_impl->id;
}

void CWnd::SetDlgCtrlID(int id)
{
    m_impl->id = id;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    QWidget* client = m_impl->client.data();
    if (!client)
        return nullptr;
    for (QObject* child : client->children()) {
        CWnd* wnd = PlatformQt::WndFromWidget(child);
        if (wnd && wnd != this && wnd->IsWindow() && wnd->GetDlgCtrlID() == id)
            return wnd;
    }
    return nullptr;
}

void CWnd::GetClientRect(RECT* rect) const
{
    if (!rect)
        return;
    QWidget* client = m_impl->client.data();
    *rect = client ? RECT{0, 0, client->width(), client->height()} : RECT{};
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (!rect)
        return;
    QWidget* widget = m_impl->widget.data();
    if (!widget) {
        *rect = RECT{};
        return;
    }
    QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + widget->width(), topLeft.y() + widget->height()};
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool /*repaint*/)
{
    if (QWidget* widget = m_impl->widget.data())
        widget->setGeometry(x, y, std::max(0, width), std::max(0, height));
}

void CWnd::MoveWindow(const RECT* rect, bool repaint)
{
    if (rect)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::ClientToScreen(POINT* point) const
{
    QWidget* client = m_impl->client.data();
    if (!point || !client)
        return;
    QPoint p = client->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void CWnd::ScreenToClient(POINT* point) const
{
    QWidget* client = m_impl->client.data();
    if (!point || !client)
        return;
    QPoint p = client->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT{p.x(), p.y()};
}

void CWnd::ShowWindow(int command)
{
    QWidget* widget = m_impl->widget.data();
    if (!widget)
        return;
    if (command == SW_HIDE) {
        widget->hide();
        return;
    }
    switch (command) {
    case SW_SHOWMAXIMIZED:
        widget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        widget->showMinimized();
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        widget->showNormal();
        break;
    default:
        widget->show();
        break;
    }
    if (widget->isWindow() && command != SW_SHOWMINIMIZED && command != SW_MINIMIZE) {
        widget->raise();
        widget->activateWindow();
    }
}

PlatformQt::SimulatedFrame& PlatformQt::FrameSimulation()
{
    static SimulatedFrame frame;
    return frame;
}

namespace {

QMargins FrameMargins(const QWidget* window)
{
    const PlatformQt::SimulatedFrame& simulated = PlatformQt::FrameSimulation();
    if (simulated.active)
        return window->isVisible() ? QMargins(simulated.left, simulated.top, simulated.right, simulated.bottom)
                                   : QMargins();
    QRect frame = window->frameGeometry();
    QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

// How much of the title bar must lie on a screen for the window to be grabbed and moved there.
constexpr int kTitleBarHeight = 24;
constexpr int kTitleBarVisibleWidth = 80;

// The frame rectangle moved onto the nearest screen when its title bar lies on none.
QRect KeepTitleBarOnScreen(QRect frame)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return frame;
    const QRect titleBar(frame.left(), frame.top(), frame.width(), kTitleBarHeight);
    for (const QScreen* screen : screens) {
        const QRect shared = screen->availableGeometry().intersected(titleBar);
        if (shared.height() >= kTitleBarHeight / 2 && shared.width() >= std::min(kTitleBarVisibleWidth, frame.width()))
            return frame;
    }
    const QScreen* nearest = QGuiApplication::screenAt(frame.center());
    if (!nearest)
        nearest = QGuiApplication::primaryScreen();
    const QRect area = nearest->availableGeometry();
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    frame.moveTo(left, top);
    return frame;
}

// The frame margins last seen on a top-level window, kept in this run and, for the real window system, in the
// settings file, so that a window is placed right before it is shown: the frame of the next start is almost
// always the same.
constexpr const char* kFrameSection = "Window";
constexpr const char* kFrameEntry = "FrameMargins";

QMargins& RememberedMargins()
{
    static QMargins margins = [] {
        if (PlatformQt::FrameSimulation().active || QGuiApplication::platformName() != QLatin1String("xcb"))
            return QMargins();
        int left = 0, top = 0, right = 0, bottom = 0;
        const std::string text = CUserRegistry::GetString(kFrameSection, kFrameEntry);
        if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4)
            return QMargins();
        // A frame is a few pixels to a few dozen: anything else is not a frame this program saw.
        for (int side : {left, top, right, bottom})
            if (side < 0 || side > 200)
                return QMargins();
        return QMargins(left, top, right, bottom);
    }();
    return margins;
}

void RememberMargins(const QMargins& margins)
{
    if (margins == RememberedMargins())
        return;
    RememberedMargins() = margins;
    if (PlatformQt::FrameSimulation().active || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    char text[64];
    std::snprintf(text, sizeof(text), "%d,%d,%d,%d", margins.left(), margins.top(), margins.right(), margins.bottom());
    CUserRegistry::WriteString(kFrameSection, kFrameEntry, text);
}

// Keeps a top-level window's frame where a stored placement puts it, and remembers where the frame of its normal
// (not maximised) state was. Placing the window takes the frame margins off the stored frame rectangle; where they
// are not known yet, the window is shown normal, the margins are looked for at each event and on a short timer
// (no event tells when the window manager has added the frame), and the window is then put in place once, and
// maximised if the placement says so. Nothing is moved later, so the user's first drag is never undone.
class FramePlacement : public QObject {
public:
    static FramePlacement& Of(QWidget* window)
    {
        if (FramePlacement* existing = Find(window))
            return *existing;
        return *new FramePlacement(window);
    }
    // The window's placement, null before it was placed. (The class has no meta-object of its own, so Qt's own
    // search by type would not tell it apart from other children.)
    static FramePlacement* Find(const QWidget* window)
    {
        for (QObject* child : window->children())
            if (auto* placement = dynamic_cast<FramePlacement*>(child))
                return placement;
        return nullptr;
    }

    // Puts the frame at the rectangle; the caller shows the window with the command Place returns.
    int Place(const QRect& frame, int showCommand)
    {
        m_wanted = frame;
        m_normal = frame;
        // Most window systems (X11, and Qt's offscreen one too) add the frame only once a window is shown.
        QMargins margins = FrameMargins(m_window);
        const bool known = !margins.isNull();
        if (!known)
            margins = RememberedMargins();
        m_window->setGeometry(frame.marginsRemoved(margins));
        m_pending = !known;
        m_maximise = showCommand == SW_SHOWMAXIMIZED;
        if (!m_pending)
            return showCommand;
        m_since.start();
        m_poll.start();
        // A window mapped maximised returns from it to wherever the window manager made of the size and place it
        // was asked for before it had a frame; shown normal first and put in place, it returns exactly there.
        return m_maximise ? SW_SHOWNORMAL : showCommand;
    }

    // Where the frame stands, or would stand, in the normal state; null before the window was placed or seen.
    QRect NormalFrame() const { return m_normal; }
    bool IsPending() const { return m_pending; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            if (m_pending)
                TryFinish();
            else
                NoteNormalFrame();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit FramePlacement(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, [this] { TryFinish(); });
    }

    void TryFinish()
    {
        if (!m_pending || !m_window->isVisible())
            return;
        const QMargins margins = FrameMargins(m_window);
        // A window manager that never frames the window (or none at all): it stays as placed.
        constexpr qint64 kGiveUpMs = 2000;
        if (margins.isNull() && m_since.elapsed() < kGiveUpMs)
            return;
        m_pending = false;
        m_poll.stop();
        if (!margins.isNull())
            RememberMargins(margins);
        if (!m_window->isMaximized() && !m_window->isMinimized() && !m_window->isFullScreen()) {
            const QRect client = m_wanted.marginsRemoved(margins);
            if (m_window->geometry() != client)
                m_window->setGeometry(client);
            if (m_maximise)
                m_window->showMaximized();
        }
    }

    void NoteNormalFrame()
    {
        if (!m_window->isVisible() || m_window->isMaximized() || m_window->isMinimized() || m_window->isFullScreen())
            return;
        m_normal = m_window->geometry().marginsAdded(FrameMargins(m_window));
    }

    QWidget* m_window;
    QRect m_wanted;
    QRect m_normal;
    bool m_pending = false;
    bool m_maximise = false;
    QTimer m_poll;
    QElapsedTimer m_since;
};

} // namespace

bool PlatformQt::IsPlacementWaitingForFrame(const QWidget* window)
{
    const FramePlacement* placed = window ? FramePlacement::Find(window) : nullptr;
    return placed && placed->IsPending();
}

QMargins PlatformQt::KnownFrameMargins(const QWidget* window)
{
    return window ? FrameMargins(window) : QMargins();
}

bool CWnd::GetWindowPlacement(WINDOWPLACEMENT* placement) const
{
    QWidget* widget = m_impl->widget.data();
    if (!placement || !widget || !widget->isWindow())
        return false;
    *placement = WINDOWPLACEMENT();
    placement->showCmd = widget->isMinimized()   ? SW_SHOWMINIMIZED
                         : widget->isMaximized() ? SW_SHOWMAXIMIZED
                                                 : SW_SHOWNORMAL;
    // Like Windows, the normal rectangle includes the frame. Where the window was placed, the placement knows where
    // its normal frame stands even while the window is maximised or its frame is not known yet.
    const FramePlacement* placed = FramePlacement::Find(widget);
    const bool normalState = !widget->isMaximized() && !widget->isMinimized() && !widget->isFullScreen();
    QRect frame;
    if (placed && (placed->IsPending() || !normalState) && !placed->NormalFrame().isEmpty()) {
        frame = placed->NormalFrame();
    } else {
        QRect normal = normalState ? widget->geometry() : widget->normalGeometry();
        if (normal.isEmpty())
            normal = widget->geometry();
        frame = normal.marginsAdded(FrameMargins(widget));
    }
    placement->rcNormalPosition = PlatformQt::FromQRect(frame);
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    return true;
}

bool CWnd::SetWindowPlacement(const WINDOWPLACEMENT* placement)
{
    QWidget* widget = m_impl->widget.data();
    if (!placement || !widget || !widget->isWindow())
        return false;
    const RECT& r = placement->rcNormalPosition;
    int command = int(placement->showCmd);
    if (r.right > r.left && r.bottom > r.top)
        command = FramePlacement::Of(widget).Place(KeepTitleBarOnScreen(PlatformQt::ToQRect(r)), command);
    ShowWindow(command);
    return true;
}

bool CWnd::IsWindowVisible() const
{
    return m_impl->widget && m_impl->widget->isVisible();
}

void CWnd::EnableWindow(bool enable)
{
    if (m_impl->widget)
        m_impl->widget->setEnabled(enable);
}

bool CWnd::IsWindowEnabled() const
{
    return m_impl->widget && m_impl->widget->isEnabled();
}

DWORD CWnd::GetStyle() const
{
    const QWidget* widget = m_impl->widget.data();
    if (!widget)
        return 0;
    DWORD style = widget->isVisible() ? WS_VISIBLE : 0;
    if (!widget->isWindow())
        return style | WS_CHILD;
    const Qt::WindowFlags flags = widget->windowFlags();
    if (flags & Qt::WindowTitleHint)
        style |= WS_CAPTION;
    if (flags & Qt::WindowSystemMenuHint)
        style |= WS_SYSMENU;
    if (flags & Qt::WindowMinimizeButtonHint)
        style |= WS_MINIMIZEBOX;
    if (flags & Qt::WindowMaximizeButtonHint)
        style |= WS_MAXIMIZEBOX;
    if (widget->minimumSize() != widget->maximumSize())
        style |= WS_THICKFRAME;
    return style;
}

void CWnd::SetWindowText(const std::string& utf8)
{
    QWidget* widget = m_impl->widget.data();
    if (!widget)
        return;
    QString text = QString::fromStdString(utf8);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->setPlainText(text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(text);
    else
        widget->setWindowTitle(text);
}

std::string CWnd::GetWindowText() const
{
    QWidget* widget = m_impl->widget.data();
    if (!widget)
        return {};
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text().toStdString();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        return plain->toPlainText().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().toStdString();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title().toStdString();
    return widget->windowTitle().toStdString();
}

CWnd* CWnd::SetFocus()
{
    CWnd* previous = GetFocus();
    if (QWidget* client = m_impl->client.data()) {
        if (QWidget* window = client->window(); window && window->isVisible())
            QApplication::setActiveWindow(window);
        client->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

CWnd* CWnd::GetFocus()
{
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (CWnd* wnd = PlatformQt::WndFromWidget(w))
            return wnd;
    return nullptr;
}

void CWnd::SetCapture()
{
    if (QWidget* client = m_impl->client.data())
        client->grabMouse();
}

void CWnd::ReleaseCapture()
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

CWnd* CWnd::GetCapture()
{
    return PlatformQt::WndFromWidget(QWidget::mouseGrabber());
}

void CWnd::Invalidate(bool /*erase*/)
{
    if (QWidget* client = m_impl->client.data()) {
        m_impl->pending += client->rect();
        client->update();
    }
}

void CWnd::InvalidateRect(const RECT* rect, bool erase)
{
    if (!rect) {
        Invalidate(erase);
        return;
    }
    QWidget* client = m_impl->client.data();
    if (!client || rect->right <= rect->left || rect->bottom <= rect->top)
        return;
    QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    m_impl->pending += r;
    client->update(r);
}

void CWnd::UpdateWindow()
{
    QWidget* client = m_impl->client.data();
    if (!client || m_impl->pending.isEmpty())
        return;
    QRegion region = m_impl->pending;
    m_impl->pending = QRegion();
    if (client->isVisible())
        client->repaint(region);
}

bool CWnd::PreTranslateMessage(UINT /*message*/, UINT /*virtualKey*/, UINT /*flags*/)
{
    return false;
}

short GetKeyState(int virtualKey)
{
    constexpr short kDown = short(0x8000);
    Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT:
        return (mods & Qt::ShiftModifier) ? kDown : 0;
    case VK_CONTROL:
        return (mods & Qt::ControlModifier) ? kDown : 0;
    case VK_MENU:
        return (mods & Qt::AltModifier) ? kDown : 0;
    case 1:
        return (buttons & Qt::LeftButton) ? kDown : 0;
    case 2:
        return (buttons & Qt::RightButton) ? kDown : 0;
    default:
        return 0;
    }
}
