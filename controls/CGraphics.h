#pragma once
// The graphics object of a panel's back buffer, kept together with the status of its last failing call. Every
// control's Draw and every drawing helper receives it. A helper records a failure here and carries on, so that
// one failing primitive never stops a repaint; a test or a developer reads GetStatus afterwards. UI thread only.

#include "platform/GdiplusTypes.h"

#include <memory>

class CDC;

namespace Gdiplus {
class Graphics;
}

class CGraphics {
public:
    // Draws on the DC (its clip region applies). The DC must outlive this object.
    explicit CGraphics(CDC* dc);
    ~CGraphics();
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    Gdiplus::Graphics* Get() const { return m_graphics.get(); }
    Gdiplus::Graphics* operator->() const { return m_graphics.get(); }

    // Keeps a failing status and returns the status given; Ok leaves an earlier failure in place.
    Gdiplus::Status Check(Gdiplus::Status status);
    // The last failing status, Ok when nothing failed since the last ClearStatus.
    Gdiplus::Status GetStatus() const { return m_status; }
    void ClearStatus() { m_status = Gdiplus::Ok; }

private:
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    Gdiplus::Status m_status = Gdiplus::Ok;
};
