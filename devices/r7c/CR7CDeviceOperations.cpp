/*
 * Builds the R7C's factory-default preset records and module slots, and maps EQ band numbers to
 * the filter objects that hold them. It also queues device messages for FIR uploads, PIN locking
 * and module-slot gain and delay edits, and builds the gain status record for wall controllers.
 * The settings and header records are reset apart from the module slots, so a const caller can
 * reset them without touching slot state. Messages are queued while holding the mutex from
 * GetMutex, and panel refreshes run only after that mutex is released. EQ lookups count only bands
 * whose bandState is 0, and the crossover filters take the band numbers just past that count.
 */
#include "devices/r7c/CR7CDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DspFirmware.h"
#include "devices/shared/R7CModuleSlots.h"
#include "foundation/Messages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>

using namespace block_bytes;

namespace {

// Default thresholds are shifted by this amount, and maxLevel is set to it, right after each
// dynamic block's SetDefaults.
constexpr std::int32_t kOffset = CR7CSettings::kMaxLevel;
// Words of a coefficient frame: one fewer than a block's 256 taps; the device's frame has no room for the last.
constexpr int kWordsPerFrame = 255;
// The block count in UploadFIR is the tap count divided by this, and block b reads taps from 256 *
// b onward. For example, 1024 taps give 4 blocks, and block 2 starts at tap 512.
constexpr int kTapsPerBlock = 256;

// Sets a filter as a crossover with zero gain, a fixed q of 100 and no lock bits. Only the
// frequency, type and flags come from the caller.
void SetCrossover(CFilterObj& filter, std::int32_t frequency, std::int32_t type, std::uint8_t flags)
{
    filter.gain = 0;
    filter.frequency = frequency;
    filter.q = 100;
    filter.type = type;
    filter.flags = flags;
    filter.lockBits = 0;
}

} // namespace

// ---- factory defaults ----

void CR7CDevice::ResetPreset(CR7CSettings& settings, CR7CPresetHeader& header, const std::string& name)
{
    // Resets the records first, then rebuilds every module slot. It mirrors each slot into
    // m_slotCopies and marks it unlocked.
    ResetPresetRecords(settings, header, name);
    for (std::size_t k = 0; k < kModuleSlots; ++k) {
        InitDefaultModule(m_moduleSlots[k], int(k));
        // The device takes module gains in the short form only.
        m_moduleSlots[k].gain.layout = CGainObj::kShortLayout;
        m_slotCopies[k] = m_moduleSlots[k];
        m_moduleUnlocked[k] = 1;
    }
}

// Being const, this touches only the records passed in and leaves the module slots alone.
void CR7CDevice::ResetPresetRecords(CR7CSettings& settings, CR7CPresetHeader& header, const std::string& name) const
{
    ResetPresetSettings(settings);
    ResetPresetHeader(header, name);
}

void CR7CDevice::ResetPresetSettings(CR7CSettings& settings)
{
    for (CR7CInputChannel& in : settings.inputs) {
        for (CFilterDynObj& band : in.bands)
            band.SetDefaults();
        SetCrossover(in.highPass, 1000, 108, 0);
        for (CDEQObj& band : in.dynamicBands) {
            band.SetDefaults();
            // The shift runs after SetDefaults, so it lands on the default threshold and not on a
            // leftover value.
            band.threshold += kOffset;
            band.maxLevel = kOffset;
        }
        in.compressor.SetDefaults();
        in.compressor.threshold += kOffset;
        in.compressor.maxLevel = kOffset;
        // Meters start at -6000, the same value for compressor, input and output meters.
        in.compressorMeter.level = -6000;
        in.gain.SetDefaults();
        in.delay.SetDefaults();
        in.levelMeter.level = -6000;
    }
    for (int n = 0; n < kOutputs; ++n) {
        CR7COutputChannel& out = settings.outputs[std::size_t(n)];
        for (CFilterDynObj& band : out.bands)
            band.SetDefaults();
        SetCrossover(out.highPass, 1000, 108, 0);
        SetCrossover(out.lowPass, 2000000, 208, 1);
        out.limiter.SetDefaults();
        out.limiter.threshold1 += kOffset;
        out.limiter.threshold2 += kOffset;
        out.limiter.maxLevel = kOffset;
        out.gain.SetDefaults();
        out.delay.SetDefaults();
        out.levelMeter.level = -6000;
        for (int k = 0; k < CR7COutputChannel::kSources; ++k) {
            CGainObj& gain = out.sourceGains[std::size_t(k)];
            // For example, output 1 gets bit 0x1 on sources 0, 2, 4 and so on, while sources 1, 3
            // and so on stay clear.
            gain.SetDefaults();
            // Each output starts fed by the source slots of its own parity.
            if ((k & 1) != (n & 1))
                gain.flags |= 0x1;
        }
        out.firCoefficients.fill(0);
        out.firName = CUTF8String();
    }
    // Each input's triplet is reset with its own index.
    for (int j = 0; j < kInputs; ++j)
        settings.triplets[std::size_t(j)].SetDefaults(j);
}

