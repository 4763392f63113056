// What an R7B device sends: answers to the program's requests, the read of its settings and stored presets,
// level reports, notifications and wall-controller actions relayed by the system. Every handler runs on the
// user-interface thread (the connection hands each complete frame over in arrival order) and takes the device
// mutex only around the queue. A frame shorter than what its handler reads, or naming a slot, block, page or
// count outside the device's tables, is logged and ignored; the connection goes on.

#include "devices/r7b/CR7BDevice.h"

#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "devices/r7b/R7BCommands.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/RemoteActions.h"
#include "devices/shared/ReportedWords.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"
#include "devices/shared/SlotImage.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>

using namespace r7b;

namespace {

// Firmware that knows the optional requests of a session start.
constexpr std::int32_t kFirstFirmwareWithGpio = 200075;
constexpr std::int32_t kLastFirmwareWithoutNetworkNames = 200107;

constexpr std::int32_t kInfoReplySize = 8 + std::int32_t(CR7BDeviceInfoRecord::kSize);
constexpr std::int32_t kStatusSize = 4 * CR7BDevice::kStatusWords;
constexpr std::int32_t kLevelWords = 48;
constexpr int kPresetNameSize = CR7BPresetHeader::kNameSize;
constexpr int kNetworkNameSize = 64;
constexpr int kNetworkNamesPerPage = 8;
constexpr std::int32_t kNetworkNamesSize = 8 + kNetworkNamesPerPage * kNetworkNameSize;
constexpr std::int32_t kNameReplyWait = 50;
// What the family's firmware files carry in their path.
constexpr const char* kFirmwareTag = "ZKM61";

// Panel pages the handlers refresh.
constexpr int kPageNetworkIn = 5;
constexpr int kPageSystem = 7;
constexpr int kPageNetworkOut = 39;

// Device-level ids the handlers report.
constexpr int kGpioFunctionParam = 36;

std::int32_t Int(const std::uint8_t* p)
{
    return boost::endian::load_little_s32(p);
}

std::uint32_t Word(const std::uint8_t* p)
{
    return boost::endian::load_little_u32(p);
}

// trunc(2000 log10(x / 2^shift)), hundredths of a dB; a word with no finite level reports no signal.
std::int32_t LevelOf(double x, int shift)
{
    if (x <= 0)
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(2000.0 * std::log10(std::ldexp(x, -shift)));
}

std::unique_ptr<CDeviceMessage> Request(std::int32_t command, std::int32_t value = 0, bool keepUnmerged = false)
{
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, value, true);
    message->SetKeepUnmerged(keepUnmerged);
    // The family's own requests that only ask: a further answer to one is no news of the device.
    switch (command) {
    case DEVCMD_GET_SETTINGS_SECTION:
    case DEVCMD_GET_GPIO:
    case DEVCMD_GET_NETWORK_INPUT_NAMES:
    case DEVCMD_GET_NETWORK_OUTPUT_NAMES:
    case DEVCMD_REMOTE_FILE_GET_INFO:
        message->MarkRead();
        break;
    default:
        break;
    }
    return message;
}

void Apply(const CParamValue& value)
{
    std::vector<CIntRect> dirty;
    ParamRouting::SetParamValue(value, CParamChange::NotSent(&dirty));
}

} // namespace

// ---- the start of a session ----

