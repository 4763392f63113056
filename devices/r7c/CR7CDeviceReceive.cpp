// What an R7C device sends at the level of the device: answers to the session's requests, the read of its stored
// presets, preset changes made on the device, progress, reports and the wall-controller actions the system
// relays. Every handler runs on the user-interface thread (the connection hands each complete frame over in
// arrival order) and takes the device mutex only around the queue. A frame shorter than what its handler reads,
// or naming a preset, channel, output, chunk or count outside the device's tables, is logged and ignored.

#include "devices/r7c/CR7CDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/BlockObjects.h"
#include "devices/shared/DspFirmware.h"
#include "devices/shared/RemoteActions.h"
#include "devices/shared/SlotImage.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"
#include "platform/CWindow.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <charconv>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

using namespace block_bytes;

namespace {

constexpr const char* kReceiveFamily = "R7C";

// Device-level commands this file handles or asks for beyond the shared ones; the read-back replies (149, 151,
// 177-185) are the read-back handler's.
constexpr std::int32_t kReceiveStatusByte = 130;
constexpr std::int32_t kReceiveFirProgress = 147;
constexpr std::int32_t kReceiveFirChunk = 149;
constexpr std::int32_t kReceiveFirNamesProgress = 150;
constexpr std::int32_t kReceiveFirNames = 151;
constexpr std::int32_t kReceiveWord155 = 155;
constexpr std::int32_t kReceiveWord157 = 157;
constexpr std::int32_t kReceiveModuleRead = 177;
constexpr std::int32_t kReceiveLocksRead = 181;
constexpr std::int32_t kReceiveTripletRead = 183;
constexpr std::int32_t kReceiveChannelChanged = 187;

// Layouts of the replies.
constexpr std::int32_t kReceiveInfoSize = 8 + CDeviceInfoRecord::kSize + 8; // 8 bytes, the 92-byte record
constexpr std::int32_t kReceiveHeaderSize = 8 + CR7CPresetHeader::kSize;
constexpr std::int32_t kReceiveStatusSize = 76;
constexpr std::int32_t kReceiveNameSize = 64;
constexpr std::int32_t kReceiveChunkBytes = 1024;
// Bytes 84-91 of the 92-byte information record: network mode, address, prefix.
constexpr int kReceiveNetworkAt = 8 + CDeviceInfoRecord::kSize;
constexpr int kReceivePrefixWhenDhcp = 16;
// The device-level event a channel-changed report runs.
constexpr std::int32_t kReceiveChannelEvent = 39;

std::int32_t ReceiveInt(const std::uint8_t* p)
{
    return boost::endian::load_little_s32(p);
}

std::vector<std::uint8_t> ReceiveWords(std::initializer_list<std::int32_t> words)
{
    std::vector<std::uint8_t> bytes(words.size() * 4, 0);
    std::uint8_t* at = bytes.data();
    for (const std::int32_t w : words) {
        SetInt(at, w);
        at += 4;
    }
    return bytes;
}

// Every block of an input's settings in the order its channel message carries them; `full` takes the blocks
// in their own form, `short` the crossover filters in their short form.
template <typename Input, typename Full, typename Short>
void ReceiveInputBlocks(Input& in, Full full, Short shortForm)
{
    full(in.gain);
    full(in.delay);
    for (auto& band : in.bands)
        full(band);
    shortForm(in.highPass);
    full(in.compressor);
    for (auto& band : in.dynamicBands)
        full(band);
    for (std::size_t i = 0; i < in.sourceGains.size(); ++i) {
        full(in.sourceGains[i]);
        full(in.sourceSelects[i]);
    }
}

template <typename Output, typename Full, typename Short>
void ReceiveOutputBlocks(Output& out, Full full, Short shortForm)
{
    full(out.gain);
    full(out.delay);
    for (auto& band : out.bands)
        full(band);
    shortForm(out.highPass);
    shortForm(out.lowPass);
    full(out.limiter);
    for (std::size_t i = 0; i < out.sourceGains.size(); ++i) {
        full(out.sourceGains[i]);
        full(out.sourceSelects[i]);
    }
}

// Reads a channel's blocks from `data` when `size` bytes hold them all, noting in `mended` what they needed mended;
// false, and nothing changed, otherwise.
template <typename Channel, typename Walk>
bool ReceiveChannelBlocks(Channel& channel, const std::uint8_t* data, std::int32_t size, CMendTally& mended, Walk walk)
{
    // The size the blocks span in their present forms, measured by writing them to scratch.
    std::array<std::uint8_t, 64> scratch{};
    std::int64_t needed = 0;
    walk(
        static_cast<const Channel&>(channel), [&](const CProcObj& b) { needed += b.WriteBlock(scratch.data()); },
        [&](const CFilterObj& f) { needed += f.WriteShortBlock(scratch.data()); });
    if (size < needed)
        return false;
    CBlockObjectReader reader(mended, data);
    walk(
        channel, [&](CProcObj& b) { reader.Read(b, false); }, [&](CFilterObj& f) { reader.Read(f, true); });
    return true;
}

} // namespace