void CR7CDevice::ResetPresetHeader(CR7CPresetHeader& header, const std::string& name) const
{
    // Slot k is routed to k, so the default routing is the identity.
    for (std::size_t k = 0; k < kModuleSlots; ++k)
        header.routingMap[k] = std::uint8_t(k);
    header.sampleRate = 96000;
    header.routingMode = 0;
    header.ResetFirFields();
    // Input 0 is named "Input A", input 1 "Input B", and so on.
    for (int c = 0; c < kInputs; ++c)
        header.SetChannelName(c, std::string("Input ") + char('A' + c));
    // Model group C names outputs by letter ("Output A"); other models number them from 1 ("Output
    // 1").
    const bool lettered = IsModelGroupC();
    for (int o = 0; o < kOutputs; ++o)
        header.SetChannelName(kInputs + o,
                              lettered ? std::string("Output ") + char('A' + o) : "Output " + std::to_string(o + 1));
    header.SetName(name);
}

// ---- EQ bands ----

int CR7CDevice::GetInputEQBandCount(int channel)
{
    // An out-of-range channel counts as having no bands.
    if (channel < 0 || channel >= kInputs)
        return 0;
    const auto& bands = m_settings->inputs[std::size_t(channel)].bands;
    // Only bands whose bandState is 0 are counted.
    return int(std::count_if(bands.begin(), bands.end(), [](const CFilterDynObj& b) { return b.bandState == 0; }));
}

int CR7CDevice::GetOutputEQBandCount(int channel, int preset)
{
    // Channel is a global index: outputs start at kInputs, so kInputs itself is output 0. A
    // missing preset or an input channel gives 0.
    const CR7CSettings* settings = ReadSettingsOfPreset(preset);
    if (!settings || channel < kInputs || channel >= kChannels)
        return 0;
    const auto& bands = settings->outputs[std::size_t(channel - kInputs)].bands;
    return int(std::count_if(bands.begin(), bands.end(), [](const CFilterDynObj& b) { return b.bandState == 0; }));
}

// Returns the array slot of the first band with bandState 0 that carries the given bandNumber. For
// example, if slot 3 holds band number 0, a lookup of number 0 returns 3. It returns kNoBand for a
// bad channel, a missing preset or no match.
int CR7CDevice::FindBandSlot(int channel, int bandNumber, int preset)
{
    const CR7CSettings* settings = ReadSettingsOfPreset(preset);
    if (!settings || channel < 0 || channel >= kChannels)
        return kNoBand;
    auto find = [bandNumber](const auto& bands) {
        for (std::size_t slot = 0; slot < bands.size(); ++slot)
            if (bands[slot].bandState == 0 && bands[slot].bandNumber == bandNumber)
                return int(slot);
        return kNoBand;
    };
    return channel < kInputs ? find(settings->inputs[std::size_t(channel)].bands)
                             : find(settings->outputs[std::size_t(channel - kInputs)].bands);
}

