#pragma once
// The application object of the platform layer: owns the toolkit's application and its event loop.
// Exactly one exists, created first on the thread that becomes the user-interface thread.

#include <functional>
#include <memory>

class CPlatformApp {
public:
    // argc/argv must outlive the object. Without a display, set QT_QPA_PLATFORM=offscreen before constructing.
    // A display that is named but cannot be reached ends the process with NoDisplayMessage and exit code 1,
    // not with the toolkit's abort.
    CPlatformApp(int& argc, char** argv);
    ~CPlatformApp();
    CPlatformApp(const CPlatformApp&) = delete;
    CPlatformApp& operator=(const CPlatformApp&) = delete;

    // Runs the event loop until Quit; returns the exit code.
    int Exec();
    static void Quit(int exitCode = 0);

    // True on the user-interface thread (the thread that constructed the application object).
    static bool IsUiThread();
    // Handles pending events (posted messages, timers, paints) for at most maxMs milliseconds. UI thread only.
    static void ProcessEvents(int maxMs = 0);
    // Runs the event loop until done() is true or timeoutMs passed; returns done(). For tests and modal waits.
    static bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs);

    // Uses the offscreen platform unless QT_QPA_PLATFORM is already set; call before constructing (tests, tools).
    static void PreferOffscreen();
    // Whether the window system can be reached as the environment and the arguments say: a display platform
    // chosen that needs none (QT_QPA_PLATFORM or "-platform", e.g. offscreen), else a Wayland or an X display
    // named. Connects to nothing. Call before constructing: without one the application cannot start.
    static bool HasDisplay(int argc, char** argv);
    // The line the program prints when HasDisplay says no, or the display named cannot be reached.
    static const char* NoDisplayMessage();

    // An empty top-level window with the given title, until the main dialog exists. UI thread only.
    static void ShowPlaceholderMainWindow(const char* title, int width, int height);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
