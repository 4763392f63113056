#pragma once

#include "controls/DrawingHelpers.h"

// Sets the screen resolution for one test and puts the old one back afterwards.
class ScopedScreenDpi {
public:
    explicit ScopedScreenDpi(int32_t dpi) : m_old(GetScreenDpi()) { SetScreenDpi(dpi); }
    ~ScopedScreenDpi() { SetScreenDpi(m_old); }
    ScopedScreenDpi(const ScopedScreenDpi&) = delete;
    ScopedScreenDpi& operator=(const ScopedScreenDpi&) = delete;

private:
    int32_t m_old;
};