// Band numbers below the counted bands resolve through FindBandSlot. The number equal to the count
// is the high pass, and on outputs count + 1 is the low pass. For example, an output with 4
// counted bands maps 4 to highPass and 5 to lowPass.
CFilterObj* CR7CDevice::GetEQBandFilter(int channel, int band)
{
    if (channel < 0 || channel >= kChannels || band < 0)
        return nullptr;
    // The lookup runs against preset 0 first, but its result is used only when the band is not a
    // crossover number.
    const int slot = FindBandSlot(channel, band, 0);
    if (channel < kInputs) {
        CR7CInputChannel& in = m_settings->inputs[std::size_t(channel)];
        if (band == GetInputEQBandCount(channel))
            return &in.highPass;
        return slot == kNoBand ? nullptr : &in.bands[std::size_t(slot)];
    }
    CR7COutputChannel& out = m_settings->outputs[std::size_t(channel - kInputs)];
    const int count = GetOutputEQBandCount(channel, 0);
    if (band == count)
        return &out.highPass;
    if (band == count + 1)
        return &out.lowPass;
    return slot == kNoBand ? nullptr : &out.bands[std::size_t(slot)];
}

// ---- FIR ----

void CR7CDevice::SendFIROff(int preset)
{
    // Firmware that TakesFirConfiguration rejects gets no FIR message at all.
    if (!TakesFirConfiguration(m_info.firmwareVersion))
        return;
    // All bytes except the preset are zero, so the mode and mask bytes read as 0.
    std::vector<std::uint8_t> payload(26, 0);
    SetInt(payload.data(), preset);
    std::lock_guard lock(GetMutex());
    QueueMessage(NewMessage(kCmdFirSettings, std::move(payload), 300, 300));
}

