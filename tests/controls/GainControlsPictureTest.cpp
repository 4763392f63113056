// Pictures of the fader, the knob and the compressor graph as a device panel shows them, for a developer to
// look at (written only when SONDERA_PANEL_PNG_DIR names a folder).
#include "controls/CCompGraphControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGraphics.h"
#include "controls/CKnobControl.h"
#include "platform/CDC.h"
#include "tests/controls/GainControlFixture.h"
#include "tests/support/PanelPng.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace gainfixture;

class GainControlsPictureTest : public GainControlTest {
protected:
    // Renders a panel of the size holding only the control the maker builds on it, and checks that it drew
    // without a failure.
    void Picture(int width, int height, const char* name,
                 const std::function<std::unique_ptr<CBaseControl>(CBaseControlPanel*)>& make)
    {
        GainPanel own(&core);
        own.SetPreferredSize(width, height);
        own.Add(make(&own));
        own.Resize(width, height, CDC::GetScreenDC());
        EXPECT_EQ(own.GetGraphics()->GetStatus(), Gdiplus::Ok) << name;
        DumpPanelPng(own, name);
    }
};

TEST_F(GainControlsPictureTest, FaderKnobAndCompressorGraph)
{
    Report(CParamValue(GainAddress(), -600));
    Report(CParamValue(Address(kCompressorObject, 0), -2000));
    Report(CParamValue(Address(kCompressorObject, 1), 4, PVT_INTEGER));
    Report(CParamValue(Address(kCompressorObject, 4), 500));
    Report(CParamValue(Address(kLevelObject, 0), -800));

    const CParamAddress gain = GainAddress();
    Picture(90, 280, "fader", [&](CBaseControlPanel* panel) {
        auto fader = std::make_unique<CFaderControl>(panel, nullptr, &gain, 0, 1500, -3000, 20, 15, 44, 265);
        fader->SetMajorTicks(10);
        return fader;
    });
    Picture(170, 160, "knob", [&](CBaseControlPanel* panel) {
        return std::make_unique<CKnobControl>(panel, nullptr, &gain, CKnobControl::STYLE_NUMBERS, -3000, 1500, 45, 35,
                                              125, 115);
    });
    const CParamAddress compressor = Address(kCompressorObject, 0);
    Picture(220, 220, "compressor-graph", [&](CBaseControlPanel* panel) {
        return std::make_unique<CCompGraphControl>(panel, 10, 10, 210, 210, &compressor, 1, 0, -5200,
                                                   CColour(255, 255, 255, 255), CColour(255, 0, 70, 140));
    });
}

} // namespace