void CR7BDevice::OnSessionStart(int connectMode)
{
    // A read of the last session does not go on: its answers would land in the middle of this session's.
    m_read = RemoteFileRead();
    m_storeStep = StoreStep::Idle;
    // The firmware known when the session starts decides: from the discovery answer, the system file or an
    // earlier session. 0 (not known) asks for none of the optional parts.
    const std::int32_t firmware = m_info.firmwareVersion;
    const bool networkNames = firmware > kLastFirmwareWithoutNetworkNames;
    if (connectMode == 0) {
        m_infoAwaited = firmware >= kFirstFirmwareWithRemoteFileRead;
        std::lock_guard lock(GetMutex());
        QueueMessage(Request(DEVCMD_GET_INFO));
        if (m_infoAwaited)
            QueueMessage(Request(DEVCMD_REMOTE_FILE_GET_INFO));
        QueueCurrentSettingsRead();
        if (firmware >= kFirstFirmwareWithGpio)
            QueueMessage(Request(DEVCMD_GET_GPIO));
        QueueMessage(Request(DEVCMD_GET_PRESET_LIST));
        if (networkNames) {
            QueueMessage(Request(DEVCMD_GET_NETWORK_INPUT_NAMES));
            QueueMessage(Request(DEVCMD_GET_NETWORK_OUTPUT_NAMES));
        }
        return;
    }
    m_infoAwaited = false;
    SendName();
    std::lock_guard lock(GetMutex());
    QueuePresetSettings(0);
    QueueMessage(Request(DEVCMD_GET_INFO));
    QueueMessage(Request(DEVCMD_SETTINGS_SENT));
    for (int slot = 0; slot < kPresetSlots; ++slot)
        if (m_presetStored[std::size_t(slot)] == 1)
            QueuePresetSettings(slot + 1);
    if (networkNames) {
        QueueMessage(Request(DEVCMD_GET_NETWORK_INPUT_NAMES));
        QueueMessage(Request(DEVCMD_GET_NETWORK_OUTPUT_NAMES));
    }
}

void CR7BDevice::SendName()
{
    auto message = NewDeviceNameMessage(GetName());
    message->SetTimeout(kNameReplyWait);
    QueueLocked(std::move(message));
}

void CR7BDevice::FlashID()
{
    QueueLocked(NewFlashIdMessage());
}

bool CR7BDevice::UploadFile(std::filesystem::path path)
{
    constexpr std::int32_t kFirmwareFileKind = 7;
    if (path.string().find(kFirmwareTag) != std::string::npos)
        m_firmwarePath = path;
    return StartFirmwareUpload(path, kFirmwareTag, kFirmwareFileKind, false);
}

void CR7BDevice::Disconnect()
{
    CDSPDevice::Disconnect();
    m_warningWord = 0;
    RepaintPanelWindow();
}

// ---- dispatch ----

CDSPDevice::PresetSlotTable CR7BDevice::PresetSlots() const
{
    return {.logName = kLogName,
            .slots = kPresetSlots,
            .blocks = kParameterBlocks,
            .headerSize = CR7BPresetHeader::kSize,
            .nameSize = kPresetNameSize,
            .reportedChannels = kInputs + GetOutputCount(),
            .presetsPage = kPagePresets,
            .systemPage = kPageSystem};
}

void CR7BDevice::QueueCurrentSettingsRead()
{
    QueueMessage(Request(DEVCMD_GET_PRESET_HEADER, 0));
    for (int section = 0; section < kParameterBlocks; ++section)
        QueueMessage(Request(DEVCMD_GET_SETTINGS_SECTION, section, true));
}

void CR7BDevice::ReadCurrentSettingsAgain()
{
    // What the device did is not known, so the whole of its settings is read: the channels' reports a change at
    // its panel brings leave out the network matrix and the outputs' offset gains, which a recall or a file sets.
    QueueSettingsRead([this] { QueueCurrentSettingsRead(); });
}

bool CR7BDevice::IsSettingsReport(const CDeviceMessage& frame) const
{
    // The settings report comes in sections of its own.
    return CDSPDevice::IsSettingsReport(frame) ||
           (frame.GetIndex() == DEVICE_OBJECT_INDEX && frame.GetCommand() == DEVCMD_GET_SETTINGS_SECTION);
}

