#include "platform/CPlatformApp.h"

#include "platform/CNetworkSettings.h"
#include "platform/ThreadHandOff.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace {
std::thread::id g_uiThread;
}

// Qt's raster engine hands every blend of 96 spans or more (a tall fill, a gradient, an anti-aliased path, a copy
// between pixel formats) to the global thread pool in pieces and waits for them. For the many small fills of a
// drawn panel the hand-off costs far more than the fill: waking the pool and waiting for it took half of a panel's
// full repaint and most of the CPU that a hundred devices' meters cost. Without a pool the engine blends on the
// calling thread, with the same pixels. So the user-interface thread, where all drawing happens, gets none; any
// other thread gets a pool of its own (nothing of ours uses one). This definition takes the place of the toolkit's,
// which its libraries reach through the dynamic linker.
QThreadPool* QThreadPool::globalInstance()
{
    if (CPlatformApp::IsUiThread())
        return nullptr;
    static QThreadPool* pool = new QThreadPool();
    return pool;
}

namespace {

// Every event reaches its receiver through notify, the application's event filters first of all.
class CApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        AcquireOnUiThread();
        return QApplication::notify(receiver, event);
    }
};

// While the application is built, the toolkit's fatal message means that no platform could be loaded: as a
// rule the display named cannot be reached. That is the user's setting, not a crash: say so and leave without
// the abort that would leave a crash report.
QtMessageHandler g_previousHandler = nullptr;

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", CPlatformApp::NoDisplayMessage());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

struct CPlatformApp::Impl {
    CApplication app;
    std::unique_ptr<QWidget> placeholder;
    Impl(int& argc, char** argv) : app(argc, argv) {}
};

namespace {
CPlatformApp::Impl* g_impl = nullptr;
}

CPlatformApp::CPlatformApp(int& argc, char** argv)
{
    assert(!QCoreApplication::instance() && "only one CPlatformApp may exist");
    g_uiThread = std::this_thread::get_id();
    QCoreApplication::setOrganizationName("KRV Audio");
    QCoreApplication::setApplicationName("Sondera");
    g_previousHandler = qInstallMessageHandler(StartUpMessageHandler);
    m_impl = std::make_unique<Impl>(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    g_impl = m_impl.get();
    // The network settings are read once, now, so that a value that does not parse is reported at start and
    // nothing the environment does later changes where the program looks for devices.
    CNetworkSettings::Get();
}

CPlatformApp::~CPlatformApp()
{
    g_impl = nullptr;
}

int CPlatformApp::Exec()
{
    return QApplication::exec();
}

void CPlatformApp::Quit(int exitCode)
{
    QCoreApplication::exit(exitCode);
}

bool CPlatformApp::IsUiThread()
{
    if (auto* app = QCoreApplication::instance())
        return QThread::currentThread() == app->thread();
    return std::this_thread::get_id() == g_uiThread;
}

void CPlatformApp::ProcessEvents(int maxMs)
{
    assert(IsUiThread() && "ProcessEvents runs the UI event loop: call it on the UI thread");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
}

bool CPlatformApp::ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    assert(IsUiThread() && "ProcessEventsUntil runs the UI event loop: call it on the UI thread");
    QElapsedTimer clock;
    clock.start();
    // The loop sleeps until an event comes; the tick wakes it for conditions that other threads change without
    // posting anything. (With a time limit, processEvents never sleeps, and waiting would keep a core busy.) Then
    // everything pending is handled, what those events posted included, before the condition is looked at. The tick
    // starts at 2 ms, so a short wait ends as soon as its condition holds, and slows to 16 ms as the wait goes on (an
    // eighth of the time waited): a long wait, such as for a device's time-out, then wakes a core an eighth as often
    // and ends at most 16 ms after its condition holds.
    QTimer tick;
    tick.start(2);
    while (!done()) {
        const qint64 waited = clock.elapsed();
        if (waited >= timeoutMs)
            return done();
        const int interval = static_cast<int>(std::clamp<qint64>(waited / 8, 2, 16));
        if (tick.interval() != interval)
            tick.start(interval);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void CPlatformApp::PreferOffscreen()
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

bool CPlatformApp::HasDisplay(int argc, char** argv)
{
    std::string_view platform = IsSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    // The part before the first colon names the platform; the rest are its options.
    platform = platform.substr(0, platform.find(':'));
    if (platform.starts_with("wayland"))
        return IsSet("WAYLAND_DISPLAY");
    if (platform == "xcb")
        return IsSet("DISPLAY");
    if (!platform.empty())
        return true; // offscreen, minimal, vnc, eglfs, linuxfb: no display server to find
    return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

const char* CPlatformApp::NoDisplayMessage()
{
    return "Sondera: no display was found. Start it in a graphical session (DISPLAY or WAYLAND_DISPLAY set to a "
           "display that can be reached), or with QT_QPA_PLATFORM=offscreen to run without one.";
}

void CPlatformApp::ShowPlaceholderMainWindow(const char* title, int width, int height)
{
    assert(g_impl && IsUiThread() && "create the CPlatformApp first, on the UI thread");
    g_impl->placeholder = std::make_unique<QWidget>();
    g_impl->placeholder->setWindowTitle(QString::fromUtf8(title));
    g_impl->placeholder->resize(width, height);
    g_impl->placeholder->show();
}
