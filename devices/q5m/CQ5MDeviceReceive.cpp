/*
 * Decodes the frames a Q5M device sends and folds them into this object's state and its panel.
 * OnDeviceMessage first offers every frame to the shared transfer handler, then dispatches by
 * command. Each handler checks the length before reading little-endian 32-bit words from the
 * payload. Preset commands go to the shared slot code with the table PresetSlots builds; that code
 * calls back into the Take* and ApplyRecalledSlot hooks here. Level reports become one batch of
 * parameter values handed to the owner. Remote actions and reports are applied through the core as
 * NotSent changes.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "core/ISystemPanels.h"
#include "foundation/Messages.h"
#include "core/ParamRouting.h"
#include "core/IDevicePanel.h"
#include "devices/q5m/Q5MPages.h"
#include "devices/shared/MeterWords.h"
#include "devices/shared/ReportedWords.h"
#include "platform/CWindow.h"
#include "devices/shared/SlotImage.h"

#include <climits>
#include <cstring>

namespace {

// Command numbers the switch below matches alongside the shared DEVCMD_ values.
constexpr std::int32_t kReceiveSetIoMode = 130;
constexpr std::int32_t DEVCMD_MUTE_REPORT = 139;

// The parameter blocks a preset slot is read in.
constexpr int kPresetBlocks = 4;

// Words of the level report every answer carries; a longer one adds the message error count.
constexpr std::int32_t kLevelWords = 56;

// Assembles four bytes least significant first, so at[0] is the low byte. For example, 01 00 00 00
// gives 1 and FF FF FF FF gives -1 after the cast. The caller must have checked that four bytes
// are readable.
std::int32_t ReceiveWord(const std::uint8_t* at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | at[i];
    return std::int32_t(v);
}

// The input level of the shared conversion; a silent input reads 0.76 dB above the lowest int32 here, as this
// family's meters have always shown it.
std::int32_t Q5MInputLevel(std::int32_t raw)
{
    const std::int32_t level = meter_words::InputLevel(raw);
    return level == INT_MIN ? INT_MIN + 76 : level;
}

} // namespace

// Transfer answers are tried before the payload check, so that handler sees every frame as it
// came.
void CQ5MDevice::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    if (HandleTransferAnswer(command, length, payload))
        return;
    // A zero length with a null payload passes, so each case that reads the payload checks the
    // length itself.
    if (length < 0 || (length > 0 && !payload))
        return;
    switch (command) {
    case DEVCMD_GET_INFO:
        OnInfo(length, payload);
        break;
    case DEVCMD_POLL:
        OnLevels(length, payload);
        break;
    case DEVCMD_RECALL_PRESET:
        OnSlotRecalled(PresetSlots(), length, payload);
        break;
    case DEVCMD_GET_PRESET_LIST:
        OnPresetList(length, payload);
        break;
    case DEVCMD_GET_PRESET_HEADER:
        OnPresetHeaderAnswer(PresetSlots(), length, payload);
        break;
    case DEVCMD_GET_PRESET_DATA:
        OnPresetBlockAnswer(PresetSlots(), length, payload);
        break;
    case DEVCMD_SET_BLOCK:
        StepTransferProgress();
        break;
    case DEVCMD_STATUS_REPORT:
        // A report shorter than 15 words (60 bytes) is dropped without updating m_statusReport or
        // posting the notice.
        if (length >= 4 * 15) {
            for (std::size_t i = 0; i < m_statusReport.size(); ++i)
                m_statusReport[i] = ReceiveWord(payload + 4 * i);
            PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(m_key));
        }
        break;
    case DEVCMD_NOTIFY:
        if (length >= 4)
            PostReportedWord(*this, command, ReceiveWord(payload));
        break;
    // Only the first byte is read; the system page is redrawn because it shows the input mode.
    case kReceiveSetIoMode:
        if (length < 1)
            break;
        m_info.inputMode = payload[0];
        if (IsPanelOnPage(Q5MPages::kPageSystem))
            ShowCurrentPageAgain();
        break;
    case DEVCMD_SET_LOCK:
        OnLockReported(PresetSlots(), length, payload);
        break;
    case DEVCMD_SETTINGS_CHANGED:
        OnSettingsChangedAtDevice(PresetSlots());
        break;
    case DEVCMD_REMOTE_ACTION:
        OnRemoteAction(length, payload);
        break;
    case DEVCMD_REMOTE_STATE:
    case DEVCMD_MUTE_REPORT:
        OnRemoteReport(command, length, payload);
        break;
    default:
        break;
    }
}

// Takes the device record, adopts its name and reacts to a sample-rate change. The host's global
// mute wins over the device's flag, so a differing flag is written back. The panes and the panel
// are refreshed on every answer, so a rate change refreshes the panel twice.
void CQ5MDevice::OnInfo(std::int32_t length, const std::uint8_t* payload)
{
    // Two words the family does not read, then the record.
    if (length < 8 + CDeviceInfoRecord::kSize)
        return;
    // Saved before ReadFrom overwrites m_info, so the rate change can be detected.
    const std::int32_t oldRate = m_info.sampleRate;
    m_info.ReadFrom(payload + 8);
    SetName(m_info.GetName());
    if (m_info.sampleRate != oldRate) {
        NotifyPanelSampleRate(m_info.sampleRate);
        RefreshPanelPage();
        RepaintPanel();
    }
    // Without a core there is no host mute to compare, and the device flag is left alone.
    if (m_core && m_info.systemFlag != std::int32_t(m_core->IsGlobalMute()))
        SendSystemFlag(m_core->IsGlobalMute() ? 1 : 0);
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
    RefreshPanelPage();
    RepaintPanel();
}

bool CQ5MDevice::MonitorShown() const
{
    return m_core && m_core->IsMonitorShown();
}

bool CQ5MDevice::MetersVisible() const
{
    return MonitorShown() || IsPanelOnPage(Q5MPages::kPageMain) || IsPanelOnPage(Q5MPages::kPageMonitor);
}

// The report has 4 words per input: level, a word turned into decibels against 2^23 (8388608), and
// two dynamic-band reductions. Words 24..31 are output reductions, words 32..39 are output levels,
// and words 40..55 are two band words per output; words 16..23 are not read. Only values the
// current view shows are added. For example, output 3 is channel 7 and takes words 27, 35, 46 and
// 47.
void CQ5MDevice::OnLevels(std::int32_t length, const std::uint8_t* payload)
{
    if (length < 4 * kLevelWords)
        return;
    auto word = [payload](int n) { return ReceiveWord(payload + 4 * n); };
    const bool meters = MetersVisible();
    const int selected = m_panel ? m_panel->GetSelectedChannel() : -1;
    const bool dynamicPage = IsPanelOnPage(Q5MPages::kPageDEQ);
    std::vector<CParamValue> values;
    // The type and band go into the address unchanged; the value is passed as given, in
    // hundredths.
    auto add = [&](int channel, int type, int band, std::int32_t hundredths) {
        values.emplace_back(CParamAddress(m_key, channel, type, 0, band, 0), hundredths);
    };
    // Input d starts at word 4d; for example, input 2 reads words 8 to 11.
    for (int d = 0; d < 4; ++d) {
        if (meters)
            add(d, 7, 0, Q5MInputLevel(word(4 * d)));
        if (IsPanelOnPage(Q5MPages::kPageMain))
            add(d, 10, 0, meter_words::Decibels(double(word(4 * d + 1)), 8388608.0));
        if (dynamicPage && selected == d)
            for (int band = 0; band < 2; ++band)
                add(d, 9, band, meter_words::SignedReduction(word(4 * d + 2 + band)));
    }
    // Outputs are channels 4 to 11, after the four inputs.
    for (int o = 0; o < 8; ++o) {
        if (meters) {
            add(4 + o, 8, 0, meter_words::UnsignedReduction(word(24 + o)));
            add(4 + o, 7, 0, meter_words::OutputLevel(word(32 + o)));
        }
        if (dynamicPage && selected == 4 + o)
            for (int band = 0; band < 2; ++band)
                add(4 + o, 9, band, meter_words::SignedReduction(word(40 + 2 * o + band)));
    }
    // The message error count is only present when a 57th word arrives. The system page is
    // repainted only when the count changes.
    if (length >= 4 * (kLevelWords + 1) && word(kLevelWords) != m_messageErrorCount) {
        m_messageErrorCount = word(kLevelWords);
        if (IsPanelOnPage(Q5MPages::kPageSystem))
            RepaintPanel();
    }
    // The batch is handed over even when nothing was visible. Without an owner it is dropped.
    if (m_owner)
        m_owner->ApplyDeviceReport(m_key, std::move(values), MonitorShown());
}

// Takes a count word followed by one byte per slot; a byte of 1 marks a valid preset. For example,
// count 3 with bytes 1 0 1 queues header requests for presets 1 and 3. Slots past the count keep
// their earlier flags and are still scanned.
void CQ5MDevice::OnPresetList(std::int32_t length, const std::uint8_t* payload)
{
    if (length < 4)
        return;
    const std::int32_t count = ReceiveWord(payload);
    // The count must fit the frame and the slots the device object holds.
    if (count < 0 || count > length - 4 || count > kSlots)
        return;
    if (!IsLockedSettingsSupported())
        m_currentSettings.ClearLocks();
    for (std::int32_t i = 0; i < count; ++i)
        m_presetValid[std::size_t(i)] = payload[4 + i];
    // The lock is held for the whole scan, so the header requests are queued together.
    std::lock_guard guard(GetMutex());
    int queued = 0;
    for (int preset = 1; preset <= kSlots; ++preset) {
        if (m_presetValid[std::size_t(preset - 1)] != 1)
            continue;
        // Preset numbers are 1-based, while m_presetValid is indexed from 0.
        auto request = Request(-1, DEVCMD_GET_PRESET_HEADER, preset);
        request->SetKeepUnmerged(true);
        request->SetTimeout(BridgeTimeout(300, request->GetTimeout()));
        QueueMessage(std::move(request));
        ++queued;
    }
    // Progress is counted as four steps per queued header request.
    if (queued > 0)
        BeginBulkRead(4 * queued);
}

// Built on each call, so reportedChannels follows the current channel count.
CDSPDevice::PresetSlotTable CQ5MDevice::PresetSlots() const
{
    return {.logName = "Q5M",
            .slots = kSlots,
            .blocks = kPresetBlocks,
            .headerSize = CQ5MPresetHeader::kSize,
            .reportedChannels = GetChannelCount(),
            .presetsPage = Q5MPages::kPagePresets,
            .systemPage = Q5MPages::kPageSystem,
            .blockRequestTimeout = BridgeTimeout(300, CDeviceMessage::DEFAULT_TIMEOUT)};
}

void CQ5MDevice::ShowCurrentPageAgain()
{
    RefreshPanelPage();
    RepaintPanel();
}

void CQ5MDevice::ApplyRecalledSlot(int slot)
{
    ApplyStoredPreset(slot);
}

void CQ5MDevice::TakeLockWord(std::uint32_t lockWord)
{
    m_info.lockWord = lockWord;
}

// Reports whether the routing mode changed, so the caller can react to a new mode.
bool CQ5MDevice::TakeCurrentHeader(const std::uint8_t* image)
{
    const std::uint8_t oldMode = m_currentHeader.routingMode;
    m_currentHeader.ReadFrom(image);
    return m_currentHeader.routingMode != oldMode;
}

void CQ5MDevice::TakeSlotHeader(int slot, const std::uint8_t* image)
{
    m_presetHeaders[std::size_t(slot)].ReadFrom(image);
}

// After the last block, locks are cleared when the firmware cannot hold them. The block's read
// result is returned either way.
bool CQ5MDevice::TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length, CMendTally& mended)
{
    CQ5MSettings& settings = m_presetSettings.Edit(std::size_t(slot));
    const bool read = ReadPresetBlock(settings, block, bytes, length, mended);
    if (block == kPresetBlocks - 1 && !IsLockedSettingsSupported())
        settings.ClearLocks();
    return read;
}

// Without a core, the device's value is dropped.
void CQ5MDevice::ApplyFromDevice(const CParamValue& value)
{
    if (m_core)
        m_core->SetParamValue(value, CParamChange::NotSent(nullptr));
}

// The word at offset 4 picks the kind of action. Each entry begins with a MAC that must equal
// m_mac. Kind 1 recalls the stored preset named at entry+6. Kinds 2 and 3 set a channel (target 0)
// or a matrix point (target 1): kind 2 sets a gain, kind 3 sets a boolean. Kind 4 rebuilds matrix
// booleans from two lists.
void CQ5MDevice::OnRemoteAction(std::int32_t length, const std::uint8_t* payload)
{
    if (length < 8)
        return;
    const std::int32_t kind = ReceiveWord(payload + 4);
    auto ours = [this](const std::uint8_t* mac) { return CMACAddress(mac) == m_mac; };
    // Entries of `size` bytes from `first`, `count` of them, all inside the payload.
    auto fits = [length](std::int64_t first, std::int64_t count, std::int64_t size) {
        // Computed in 64 bits, so a huge count times the entry size cannot wrap past the length
        // test.
        return count >= 0 && first + count * size <= length;
    };
    switch (kind) {
    case 1: {
        if (length < 72)
            return;
        const std::int32_t count = ReceiveWord(payload + 68);
        if (!fits(72, count, 10))
            return;
        for (std::int32_t n = 0; n < count; ++n) {
            const std::uint8_t* entry = payload + 72 + 10 * n;
            if (ours(entry))
                ApplyStoredPreset(ReceiveWord(entry + 6));
        }
        break;
    }
    case 2:
    case 3: {
        // For example, a kind-2 frame with count 2 has entries at bytes 84..135, which must end by
        // length-8. The length must therefore be at least 144.
        const std::int64_t countAt = kind == 2 ? 80 : 68;
        if (length < countAt + 4)
            return;
        const std::int32_t count = ReceiveWord(payload + countAt);
        // A gain change ends with the new gain and one more word after its entries.
        if (!fits(countAt + 4, count, 26) || (kind == 2 && countAt + 4 + std::int64_t(count) * 26 > length - 8))
            return;
        // A single gain at the end of the frame applies to every matching entry.
        const std::int32_t gain = kind == 2 ? ReceiveWord(payload + length - 8) : 0;
        for (std::int32_t n = 0; n < count; ++n) {
            const std::uint8_t* entry = payload + countAt + 4 + 26 * n;
            if (!ours(entry))
                continue;
            const std::int32_t target = ReceiveWord(entry + 10);
            const std::int32_t channel = ReceiveWord(entry + 14);
            const std::int32_t input = ReceiveWord(entry + 18);
            const std::int32_t param = kind == 2 ? 0 : 1;
            CParamAddress address;
            if (target == 0)
                address = CParamAddress(m_key, channel, 0, param, 0, 0);
            else if (target == 1)
                address = CParamAddress(m_key, channel, 1, param, m_key, input);
            else
                continue;
            ApplyFromDevice(kind == 2 ? CParamValue(address, gain)
                                      : CParamValue(address, ReceiveWord(entry + 22), PVT_BOOL));
        }
        break;
    }
    case 4: {
        if (length < 72)
            return;
        const std::int32_t first = ReceiveWord(payload + 68);
        // The second list's count word must also fit after the first list.
        if (!fits(72, first, 22) || 72 + std::int64_t(first) * 22 + 4 > length)
            return;
        const std::int64_t secondAt = 72 + std::int64_t(first) * 22;
        const std::int32_t second = ReceiveWord(payload + secondAt);
        if (!fits(secondAt + 4, second, 22))
            return;
        for (std::int32_t n = 0; n < first; ++n) {
            const std::uint8_t* entry = payload + 72 + 22 * n;
            if (!ours(entry))
                continue;
            const std::int32_t channel = ReceiveWord(entry + 14);
            // An input is routed if any entry in the second list with our MAC names this channel
            // and input. Routed inputs get 0 and unrouted ones get 1.
            for (int input = 0; input < GetInputCount(); ++input) {
                bool routed = false;
                for (std::int32_t k = 0; k < second && !routed; ++k) {
                    const std::uint8_t* point = payload + secondAt + 4 + 22 * k;
                    routed = ours(point) && ReceiveWord(point + 14) == channel && ReceiveWord(point + 18) == input;
                }
                ApplyFromDevice(
                    CParamValue(CParamAddress(m_key, channel, 1, 1, m_key, input), routed ? 0 : 1, PVT_BOOL));
            }
        }
        break;
    }
    default:
        break;
    }
}

// REMOTE_STATE carries 44 gain words from offset 16 (16+176=192 bytes). The mute report carries 44
// bytes (16+44=60). Frames for another device type or MAC are ignored.
void CQ5MDevice::OnRemoteReport(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    const bool gains = command == DEVCMD_REMOTE_STATE;
    if (length < (gains ? 192 : 60))
        return;
    if (ReceiveWord(payload) != m_type || !(CMACAddress(payload + 4) == m_mac))
        return;
    const std::uint8_t* values = payload + 16;
    auto value = [&](int n, const CParamAddress& address) {
        return gains ? CParamValue(address, ReceiveWord(values + 4 * n)) : CParamValue(address, values[n], PVT_BOOL);
    };
    const std::int32_t param = gains ? 0 : 1;
    // Values 0..11 go to the channels; matrix point (output o, input i) is value 12+4o+i. For
    // example, output 2, input 1 is value 21.
    for (int channel = 0; channel < 12; ++channel)
        ApplyFromDevice(value(channel, CParamAddress(m_key, channel, 0, param, 0, 0)));
    for (int output = 0; output < 8; ++output)
        for (int input = 0; input < 4; ++input)
            ApplyFromDevice(value(12 + output * 4 + input, CParamAddress(m_key, 4 + output, 1, param, m_key, input)));
}

void CQ5MDevice::ReadCurrentSettingsAgain()
{
    QueueReportsRead(PresetSlots());
}

CDevice::PendingAction CQ5MDevice::SlotImage(int from, int into, bool withSettings)
{
    return preset_files::SlotImageStep(PresetFileRecords(), kSlots, from, into, withSettings);
}

CDevice::PendingAction CQ5MDevice::SlotNameImage(int slot)
{
    return preset_files::SlotNameStep(PresetFileRecords().slotHeaders, kSlots, slot);
}

// Gives the header parts a pending routing or links command carries. Any other command gets an
// empty action.
CDevice::PendingAction CQ5MDevice::CurrentHeaderStep(std::int32_t command)
{
    if (command == DEVCMD_SET_ROUTING)
        return PartsAsNow(m_currentHeader.channelNames, m_currentHeader.routingMode);
    if (command == DEVCMD_SET_LINKS)
        return PartsAsNow(m_currentHeader.linkMasks);
    return {};
}

std::int32_t* CQ5MDevice::SlotRecallFlags(int slot)
{
    // An out-of-range slot yields null rather than an element pointer.
    if (slot < 0 || std::size_t(slot) >= m_presetHeaders.size())
        return nullptr;
    return &m_presetHeaders[std::size_t(slot)].recallFlags;
}

std::uint8_t* CQ5MDevice::CurrentPresetByte()
{
    return &m_info.currentPreset;
}
