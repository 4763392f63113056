// The system monitor's tiles follow the model: a mute set from a panel, reported by a device, undone, or set with
// many other values at once shows on the device's tile without any level report, one repaint per tile for a batch.

#include "app/CMainDlg.h"
#include "app/CMainView.h"
#include "comm/CDevice.h"
#include "controls/DrawingHelpers.h"
#include "core/CFamilyViews.h"
#include "core/ParamRouting.h"
#include "devices/r7c/CR7CDevice.h"
#include "devices/x9/CX9Device.h"
#include "foundation/CParamValue.h"
#include "foundation/Messages.h"
#include "panels/CDeviceTile.h"
#include "panels/CSysMonPanel.h"
#include "panels/CSystemPanels.h"
#include "platform/CDC.h"
#include "tests/app/MainDlgFixture.h"
#include "tests/support/PanelPng.h"
#include "tests/support/ScreenshotFolder.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Named: the test program is built a few files at a time as one unit.
namespace monitor_tile_repaint_test {

// The family's own tile, counting how often the monitor asks it for the meters that moved.
class CCountingTile : public CDeviceTile {
public:
    explicit CCountingTile(std::shared_ptr<CDeviceTile> inner) : m_inner(std::move(inner)) {}

    int meterUpdates = 0;

    std::int32_t DrawTile(CDevice& device, CDC* dc, Gdiplus::Graphics* graphics, const CIntRect* row) override
    {
        return m_inner->DrawTile(device, dc, graphics, row);
    }
    std::int32_t DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                  const CIntPoint* topLeft) override
    {
        return m_inner->DrawTileProgress(device, graphics, dc, measureOnly, topLeft);
    }
    CIntRect DrawTileMeters(CDevice& device, CDC* dc, const CIntRect* tile) override
    {
        return m_inner->DrawTileMeters(device, dc, tile);
    }
    void UpdateTileMeters(CDevice& device, CDC* dc, const CIntRect* tile, std::vector<CIntRect>& moved) override
    {
        ++meterUpdates;
        m_inner->UpdateTileMeters(device, dc, tile, moved);
    }
    CIntRect CalcTileRect(CDevice& device, const CIntRect& box) override { return m_inner->CalcTileRect(device, box); }

private:
    std::shared_ptr<CDeviceTile> m_inner;
};

struct FamilyCase {
    std::string name;
    std::int32_t model;
    // The channels muted, each at {key, channel, 0, 1, 0, 0}: an input first on the R7C, an output first on the X9.
    std::vector<std::int32_t> channels;
};

void PrintTo(const FamilyCase& family, std::ostream* out)
{
    *out << family.name;
}

class MonitorTileRepaintTest : public MainDlgTest, public testing::WithParamInterface<FamilyCase> {
protected:
    MonitorTileRepaintTest()
    {
        EXPECT_TRUE(m_dlg.Create());
        CCore& core = m_dlg.GetCore();
        m_device = core.AddDevice(core.CreateDevice(GetParam().model, 0, "", ""), 0, false);
        CFamilyViews* views = CFamilyViewRegistry::Instance().Find(m_device->GetFamilyId());
        m_saved = views->tile;
        auto counting = std::make_shared<CCountingTile>(m_saved);
        m_tile = counting.get();
        views->tile = counting;
        m_monitor = CSystemPanels::Of(core).GetMonitorPanel();
        core.SetRightPanel(m_monitor);
        m_dlg.GetRightPane()->SetPanel(m_monitor);
        m_monitor->Resize(900, 400, CDC::GetScreenDC());
        m_dlg.DrainPostedMessages();
        m_tile->meterUpdates = 0;
    }
    ~MonitorTileRepaintTest() override
    {
        m_dlg.DrainPostedMessages();
        m_dlg.GetRightPane()->SetPanel(nullptr);
        CFamilyViewRegistry::Instance().Find(m_device->GetFamilyId())->tile = m_saved;
    }

