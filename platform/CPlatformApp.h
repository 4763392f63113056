#pragma once
// The application object of the platform layer: owns the toolkit's application and its event loop.
// Exactly one exists, created first on the thread that becomes the user-interface thread.

#include <functional>
#include <memory>

class CPlatformApp {
public:
    // argc/argv must outlive the object. Without a display, set QT_QPA_PLATFORM=offscreen before constructing.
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

    // An empty top-level window with the given title, until the main dialog exists. UI thread only.
    static void ShowPlaceholderMainWindow(const char* title, int width, int height);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
