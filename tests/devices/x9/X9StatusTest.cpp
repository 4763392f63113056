// What the X9 device reports to its views: the information lines, the panel's adjustment to the sample rate, the
// channels' levels and overloads, and the modified mark of the current preset with the repaint of its label.
#include "tests/devices/x9/X9PanelFixture.h"

#include "controls/CButtonControl.h"
#include "controls/CXoverTypeButtonControl.h"
#include "tests/devices/shared/ProgramUiHome.h"

using namespace x9_test;

namespace {

using P = CX9ControlPanel;

TEST_F(X9PanelTest, TheInformationLinesNameAddressMacRateAndFirmware)
{
    struct Row {
        std::int32_t version;
        const char* line;
    };
    for (const Row& row : {Row{10 * 10000000 + 20 * 100000 + 3 * 1000 + 45, "Firmware Version : 10.20.3.45\n"},
                           Row{0, "Firmware Version : 0.0.0.0\n"}}) {
        CX9Device* d = Add(223);
        d->GetInfo().mac = {0, 30, 192, 1, 2, 255};
        d->GetInfo().firmwareVersion = row.version;
        // The MAC appears twice, first as decimal bytes joined by colons and then as two-digit
        // uppercase hex after a slash (30 is 1E, 192 is C0, 255 is FF). The rate shows 96000 for a
        // device added without one.
        EXPECT_EQ(d->GetInfoText(), "IP : " + d->GetIPAddress() + "\n" +
                                        "MAC : 0:30:192:1:2:255 /00:1E:C0:01:02:FF\n"
                                        "Sample Rate : 96000\n" +
                                        row.line);
    }
}

TEST_F(X9PanelTest, TheSampleRateDecidesTheDEQButtonAndTheSteepCrossoversStayOffered)
{
    CX9Device* d = Make(226, 48000);
    P& p = Panel(d);
    EXPECT_TRUE(FamilyPanelHost::Visible(p.GetPageButton(P::kPageDEQ)));
    // The rate switch as the device's toggle applies it.
    d->GetInfo().sampleRate = 96000;
    p.ApplySampleRate(96000);
    // Checked on every page, so the DEQ button stays hidden whichever page is shown at 96000.
    for (const int page : {P::kPageMixer, P::kPageEQ, P::kPageDEQ}) {
        p.SetPage(page);
        EXPECT_FALSE(FamilyPanelHost::Visible(p.GetPageButton(P::kPageDEQ))) << page;
    }
    for (int ch = 2; ch < 6; ++ch) {
        EXPECT_TRUE(p.GetChannel(ch).hpType->HasSteepSlopeTypes()) << ch;
        EXPECT_TRUE(p.GetChannel(ch).lpType->HasSteepSlopeTypes()) << ch;
    }
}

TEST_F(X9PanelTest, AChannelOverloadsAboveMinusOneDecibelAndNeverOffline)
{
    CSwitchableX9* d = Make(223);
    CX9Settings& s = d->GetCurrentSettings();
    // Levels are in hundredths of a decibel: -50 is -0.5 dB and -100 is -1.0 dB.
    s.levelMeters[1].level = -50;
    s.levelMeters[2].level = -100;
    // Offline, the level reads -200 whatever the meter holds, and no channel overloads.
    EXPECT_FLOAT_EQ(d->GetChannelLevel(1), -200.0f) << "offline";
    EXPECT_FALSE(d->IsChannelOverload(1));
    d->SetOnline(true);
    EXPECT_FLOAT_EQ(d->GetChannelLevel(1), -0.5f);
    EXPECT_TRUE(d->IsChannelOverload(1));
    EXPECT_FALSE(d->IsChannelOverload(2)) << "-1.0 dB is not above -1.0";
    // Channel 6 lies past this model's channels and reads 0.
    EXPECT_FLOAT_EQ(d->GetChannelLevel(6), 0.0f) << "a channel the model lacks";
}

class X9ModifiedMarkTest : public X9PanelTest {
protected:
    ProgramUiHome home;
};

TEST_F(X9ModifiedMarkTest, MarkingTheRecalledPresetModifiedOrClearingTheMarkRepaintsItsLabelOnce)
{
    CSwitchableX9* d = Make(223);
    Show(d, 1000, 760);
    m_core->AddOpenPanel(&Panel(d));
    d->SetCurrentPresetByte(4);
    // Take empties the recorded messages, so the counts below hold only what each call sends.
    m_window.Take();

    // Marking ORs kPresetChanged into the current preset byte and repaints the label only when the
    // byte actually changes.
    d->SetPresetModified(true);
    EXPECT_EQ(d->GetCurrentPresetByte(), 4 | CX9Device::kPresetChanged);
    EXPECT_EQ(RecordingWindow::Count(m_window.Take(), WM_INVALIDATE_PANEL_RECT), 1) << "the label with its mark";
    d->SetPresetModified(true);
    EXPECT_EQ(d->GetCurrentPresetByte(), 4 | CX9Device::kPresetChanged);
    EXPECT_EQ(RecordingWindow::Count(m_window.Take(), WM_INVALIDATE_PANEL_RECT), 0) << "marked already";

    d->SetPresetModified(false);
    EXPECT_EQ(d->GetCurrentPresetByte(), 4);
    EXPECT_EQ(RecordingWindow::Count(m_window.Take(), WM_INVALIDATE_PANEL_RECT), 1) << "the label without its mark";
    d->SetPresetModified(false);
    EXPECT_EQ(RecordingWindow::Count(m_window.Take(), WM_INVALIDATE_PANEL_RECT), 0) << "cleared already";
    d->SetCurrentPresetByte(CX9Device::kNoPreset);
    d->SetPresetModified(true);
    // With no current preset, the modified mark is not added.
    EXPECT_EQ(d->GetCurrentPresetByte(), CX9Device::kNoPreset) << "no preset is current";
    m_core->RemoveOpenPanel(&Panel(d));
}

} // namespace