    CParamValue Mute(std::int32_t channel, bool on) const
    {
        return CParamValue(CParamAddress(m_device->GetKey(), channel, 0, 1, 0, 0), on ? 1 : 0, PVT_BOOL);
    }
    // How many bars of the tile have their top lamp red: the mute mark (the device is offline, so no level
    // lights it otherwise).
    int MuteMarks() const
    {
        const CIntRect tile = *m_monitor->FindDeviceTile(m_device);
        const int lampRow = tile.top + ScaleDpi(10) + 1;
        int redPixels = 0;
        for (int x = tile.left; x < tile.right; ++x)
            redPixels += (m_monitor->GetMemoryDC()->GetPixel(x, lampRow) & 0xFFFFFF) == RGB(255, 0, 0);
        return redPixels / ScaleDpi(8);
    }

    CWatchedMainDlg m_dlg;
    CDevice* m_device = nullptr;
    CSysMonPanel* m_monitor = nullptr;
    CCountingTile* m_tile = nullptr;
    std::shared_ptr<CDeviceTile> m_saved;
};

TEST_P(MonitorTileRepaintTest, AMuteFromAPanelShowsOnTheTileAndUndoTakesItBack)
{
    const std::int32_t channel = GetParam().channels.front();
    ASSERT_EQ(MuteMarks(), 0);
    ParamRouting::RecordUndoStep(Mute(channel, true).GetAddress());
    std::vector<CIntRect> dirty;
    m_dlg.GetCore().SetParamValue(Mute(channel, true), CParamChange::FromPanel(nullptr, &dirty));
    m_dlg.DrainPostedMessages();
    EXPECT_EQ(MuteMarks(), 1);
    EXPECT_EQ(m_tile->meterUpdates, 1);

    m_dlg.GetCore().Undo();
    m_dlg.DrainPostedMessages();
    EXPECT_EQ(MuteMarks(), 0);
}

TEST_P(MonitorTileRepaintTest, AMuteTheDeviceReportsShowsOnTheTile)
{
    ASSERT_TRUE(m_dlg.PostMessage(WM_APPLY_PARAM_VALUE, 0,
                                  std::make_unique<CParamValuePayload>(Mute(GetParam().channels.front(), true))));
    m_dlg.DrainPostedMessages();
    EXPECT_EQ(MuteMarks(), 1);
}

TEST_P(MonitorTileRepaintTest, ABatchOfMutesRepaintsTheTileOnce)
{
    std::vector<CParamValue> mutes;
    for (std::int32_t channel : GetParam().channels)
        mutes.push_back(Mute(channel, true));
    ASSERT_TRUE(m_dlg.PostMessage(WM_APPLY_PARAM_VALUES, 0, std::make_unique<CParamValueListPayload>(mutes)));
    m_dlg.DrainPostedMessages();
    EXPECT_EQ(MuteMarks(), int(mutes.size()));
    EXPECT_EQ(m_tile->meterUpdates, 1);
}

INSTANTIATE_TEST_SUITE_P(Families, MonitorTileRepaintTest,
                         testing::Values(FamilyCase{"R7C", 319, {0, 3, 9}}, FamilyCase{"X9", 203, {2, 3, 1}}),
                         [](const testing::TestParamInfo<FamilyCase>& info) { return info.param.name; });

// A reset changes the R7C's settings whole (its outputs start muted) and refreshes the device's panel once: the
// tile reads the new settings with it.
class MonitorTileResetTest : public MonitorTileRepaintTest {};

TEST_P(MonitorTileResetTest, AResetThatMutesTheOutputsShowsOnTheTile)
{
    ASSERT_NE(m_device->GetControlPanel(), nullptr);
    m_dlg.DrainPostedMessages();
    ASSERT_EQ(MuteMarks(), 0);
    m_device->ResetCurrentSettings();
    m_dlg.DrainPostedMessages();
    EXPECT_EQ(MuteMarks(), m_device->GetOutputCount());
}

