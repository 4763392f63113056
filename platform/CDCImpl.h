#pragma once
// Internal to platform/: what stands behind a CDC, CBitmap and CRgn.

#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/CRgn.h"
#include "platform/QtDrawing.h"

struct CBitmap::Impl {
    PlatformQt::Surface surface;
};

struct CRgn::Impl {
    QRegion region;
};

struct CDC::Impl {
    bool isScreen = false;
    bool isMemory = false;
    PlatformQt::Surface* surface = nullptr; // the selected bitmap's, for a memory DC
    QPainter* external = nullptr;           // the window painter, for a paint DC
    QRect externalBounds;
    QRegion clip;
    bool hasClip = false;

    // The painter for the DC's surface with the DC's clip set and no transform; null when the DC
    // has nothing to draw on.
    QPainter* Painter();
    QRect Bounds() const;
    // Lets the pixels be read: closes a memory DC's painter.
    void Flush();
};

// Wraps a painter that is open on a window during its paint handler. Drawing stays inside the region being
// painted, so a handler that copies the bounding box of two distant rectangles touches only the two.
class CPaintDC : public CDC {
public:
    CPaintDC(QPainter* painter, const QRect& bounds, const QRegion& updateRegion);
};
