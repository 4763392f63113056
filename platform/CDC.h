#pragma once
// A GDI-style device context. A memory DC draws into the CBitmap selected into it (the back
// buffer of a panel); a window's paint DC, handed to a host's paint handler, draws on the window.
// GDI calls here are pixel exact; GDI+-style drawing goes through a Gdiplus::Graphics made on
// the DC, which honours the DC's clip region. UI thread only.

#include "platform/WinTypes.h"

#include <memory>
#include <vector>
#include <string>

class CBitmap;
class CRgn;

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A device context standing for the screen: a reference for compatible DCs and bitmaps, and the
    // screen's resolution through GetDeviceCaps. It cannot be drawn on.
    static CDC* GetScreenDC();

    // Makes this a memory DC; reference may be null (the screen).
    bool CreateCompatibleDC(CDC* reference);
    bool DeleteDC();
    // Selects the bitmap to draw into and returns the one selected before (null for none). The DC
    // does not own it; deselect (select null) or delete the DC before deleting the bitmap.
    CBitmap* SelectObject(CBitmap* bitmap);
    CBitmap* GetSelectedBitmap() const { return m_bitmap; }
    int GetDeviceCaps(int index) const;

    // Replaces the clip region with a copy of the region; null removes clipping. Returns the region kind.
    int SelectClipRgn(const CRgn* region);
    int IntersectClipRect(int left, int top, int right, int bottom);
    // The smallest rectangle around what can be drawn: the clip region, or the whole surface.
    int GetClipBox(RECT* rect) const;

    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int width, int height, COLORREF color);
    bool BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop = SRCCOPY);
    // Copies the rectangle's pixels from the source's bitmap to the same rectangle of this DC's bitmap as they are,
    // row by row: no clip region, no blending, and neither DC's drawing is interrupted (BitBlt closes the source's
    // painter, which its next drawing opens again). Clipped to both bitmaps. False, copying nothing, when either DC
    // has no bitmap, both draw on one, or their pixel formats differ.
    bool CopyPixels(const CDC* source, const RECT& rect);
    COLORREF SetPixel(int x, int y, COLORREF color);
    // The colour at the point, or CLR_INVALID outside the surface.
    COLORREF GetPixel(int x, int y) const;
    // The colour with alpha (0xAARRGGBB, not premultiplied); 0 outside the surface.
    uint32_t GetPixelARGB(int x, int y) const;
    // The colours of the `width` x `height` rectangle at the origin, row by row, as GetPixelARGB gives each: a whole
    // picture read at once for comparing two drawings.
    std::vector<uint32_t> GetPixelsARGB(int width, int height) const;

    // Writes what the selected bitmap holds as a PNG file, for a developer to look at a panel.
    bool SaveAsPng(const std::string& utf8Path) const;

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

protected:
    std::unique_ptr<Impl> m_impl;

private:
    CBitmap* m_bitmap = nullptr;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
