// What the ZKN52 panel paints around its controls: no background under a repaint of exactly a meter or the graph,
// the notice, the global-mute frame, the labels a withheld view drops, the "BW" caption, the information lines and
// the lengths that do not scale; and pictures of every page for a person to look at, written to
// SONDERA_SCREENSHOT_DIR when it names a folder.
#include "tests/devices/zkn52/ZKN52PanelFixture.h"

#include "comm/CDeviceMessage.h"
#include "controls/CButtonControl.h"
#include "controls/CEQButtonControl.h"
#include "controls/CFaderControl.h"
#include "controls/CGRMeterControl.h"
#include "controls/CGraphics.h"
#include "controls/CImageControl.h"
#include "controls/CMeterControl.h"
#include "controls/CPEQControl.h"
#include "controls/CTextControl.h"
#include "core/CCore.h"
#include "platform/CDC.h"
#include "tests/controls/ScopedScreenDpi.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

namespace {

using C = CZKN52ControlPanel;

// The leftmost column of the rectangle holding a pixel of the colour; -1 for none.
int LeftmostOf(C& panel, const CIntRect& r, uint32_t argb)
{
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (panel.GetMemoryDC()->GetPixelARGB(x, y) == argb)
                return x;
    return -1;
}

void Repaint(C& panel)
{
    // Turning the static-layer cache off before the redraw means each repaint here is drawn from
    // the state just changed, not served from a layer kept from an earlier paint.
    panel.SetStaticLayerCaching(false);
    panel.RedrawVisible();
}

void SavePicture(C& panel, const std::string& name)
{
    // The status check runs whether or not a folder is named, so every scene still tests that
    // painting left the graphics object in the Ok state.
    EXPECT_EQ(panel.GetGraphics()->GetStatus(), Gdiplus::Ok) << name;
    // An unset or empty variable writes nothing. Otherwise the folder is created along with any
    // missing parents, and the picture goes to <folder>/<name>.png, so a later scene with the same
    // name would overwrite it.
    if (const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR"); dir != nullptr && *dir != 0) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(panel.GetMemoryDC()->SaveAsPng((std::filesystem::path(dir) / (name + ".png")).string()));
    }
}

// A meter report with the fire-alarm word set.
void ReportFireAlarm(CZKN52Device& d)
{
    // The payload is 34 four-byte words, all zero, with only the first byte of word 33 (offset 4 *
    // 33 = 132) set. Every other field of the report stays at zero.
    std::vector<std::uint8_t> payload(4 * 34, 0);
    payload[4 * 33] = 1;
    // The buffer goes through OnDeviceMessage as a DEVCMD_POLL reply, the same handler a polled
    // report reaches, so the panel learns of the alarm from the device's state.
    d.OnDeviceMessage(DEVCMD_POLL, std::int32_t(payload.size()), payload.data());
}

} // namespace

TEST_F(ZKN52PanelTest, ARepaintOfExactlyAMeterOrTheGraphPaintsNoBackgroundUnderIt)
{
    ScopedScreenDpi dpi(96);
    // Each row names a control, the page it is shown on, and, in its last field, whether a repaint
    // of exactly that control's rectangle is expected to paint no background. Channels count from
    // zero, so GetChannel(2) is output 3 and GetChannel(10) is output 11. The false rows cover
    // output 11's meter while Outputs 1-8 is shown, a fader, and the locked page's meter.
    const std::vector<BackgroundRow<C>> rows = {
        {"level meter of output 3", C::kPageOutputs1, [](const C& p) { return p.GetChannel(2).meter; }, true},
        {"reduction meter of output 11", C::kPageOutputs2, [](const C& p) { return p.GetChannel(10).grMeter; }, true},
        {"EQ graph", C::kPageEQ, [](const C& p) { return p.GetChannel(0).peq; }, true},
        {"meter of output 11 on Outputs 1-8", C::kPageOutputs1, [](const C& p) { return p.GetChannel(10).meter; },
         false},
        {"a fader", C::kPageOutputs1, [](const C& p) { return p.GetChannel(2).fader; }, false},
        {"a locked-page meter", C::kPageLocked, [](const C& p) { return p.GetLockedMeter(2); }, false},
    };
    // Most tests here share this setup: model 502 at 96 dpi in an 840 by 700 window.
    CZKN52Device* d = Make(502);
    Show(d, 840, 700);
    ExpectBackgroundUnder(Panel(d), rows);
}