// Queues, in this order: one coefficient frame per block for each output in the mask, the names
// frame, and the settings frame. The return value counts the coefficient and names frames only.
// For example, mask 0b0101 with 512 taps gives 2 outputs × 2 blocks + 1 = 5. Only preset 0 is
// mirrored into m_header and m_settings.
int CR7CDevice::UploadFIR(std::uint8_t mode, std::uint8_t mask, const FirTaps& taps, std::int32_t configuration,
                          const FirValues& values, const FirNames& names, int preset)
{
    if (!TakesFirConfiguration(m_info.firmwareVersion))
        return 0;
    // The frames leave together; the panel is told only after the mutex is given back.
    std::unique_lock lock(GetMutex());
    // Layout: bytes 0–3 hold the preset, byte 4 the mode, byte 5 the mask, and bytes 6–9 the
    // configuration. Value i sits at 10 + 2i, low byte first, so 0x1234 at i = 1 becomes byte 12 =
    // 0x34 and byte 13 = 0x12.
    std::vector<std::uint8_t> settingsFrame(26, 0);
    SetInt(settingsFrame.data(), preset);
    settingsFrame[4] = mode;
    settingsFrame[5] = mask;
    SetInt(settingsFrame.data() + 6, configuration);
    for (std::size_t i = 0; i < values.size(); ++i) {
        settingsFrame[10 + 2 * i] = std::uint8_t(std::uint16_t(values[i]));
        settingsFrame[11 + 2 * i] = std::uint8_t(std::uint16_t(values[i]) >> 8);
    }
    int replies = 0;
    // Integer division drops any taps beyond a whole block.
    const int blocks = GetFIRTapCount(mode) / kTapsPerBlock;
    for (int n = 0; n < kOutputs; ++n) {
        // An output whose mask bit is clear sends no coefficient frames.
        if ((mask & (1u << n)) == 0)
            continue;
        for (int b = 0; b < blocks; ++b) {
            // 12 header bytes (output, preset, block), then 255 words: 1032 bytes in all.
            std::vector<std::uint8_t> payload(12 + 4 * kWordsPerFrame, 0);
            SetInt(payload.data(), n);
            SetInt(payload.data() + 4, preset);
            SetInt(payload.data() + 8, b);
            // Word w of block b is tap 256 * b + w of that output.
            for (int w = 0; w < kWordsPerFrame; ++w)
                SetInt(payload.data() + 12 + 4 * w, taps[std::size_t(n)][std::size_t(kTapsPerBlock * b + w)]);
            QueueMessage(NewMessage(kCmdFirCoefficients, std::move(payload), 100, 150));
            ++replies;
        }
    }
    // Each output gets a 64-byte field after the preset. At most 63 bytes are copied, so each name
    // keeps a trailing zero from the zero-filled frame.
    std::vector<std::uint8_t> namesFrame(4 + 64 * kOutputs, 0);
    SetInt(namesFrame.data(), preset);
    for (int n = 0; n < kOutputs; ++n) {
        const std::string& name = names[std::size_t(n)];
        std::memcpy(namesFrame.data() + 4 + 64 * n, name.data(), std::min<std::size_t>(name.size(), 63));
    }
    QueueMessage(NewMessage(kCmdFirNames, std::move(namesFrame), 300, 70));
    ++replies;
    // The settings frame is queued after all coefficient and names frames.
    QueueMessage(NewMessage(kCmdFirSettings, std::move(settingsFrame), 300, 300));
    lock.unlock();
    // Presets other than 0 stop here, with only the messages queued.
    if (preset != 0)
        return replies;
    m_header.firMode = mode;
    m_header.firChannelMask = mask;
    m_header.firConfiguration = configuration;
    m_header.firValues = values;
    for (int n = 0; n < kOutputs; ++n) {
        CR7COutputChannel& out = m_settings->outputs[std::size_t(n)];
        // Outputs outside the mask get zero coefficients and an empty name in the local copy.
        if (mask & (1u << n)) {
            out.firCoefficients = taps[std::size_t(n)];
            out.firName = CUTF8String(names[std::size_t(n)]);
        } else {
            out.firCoefficients.fill(0);
            out.firName = CUTF8String();
        }
    }
    // A caller that queues a group under the mutex refreshes its panel once the group is queued.
    if (m_view.page == CR7CPanelState::kOutputProc && !GetMutex().IsHeldByThisThread()) {
        const int selected = m_view.SelectedOutput();
        // The page is rebuilt only when the selected output's FIR was just changed.
        if (selected >= 0 && (mask & (1u << selected))) {
            ShowPage(CR7CPanelState::kOutputProc);
            RefreshPanelWindow();
        }
    }
    return replies;
}

// Re-sends the stored FIR state of a preset from its header and settings. A header with firMode 0
// gets the off frame and a reply count of 0.
int CR7CDevice::QueueFirOf(int preset)
{
    const CR7CPresetHeader* header = HeaderOfPreset(preset);
    const CR7CSettings* settings = ReadSettingsOfPreset(preset);
    if (!header || !settings)
        return 0;
    if (header->firMode == 0) {
        SendFIROff(preset);
        return 0;
    }
    auto taps = std::make_unique<FirTaps>();
    FirNames names;
    for (std::size_t n = 0; n < kOutputs; ++n) {
        (*taps)[n] = settings->outputs[n].firCoefficients;
        names[n] = settings->outputs[n].firName.GetStdString();
    }
    return UploadFIR(header->firMode, header->firChannelMask, *taps, header->firConfiguration, header->firValues, names,
                     preset);
}

// ---- PIN lock and firmware ----

void CR7CDevice::LockWithPIN(std::uint32_t lockWord, std::uint32_t permissions)
{
    // The undo/redo history is cleared before the lock is sent.
    if (m_core)
        m_core->ClearUndoRedo();
    {
        // Both words are queued under one hold of the mutex, so nothing else queued under it can
        // fall between them.
        std::lock_guard lock(GetMutex());
        QueueMessage(
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kCmdSetLock, std::int32_t(lockWord), true));
        QueueMessage(
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kCmdPermissions, std::int32_t(permissions), true));
    }
    // The local words change only after queuing. The current page is then shown and repainted
    // again with them.
    m_info.lockWord = lockWord;
    m_info.permissionWord = permissions;
    ShowPage(m_view.page);
    RepaintPanel();
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_TOOLBAR);
}

