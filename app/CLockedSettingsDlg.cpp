/*
 * Maps each lock check box to a byte offset and bit in the caller's settings record through the
 * family's CLockLayout, via BitOf. Selecting a channel refreshes the channel buttons and boxes
 * from the bytes. Clicking a box sets or clears its bit at every output linked to the selected
 * channel, through LinkedOutputs, while the FIR box writes the header instead. Byte and SetBits
 * ignore offsets outside a record, so layouts with -1 offsets or short records read as unlocked
 * and write nothing. OK closes only once a password has been typed.
 */
#include "app/CLockedSettingsDlg.h"

#include "comm/CDevice.h"
#include "platform/CModalService.h"

#include <algorithm>

namespace {

constexpr int kChannels = 8;
constexpr int kMaxBands = 16;
// Bit masks inside one per-output byte. The block bit is the high bit, and the gain block's phase,
// mute and gain bits share one byte.
constexpr std::uint8_t kBlockLock = 0x80;
constexpr std::uint8_t kPhaseLock = 0x04;
constexpr std::uint8_t kMuteLock = 0x02;
constexpr std::uint8_t kGainLock = 0x01;
// This bit is applied to the header byte at firHeader, not to the settings record, so sharing a
// value with kMuteLock does not clash.
constexpr std::uint8_t kFirLock = 0x02;

} // namespace

CLockedSettingsDlg::CLockedSettingsDlg(CDevice* device, const CLockLayout& layout, std::vector<std::uint8_t>& settings,
                                       std::vector<std::uint8_t>& header, CWnd* parent)
    : CDialog(IDD, parent), m_device(device), m_layout(layout), m_settings(settings), m_header(header)
{
    // n is captured by value, so each button selects its own channel.
    for (int n = 0; n < kChannels; ++n)
        OnClicked(IDC_CHANNEL_1 + n, [this, n] { SelectChannel(n); });
    for (int id : {IDC_LOCK_LIMITER, IDC_LOCK_DELAY, IDC_LOCK_PHASE, IDC_LOCK_MUTE, IDC_LOCK_GAIN, IDC_LOCK_HPF,
                   IDC_LOCK_LPF, IDC_LOCK_BAND_GAIN})
        OnClicked(id, [this, id] { OnLockBox(id); });
    // Each band's box passes its own id, and OnLockBox derives the band from it.
    for (int b = 0; b < kMaxBands; ++b)
        OnClicked(IDC_PEQ_BAND_1 + b, [this, b] { OnLockBox(IDC_PEQ_BAND_1 + b); });
    // The FIR lock is one header bit for the whole file, so it ignores channels and links.
    OnClicked(IDC_LOCK_ALL_FIR, [this] {
        SetBits(m_header, m_layout.firHeader, kFirLock, IsDlgButtonChecked(IDC_LOCK_ALL_FIR) == BST_CHECKED);
    });
    OnClicked(IDC_SELECT_ALL, [this] { SetAllBands(true); });
    OnClicked(IDC_SELECT_NONE, [this] { SetAllBands(false); });
}

int CLockedSettingsDlg::OutputCount() const
{
    // Without a device, all 8 channel buttons are shown. With one, the count is limited to 0 to 8
    // because links are one byte of 8 bits.
    return m_device ? std::clamp(m_device->GetOutputCount(), 0, kChannels) : kChannels;
}

std::uint8_t CLockedSettingsDlg::Byte(const std::vector<std::uint8_t>& bytes, int offset) const
{
    return offset >= 0 && std::size_t(offset) < bytes.size() ? bytes[std::size_t(offset)] : 0;
}

void CLockedSettingsDlg::SetBits(std::vector<std::uint8_t>& bytes, int offset, std::uint8_t bits, bool set)
{
    // Out-of-range offsets, including the -1 BitOf gives for a missing box, change nothing.
    if (offset < 0 || std::size_t(offset) >= bytes.size())
        return;
    auto& b = bytes[std::size_t(offset)];
    b = std::uint8_t(set ? b | bits : b & ~bits);
}

std::pair<int, std::uint8_t> CLockedSettingsDlg::BitOf(int id, int k, int band) const
{
    const CLockLayout& l = m_layout;
    // When the layout puts outputs after the inputs, delay and gain records are indexed past the
    // inputs. Otherwise inputs is 0.
    const int inputs = l.afterInputs && m_device ? std::max(m_device->GetInputCount(), 0) : 0;
    switch (id) {
    case IDC_LOCK_LIMITER:
        // The limiter record is 36 bytes per output. For example, output 2 is at limiterBase + 72.
        return {l.limiterBase + 36 * k, kBlockLock};
    case IDC_LOCK_DELAY:
        // Delay records are 20 bytes each. For example, with afterInputs and 4 inputs, output 1 is
        // at delayBase + 100.
        return {l.delayBase + 20 * (inputs + k), kBlockLock};
    case IDC_LOCK_PHASE:
        return {l.gainBase + 28 * (inputs + k), kPhaseLock};
    case IDC_LOCK_MUTE:
        return {l.gainBase + 28 * (inputs + k), kMuteLock};
    case IDC_LOCK_GAIN:
        return {l.gainBase + 28 * (inputs + k), kGainLock};
    case IDC_LOCK_HPF:
        return {l.highPassBase + 40 * k, kBlockLock};
    case IDC_LOCK_LPF:
        return {l.lowPassBase + 40 * k, kBlockLock};
    case IDC_LOCK_BAND_GAIN:
        // A negative bandGainBase marks a family without band gain, and the -1 offset makes both
        // reads and writes no-ops.
        return {l.bandGainBase < 0 ? -1 : l.bandGainBase + 28 * k, 0x01};
    default:
        // PEQ bands are 40 bytes apart within an output's block of peqStride bytes. For example,
        // band 3 of output 1 is at peqBase + peqStride + 120. Ids outside the known boxes give -1.
        if (band >= 0 && band < l.peqBands)
            return {l.peqBase + l.peqStride * k + 40 * band, kBlockLock};
        return {-1, 0};
    }
}

