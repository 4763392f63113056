#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

// The share of the log that lines about one device's frames (frames ignored as bad, frames dropped for want of
// time) may take: kLines lines in each kWindow, the window starting with its first line. Lines beyond that are
// counted, with the frames they stood for, and go out as one line when the window is over, so that a device that
// sends bad frames by the thousand, each giving another line, cannot push the other lines out of the log.
// Safe to call from any thread: the network thread writes a line when a backlog of frames fills up.
class CFrameLogBudget {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kLines = 10;
    static constexpr std::chrono::minutes kWindow{10};

    // What a window left out: the lines and the frames they stood for.
    struct LeftOut {
        std::uint64_t lines = 0;
        std::uint64_t frames = 0;
    };

    // Takes a line that stands for `frames` frames at `now`: true when it is to be written, otherwise it is
    // counted. `ended` receives what the window that ended before `now` left out (no lines when nothing), which
    // is to be written before the line.
    bool Take(Clock::time_point now, std::uint64_t frames, LeftOut& ended);
    // What the running window left out so far; the next line starts a new window. At the end of a session.
    LeftOut Close();

private:
    std::mutex m_mutex;
    bool m_open = false;
    Clock::time_point m_windowStart{};
    int m_written = 0;
    LeftOut m_leftOut;
};