// ---- dispatch ----

void CR7CDevice::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    if (length < 0 || (length > 0 && payload == nullptr))
        return;
    if (HandleReadBackReply(command, length, payload) || HandleTransferAnswer(command, length, payload))
        return;
    auto has = [&](std::int64_t needed) { return HasFrameBytes(kReceiveFamily, command, length, needed); };
    switch (command) {
    case DEVCMD_GET_INFO:
        if (has(kReceiveInfoSize))
            OnInfoReply(payload);
        break;
    case DEVCMD_STORE_PRESET:
        OnSlotStored(PresetSlots(), length, payload);
        break;
    case DEVCMD_RECALL_PRESET:
        OnSlotRecalled(PresetSlots(), length, payload);
        break;
    case DEVCMD_DELETE_PRESET:
        OnSlotDeleted(PresetSlots(), length, payload);
        break;
    case DEVCMD_RENAME_PRESET:
        OnSlotRenamed(PresetSlots(), length, payload);
        break;
    case DEVCMD_GET_PRESET_LIST:
        OnPresetList(length, payload);
        break;
    case DEVCMD_GET_PRESET_HEADER:
        if (has(kReceiveHeaderSize))
            OnPresetInfo(payload);
        break;
    case DEVCMD_GET_PRESET_DATA:
        OnPresetChannel(length, payload);
        break;
    case DEVCMD_SET_BLOCK:
    case kReceiveFirProgress:
    case kReceiveFirNamesProgress:
        StepTransferProgress();
        break;
    case DEVCMD_STATUS_REPORT:
        if (has(kReceiveStatusSize)) {
            std::copy_n(payload, kReceiveStatusSize, m_statusReport.begin());
            PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(GetKey()));
        }
        break;
    case DEVCMD_NOTIFY:
        if (has(4))
            PostWord(command, ReceiveInt(payload));
        break;
    case kReceiveStatusByte:
        if (has(1)) {
            m_info.inputMode = payload[0];
            if (IsPanelOnPage(CR7CPanelState::kSystem))
                RefreshPanelPage();
        }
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
    case kReceiveChannelChanged:
        if (has(4) && IsChannel(command, ReceiveInt(payload)))
            OnChannelChanged(ReceiveInt(payload));
        break;
    default:
        if (command >= kReceiveWord155 && command <= kReceiveWord157 && has(4))
            PostWord(command, ReceiveInt(payload));
        break;
    }
}

bool CR7CDevice::IsPresetIndex(std::int32_t command, std::int32_t index) const
{
    if (index >= 0 && index < kPresetSlots)
        return true;
    LogIgnoredFrame(kReceiveFamily, command, "no preset index " + std::to_string(index));
    return false;
}

bool CR7CDevice::IsPresetNumber(std::int32_t command, std::int32_t preset) const
{
    if (preset >= 0 && preset <= kPresetSlots)
        return true;
    LogIgnoredFrame(kReceiveFamily, command, "no preset " + std::to_string(preset));
    return false;
}

