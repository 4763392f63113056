/*
 * Turns scripted input into Qt events sent synchronously to the top-level QWindow behind a CWnd's
 * client widget. Client coordinates are converted to that window's coordinates and to screen
 * coordinates, so Qt's own routing picks the widget that receives them. Mouse buttons held between
 * calls are kept in one file-wide set that every mouse and wheel event carries. Keys pass through
 * one helper that sends a press and release pair with the text a keyboard would give. Modal
 * windows are handled by a polling timer that runs the test's action from inside the modal loop
 * and closes the window by force if it stays open.
 */
#include "platform/testing/CInputSimulator.h"

#include "platform/QtMenus.h"
#include "platform/QtWindows.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

namespace {

// Buttons pressed and not yet released, shared by all windows: a press or double click adds a
// button, a release removes it, and moves and wheel events report the set.
Qt::MouseButtons g_buttons;

// Only MK_SHIFT and MK_CONTROL are mapped; any other bit is ignored.
Qt::KeyboardModifiers Modifiers(UINT modifiers)
{
    Qt::KeyboardModifiers out;
    if (modifiers & MK_SHIFT)
        out |= Qt::ShiftModifier;
    if (modifiers & MK_CONTROL)
        out |= Qt::ControlModifier;
    return out;
}

QWidget* Client(CWnd* window)
{
    return window ? window->GetImpl().client.data() : nullptr;
}

// The top-level window's handle and the point in its coordinates.
QWindow* Target(CWnd* window, POINT point, QPointF* local, QPointF* global)
{
    QWidget* client = Client(window);
    if (!client)
        return nullptr;
    QWidget* top = client->window();
    // winId forces the native window to exist, so a top-level widget that has never been shown
    // still has a QWindow to receive events.
    if (!top->windowHandle())
        top->winId();
    // The point passes through screen coordinates because the client may sit anywhere inside the
    // top-level window; a point outside the client maps the same way.
    QPoint g = client->mapToGlobal(QPoint(point.x, point.y));
    *global = QPointF(g);
    *local = QPointF(top->mapFromGlobal(g));
    return top->windowHandle();
}

} // namespace

void CInputSimulator::Activate(CWnd* window)
{
    if (QWidget* client = Client(window)) {
        QWidget* top = client->window();
        if (!top->isVisible())
            top->show();
        QApplication::setActiveWindow(top);
    }
}

void CInputSimulator::MouseButton(CWnd* window, UINT message, POINT point, UINT modifiers)
{
    QPointF local, global;
    QWindow* target = Target(window, point, &local, &global);
    if (!target)
        return;
    // Only the three right-button messages pick the right button; every other message uses the
    // left.
    Qt::MouseButton button = (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP || message == WM_RBUTTONDBLCLK)
                                 ? Qt::RightButton
                                 : Qt::LeftButton;
    QEvent::Type type;
    switch (message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        type = QEvent::MouseButtonRelease;
        g_buttons &= ~button;
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        g_buttons |= button;
        break;
    // Any message not listed above, including WM_LBUTTONDOWN and WM_RBUTTONDOWN, counts as a
    // press.
    default:
        type = QEvent::MouseButtonPress;
        g_buttons |= button;
        break;
    }
    if (type == QEvent::MouseButtonDblClick) {
        // The window system reports the second press of a double click, then the double click.
        QMouseEvent press(QEvent::MouseButtonPress, local, local, global, button, g_buttons, Modifiers(modifiers));
        QApplication::sendEvent(target, &press);
    }
    QMouseEvent event(type, local, local, global, button, g_buttons, Modifiers(modifiers));
    QApplication::sendEvent(target, &event);
}

void CInputSimulator::MouseMove(CWnd* window, POINT point, UINT modifiers)
{
    QPointF local, global;
    QWindow* target = Target(window, point, &local, &global);
    if (!target)
        return;
    QMouseEvent event(QEvent::MouseMove, local, local, global, Qt::NoButton, g_buttons, Modifiers(modifiers));
    QApplication::sendEvent(target, &event);
}

void CInputSimulator::Wheel(CWnd* window, POINT point, int delta, UINT modifiers)
{
    QPointF local, global;
    QWindow* target = Target(window, point, &local, &global);
    if (!target)
        return;
    // The delta goes into the vertical angle delta with no pixel delta, so 120 is one standard
    // wheel step and a negative value scrolls the other way.
    QWheelEvent event(local, global, QPoint(), QPoint(0, delta), g_buttons, Modifiers(modifiers), Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &event);
}

void CInputSimulator::Leave(CWnd* window)
{
    QPointF local, global;
    // A leave event carries no point; Target is called only to find the window.
    QWindow* target = Target(window, POINT{}, &local, &global);
    if (!target)
        return;
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(target, &event);
}

namespace {

void SendKey(QWindow* target, UINT virtualKey, bool shift, bool control, bool alt)
{
    int key = PlatformQt::QtKeyFromVirtualKey(virtualKey);
    Qt::KeyboardModifiers mods;
    if (shift)
        mods |= Qt::ShiftModifier;
    if (control)
        mods |= Qt::ControlModifier;
    if (alt)
        mods |= Qt::AltModifier;
    // Shift+Tab must arrive as Key_Backtab for Qt to move focus backwards.
    if (key == Qt::Key_Tab && shift)
        key = Qt::Key_Backtab;
    QString text;
    if (virtualKey == VK_RETURN)
        text = QStringLiteral("\r");
    else if (virtualKey == VK_ESCAPE)
        text = QString(QChar(27));
    else if (virtualKey == VK_BACK)
        text = QString(QChar(8));
    else if (!control && !alt && virtualKey >= 0x20 && virtualKey <= 'Z')
        text = shift ? QString(QChar(virtualKey)) : QString(QChar(virtualKey)).toLower();
    // Both events are delivered before this returns, so the key is already released when the
    // caller continues.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
}

} // namespace

