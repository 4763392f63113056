/*
 * Drives the locked-settings dialog against plain byte vectors and checks which bytes and bits
 * each control writes. CCountedDevice supplies the input and output counts. kFamilies gives each
 * family's layout and its expected byte positions, and kBoxes turns a family and an output into
 * the byte and bits a box should set. Records builds zeroed settings and header buffers with
 * outputs 2 and 3 linked. Each test hands these buffers to the dialog, clicks channel and lock
 * controls, and compares the buffers and the shown check states. The dialog writes into the
 * vectors it is given, so each Records must outlive its dialog.
 */
#include "app/CLockedSettingsDlg.h"
#include "comm/CDevice.h"
#include "core/CCore.h"
#include "devices/shared/LockLayouts.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

// Named: the test program is built a few files at a time as one unit.
namespace c_locked_settings_dlg_test {

using Dlg = CLockedSettingsDlg;

// Device whose input and output counts come from the constructor, so a test decides how many
// channel buttons the dialog shows and how many inputs come before the output delay and gain
// blocks.
class CCountedDevice : public CDevice {
public:
    CCountedDevice(CCore* core, int inputs, int outputs)
        : CDevice(core, 301, 1, "DSP", CMACAddress()), m_inputs(inputs), m_outputs(outputs)
    {}
    int GetInputCount() const override { return m_inputs; }
    int GetOutputCount() const override { return m_outputs; }

private:
    int m_inputs, m_outputs;
};

// The documented positions, written out per family apart from the dialog's table. c = output, b = band.
struct Family {
    const char* name;
    const CLockLayout& layout;
    int links;
    int bands;
    // Address of the lock byte of PEQ band b on output c; for R7B, output 2 band 0 is 4801 + 640 ×
    // 2 = 6081.
    std::function<int(int c, int b)> peq;
    // Base positions of each lock block. bandGain and fir are -1 for a family without that box,
    // which the visibility test turns into an expectation that the box is hidden. R7A's fir value
    // 220 is the header byte its FIR box toggles.
    int limiter, delay, gain, hpf, lpf, bandGain, fir;
    int inputs; // only the X9 places output delay and gain blocks after its inputs'
};
// Band strides follow the band count: 16 bands 40 bytes apart make 640 per output, and 8 bands
// make 320.
const Family kFamilies[] = {
    {"R7B", lock_layouts::kR7B, 284, 16, [](int c, int b) { return 4801 + 640 * c + 40 * b; }, 10876, 10700, 241, 9921,
     10241, 465, -1, 0},
    {"R7A", lock_layouts::kR7A, 232, 16, [](int c, int b) { return 2721 + 640 * c + 40 * b; }, 8716, 8540, 129, 7841,
     8161, -1, 220, 0},
    {"Q5M", lock_layouts::kQ5M, 232, 8, [](int c, int b) { return 2161 + 320 * c + 40 * b; }, 6556, 6380, 129, 4721,
     5041, -1, -1, 0},
    {"X9", lock_layouts::kX9, 152, 8, [](int c, int b) { return 1985 + 320 * c + 40 * b; }, 4220, 4044, 17, 3265, 3425,
     -1, -1, 4},
};

// Each box with the byte and bits it sets for output c of a family.
struct Box {
    int id;
    std::uint8_t bits;
    std::function<int(const Family&, int c)> offset;
};
// Phase and gain share one byte per output and differ only in their bit. Delay and gain count the
// inputs first, so X9 output 2's delay byte is 4044 + 20 × (4 + 2) = 4164. Band index 7 exists in
// every family, the 8-band ones included.
const Box kBoxes[] = {
    {Dlg::IDC_LOCK_LIMITER, 0x80, [](const Family& f, int c) { return f.limiter + 36 * c; }},
    {Dlg::IDC_LOCK_DELAY, 0x80, [](const Family& f, int c) { return f.delay + 20 * (f.inputs + c); }},
    {Dlg::IDC_LOCK_PHASE, 0x04, [](const Family& f, int c) { return f.gain + 28 * (f.inputs + c); }},
    {Dlg::IDC_LOCK_GAIN, 0x01, [](const Family& f, int c) { return f.gain + 28 * (f.inputs + c); }},
    {Dlg::IDC_LOCK_HPF, 0x80, [](const Family& f, int c) { return f.hpf + 40 * c; }},
    {Dlg::IDC_LOCK_LPF, 0x80, [](const Family& f, int c) { return f.lpf + 40 * c; }},
    {Dlg::IDC_PEQ_BAND_1, 0x80, [](const Family& f, int c) { return f.peq(c, 0); }},
    {Dlg::IDC_PEQ_BAND_1 + 7, 0x80, [](const Family& f, int c) { return f.peq(c, 7); }},
};

// A settings record and header of a family with output 3 linked to outputs 3 and 4 (0-based 2 and 3).
struct Records {
    // 12000 bytes covers the largest offset the tests read, R7B's limiter for output 4 at 10876 +
    // 36 × 4 = 11020; at() would throw past the end. Header byte links + 2 (286 for R7B) gets
    // 0x0C, which has bits 2 and 3 set, the pair of outputs the tests find linked.
    explicit Records(const Family& f) : settings(12000, 0), header(300, 0) { header[std::size_t(f.links + 2)] = 0x0C; }
    std::vector<std::uint8_t> settings;
    std::vector<std::uint8_t> header;
};

TEST(CLockedSettingsDlg, EachBoxSetsAndClearsItsBitsOnTheLinkedOutputsOnly)
{
    CCore core;
    for (const Family& f : kFamilies) {
        // Passing f.inputs as the input count is what pushes X9's delay and gain bytes past its
        // four inputs.
        CCountedDevice device(&core, f.inputs, 8);
        for (const Box& box : kBoxes) {
            SCOPED_TRACE(std::string(f.name) + " box " + std::to_string(box.id));
            // Fresh buffers and a fresh dialog per box, so one box's bits never count as a change
            // for the next box.
            Records r(f);
            Dlg dlg(&device, f.layout, r.settings, r.header);
            ASSERT_TRUE(dlg.Create());
            // Selecting output index 2 also checks index 3, its linked partner, and leaves index 0
            // unchecked.
            dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 2);
            EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_CHANNEL_1 + 2), BST_CHECKED);
            EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_CHANNEL_1 + 3), BST_CHECKED);
            EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_CHANNEL_1), BST_UNCHECKED);
            const std::vector<std::uint8_t> before = r.settings;
            dlg.SimulateCheck(box.id, BST_CHECKED);
            for (int c : {2, 3})
                EXPECT_EQ(r.settings.at(std::size_t(box.offset(f, c))), box.bits) << c;
            EXPECT_EQ(r.settings.at(std::size_t(box.offset(f, 4))), 0);
            std::size_t changed = 0;
            for (std::size_t i = 0; i < before.size(); ++i)
                changed += before[i] != r.settings[i];
            // Exactly two bytes differ from the snapshot, one per linked output, so the box writes
            // nowhere else.
            EXPECT_EQ(changed, 2u);
            // Read back: another channel shows it unset, the linked one set.
            dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 4);
            EXPECT_EQ(dlg.IsDlgButtonChecked(box.id), BST_UNCHECKED);
            dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 2);
            EXPECT_EQ(dlg.IsDlgButtonChecked(box.id), BST_CHECKED);
            // Unchecking clears the same bits on both outputs, returning every byte to its value
            // before the check.
            dlg.SimulateCheck(box.id, BST_UNCHECKED);
            EXPECT_EQ(r.settings, before);
            dlg.DestroyWindow();
        }
    }
}