TEST_F(ZKN52PanelTest, EveryPageFromTheStaticLayerIsThePictureDrawnAfresh)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    Show(d, 840, 700);
    ExpectStaticLayerKeepsEveryPicture(Panel(d), {C::kPageOutputs1, C::kPageEQ, C::kPageMatrix, C::kPageSystem},
                                       CIntRect(90, 60, 430, 390));
}

TEST_F(ZKN52PanelTest, TheKeptPicturesOfTheGlobalEQPageFollowEveryChange)
{
    // The graph shows the fifteen other outputs' curves over the selected one's: a change of any band moves it.
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    Show(d, 840, 700);
    Panel(d).ShowGlobalEQ(true);
    ExpectKeptPicturesFollowChanges(Panel(d), *m_core, C::kPageEQ);
}

TEST_F(ZKN52PanelTest, TheNoticeSaysFireAlarmBeforeFirmwareAndNothingOffline)
{
    ScopedScreenDpi dpi(96);
    CSwitchableZKN52* d = Make(502);
    // The device reports firmware 200100 while 200200 is known, so once the device is online the
    // notice has an update to announce.
    d->GetInfo().firmwareVersion = 200100;
    KnowFirmware(200200);
    Show(d, 840, 700);
    C& panel = Panel(d);
    const CIntRect name = panel.GetDeviceNameText()->GetControlRect();
    // The notice is searched in the device-name text's rectangle, trimmed by 2 pixels at the
    // bottom.
    const CIntRect notice(name.left, name.top, name.right, name.bottom - 2);
    Repaint(panel);
    // While the device is offline, no opaque yellow (0xFFFFFF00) pixel may appear, even though the
    // firmware is out of date.
    EXPECT_EQ(LeftmostOf(panel, notice, 0xFFFFFF00), -1) << "offline";
    d->SetOnline(true);
    Repaint(panel);
    // The leftmost opaque-yellow column marks where the firmware notice begins. It must lie right
    // of column 0, so the later comparison has a real starting point.
    const int firmware = LeftmostOf(panel, notice, 0xFFFFFF00);
    ASSERT_GT(firmware, 0) << "firmware update";
    d->SetOnline(true);
    // The alarm is reported while the firmware notice is still due. A leftmost yellow column
    // further right therefore shows that the alarm text replaced the update text rather than being
    // drawn beside it.
    ReportFireAlarm(*d);
    Repaint(panel);
    const int alarm = LeftmostOf(panel, notice, 0xFFFFFF00);
    // "Fire Alarm Mute" is the shorter text, ending at the same warning sign.
    EXPECT_GT(alarm, firmware);
}

TEST_F(ZKN52PanelTest, GlobalMuteFramesEveryPageInRed)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(507);
    Show(d, 840, 700);
    C& panel = Panel(d);
    // Columns 3 and 836 on row 350 lie just inside the left and right edges of the 840-pixel-wide
    // panel. Every page listed by PageIds must show opaque red at both points.
    CCoreTestAccess::SetGlobalMute(*m_core, true);
    for (int page : C::PageIds()) {
        panel.ShowPage(page);
        Repaint(panel);
        EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(3, 350), 0xFFFF0000u) << page;
        EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(836, 350), 0xFFFF0000u) << page;
    }
    // After the mute is cleared, a single repaint must remove the red, so the frame follows the
    // mute state instead of staying in the painted picture.
    CCoreTestAccess::SetGlobalMute(*m_core, false);
    Repaint(panel);
    EXPECT_NE(panel.GetMemoryDC()->GetPixelARGB(3, 350), 0xFFFF0000u);
}