INSTANTIATE_TEST_SUITE_P(R7C, MonitorTileResetTest, testing::Values(FamilyCase{"R7C", 319, {}}),
                         [](const testing::TestParamInfo<FamilyCase>& info) { return info.param.name; });

// Devices shown online, as the monitor draws them while levels come in.
template <class Device>
class COnline : public Device {
public:
    template <class... Args>
    explicit COnline(Args&&... args) : Device(std::forward<Args>(args)...)
    {
        this->m_online = true;
    }
};

// A picture of the monitor with levels and mute marks, for a person to look at: an R7C with its inputs at
// different levels and one muted, an X9 with one output muted.
TEST_F(MainDlgTest, TheMonitorShowsLevelsAndMuteMarksInAPicture)
{
    CWatchedMainDlg dlg;
    ASSERT_TRUE(dlg.Create());
    CCore& core = dlg.GetCore();
    CDevice* r7c = core.AddDevice(
        std::make_unique<COnline<CR7CDevice>>(&core, 319, 31, "Stage Left", CMACAddress(), nullptr), 0, false);
    CDevice* x9 =
        core.AddDevice(std::make_unique<COnline<CX9Device>>(&core, 203, 32, "Foyer", CMACAddress()), 0, false);
    CSysMonPanel* monitor = CSystemPanels::Of(core).GetMonitorPanel();
    core.SetRightPanel(monitor);
    dlg.GetRightPane()->SetPanel(monitor);
    monitor->Resize(700, 180, CDC::GetScreenDC());
    dlg.DrainPostedMessages();

    auto level = [](CDevice* device, int channel, int hundredths) {
        return CParamValue(CParamAddress(device->GetKey(), channel, 7, 0, 0, 0), hundredths);
    };
    std::vector<CParamValue> levels;
    for (int c = 0; c < r7c->GetChannelCount(); ++c)
        levels.push_back(level(r7c, c, -3400 + 350 * (c % 8)));
    core.ApplyDeviceReport(r7c->GetKey(), levels, true);
    core.ApplyDeviceReport(x9->GetKey(), {level(x9, 0, -1200), level(x9, 1, -2400), level(x9, 2, -800)}, true);
    std::vector<CIntRect> dirty;
    core.SetParamValue(CParamValue(CParamAddress(r7c->GetKey(), 2, 0, 1, 0, 0), 1, PVT_BOOL),
                       CParamChange::FromPanel(nullptr, &dirty));
    core.SetParamValue(CParamValue(CParamAddress(x9->GetKey(), 3, 0, 1, 0, 0), 1, PVT_BOOL),
                       CParamChange::FromPanel(nullptr, &dirty));
    dlg.DrainPostedMessages();

    // The muted input's bar is dark under its red lamp, its neighbour lit.
    const CIntRect tile = *monitor->FindDeviceTile(r7c);
    const int u = ScaleDpi(8);
    auto barX = [&](int input) { return tile.left + int(2.5 * u + 1.5 * u * input) + u / 2; };
    auto pixel = [&](int x, int y) { return monitor->GetMemoryDC()->GetPixel(x, y) & 0xFFFFFF; };
    const int lamp = tile.top + ScaleDpi(10) + 1;
    const int low = tile.top + ScaleDpi(10) + ScaleDpi(80);
    EXPECT_EQ(pixel(barX(2), lamp), RGB(255, 0, 0));
    EXPECT_EQ(pixel(barX(2), low), RGB(0x32, 0x32, 0x32));
    EXPECT_NE(pixel(barX(3), lamp), RGB(255, 0, 0));
    EXPECT_NE(pixel(barX(3), low), RGB(0x32, 0x32, 0x32));
    if (const std::filesystem::path folder = ScreenshotFolder(); !folder.empty()) {
        EXPECT_TRUE(RenderPanelToPng(*monitor, 700, 180, (folder / "monitor-levels-96.png").string()));
    }
    dlg.DrainPostedMessages();
    dlg.GetRightPane()->SetPanel(nullptr);
}

} // namespace monitor_tile_repaint_test
