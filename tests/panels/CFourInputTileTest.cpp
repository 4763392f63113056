// The four-input family tile's meter bars, drawn into an offscreen back buffer: a level report paints only the pixels
// its bars changed, and the buffer then holds exactly what a whole drawing of the same levels gives; a bar the
// back buffer holds only in part (drawn under a clip that cut it) is painted whole by the next report.

#include "comm/CDevice.h"
#include "foundation/types/CIntPoint.h"
#include "foundation/types/CMACAddress.h"
#include "panels/CFourInputTile.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/CRgn.h"
#include "platform/Graphics.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Four inputs and four outputs whose meters a test sets directly.
class CMeteredDevice : public CDevice {
public:
    CMeteredDevice() : CDevice(nullptr, 301, 7, "Meters", CMACAddress()) { m_online = true; }
    int GetInputCount() const override { return 4; }
    int GetOutputCount() const override { return 4; }
    void SetOnline(bool online) { m_online = online; }

    std::array<CFourInputTile::ChannelMeter, 12> meters{};
};

class CTestFourInputTile : public CFourInputTile {
protected:
    SidebarStyle StyleOf(const CDevice&) const override { return {false, {0, 0, 0}, 0.0, 0, false, 0, false}; }
    std::string LabelOf(const CDevice&) const override { return {}; }
    bool ReadMeters(CDevice& device, ChannelMeters& meters) const override
    {
        meters = static_cast<CMeteredDevice&>(device).meters;
        return true;
    }
};

class FourInputTileTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 140;

    struct Canvas {
        Canvas()
        {
            dc.CreateCompatibleDC(nullptr);
            bitmap.CreateCompatibleBitmap(nullptr, kWidth, kHeight);
            dc.SelectObject(&bitmap);
            dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(0, 0, 0));
        }
        ~Canvas() { dc.SelectObject(nullptr); }
        CDC dc;
        CBitmap bitmap;
    };

    // Inputs and outputs at the given levels (0.01 dB), outputs' limiters at 0 dB.
    void SetLevels(std::int32_t inputs, std::int32_t outputs, std::int32_t reduction = 0, bool muted = false)
    {
        for (int c = 0; c < 8; ++c) {
            CFourInputTile::ChannelMeter& m = device.meters[std::size_t(c)];
            m.level = c < 4 ? inputs : outputs;
            m.limiterReduction = c < 4 ? 0 : reduction;
            m.muted = muted && c == 1;
        }
    }
    // The whole tile drawn afresh, as the monitor's background drawing does.
    void DrawWhole(CFourInputTile& into, Canvas& canvas)
    {
        Gdiplus::Graphics graphics(&canvas.dc);
        const CIntPoint origin(0, 0);
        into.DrawTileProgress(device, &graphics, &canvas.dc, false, &origin);
    }
    // The first pixel of the meters' area where the two canvases differ, or an empty text. (The status frame
    // around it follows the online state, which a report does not repaint.)
    std::string FirstDifference(const Canvas& a, const Canvas& b)
    {
        const CIntRect area = CTestFourInputTile().CalcTileRect(device, tileRect);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (a.dc.GetPixel(x, y) != b.dc.GetPixel(x, y))
                    return "at " + std::to_string(x) + "," + std::to_string(y);
        return {};
    }
    // A level report taken by the tile drawn on `updated`: the bars it moved, its picture expected to be the tile
    // drawn afresh with the same levels.
    std::vector<CIntRect> UpdateAndExpectWhole(CFourInputTile& tile, Canvas& updated)
    {
        std::vector<CIntRect> moved;
        tile.UpdateTileMeters(device, &updated.dc, &tileRect, moved);
        CTestFourInputTile fresh;
        Canvas whole;
        DrawWhole(fresh, whole);
        EXPECT_EQ(FirstDifference(updated, whole), "");
        return moved;
    }

    ScopedScreenDpi dpi{96};
    CMeteredDevice device;
    const CIntRect tileRect{0, 0, kWidth, kHeight};
};

} // namespace

TEST_F(FourInputTileTest, AReportPaintsOnlyWhatMovedAndLeavesTheWholeDrawingsPicture)
{
    struct Row {
        const char* what;
        std::int32_t inputs, outputs, reduction; // the levels reported after the first picture
        bool muted, online;
        std::size_t bars; // the bars repainted
    };
    // From inputs at -20 dB and outputs at -30 dB, online.
    const Row rows[] = {
        {"every bar rises", -300, -500, 0, false, true, 8},
        {"every bar falls", -3500, -3900, 0, false, true, 8},
        {"inputs fall to silence, the bottom lamps go out", -6000, -3000, 0, false, true, 4},
        {"outputs limit: full bars with red top lamps", -2000, -3000, -100, false, true, 4},
        {"a muted input: dark with a red top lamp", -2000, -3000, 0, true, true, 1},
        {"offline: every bar dark", -2000, -3000, 0, false, false, 8},
        {"nothing moves", -2000, -3000, 0, false, true, 0},
        {"the inputs one row up", -1960, -3000, 0, false, true, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTestFourInputTile tile;
        Canvas updated;
        device.SetOnline(true);
        SetLevels(-2000, -3000);
        DrawWhole(tile, updated);

        SetLevels(row.inputs, row.outputs, row.reduction, row.muted);
        device.SetOnline(row.online);
        const std::vector<CIntRect> moved = UpdateAndExpectWhole(tile, updated);
        EXPECT_EQ(moved.size(), row.bars);
        int pixels = 0;
        for (const CIntRect& r : moved) {
            EXPECT_LE(r.Width(), 8) << "a rectangle lies in one bar";
            pixels += r.Width() * r.Height();
        }
        if (row.inputs == -1960) {
            EXPECT_EQ(pixels, 4 * 8) << "one row of each input's bar";
        }
    }
}

TEST_F(FourInputTileTest, ABarDrawnUnderAClipThatCutItIsPaintedWholeByTheNextReport)
{
    CTestFourInputTile tile;
    Canvas updated;
    SetLevels(-2000, -3000);
    DrawWhole(tile, updated);

    // The monitor redraws a region that cuts through the bars, after levels it was not told about.
    SetLevels(-500, -3000);
    CRgn region;
    region.CreateRectRgn(0, 0, kWidth, 60);
    updated.dc.SelectClipRgn(&region);
    DrawWhole(tile, updated);
    updated.dc.SelectClipRgn(nullptr);

    // The same levels reported again: the inputs' bars the clip cut are drawn whole.
    EXPECT_EQ(UpdateAndExpectWhole(tile, updated).size(), 8u) << "every bar the clip cut, and only those";
}