TEST_F(ZKN52PanelTest, AWithheldDelayViewDropsTheStripsOffsetAndDelayLabelsButNotTheEQPages)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    Show(d, 840, 700);
    C& panel = Panel(d);
    // A label's strip is taken to be the 12 pixels just above a control, as wide as the control.
    auto above = [](const CBaseControl* c) {
        const CIntRect r = c->GetControlRect();
        return CIntRect(r.left, r.top - 12, r.right, r.top);
    };
    const CIntRect offset = above(panel.GetOffsetGain(2));
    const CIntRect delay = above(panel.GetChannel(2).delay);
    const CIntRect eq = above(panel.GetChannel(2).eqSummary);
    Repaint(panel);
    // Both strips hold marked pixels before the restriction, so the zero shares found later come
    // from the restriction and not from an empty region.
    EXPECT_GT(MarkedShare(panel, offset), 0.0);
    EXPECT_GT(MarkedShare(panel, delay), 0.0);

    Restrict(d, 0x80);
    // Outputs 1-8 is shown again after the restriction and then repainted. Only the offset and
    // delay strips must turn blank; the EQ summary's label stays.
    panel.ShowPage(C::kPageOutputs1);
    Repaint(panel);
    EXPECT_EQ(MarkedShare(panel, offset), 0.0) << "Offset Gain";
    EXPECT_EQ(MarkedShare(panel, delay), 0.0) << "Delay";
    EXPECT_GT(MarkedShare(panel, eq), 0.0) << "EQ stays";

    panel.ShowPage(C::kPageEQ);
    Repaint(panel);
    const CIntRect field = panel.GetOffsetGain(0)->GetControlRect();
    // On the EQ page, the Offset Gain label is searched for in a band from 70 to 5 pixels left of
    // the field, not above it.
    EXPECT_GT(MarkedShare(panel, CIntRect(field.left - 70, field.top, field.left - 5, field.bottom)), 0.0)
        << "the EQ page's Offset Gain";
}

TEST_F(ZKN52PanelTest, TheQCaptionReadsBWWhileQIsShownAsBandwidth)
{
    ScopedScreenDpi dpi(96);
    CZKN52Device* d = Make(502);
    Show(d, 840, 700);
    C& panel = Panel(d);
    panel.ShowPage(C::kPageEQ);
    const CIntRect q = panel.GetChannel(0).bandQ[3]->GetControlRect();
    // The caption is taken as a rectangle of the Q field's own height directly above band 3's
    // field.
    const CIntRect caption(q.left, q.top - q.Height(), q.right, q.top);
    Repaint(panel);
    const double asQ = MarkedShare(panel, caption);
    m_core->GetPreferences().qAsBandwidth = true;
    Repaint(panel);
    const double asBandwidth = MarkedShare(panel, caption);
    // The preference is set back before the expectations, so later tests start with the plain Q
    // caption.
    m_core->GetPreferences().qAsBandwidth = false;
    EXPECT_GT(asQ, 0.0);
    EXPECT_GT(asBandwidth, asQ) << "two letters cover more than one";
}

TEST_F(ZKN52PanelTest, OnlyLinesEndedByALineFeedArePrinted)
{
    // Traced cases: empty input yields no lines; "Name\nunfinished" drops the tail that has no
    // line feed; "\n\n" yields two empty lines.
    EXPECT_EQ(C::InformationLines(""), std::vector<std::string>{});
    EXPECT_EQ(C::InformationLines("Name\nModel\n"), (std::vector<std::string>{"Name", "Model"}));
    EXPECT_EQ(C::InformationLines("Name\nunfinished"), std::vector<std::string>{"Name"});
    EXPECT_EQ(C::InformationLines("\n\n"), (std::vector<std::string>{"", ""}));
}