bool CR7CDevice::IsChannel(std::int32_t command, std::int32_t channel) const
{
    if (channel >= 0 && channel < kChannels)
        return true;
    LogIgnoredFrame(kReceiveFamily, command, "no channel " + std::to_string(channel));
    return false;
}

// ---- panel refreshes ----

bool CR7CDevice::IsPanelOnPage(int page) const
{
    return m_panel && m_view.page == page;
}

void CR7CDevice::RefreshPanelPage()
{
    if (!m_panel)
        return;
    m_panel->ShowPage(m_view.page);
    RepaintPanel();
}

void CR7CDevice::PostWord(std::int32_t command, std::int32_t value)
{
    if (IDeviceHost* owner = GetOwner())
        owner->PostMessageToMainWnd(WM_DEVICE_WORD_REPORTED, 0,
                                    std::make_unique<CDeviceWordPayload>(GetKey(), command, value));
}

// ---- the device's information ----

void CR7CDevice::OnInfoReply(const std::uint8_t* payload)
{
    const std::int32_t rate = m_info.sampleRate;
    m_info.ReadFrom(payload + 8);
    std::copy_n(payload + kReceiveNetworkAt, m_network.size(), m_network.begin());
    SetName(m_info.GetName());
    if (m_info.sampleRate != rate && m_panel) {
        m_panel->ApplySampleRate(m_info.sampleRate);
        RefreshPanelPage();
    }
    // The address the device is reached at, and the prefix it has (16 for DHCP), start the network editing.
    const std::string address = GetIPAddress();
    if (!address.empty()) {
        const char* at = address.data();
        const char* end = address.data() + address.size();
        for (std::size_t octet = 1; octet <= 4; ++octet) {
            unsigned value = 0;
            const auto parsed = std::from_chars(at, end, value);
            if (parsed.ec != std::errc() || value > 255)
                break;
            m_ipEdit[octet] = std::uint8_t(value);
            at = parsed.ptr < end ? parsed.ptr + 1 : end;
        }
        m_ipEdit[5] = m_network[0] != 0 ? m_network[5] : std::uint8_t(kReceivePrefixWhenDhcp);
    }
    const std::int32_t systemFlag = m_core != nullptr && m_core->IsGlobalMute() ? 1 : 0;
    if (m_info.systemFlag != systemFlag)
        SendSystemFlag(std::uint8_t(systemFlag));
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
    RefreshPanelPage();
}

// ---- preset slots changed on the device ----

CDSPDevice::PresetSlotTable CR7CDevice::PresetSlots() const
{
    return {.logName = kReceiveFamily,
            .slots = kPresetSlots,
            .nameSize = kReceiveNameSize,
            .reportedChannels = GetInputCount() + GetOutputCount(),
            .systemPage = CR7CPanelState::kSystem};
}

void CR7CDevice::TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength)
{
    SetPresetUsed(slot, true);
    CopySettingsRecord(m_presets.Edit(std::size_t(slot)).settings, *m_settings);
    CR7CPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header = m_header;
    header.recallFlags = recallFlags;
    std::copy_n(name, nameLength, header.name.begin());
    m_info.currentPreset = std::uint8_t(slot + 1);
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CR7CDevice::TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                                    std::int32_t nameLength)
{
    SetPresetUsed(slot, true);
    CR7CPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.recallFlags = recallFlags;
    std::copy_n(name, nameLength, header.name.begin());
    m_info.currentPreset = std::uint8_t(slot + 1);
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CR7CDevice::ReadCurrentSettingsAgain()
{
    // What the program could not apply again may have set any part of the current settings: the channels' limiters
    // and source slots, the output locks, the module slots and the triplets, which the channel dumps a change made at
    // the device asks for do not carry. They are read as a session reads them, with the information record, whose
    // current-preset byte a recall covered by such a change moved.
    std::lock_guard lock(GetMutex());
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true));
    const int replies = QueueCurrentSettingsRead();
    // A read under way counts these replies too, so that it still ends with its own last one.
    if (IsBulkReadBusy())
        m_repliesExpected += replies;
}