void CR7BDevice::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    if (length < 0 || (length > 0 && payload == nullptr))
        return;
    if (HandleTransferAnswer(command, length, payload))
        return;
    // A change told by the notice alone is read as the program reads what it cannot know: the channels' reports leave
    // out the network matrix and the outputs' offset gains, and a set of those the device took after it broke a link
    // at its panel is not where the model's link copied it.
    if (command == DEVCMD_SETTINGS_CHANGED) {
        NoteSettingsChanged(true);
        return;
    }
    if (HandlePresetSlotAnswer(PresetSlots(), command, length, payload))
        return;
    switch (command) {
    case DEVCMD_GET_INFO:
        if (HasFrameBytes(kLogName, command, length, kInfoReplySize))
            OnInfoReply(payload);
        break;
    case DEVCMD_POLL:
        if (HasFrameBytes(kLogName, command, length, kLevelWords * 4))
            OnLevelReport(length, payload);
        break;
    case DEVCMD_SET_BLOCK:
        StepTransferProgress();
        break;
    case DEVCMD_STATUS_REPORT:
        if (HasFrameBytes(kLogName, command, length, kStatusSize))
            OnStatusReport(payload);
        break;
    case DEVCMD_NOTIFY:
        if (HasFrameBytes(kLogName, command, length, 4))
            PostReportedWord(*this, command, Int(payload));
        break;
    case DEVCMD_REMOTE_ACTION:
        OnRemoteAction(length, payload);
        break;
    case DEVCMD_GET_SETTINGS_SECTION:
        OnSettingsSection(length, payload);
        break;
    case DEVCMD_GET_GPIO:
        if (HasFrameBytes(kLogName, command, length, 4))
            for (int g = 0; g < int(m_info.gpio.size()); ++g) {
                m_info.gpio[std::size_t(g)] = payload[g];
                Apply(CParamValue(CParamAddress(GetKey(), -1, 0, kGpioFunctionParam, g, 0), payload[g], PVT_INDEX));
            }
        break;
    case DEVCMD_GET_NETWORK_INPUT_NAMES:
    case DEVCMD_GET_NETWORK_OUTPUT_NAMES:
        OnNetworkNames(command, length, payload);
        break;
    case DEVCMD_REMOTE_FILE_BEGIN:
        OnRemoteFileBeginReply();
        break;
    case DEVCMD_REMOTE_FILE_CHUNK:
        OnRemoteFileChunkReply(length, payload);
        break;
    case DEVCMD_REMOTE_FILE_END:
        OnRemoteFileEndReply();
        break;
    case DEVCMD_REMOTE_FILE_INFO:
        // Ends a store and a delete alike: the remote-file panel shows what the device holds now.
        PostToMainWindow(WM_REFRESH_RIGHT_PANE, 0, 0);
        break;
    case DEVCMD_REMOTE_FILE_GET_INFO:
        OnRemoteFileInfoReply(length, payload);
        break;
    case DEVCMD_REMOTE_FILE_READ:
        OnRemoteFileReadReply(length, payload);
        break;
    default:
        break;
    }
}

// ---- panel refreshes ----

bool CR7BDevice::IsPanelOnPage(int page) const
{
    return m_panel && m_panel->IsShown() && m_panel->GetCurrentPage() == page;
}

void CR7BDevice::ShowCurrentPageAgain()
{
    if (!m_panel)
        return;
    m_panel->ShowPage(m_panel->GetCurrentPage());
    PostToMainWindow(WM_REPAINT_PANEL_WINDOW, reinterpret_cast<std::uintptr_t>(m_panel->GetControlPanel()));
}

void CR7BDevice::RepaintPanelWindow()
{
    // A repaint only: the page's controls, its tab order and the keyboard focus stay as they are.
    if (m_panel && m_panel->IsShown())
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, reinterpret_cast<std::uintptr_t>(m_panel->GetControlPanel()));
}

