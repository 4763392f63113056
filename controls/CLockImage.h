#pragma once

#include "foundation/types/CIntRect.h"

class CGraphics;

// The padlock drawn over a control whose parameter is locked. Every control that draws it holds one of these;
// the picture is loaded with the first holder and freed with the last, so it never outlives the platform the
// way a static picture freed at program exit would. UI thread only.
class CLockImage {
public:
    CLockImage();
    ~CLockImage();
    CLockImage(const CLockImage&) = delete;
    CLockImage& operator=(const CLockImage&) = delete;

    // Draws the padlock centred on the rectangle, at the screen's resolution (the picture is made for 192 dpi).
    // Draws nothing when the picture could not be read.
    void DrawCentred(CGraphics* graphics, const CIntRect& rect) const;
};