void CR7CDevice::ReadAfterSettingsNotice()
{
    QueueReportsRead(PresetSlots());
}

std::vector<CDevice::PendingAction> CR7CDevice::PendingActionsOf(const CDeviceMessage& message, bool& opaque)
{
    std::vector<PendingAction> actions = CDSPDevice::PendingActionsOf(message, opaque);
    // The family's own commands that carry settings: whole channels, their locks and source sets. Those of the
    // current settings (preset 0, the second head word) change them; those of a stored preset write its slot only,
    // which the model holds as sent (a library's slot writes carry the slot, SlotWrite).
    if (message.GetIndex() == DEVICE_OBJECT_INDEX) {
        switch (message.GetCommand()) {
        case kCmdChannelBlocks:
        case kCmdOutputLocks:
        case kCmdSourceTriplet:
        case kCmdModuleSlot:
            opaque = message.GetLength() < 8 || boost::endian::load_little_s32(message.GetPayload() + 4) == 0;
            break;
        case kCmdSourceSets:
            opaque = true;
            break;
        default:
            break;
        }
    }
    return actions;
}

void CR7CDevice::ForgetDeletedSlot(int slot)
{
    SetPresetUsed(slot, false);
    CR7CPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.SetName("Preset " + std::to_string(slot + 1));
    header.recallFlags = 0;
    if ((m_info.currentPreset & ~CDeviceInfoRecord::kPresetChanged) == slot + 1)
        m_info.currentPreset = 0;
    if (m_panel)
        NotifyCurrentPresetName();
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

CDevice::PendingAction CR7CDevice::SlotImage(int from, int into, bool withSettings)
{
    return preset_files::SlotImageStep(m_presetHeaders.data(), std::span<std::uint8_t>(m_presetUsed), m_presets,
                                       kPresetSlots, from, into, withSettings);
}

CDevice::PendingAction CR7CDevice::SlotNameImage(int slot)
{
    return preset_files::SlotNameStep(m_presetHeaders.data(), kPresetSlots, slot);
}

int CR7CDevice::GetCurrentPreset()
{
    return m_info.GetCurrentPresetIndex();
}

std::uint8_t* CR7CDevice::CurrentPresetByte()
{
    return &m_info.currentPreset;
}

std::int32_t* CR7CDevice::CurrentRecallFlags()
{
    return &m_header.recallFlags;
}

std::int32_t* CR7CDevice::SlotRecallFlags(int slot)
{
    if (slot < 0 || std::size_t(slot) >= m_presetHeaders.size())
        return nullptr;
    return &m_presetHeaders[std::size_t(slot)].recallFlags;
}

void CR7CDevice::TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength)
{
    std::copy_n(name, nameLength, m_presetHeaders[std::size_t(slot)].name.begin());
    if (m_panel && (m_info.currentPreset & ~CDeviceInfoRecord::kPresetChanged) == m_selectedPreset + 1)
        NotifyCurrentPresetName();
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CR7CDevice::ShowCurrentPageAgain()
{
    RefreshPanelPage();
}

void CR7CDevice::TakeLockWord(std::uint32_t lockWord)
{
    m_info.lockWord = lockWord;
}

// ---- the read of the stored presets ----

void CR7CDevice::QueueInReadOrder(std::unique_ptr<CDeviceMessage> message)
{
    // A running read lets other messages overtake its requests; its own requests go behind each other. Each only
    // asks: a further answer to one is no news of the device.
    if (!message)
        return;
    message->MarkRead();
    QueueAppended(std::move(message));
}

void CR7CDevice::CountReadReply()
{
    OnBulkReply();
}

void CR7CDevice::OnPresetList(std::int32_t length, const std::uint8_t* payload)
{
    // {count n, n used bytes}
    if (!HasFrameBytes(kReceiveFamily, DEVCMD_GET_PRESET_LIST, length, 4))
        return;
    const std::int32_t count = ReceiveInt(payload);
    if (count < 0 || count > kPresetSlots || count > length - 4) {
        LogIgnoredFrame(kReceiveFamily, DEVCMD_GET_PRESET_LIST, "count " + std::to_string(count));
        return;
    }
    // Firmware that cannot keep locks has none, whatever the model held.
    if (!TakesLockedSettings(m_info.firmwareVersion))
        m_settings->ClearLocks();
    for (int slot = 0; slot < count; ++slot)
        SetPresetUsed(slot, payload[4 + slot] == 1);
    std::lock_guard lock(GetMutex());
    int asked = 0;
    for (int slot = 0; slot < kPresetSlots; ++slot) {
        if (!IsPresetUsed(slot))
            continue;
        auto request =
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, slot + 1, true);
        request->SetKeepUnmerged(true);
        QueueInReadOrder(std::move(request));
        ++asked;
    }
    // Each preset answers its information and 40 read-back replies (16 channels, 8 lock records, 8 module slots,
    // 8 triplets); its FIR data adds to the count when its information names some.
    constexpr std::int32_t kRepliesPerPreset = 1 + kChannels + kOutputs + kModuleSlots + kInputs;
    if (asked > 0)
        BeginBulkRead(kRepliesPerPreset * asked);
}