void CR7BDevice::RefreshPresetViews()
{
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

// ---- replies ----

void CR7BDevice::OnInfoReply(const std::uint8_t* payload)
{
    m_info.Read(payload + 8, CR7BDeviceInfoRecord::kSize);
    SetName(m_info.name);
    // The address the device is reached at, and the prefix it has (16 for DHCP), start the network editing.
    const std::string address = GetIPAddress();
    const char* at = address.data();
    const char* end = address.data() + address.size();
    for (std::uint8_t& octet : m_networkSettings.ipAddress) {
        unsigned value = 0;
        const auto parsed = std::from_chars(at, end, value);
        if (parsed.ec != std::errc() || value > 255)
            break;
        octet = std::uint8_t(value);
        at = parsed.ptr < end ? parsed.ptr + 1 : end;
    }
    m_networkSettings.ipPrefix = m_info.ipMode != 0 ? m_info.ipPrefix : 16;
    const std::uint8_t systemFlag = m_core != nullptr && m_core->IsGlobalMute() ? 1 : 0;
    if (m_info.systemFlag != systemFlag)
        SendSystemFlag(systemFlag);
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
    ShowCurrentPageAgain();
}

void CR7BDevice::OnLevelReport(std::int32_t length, const std::uint8_t* payload)
{
    const bool monitorShown = m_core != nullptr && m_core->IsMonitorShown();
    const bool inputs = IsInputMeterPageShown();
    const bool outputs = monitorShown || IsOutputMeterPageShown();
    const int key = GetKey();
    auto word = [&](int index) { return Word(payload + index * 4); };
    auto level = [&](int channel, int type, int sub, std::int32_t value) {
        return CParamValue(CParamAddress(key, channel, type, 0, sub, 0), value);
    };

    std::vector<CParamValue> values;
    for (int i = 0; i < kInputs; ++i) {
        const int w = 4 * i;
        if (monitorShown || inputs) {
            const std::uint32_t x = (word(w) == 0xFFFFFFFFu ? 0 : word(w)) & 0x3FFFFFFFu;
            values.push_back(level(i, kLevelMeter, 0, LevelOf(x, 23) + 76));
        }
        if (inputs)
            values.push_back(level(i, kCompressorMeter, 0, LevelOf(std::int32_t(word(w + 1)), 23)));
        if (IsDEQChannelShown(i))
            for (int b = 0; b < kDeqBands; ++b)
                values.push_back(level(i, kDynamicEQMeter, b, LevelOf(std::int32_t(word(w + 2 + b)), 24)));
    }
    if (outputs) {
        for (int half = 0; half < 2; ++half) {
            const int w = 32 + 8 * half;
            for (int o = 0; o < 4; ++o) {
                const int channel = kInputs + 4 * half + o;
                values.push_back(level(channel, kLimiterMeter, 0, LevelOf(word(w + o), 24)));
                const std::uint32_t x = word(w + 4 + o) == 0xFFFFFFFFu ? 0 : word(w + 4 + o);
                const std::int32_t t = LevelOf(x, 23);
                values.push_back(level(channel, kLevelMeter, 0, x != 0 ? t - 76 : t));
            }
        }
    }
    if (length >= 4 * (kLevelWords + 1)) {
        const std::int32_t errors = Int(payload + 4 * kLevelWords);
        if (errors != m_messageErrorCount) {
            m_messageErrorCount = errors;
            if (IsPanelOnPage(kPageSystem))
                RepaintPanelWindow();
        }
    }
    if (length >= 4 * (kLevelWords + 2)) {
        const std::int32_t warning = Int(payload + 4 * (kLevelWords + 1));
        if (warning != m_warningWord) {
            m_warningWord = warning;
            RepaintPanelWindow();
        }
    }
    if (GetOwner() != nullptr && (!values.empty() || monitorShown))
        GetOwner()->ApplyDeviceReport(key, std::move(values), monitorShown);
}

void CR7BDevice::OnStatusReport(const std::uint8_t* payload)
{
    const std::int32_t serial = m_status.back();
    for (std::size_t w = 0; w < m_status.size(); ++w)
        m_status[w] = Int(payload + 4 * w);
    PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(GetKey()));
    // The serial number is a line of the System page's information text.
    if (m_status.back() != serial && IsPanelOnPage(kPageSystem))
        RepaintPanelWindow();
}

// ---- what a preset slot takes from the device's answers ----

void CR7BDevice::TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength)
{
    SetPresetStored(slot, true);
    m_presets.Edit(std::size_t(slot)) = m_settings;
    CR7BPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header = m_header;
    header.RecallFlags() = recallFlags;
    // The name's bytes go over the first ones of the field; its last byte stays the terminator.
    std::copy_n(name, nameLength, header.name.begin());
    header.name.back() = 0;
    m_info.currentPreset = std::uint8_t(slot + 1);
    RefreshPresetViews();
}

void CR7BDevice::TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                                    std::int32_t nameLength)
{
    SetPresetStored(slot, true);
    CR7BPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.RecallFlags() = recallFlags;
    std::copy_n(name, nameLength, header.name.begin());
    header.name.back() = 0;
    m_info.currentPreset = std::uint8_t(slot + 1);
    RefreshPresetViews();
}

void CR7BDevice::TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength)
{
    auto& field = m_presetHeaders[std::size_t(slot)].name;
    std::copy_n(name, nameLength, field.begin());
    field.back() = 0;
    if (m_panel && (m_info.currentPreset & CR7BDeviceInfoRecord::kPresetNumberMask) == m_selectedPreset + 1)
        ParamRouting::NotifyParamChanged(GetValue(CParamAddress(GetKey(), -1, 0, kCurrentPresetNameParam, 0, 0)));
    RefreshPresetViews();
}