TEST_F(ZKN52PanelTest, TheUnscaledLengthsStayAt144Dpi)
{
    ScopedScreenDpi dpi(144);
    CZKN52Device* d = Make(502);
    // 1260 by 1050 is the 840 by 700 window scaled by 144 / 96 = 1.5.
    Show(d, 1260, 1050);
    C& panel = Panel(d);
    panel.ShowPage(C::kPageEQ);
    Repaint(panel);
    // The side box ends 2 scaled and 10 device pixels left of output button 1: at 144 dpi 3 + 10.
    const CIntRect first = panel.GetChannel(0).select->GetControlRect();
    const int y = first.top + first.Height() / 2;
    // The reference background is sampled 6 pixels left of the button, inside the gap.
    const uint32_t background = panel.GetMemoryDC()->GetPixelARGB(first.left - 6, y);
    // The gap begins 3 + 10 = 13 pixels left of the button, so 15 pixels left lies in the box and
    // 11 pixels left lies in the gap. If the 10 device pixels were scaled to 15, the gap would
    // reach 18 pixels left and the first sample would read background.
    EXPECT_NE(panel.GetMemoryDC()->GetPixelARGB(first.left - 3 - 10 - 2, y), background) << "inside the side box";
    EXPECT_EQ(panel.GetMemoryDC()->GetPixelARGB(first.left - 3 - 10 + 2, y), background) << "the gap";
}

TEST_F(ZKN52PanelTest, PicturesOfEveryPage)
{
    struct Scene {
        const char* name;
        std::int32_t model;
        int dpi;
        int page;
    } scenes[] = {
        {"zkn52-502-outputs-1-8", 502, 96, C::kPageOutputs1},
        {"zkn52-502-outputs-9-16", 502, 96, C::kPageOutputs2},
        {"zkn52-502-eq", 502, 96, C::kPageEQ},
        {"zkn52-502-matrix", 502, 96, C::kPageMatrix},
        {"zkn52-502-presets", 502, 96, C::kPagePresets},
        {"zkn52-502-system", 502, 96, C::kPageSystem},
        {"zkn52-507-locked", 507, 96, C::kPageLocked},
        {"zkn52-505-outputs-1-8", 505, 96, C::kPageOutputs1},
        {"zkn52-505-eq-144dpi", 505, 144, C::kPageEQ},
        {"zkn52-502-outputs-144dpi", 502, 144, C::kPageOutputs1},
        {"zkn52-507-locked-144dpi", 507, 144, C::kPageLocked},
    };
    // One panel for each model and screen resolution, built at that resolution, shows all of its scenes: building
    // a panel costs more than painting a page.
    std::map<std::pair<std::int32_t, int>, CSwitchableZKN52*> byModelAndDpi;
    // Scenes sharing a model and dpi reuse one device, looked up by that pair. The first such
    // scene builds it, and later scenes only switch pages.
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        // The dpi is set before Make, so a panel built for a new pair is laid out at that
        // resolution. The scope ends with each iteration.
        ScopedScreenDpi dpi(scene.dpi);
        // Binding a reference to the map slot means the device Make returns is stored for the
        // later scenes of the same pair.
        CSwitchableZKN52*& d = byModelAndDpi[{scene.model, scene.dpi}];
        if (d == nullptr)
            d = Make(scene.model);
        // Slots 0 and 1 are marked valid on every pass, so the pictures show two stored presets
        // whichever scene built the device.
        d->SetPresetValid(0, true);
        d->SetPresetValid(1, true);
        d->GetInfo().gpioConfig[0] = 3;
        // The window size scales with the dpi: 840 * 144 / 96 = 1260 and 700 * 144 / 96 = 1050.
        Show(d, 840 * scene.dpi / 96, 700 * scene.dpi / 96);
        C& panel = Panel(d);
        panel.ShowPage(scene.page);
        Repaint(panel);
        SavePicture(panel, scene.name);
    }
}