// Six outputs hide channel buttons 7 and 8, and band buttons beyond the family's band count stay
// hidden.
TEST(CLockedSettingsDlg, FamiliesShowTheirBandsAndTheirOwnBoxes)
{
    CCore core;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        CCountedDevice device(&core, f.inputs, 6);
        Records r(f);
        // Only R7B has a band-gain byte. Setting 0x80 in output 0's byte must show the box checked
        // with no channel clicked, so output 0 is the one shown when the dialog opens.
        if (f.bandGain >= 0)
            r.settings.at(std::size_t(f.bandGain + 28 * 0)) = 0x80;
        Dlg dlg(&device, f.layout, r.settings, r.header);
        ASSERT_TRUE(dlg.Create());
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_CHANNEL_1 + n), n < 6) << n;
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_PEQ_BAND_1 + b), b < f.bands) << b;
        EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_LOCK_BAND_GAIN), f.bandGain >= 0);
        EXPECT_EQ(dlg.IsDlgItemVisible(Dlg::IDC_LOCK_ALL_FIR), f.fir >= 0);
        if (f.bandGain >= 0) { // the all bit shows the band gain locked
            EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_LOCK_BAND_GAIN), BST_CHECKED);
        }

        // Select All locks every band of both linked outputs, and nothing else.
        dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 2);
        const std::vector<std::uint8_t> before = r.settings;
        // Select All sets 0x80 on every band byte of outputs 2 and 3; Select None then brings the
        // whole buffer back to its snapshot.
        dlg.SimulateClick(Dlg::IDC_SELECT_ALL);
        for (int c : {2, 3})
            for (int b = 0; b < f.bands; ++b)
                EXPECT_EQ(r.settings.at(std::size_t(f.peq(c, b))), 0x80) << c << " " << b;
        EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_PEQ_BAND_1 + f.bands - 1), BST_CHECKED);
        dlg.SimulateClick(Dlg::IDC_SELECT_NONE);
        EXPECT_EQ(r.settings, before);
        dlg.DestroyWindow();
    }
}

