/*
 * Builds a black offscreen buffer for tile drawing, answers pixel-colour questions about it, and
 * writes it, whole or a part, as a PNG only when a screenshot folder is given.
 */
#include "tests/devices/shared/TileCanvas.h"

#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TileCanvas::TileCanvas(int width, int height) : width(width), height(height)
{
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(nullptr, width, height);
    dc.SelectObject(&bitmap);
    Clear();
}

TileCanvas::~TileCanvas()
{
    // Deselects the bitmap so that it is no longer held by dc when the members are destroyed, the
    // bitmap first.
    dc.SelectObject(nullptr);
}

void TileCanvas::Clear()
{
    dc.FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
}

bool TileCanvas::IsGreenish(int x, int y) const
{
    const COLORREF c = dc.GetPixel(x, y);
    // RGB(0, 200, 0) counts as green, but kYellowLamp does not, because its red is 255.
    return GetGValue(c) > 80 && GetRValue(c) < 80;
}

void TileCanvas::Save(const std::string& name)
{
    const std::filesystem::path dir = ScreenshotFolder();
    if (!dir.empty()) {
        EXPECT_TRUE(dc.SaveAsPng((dir / name).string())) << name;
    }
}

void TileCanvas::Save(const std::string& name, const CIntRect& part)
{
    const std::filesystem::path dir = ScreenshotFolder();
    if (dir.empty())
        return;
    CDC out;
    CBitmap picture;
    out.CreateCompatibleDC(nullptr);
    picture.CreateCompatibleBitmap(nullptr, part.Width(), part.Height());
    out.SelectObject(&picture);
    // Copies the part so that its top-left corner lands at the picture's origin.
    out.BitBlt(0, 0, part.Width(), part.Height(), &dc, part.left, part.top);
    EXPECT_TRUE(out.SaveAsPng((dir / name).string())) << name;
    out.SelectObject(nullptr);
}