void CR7CDevice::UnlockPIN()
{
    // Only the PIN bits are cleared; the rest of the lock word is kept and sent.
    m_info.lockWord &= ~kPinMask;
    {
        std::lock_guard lock(GetMutex());
        QueueMessage(
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kCmdSetLock, std::int32_t(m_info.lockWord), true));
    }
    ShowPage(m_view.page);
    RepaintPanel();
}

void CR7CDevice::OnFirmwareDialogClosed()
{
    // A cancelled or failed upgrade leaves the device on the firmware it runs.
    if (GetUploadState() == UploadState::Complete && m_core)
        m_info.firmwareVersion = m_core->GetNewestFirmwareVersion(FAMILY_ID);
    // The system page is rebuilt only if it is the page on view.
    if (m_view.page == CR7CPanelState::kSystem) {
        ShowPage(CR7CPanelState::kSystem);
        RefreshPanelWindow();
    }
}

// ---- module slots ----

std::unique_ptr<CDeviceMessage> CR7CDevice::SetModuleGain(const CParamValue& value, int slot)
{
    // Updates one field of the slot's gain, then builds a 21-byte payload: the 16-byte identifier,
    // the 4-byte gain and the flags byte. Param 0 sets gain, 1 sets bit 0x1, 2 sets bit 0x2 and 6
    // sets lockBits; other ids change nothing but still send. A whole-block param gives a message
    // with param -1 and no payload.
    const CParamAddress& a = value.GetAddress();
    if (slot < 0 || slot >= kModuleSlots)
        return nullptr;
    if (a.GetParamId() == CProcObj::kWholeBlock)
        return std::make_unique<CDeviceMessage>(a.GetChannel(), a.GetObjectType(), -1, 0, nullptr);
    CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
    CGainObj& gain = module.gain;
    switch (a.GetParamId()) {
    case 0:
        gain.gain = value.GetHundredths();
        break;
    case 1:
        gain.flags = value.GetInt() == 1 ? gain.flags | 0x1 : gain.flags & ~0x1;
        break;
    case 2:
        // For example, value 1 on flags 0x1 gives 0x3, and any other value gives 0x1.
        gain.flags = value.GetInt() == 1 ? gain.flags | 0x2 : gain.flags & ~0x2;
        break;
    case 6:
        gain.lockBits = std::uint8_t(value.GetInt());
        break;
    default:
        break;
    }
    // A gain in any other layout keeps its change locally, and no message is built.
    if (gain.layout != CGainObj::kShortLayout)
        return nullptr;
    std::vector<std::uint8_t> payload(21, 0);
    std::memcpy(payload.data(), module.identifier.Value().data, 16);
    SetInt(payload.data() + 16, gain.gain);
    payload[20] = gain.flags;
    return std::make_unique<CDeviceMessage>(a.GetChannel(), a.GetObjectType(), a.GetParamId(),
                                            std::int32_t(payload.size()), payload.data());
}

// Same pattern as SetModuleGain. The 25-byte payload holds the identifier, then delay, delay2 and
// lockBits at offsets 16, 20 and 24; unknown ids still send the current values.
std::unique_ptr<CDeviceMessage> CR7CDevice::SetModuleDelay(const CParamValue& value, int slot)
{
    const CParamAddress& a = value.GetAddress();
    if (slot < 0 || slot >= kModuleSlots)
        return nullptr;
    if (a.GetParamId() == CProcObj::kWholeBlock)
        return std::make_unique<CDeviceMessage>(a.GetChannel(), a.GetObjectType(), -1, 0, nullptr);
    CLibraryModule& module = m_moduleSlots[std::size_t(slot)];
    CDelayObj& delay = module.delay;
    switch (a.GetParamId()) {
    case 0:
        delay.delay = value.GetInt();
        break;
    case 1:
        delay.delay2 = value.GetInt();
        break;
    case 2:
        delay.lockBits = std::uint8_t(value.GetInt());
        break;
    default:
        break;
    }
    std::vector<std::uint8_t> payload(25, 0);
    std::memcpy(payload.data(), module.identifier.Value().data, 16);
    SetInt(payload.data() + 16, delay.delay);
    SetInt(payload.data() + 20, delay.delay2);
    payload[24] = delay.lockBits;
    return std::make_unique<CDeviceMessage>(a.GetChannel(), a.GetObjectType(), a.GetParamId(),
                                            std::int32_t(payload.size()), payload.data());
}

