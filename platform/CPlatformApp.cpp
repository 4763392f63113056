#include "platform/CPlatformApp.h"

#include "platform/CNetworkSettings.h"
#include "platform/ThreadHandOff.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cassert>
#include <cstdlib>
#include <thread>

namespace {
std::thread::id g_uiThread;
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
    m_impl = std::make_unique<Impl>(argc, argv);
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
    // everything pending is handled, what those events posted included, before the condition is looked at.
    QTimer tick;
    tick.start(2);
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return done();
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

void CPlatformApp::ShowPlaceholderMainWindow(const char* title, int width, int height)
{
    assert(g_impl && IsUiThread() && "create the CPlatformApp first, on the UI thread");
    g_impl->placeholder = std::make_unique<QWidget>();
    g_impl->placeholder->setWindowTitle(QString::fromUtf8(title));
    g_impl->placeholder->resize(width, height);
    g_impl->placeholder->show();
}
