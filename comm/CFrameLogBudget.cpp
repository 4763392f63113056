/*
 * Limits log lines per window under one mutex. Take opens a window on first use or once kWindow
 * has passed, lets kLines lines through and counts the rest. It reports the previous window's
 * tally when that window closes. Close hands out the running tally and forces a new window.
 */
#include "comm/CFrameLogBudget.h"

bool CFrameLogBudget::Take(Clock::time_point now, std::uint64_t frames, LeftOut& ended)
{
    std::lock_guard lock(m_mutex);
    ended = {};
    // Expiry is only noticed on the next Take, so the old window's tally comes out with the first
    // line after it ended.
    if (m_open && now - m_windowStart >= kWindow) {
        ended = m_leftOut;
        m_open = false;
    }
    if (!m_open) {
        m_open = true;
        m_windowStart = now;
        m_written = 0;
        m_leftOut = {};
    }
    if (m_written < kLines) {
        ++m_written;
        return true;
    }
    ++m_leftOut.lines;
    m_leftOut.frames += frames;
    return false;
}

CFrameLogBudget::LeftOut CFrameLogBudget::Close()
{
    std::lock_guard lock(m_mutex);
    const LeftOut leftOut = m_leftOut;
    m_open = false;
    m_leftOut = {};
    return leftOut;
}