// Returns the first slot that lists the channel. channelCount is clamped to 0..kMaxChannels before
// channelBytes is read, and each byte is compared as a signed value. If no slot matches, the
// result is 0.
int CR7CDevice::FindModuleSlotOfChannel(int channel) const
{
    for (int s = 0; s < kModuleSlots; ++s) {
        const CLibraryModule& m = m_moduleSlots[std::size_t(s)];
        const int count = std::clamp(m.channelCount, 0, CLibraryModule::kMaxChannels);
        for (int c = 0; c < count; ++c)
            if (std::int8_t(m.channelBytes[std::size_t(c)]) == channel)
                return s;
    }
    return 0;
}

// ---- wall controllers, links, bulk reads ----

std::vector<std::uint8_t> CR7CDevice::GainStatusRecord()
{
    // The 336-byte record holds m_type, then the MAC as two ints and the value 80 at offset 12,
    // then gains from offset 16. The MAC goes in low byte first: 01:02:03:04:05:06 gives
    // 0x04030201 and 0x0605.
    std::vector<std::uint8_t> record(336, 0);
    const std::array<std::uint8_t, 6> mac = GetMACAddress().Bytes();
    SetInt(record.data(), m_type);
    SetInt(record.data() + 4, std::int32_t(mac[0] | mac[1] << 8 | mac[2] << 16 | std::uint32_t(mac[3]) << 24));
    SetInt(record.data() + 8, std::int32_t(mac[4] | mac[5] << 8));
    SetInt(record.data() + 12, 80);
    std::uint8_t* at = record.data() + 16;
    for (const CR7CInputChannel& in : m_settings->inputs)
        SetInt(std::exchange(at, at + 4), in.gain.gain);
    for (const CR7COutputChannel& out : m_settings->outputs)
        SetInt(std::exchange(at, at + 4), out.gain.gain);
    for (const CR7COutputChannel& out : m_settings->outputs)
        for (const CGainObj& source : out.sourceGains)
            SetInt(std::exchange(at, at + 4), source.gain);
    return record;
}

void CR7CDevice::BroadcastGainStatus()
{
    // With no core there is no one to broadcast to, so nothing is built.
    if (!m_core)
        return;
    const std::vector<std::uint8_t> record = GainStatusRecord();
    m_core->BroadcastToRemoteControllers(int(record.size()), record.data());
}

int CR7CDevice::GetLinkBehaviour(const CParamAddress& address)
{
    // Any parameter below device level returns 1.
    if (address.GetChannel() != CParamAddress::kDeviceLevel)
        return 1;
    const std::int32_t id = address.GetParamId();
    // For example, id 25 returns 10, id 34 returns 1 and id 20 returns 2.
    if (id == 14 || id == 15 || id == 16 || (id >= 21 && id <= 32) || id == 36)
        return 10;
    if (id == 34 || id == 35)
        return 1;
    return 2;
}

void CR7CDevice::OnBulkReply()
{
    // A reply no running read asked for moves no progress, so a read ends at 100 % once.
    if (!IsBulkReadBusy())
        return;
    // The base class advances the progress. The panel then gets the new percent as the
    // device-level progress parameter, but only when both panel and core exist.
    CDevice::OnBulkReply();
    if (m_panel && m_core)
        m_core->NotifyParamChanged(
            CParamValue(CParamAddress(GetKey(), CParamAddress::kDeviceLevel, 0, kProgressParam, 0, 0),
                        GetBulkReadPercent(), PVT_INDEX),
            nullptr, m_panel->GetControlPanel());
}