void CR7CDevice::OnPresetInfo(const std::uint8_t* payload)
{
    const std::int32_t preset = ReceiveInt(payload);
    if (!IsPresetNumber(DEVCMD_GET_PRESET_HEADER, preset))
        return;
    if (preset == 0) {
        const std::uint8_t mode = m_header.routingMode;
        m_header.ReadFrom(payload + 8);
        if (m_header.routingMode != mode)
            RefreshPanelPage();
        std::lock_guard lock(GetMutex());
        QueueFirRead(0);
        return;
    }
    m_presetHeaders[std::size_t(preset - 1)].ReadFrom(payload + 8);
    {
        std::lock_guard lock(GetMutex());
        for (int channel = 0; channel < kChannels; ++channel)
            QueueInReadOrder(NewMessage(DEVCMD_GET_PRESET_DATA, ReceiveWords({preset - 1, channel}), 30, 50));
        for (int j = 0; j < kOutputs; ++j)
            QueueInReadOrder(NewMessage(kReceiveLocksRead, ReceiveWords({kInputs + j, preset}), 30, 50));
        for (int slot = 0; slot < kModuleSlots; ++slot)
            QueueInReadOrder(NewMessage(kReceiveModuleRead, ReceiveWords({slot, preset}), 30, 50));
        for (int input = 0; input < kInputs; ++input)
            QueueInReadOrder(NewMessage(kReceiveTripletRead, ReceiveWords({input, preset}), 30, 50));
        // Raised before this reply is counted, so the read cannot end while replies are still asked for.
        if (IsBulkReadBusy())
            m_repliesExpected += QueueFirRead(preset);
        else
            QueueFirRead(preset);
    }
    if (IsPanelOnPage(CR7CPanelState::kPresets) || IsPanelOnPage(CR7CPanelState::kModules))
        RefreshPanelPage();
    CountReadReply();
}

int CR7CDevice::QueueFirRead(int preset)
{
    const CR7CPresetHeader* header = HeaderOfPreset(preset);
    if (header == nullptr || header->firMode == 0 || !TakesFirConfiguration(m_info.firmwareVersion))
        return 0;
    const int chunks = GetFIRTapCount(header->firMode) * 4 / kReceiveChunkBytes;
    const std::int32_t wait = preset == 0 ? 30 : 15;
    int asked = 0;
    for (int o = 0; o < kOutputs; ++o) {
        if ((header->firChannelMask & (1u << o)) == 0)
            continue;
        for (int m = 0; m < chunks; ++m, ++asked)
            QueueInReadOrder(NewMessage(kReceiveFirChunk, ReceiveWords({o, preset, m}), 30, wait));
    }
    QueueInReadOrder(NewMessage(kReceiveFirNames, ReceiveWords({preset}), 30, wait));
    return asked + 1;
}