void CInputSimulator::KeyDown(CWnd* window, UINT virtualKey, bool shift, bool control, bool alt)
{
    QPointF local, global;
    if (QWindow* target = Target(window, POINT{}, &local, &global))
        SendKey(target, virtualKey, shift, control, alt);
}

namespace {

// The popup menu or modal window that has the input, once it is up; null while there is none.
QWidget* OpenModal()
{
    // A popup menu comes before any modal window beneath it, but only once it is visible; a hidden
    // popup gives null rather than a fallback to the modal window.
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->isVisible() ? popup : nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    // A modal window counts only once it is both visible and active, so keys are not sent before
    // it can take them.
    return modal && modal->isVisible() && QApplication::activeWindow() == modal ? modal : nullptr;
}

} // namespace

void CInputSimulator::KeyDownToActiveWindow(UINT virtualKey, bool shift, bool control, bool alt)
{
    QWidget* top = OpenModal();
    if (!top)
        top = QApplication::activeWindow();
    if (top && top->windowHandle())
        SendKey(top->windowHandle(), virtualKey, shift, control, alt);
}

std::shared_ptr<const bool> CInputSimulator::WhenModalOpens(std::function<void()> action, int timeoutMs)
{
    auto forced = std::make_shared<bool>(false);
    // Polls until the window is up and active, since the call that opens it blocks the test.
    auto* poll = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, forced, timeoutMs, action = std::move(action)] {
        QWidget* modal = OpenModal();
        if (!modal) {
            // After timeoutMs with no modal window the poll ends, the action never runs and the
            // returned flag stays false.
            if (waited->elapsed() > timeoutMs) {
                poll->stop();
                poll->deleteLater();
            }
            return;
        }
        // Stopped before the action runs, so the action runs once even though the modal loop keeps
        // processing timer events.
        poll->stop();
        poll->deleteLater();
        // The QPointer becomes null if the action destroys the window, and the safety net checks
        // it before touching the window.
        QPointer<QWidget> watched(modal);
        action();
        // The safety net: a window the action did not close is closed here, and the test told.
        QTimer::singleShot(timeoutMs, modal, [watched, forced] {
            if (!watched || !watched->isVisible())
                return;
            *forced = true;
            // A QDialog is ended with done so that its exec returns Rejected; any other widget
            // gets a plain close.
            if (auto* dialog = qobject_cast<QDialog*>(watched.data()))
                dialog->done(QDialog::Rejected);
            else
                watched->close();
        });
    });
    // Checks every 10 ms. No check runs until the caller enters an event loop, normally the modal
    // one being waited for.
    poll->start(10);
    return forced;
}

void CInputSimulator::Type(CWnd* window, const std::string& utf8)
{
    QPointF local, global;
    QWindow* target = Target(window, POINT{}, &local, &global);
    if (!target)
        return;
    for (QChar c : QString::fromStdString(utf8)) {
        // Letters get the upper-case key code a keyboard reports, with the real character as text:
        // 'b' sends key 'B' and text "b". Other characters use their own code. Iteration is by
        // UTF-16 unit, so a character outside the basic plane arrives as two events.
        int key = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void CInputSimulator::RequestTooltip(CWnd* window, POINT point)
{
    QWidget* client = Client(window);
    if (!client)
        return;
    QPoint local(point.x, point.y);
    // Sent straight to the client widget rather than through its top-level window, so no other
    // widget is asked.
    QHelpEvent event(QEvent::ToolTip, local, client->mapToGlobal(local));
    QApplication::sendEvent(client, &event);
}

std::string CInputSimulator::VisibleTooltip()
{
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

namespace {

QMenuBar* MenuBarOf(CWnd* window)
{
    QWidget* frame = window ? window->GetImpl().widget.data() : nullptr;
    // Only a menu bar that is a direct child of the frame widget is found.
    return frame ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QAction* FindCommand(const QList<QAction*>& actions, UINT command)
{
    // Searches depth first in menu order. An action with a submenu is searched through but never
    // matched itself, and the first match wins.
    for (QAction* action : actions) {
        if (action->menu()) {
            if (QAction* found = FindCommand(action->menu()->actions(), command))
                return found;
        } else if (PlatformQt::CommandOf(action) == command) {
            return action;
        }
    }
    return nullptr;
}

} // namespace

bool CInputSimulator::OpenMenuBarPopup(CWnd* window, int position)
{
    QMenuBar* bar = MenuBarOf(window);
    if (!bar || position < 0 || position >= bar->actions().size())
        return false;
    QMenu* menu = bar->actions().at(position)->menu();
    if (!menu)
        return false;
    // Only aboutToShow is emitted. The menu is not shown, so no popup loop blocks the test, while
    // the handlers connected to that signal run as they would on a real open.
    emit menu->aboutToShow();
    return true;
}

bool CInputSimulator::ChooseMenuBarCommand(CWnd* window, UINT command)
{
    QMenuBar* bar = MenuBarOf(window);
    QAction* action = bar ? FindCommand(bar->actions(), command) : nullptr;
    // A grayed action is refused, so the test cannot choose what a user could not.
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void CInputSimulator::Close(CWnd* window)
{
    // Closes the frame's top-level widget through close, which sends it a close event the program
    // may refuse.
    if (window && window->GetImpl().widget)
        window->GetImpl().widget->window()->close();
}