std::uint8_t* CR7BDevice::StoredSlotFlags()
{
    return m_presetStored.data();
}

void CR7BDevice::ApplyRecalledSlot(int slot)
{
    ApplyRecalledPreset(slot);
}

void CR7BDevice::ForgetDeletedSlot(int slot)
{
    ForgetSlot(slot);
    RefreshPresetViews();
}

void CR7BDevice::TakeLockWord(std::uint32_t lockWord)
{
    m_info.lockWord = std::int32_t(lockWord);
}

bool CR7BDevice::TakeCurrentHeader(const std::uint8_t* image)
{
    const std::uint8_t mode = m_header.GetRoutingMode();
    m_header.ReadFrom(image);
    return m_header.GetRoutingMode() != mode;
}

void CR7BDevice::TakeSlotHeader(int slot, const std::uint8_t* image)
{
    m_presetHeaders[std::size_t(slot)].ReadFrom(image);
}

bool CR7BDevice::TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length, CMendTally& mended)
{
    return ReadParameterBlock(m_presets.Edit(std::size_t(slot)), block, bytes, length, mended);
}

void CR7BDevice::OnNetworkNames(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    // {(not read), page g, eight 64-byte names}: names 8g .. 8g + 7.
    if (!HasFrameBytes(kLogName, command, length, kNetworkNamesSize))
        return;
    const std::int32_t page = Int(payload + 4);
    if (page < 0 || page >= CR7BNetworkNames::kNames / kNetworkNamesPerPage) {
        LogIgnoredFrame(kLogName, command, "no such page of names");
        return;
    }
    const bool inputs = command == DEVCMD_GET_NETWORK_INPUT_NAMES;
    auto& names = inputs ? m_networkNames.inputs : m_networkNames.outputs;
    for (int n = 0; n < kNetworkNamesPerPage; ++n)
        names[std::size_t(page * kNetworkNamesPerPage + n)] =
            ReadFixedText(payload + 8 + n * kNetworkNameSize, kNetworkNameSize);
    if (IsPanelOnPage(inputs ? kPageNetworkIn : kPageNetworkOut))
        ShowCurrentPageAgain();
}

// ---- wall-controller actions ----

void CR7BDevice::OnRemoteAction(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasFrameBytes(kLogName, DEVCMD_REMOTE_ACTION, length, 8))
        return;
    CRemoteGainTargets targets;
    targets.deviceKey = GetKey();
    targets.gainKind = kGain;
    targets.matrixKinds = {kMatrixGain, kNetworkMatrixGain};
    targets.selectedMatrices = {kMatrixGain, kNetworkMatrixGain};
    targets.sources = kInputs;
    targets.slots = kPresetSlots;
    DispatchRemoteGainAction(
        payload, length, GetMACAddress(), targets, [&](std::int32_t slot) { ApplyRecalledPreset(slot); }, Apply);
}

CDevice::PendingAction CR7BDevice::SlotImage(int from, int into, bool withSettings)
{
    return preset_files::SlotImageStep(PresetFileRecords(), kPresetSlots, from, into, withSettings);
}

CDevice::PendingAction CR7BDevice::SlotNameImage(int slot)
{
    return preset_files::SlotNameStep(PresetFileRecords().slotHeaders, kPresetSlots, slot);
}

CDevice::PendingAction CR7BDevice::CurrentHeaderStep(std::int32_t command)
{
    // The routing mode is the header's second byte; the links message carries the first link-mask array.
    if (command == DEVCMD_SET_ROUTING)
        return PartsAsNow(m_header.channelNames, m_header.bytes[1]);
    if (command == DEVCMD_SET_LINKS)
        return PartsAsNow(m_header.arrays[0]);
    return {};
}

std::uint8_t* CR7BDevice::CurrentPresetByte()
{
    return &m_info.currentPreset;
}

std::int32_t* CR7BDevice::CurrentRecallFlags()
{
    return &m_header.RecallFlags();
}

std::int32_t* CR7BDevice::SlotRecallFlags(int slot)
{
    if (slot < 0 || std::size_t(slot) >= m_presetHeaders.size())
        return nullptr;
    return &m_presetHeaders[std::size_t(slot)].RecallFlags();
}