// R7B's band-gain box writes 0x01 at 465 + 28 × c, which is 521 and 549 for outputs 2 and 3. R7A's
// FIR box flips bit 0x02 of header byte 220 and keeps the other bits of that byte.
TEST(CLockedSettingsDlg, BandGainAndTheFirLockUseTheirOwnBytes)
{
    CCore core;
    CCountedDevice device(&core, 0, 8);
    {
        const Family& f = kFamilies[0];
        Records r(f);
        Dlg dlg(&device, f.layout, r.settings, r.header);
        ASSERT_TRUE(dlg.Create());
        dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 2);
        dlg.SimulateCheck(Dlg::IDC_LOCK_BAND_GAIN, BST_CHECKED);
        EXPECT_EQ(r.settings.at(465 + 28 * 2), 0x01);
        EXPECT_EQ(r.settings.at(465 + 28 * 3), 0x01);
        dlg.DestroyWindow();
    }
    const Family& f = kFamilies[1];
    Records r(f);
    r.header[220] = 0x41;
    Dlg dlg(&device, f.layout, r.settings, r.header);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_LOCK_ALL_FIR), BST_UNCHECKED); // not read from the header
    dlg.SimulateCheck(Dlg::IDC_LOCK_ALL_FIR, BST_CHECKED);
    // 0x41 | 0x02 = 0x43; clearing the bit gives back 0x41.
    EXPECT_EQ(r.header[220], 0x43);
    dlg.SimulateCheck(Dlg::IDC_LOCK_ALL_FIR, BST_UNCHECKED);
    EXPECT_EQ(r.header[220], 0x41);
    dlg.DestroyWindow();
}

TEST(CLockedSettingsDlg, UncheckingPhaseUnderTheAllBitClearsOnlyPhaseAndMuteWarnsFirst)
{
    CCore core;
    CCountedDevice device(&core, 0, 8);
    const Family& f = kFamilies[2];
    Records r(f);
    // Q5M output 2's gain byte is 129 + 28 × 2 = 185 and output 3's is 213; both start with the
    // all bit and phase set, 0x84.
    const std::size_t gain = std::size_t(f.gain + 28 * 2);
    r.settings[gain] = 0x80 | 0x04;
    r.settings[gain + 28] = 0x80 | 0x04;
    Dlg dlg(&device, f.layout, r.settings, r.header);
    ASSERT_TRUE(dlg.Create());
    dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 2);
    // Mute shows as locked from the all bit 0x80 alone, although its own bit is clear.
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_LOCK_MUTE), BST_CHECKED);
    // Unchecking phase clears only 0x04 and keeps the all bit. The final 0x82 on output 3 shows
    // the clear reached both linked outputs.
    dlg.SimulateCheck(Dlg::IDC_LOCK_PHASE, BST_UNCHECKED);
    EXPECT_EQ(r.settings[gain], 0x80);
    dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 3);
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_LOCK_PHASE), BST_CHECKED);
    dlg.SimulateClick(Dlg::IDC_CHANNEL_1 + 2);
    EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_LOCK_PHASE), BST_CHECKED); // the all bit still locks it

    // The script answers one message box. Unchecking mute asks nothing and checking it asks once,
    // after which 0x02 is set on both outputs beside the all bit.
    ScopedModalScript modals;
    modals->ExpectMessageBox(IDOK);
    dlg.SimulateCheck(Dlg::IDC_LOCK_MUTE, BST_UNCHECKED); // no warning when unlocking
    dlg.SimulateCheck(Dlg::IDC_LOCK_MUTE, BST_CHECKED);
    ASSERT_EQ(modals->Asked().size(), 1u);
    EXPECT_EQ(modals->Asked()[0].text, "Disabling mutes may cause problems if presets are recalled with mutes on");
    EXPECT_EQ(r.settings[gain], 0x80 | 0x02);
    EXPECT_EQ(r.settings[gain + 28], 0x80 | 0x02);
    dlg.DestroyWindow();
}

// The scripted dialog first presses OK with no password, which brings up the refusal box
// (Asked()[1], after the dialog itself). It then enters a password with non-ASCII letters and
// closes with OK, and GetPassword returns that text unchanged.
TEST(CLockedSettingsDlg, SavingNeedsAPasswordAndReturnsIt)
{
    CCore core;
    CCountedDevice device(&core, 0, 8);
    Records r(kFamilies[0]);
    ScopedModalScript modals;
    modals->ExpectDialog({CDialogAction::Click(IDOK), CDialogAction::SetText(Dlg::IDC_PASSWORD, "Süß 42")}, IDOK);
    modals->ExpectMessageBox(IDOK);
    Dlg dlg(&device, lock_layouts::kR7B, r.settings, r.header);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPassword(), "Süß 42");
    EXPECT_EQ(modals->Asked().at(1).text, "Can't save locked settings without a password");
}

} // namespace c_locked_settings_dlg_test