void CR7CDevice::OnPresetChannel(std::int32_t length, const std::uint8_t* payload)
{
    // {index, channel, 4 bytes, the channel's blocks}
    if (!HasFrameBytes(kReceiveFamily, DEVCMD_GET_PRESET_DATA, length, 12) ||
        !IsPresetIndex(DEVCMD_GET_PRESET_DATA, ReceiveInt(payload)) ||
        !IsChannel(DEVCMD_GET_PRESET_DATA, ReceiveInt(payload + 4)))
        return;
    const int slot = ReceiveInt(payload);
    const int channel = ReceiveInt(payload + 4);
    CR7CSettings& settings = m_presets.Edit(std::size_t(slot)).settings;
    CMendTally mended;
    const bool read =
        channel < kInputs
            ? ReceiveChannelBlocks(settings.inputs[std::size_t(channel)], payload + 12, length - 12, mended,
                                   [](auto& in, auto full, auto shortForm) { ReceiveInputBlocks(in, full, shortForm); })
            : ReceiveChannelBlocks(
                  settings.outputs[std::size_t(channel - kInputs)], payload + 12, length - 12, mended,
                  [](auto& out, auto full, auto shortForm) { ReceiveOutputBlocks(out, full, shortForm); });
    LogMendedBlock(kReceiveFamily, mended,
                   [&] { return "stored preset " + std::to_string(slot + 1) + " channel " + std::to_string(channel); });
    if (!read) {
        LogIgnoredFrame(kReceiveFamily, DEVCMD_GET_PRESET_DATA, "blocks shorter than the channel's layout");
        return;
    }
    if (!TakesLockedSettings(m_info.firmwareVersion))
        settings.ClearLocks();
    CountReadReply();
}

// ---- progress and reports ----

void CR7CDevice::OnChannelChanged(std::int32_t channel)
{
    Apply(CParamValue(CParamAddress(GetKey(), CParamAddress::kDeviceLevel, 0, kReceiveChannelEvent, 0, 0), 1, PVT_BOOL),
          false);
    QueueLocked(NewChannelBlockMessage(channel, 0));
}

// ---- wall-controller actions ----

void CR7CDevice::OnRemoteAction(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kReceiveFamily, DEVCMD_REMOTE_ACTION, length, 8))
        return;
    const int key = GetKey();
    // Target type 0 is a channel's gain block, 1 one of its source slots; other types are not this device's.
    auto target = [&](const CRemoteTarget& t, int param) -> std::optional<CParamAddress> {
        if (t.channel < 0 || t.channel >= kChannels)
            return std::nullopt;
        if (t.kind == 0)
            return CParamAddress(key, t.channel, 0, param, 0, 0);
        if (t.kind == 1 && t.extra >= 0 && t.extra < CR7COutputChannel::kSources)
            return CParamAddress(key, t.channel, 1, param, key, t.extra);
        return std::nullopt;
    };
    CRemoteActionHandlers handlers;
    handlers.recall = [&](std::int32_t slot) { ApplyRecalledSlot(slot); };
    handlers.gain = [&](const CRemoteTarget& t, std::int32_t gain) {
        if (const auto address = target(t, 0))
            Apply(CParamValue(*address, gain), false);
    };
    handlers.mute = [&](const CRemoteTarget& t) {
        if (const auto address = target(t, 1))
            Apply(CParamValue(*address, t.state != 0 ? 1 : 0, PVT_BOOL), false);
    };
    handlers.select = [&](std::int32_t channel, const std::vector<CRemoteTarget>& off) {
        if (channel < 0 || channel >= kChannels)
            return;
        for (int s = 0; s < GetInputCount(); ++s) {
            const bool listed = std::any_of(
                off.begin(), off.end(), [&](const CRemoteTarget& r) { return r.channel == channel && r.extra == s; });
            Apply(CParamValue(CParamAddress(key, channel, 1, 1, key, s), listed ? 0 : 1, PVT_BOOL), false);
        }
    };
    DispatchRemoteAction(payload, length, GetMACAddress(), handlers);
}
