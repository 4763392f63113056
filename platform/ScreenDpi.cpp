/*
 * Keeps the drawing resolution in an atomic that any thread may read, and asks Qt's primary screen
 * for its logical dpi. Both fall back to 96.
 */
#include "platform/ScreenDpi.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cmath>

namespace {

std::atomic<int> g_drawingDpi{96};

} // namespace

int QueryScreenDpi()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 96;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    // Rounded, so 96.4 gives 96; a non-positive value gives 96.
    const int dpi = int(std::lround(screen->logicalDotsPerInchY()));
    return dpi > 0 ? dpi : 96;
}

int GetDrawingDpi()
{
    return g_drawingDpi.load(std::memory_order_relaxed);
}

void SetDrawingDpi(int dpi)
{
    g_drawingDpi.store(dpi > 0 ? dpi : 96, std::memory_order_relaxed);
}