std::vector<int> CLockedSettingsDlg::LinkedOutputs() const
{
    // One header byte per channel, one bit per output. For example, 0x05 gives outputs 0 and 2.
    // The selected channel itself is reached only if its own bit is set.
    const std::uint8_t links = Byte(m_header, m_layout.linkHeader + m_channel);
    std::vector<int> outputs;
    for (int k = 0; k < OutputCount(); ++k)
        if (links & (1u << k))
            outputs.push_back(k);
    return outputs;
}

bool CLockedSettingsDlg::OnInitDialog()
{
    // Channel 0 is shown first, and the password field gets the focus, which is why the method
    // returns false.
    SelectChannel(0);
    SetDlgItemFocus(IDC_PASSWORD);
    return false;
}

void CLockedSettingsDlg::SelectChannel(int channel)
{
    m_channel = channel;
    SetUpChannelButtons();
    RefreshBoxes();
}

void CLockedSettingsDlg::SetUpChannelButtons()
{
    // The buttons show the selected channel's link byte rather than which channel is selected.
    const std::uint8_t links = Byte(m_header, m_layout.linkHeader + m_channel);
    for (int n = 0; n < kChannels; ++n) {
        ShowDlgItem(IDC_CHANNEL_1 + n, n < OutputCount());
        CheckDlgButton(IDC_CHANNEL_1 + n, links & (1u << n) ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CLockedSettingsDlg::RefreshBoxes()
{
    auto show = [this](int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); };
    // Boxes past the family's band count are hidden, and only shown boxes are read.
    for (int b = 0; b < kMaxBands; ++b) {
        const bool shown = b < m_layout.peqBands;
        ShowDlgItem(IDC_PEQ_BAND_1 + b, shown);
        if (shown) {
            const auto [offset, bit] = BitOf(IDC_PEQ_BAND_1 + b, m_channel, b);
            show(IDC_PEQ_BAND_1 + b, Byte(m_settings, offset) & bit);
        }
    }
    for (int id : {IDC_LOCK_LIMITER, IDC_LOCK_DELAY, IDC_LOCK_HPF, IDC_LOCK_LPF}) {
        const auto [offset, bit] = BitOf(id, m_channel, -1);
        show(id, Byte(m_settings, offset) & bit);
    }
    // The gain block's all bit locks each of its parameters too.
    for (int id : {IDC_LOCK_PHASE, IDC_LOCK_MUTE, IDC_LOCK_GAIN}) {
        const auto [offset, bit] = BitOf(id, m_channel, -1);
        show(id, Byte(m_settings, offset) & (bit | kBlockLock));
    }
    // The band gain box, and the FIR box below, appear only when the layout gives them an offset.
    const bool bandGain = m_layout.bandGainBase >= 0;
    ShowDlgItem(IDC_LOCK_BAND_GAIN, bandGain);
    if (bandGain) {
        const auto [offset, bit] = BitOf(IDC_LOCK_BAND_GAIN, m_channel, -1);
        show(IDC_LOCK_BAND_GAIN, Byte(m_settings, offset) & (bit | kBlockLock));
    }
    ShowDlgItem(IDC_LOCK_ALL_FIR, m_layout.firHeader >= 0);
}

void CLockedSettingsDlg::OnLockBox(int id)
{
    const bool locked = IsDlgButtonChecked(id) == BST_CHECKED;
    // The warning shows only when the mute lock is turned on, and the lock is applied anyway.
    if (id == IDC_LOCK_MUTE && locked)
        MessageBox("Disabling mutes may cause problems if presets are recalled with mutes on", "Sondera", MB_OK);
    // Band boxes map to 0 to 15, and any other box gets -1, which BitOf ignores for the named
    // boxes.
    const int band = id >= IDC_PEQ_BAND_1 && id < IDC_PEQ_BAND_1 + kMaxBands ? id - IDC_PEQ_BAND_1 : -1;
    // Every linked output gets the same state. An unlinked channel changes nothing even though its
    // box stays ticked until the next refresh.
    for (int k : LinkedOutputs()) {
        const auto [offset, bit] = BitOf(id, k, band);
        SetBits(m_settings, offset, bit, locked);
    }
}

void CLockedSettingsDlg::SetAllBands(bool locked)
{
    // Applies to linked outputs only, like a single box, then refreshes every box from the bytes.
    for (int k : LinkedOutputs())
        for (int b = 0; b < m_layout.peqBands; ++b) {
            const auto [offset, bit] = BitOf(IDC_PEQ_BAND_1 + b, k, b);
            SetBits(m_settings, offset, bit, locked);
        }
    RefreshBoxes();
}

void CLockedSettingsDlg::OnOK()
{
    const std::string password = GetDlgItemText(IDC_PASSWORD);
    // An empty field keeps the dialog open, and m_password stays as it was.
    if (password.empty()) {
        MessageBox("Can't save locked settings without a password", "Sondera", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_password = password;
    CDialog::OnOK();
}
