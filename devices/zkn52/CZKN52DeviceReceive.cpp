// What the ZKN52 does with the device's answers and reports: device-level frames and the output frames.
#include "devices/zkn52/CZKN52Device.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/LinkGroupChange.h"
#include "devices/shared/MeterWords.h"
#include "devices/shared/RemoteActions.h"
#include "devices/shared/ReportedWords.h"
#include "devices/zkn52/ZKN52Commands.h"
#include "devices/zkn52/ZKN52ParameterBlocks.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"
#include "devices/shared/SlotImage.h"

#include <boost/endian/conversion.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// The info answer puts eight bytes ahead of the record itself, so OnInfo is handed payload + 8 and
// the frame must hold both.
constexpr std::int32_t kInfoAnswerSize = 8 + std::int32_t(CZKN52DeviceInfoRecord::kSize);
// A poll frame carries 32 meter words: four groups of eight, each holding four limiter-reduction
// words and then four level words. An error-count word and an alarm word may follow.
constexpr int kMeterWords = 32;
// Each input name takes 64 bytes. A frame holds one group of eight names, and groups 0 and 1 fill
// the 16 places in m_networkInputNames.
constexpr int kInputNameSize = 64;
constexpr int kNamesPerGroup = 8;

// Reads four bytes at any offset as a little-endian signed word.
std::int32_t Int(const std::uint8_t* at)
{
    return boost::endian::load_little_s32(at);
}

// Reinterprets the byte as signed before widening, so 0xFF gives -1, not 255.
std::int32_t SignedByte(std::uint8_t b)
{
    return std::int32_t(std::int8_t(b));
}

} // namespace

// ---- checks ----

void CZKN52Device::Report(const CParamAddress& address, std::int32_t value, std::int32_t type)
{
    // With no core, a report is dropped and nothing else records the value.
    if (!m_core)
        return;
    // Hundredths take the two-argument constructor without a type. Every other type is passed
    // explicitly.
    const CParamValue v = type == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, type);
    m_core->SetParamValue(v, CParamChange::NotSent(nullptr));
}

// Re-announces the device-level value at parameter 29. The preset code calls it after the current
// preset's name or number changes.
void CZKN52Device::NotifyCurrentPresetName()
{
    if (m_core)
        m_core->NotifyParamChanged(GetValue(CParamAddress(GetKey(), -1, 0, 29, 0, 0)), nullptr, nullptr);
}

// ---- dispatch ----

void CZKN52Device::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    // The shared upload takes the transfer answers: a refused start or chunk ends it with its failure and clears
    // transfer-busy, and completion is told only once the device answered the end.
    if (HandleTransferAnswer(command, length, payload))
        return;
    // A zero length with a null payload still passes. Every case below checks its own minimum size
    // before reading.
    if (length < 0 || (length > 0 && !payload))
        return;
    // Preset-slot answers go to the shared handler with this family's table, so none of them
    // reaches the switch.
    if (HandlePresetSlotAnswer(PresetSlots(), command, length, payload))
        return;
    switch (command) {
    case DEVCMD_GET_INFO:
        // The size is checked against kInfoAnswerSize so a short answer never reaches OnInfo.
        if (HasFrameBytes(kLogName, command, length, kInfoAnswerSize))
            OnInfo(payload + 8);
        break;
    case DEVCMD_POLL:
        // OnMeters does its own length check because the trailing words are optional.
        OnMeters(length, payload);
        break;
    case DEVCMD_SET_BLOCK:
        // The answer to a block set carries nothing to apply; it only advances the transfer
        // progress.
        StepTransferProgress();
        break;
    case DEVCMD_STATUS_REPORT:
        if (HasFrameBytes(kLogName, command, length, kStatusRecordSize)) {
            // The whole status record is replaced, then the main window is told which device
            // reported.
            std::copy(payload, payload + kStatusRecordSize, m_statusRecord.begin());
            PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(GetKey()));
        }
        break;
    case DEVCMD_NOTIFY:
        if (HasFrameBytes(kLogName, command, length, 4))
            PostReportedWord(*this, command, Int(payload));
        break;
    case ZKN52_SET_CONTROL_BITS:
        if (HasFrameBytes(kLogName, command, length, 1)) {
            // The byte is stored even when the system page is not shown; the page is redrawn only
            // when it is.
            m_info.controlBits = payload[0];
            if (IsPanelOnPage(kPageSystem))
                ShowCurrentPageAgain();
        }
        break;
    case DEVCMD_REMOTE_ACTION:
        OnRemoteAction(length, payload);
        break;
    case ZKN52_GET_SETTINGS_BLOCK:
        OnSettingsBlock(length, payload);
        break;
    case ZKN52_GET_GPIO_CONFIG:
        if (HasFrameBytes(kLogName, command, length, 4))
            OnGpioConfig(payload);
        break;
    case ZKN52_GET_INPUT_NAMES:
        OnInputNames(length, payload);
        break;
    default:
        break;
    }
}

// ---- device-level answers ----

void CZKN52Device::OnInfo(const std::uint8_t* record)
{
    // The whole record is replaced, and the device name is taken from it.
    m_info.Read(record, CZKN52DeviceInfoRecord::kSize);
    SetName(m_info.GetName());
    // The prefix length is set only while a pending address is present. It comes from the info
    // record when ipMode is nonzero and falls back to 16 otherwise.
    if (AddressBytes(m_pendingNetwork.ipAddress))
        m_pendingNetwork.prefixLength = m_info.ipMode != 0 ? m_info.prefixLength : 16;
    // When the device's system flag disagrees with the program's global mute, the program's state
    // is sent, so the program's mute wins.
    if (m_core && m_info.systemFlag != std::int32_t(m_core->IsGlobalMute()))
        SendSystemFlag(m_core->IsGlobalMute() ? 1 : 0);
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
    ShowCurrentPageAgain();
}

void CZKN52Device::OnMeters(std::int32_t length, const std::uint8_t* payload)
{
    // At least 32 words (128 bytes) are needed; shorter poll frames are ignored entirely.
    if (!HasFrameBytes(kLogName, DEVCMD_POLL, length, 4 * kMeterWords))
        return;
    const bool monitor = m_core && m_core->IsMonitorShown();
    std::vector<CParamValue> values;
    // Meter values are built only when the monitor is shown or meters are wanted; the trailing
    // words below are read either way.
    if (monitor || AreMetersWanted()) {
        for (int group = 0; group < 4; ++group) {
            // Example: group 2, k = 1 gives output 9, with its reduction word at payload + 68 and
            // its level word at payload + 84.
            const std::uint8_t* words = payload + 32 * group;
            for (int k = 0; k < 4; ++k) {
                const int output = 4 * group + k;
                values.emplace_back(CParamAddress(GetKey(), output, kLimiterMeter, 0, 0, 0),
                                    meter_words::UnsignedReduction(Int(words + 4 * k)));
                values.emplace_back(CParamAddress(GetKey(), output, kLevelMeter, 0, 0, 0),
                                    meter_words::OutputLevel(Int(words + 16 + 4 * k)));
            }
        }
    }
    // The error count is present only in frames of at least 33 words. The system page is repainted
    // only when the count changed and that page is shown.
    if (length >= 4 * (kMeterWords + 1)) {
        const std::int32_t errors = Int(payload + 4 * kMeterWords);
        if (std::exchange(m_messageErrorCount, errors) != errors && IsPanelOnPage(kPageSystem))
            RepaintPanel();
    }
    // The alarm-mute word is the 34th. Any change repaints the panel whatever page is shown.
    if (length >= 4 * (kMeterWords + 2)) {
        const std::int32_t alarm = Int(payload + 4 * (kMeterWords + 1));
        if (std::exchange(m_fireAlarmMute, alarm) != alarm)
            RepaintPanel();
    }
    // The owner is called only when there is something to apply or the monitor wants the report.
    if (m_owner && (!values.empty() || monitor))
        m_owner->ApplyDeviceReport(GetKey(), std::move(values), monitor);
}

// A store made elsewhere copies the current settings and header into the slot. Only the recall
// flags and name come from the answer.
void CZKN52Device::TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength)
{
    m_presetValid[std::size_t(slot)] = 1;
    m_presetSettings.Edit(std::size_t(slot)) = m_currentSettings;
    CZKN52PresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header = m_currentHeader;
    header.recallFlags = recallFlags;
    std::memcpy(header.name.data(), name, std::size_t(nameLength));
    m_info.currentPreset = std::uint8_t(slot + 1);
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

// The program's own store already wrote the slot's settings and header in StoreIntoSlot. Only the
// valid flag, recall flags and name are taken here, so the bypass-adjusted bands stored there are
// not overwritten.
void CZKN52Device::TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                                      std::int32_t nameLength)
{
    m_presetValid[std::size_t(slot)] = 1;
    CZKN52PresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.recallFlags = recallFlags;
    std::memcpy(header.name.data(), name, std::size_t(nameLength));
    m_info.currentPreset = std::uint8_t(slot + 1);
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

CDSPDevice::PresetSlotTable CZKN52Device::PresetSlots() const
{
    // Describes this family's slot layout to the shared preset code: slot count, block count,
    // header and name sizes, and the pages to refresh.
    return {.logName = kLogName,
            .slots = kSlots,
            .blocks = kBlocks,
            .headerSize = CZKN52PresetHeader::kSize,
            .nameSize = CZKN52PresetHeader::kNameSize,
            .reportedChannels = kOutputs,
            .reportsLeaveOutLinkedFields = true,
            .presetsPage = kPagePresets,
            .systemPage = kPageSystem};
}

// Mirrors DeleteSelectedPreset: the settings stay, and only the flag, name and recall flags mark
// the slot empty. Example: slot 4 becomes "Preset 5" and, if the current-preset number was 5, it
// is cleared.
void CZKN52Device::ForgetDeletedSlot(int slot)
{
    m_presetValid[std::size_t(slot)] = 0;
    CZKN52PresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.SetName("Preset " + std::to_string(slot + 1));
    header.recallFlags = 0;
    // The mask keeps only the preset number, so other bits in the byte do not stop the match.
    if ((m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetNumberMask) == slot + 1)
        m_info.currentPreset = 0;
    if (m_panel)
        NotifyCurrentPresetName();
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CZKN52Device::TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength)
{
    // Exactly nameLength bytes overwrite the start of the name; the rest of the header stays.
    std::memcpy(m_presetHeaders[std::size_t(slot)].name.data(), name, std::size_t(nameLength));
    if (m_panel && (m_info.currentPreset & CZKN52DeviceInfoRecord::kPresetNumberMask) == m_selectedPreset + 1)
        NotifyCurrentPresetName();
    RefreshPanelWindow();
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

std::uint8_t* CZKN52Device::StoredSlotFlags()
{
    // One byte per slot, where 1 means the slot holds a stored preset.
    return m_presetValid.data();
}

void CZKN52Device::ApplyRecalledSlot(int slot)
{
    // Takes the same path as RecallPreset, including the output mute and the clearing of the
    // EQ-bypass state.
    ApplyPresetLocally(slot);
}

void CZKN52Device::TakeLockWord(std::uint32_t lockWord)
{
    m_info.lockWord = std::int32_t(lockWord);
}

bool CZKN52Device::TakeCurrentHeader(const std::uint8_t* image)
{
    // The channel-names flag is saved before the read so that a change to it can be returned to
    // the caller.
    const std::uint8_t flag = m_currentHeader.channelNamesFlag;
    m_currentHeader.ReadFrom(image);
    return m_currentHeader.channelNamesFlag != flag;
}

void CZKN52Device::TakeSlotHeader(int slot, const std::uint8_t* image)
{
    // Only the header is replaced; the slot's settings and valid flag are left as they were.
    m_presetHeaders[std::size_t(slot)].ReadFrom(image);
}

bool CZKN52Device::TakeSlotBlock(int slot, int block, const std::uint8_t* bytes, std::int32_t length,
                                 CMendTally& mended)
{
    // The block is parsed straight into the slot's settings. ReadBlock's result and mend tally go
    // back to the caller.
    return zkn52::ReadBlock(m_presetSettings.Edit(std::size_t(slot)), block, bytes, length, mended);
}

void CZKN52Device::OnGpioConfig(const std::uint8_t* payload)
{
    // The dispatcher has already checked for four bytes, one function byte per contact.
    for (int contact = 0; contact < 4; ++contact) {
        m_info.gpioConfig[std::size_t(contact)] = payload[contact];
        Report(CParamAddress(GetKey(), -1, 0, 34, contact, 0), payload[contact], PVT_INDEX);
    }
    // The byte is taken before it is reported, so a report of the function the contact already had changes nothing
    // and shows nothing: the page shows the contacts' preset lists as the device now has them.
    if (IsPanelOnPage(kPageSystem))
        ShowCurrentPageAgain();
}

void CZKN52Device::OnInputNames(std::int32_t length, const std::uint8_t* payload)
{
    // The frame needs 8 bytes ahead of 8 names of 64 bytes, 520 bytes in all.
    if (!HasFrameBytes(kLogName, ZKN52_GET_INPUT_NAMES, length, 8 + kNamesPerGroup * kInputNameSize))
        return;
    // The group number is the second word; the first is not read here.
    const std::int32_t group = Int(payload + 4);
    if (group != 0 && group != 1) {
        LogIgnoredFrame(kLogName, ZKN52_GET_INPUT_NAMES, "group " + std::to_string(group));
        return;
    }
    // Example: in group 1, name k = 2 is read from payload + 136 into place 10.
    for (int k = 0; k < kNamesPerGroup; ++k)
        m_networkInputNames[std::size_t(kNamesPerGroup * group + k)] =
            ReadFixedText(payload + 8 + kInputNameSize * k, kInputNameSize);
    if (IsPanelOnPage(kPageMatrix))
        ShowCurrentPageAgain();
}

// ---- the device's current settings, block by block ----

void CZKN52Device::OnSettingsBlock(std::int32_t length, const std::uint8_t* payload)
{
    // The block number is the first word, and the block's bytes start at offset 8.
    if (!HasFrameBytes(kLogName, ZKN52_GET_SETTINGS_BLOCK, length, 8))
        return;
    const std::int32_t block = Int(payload);
    // A size of zero marks a block number this family does not know.
    const int size = zkn52::BlockSize(block);
    if (size == 0) {
        LogIgnoredFrame(kLogName, ZKN52_GET_SETTINGS_BLOCK, "block " + std::to_string(block));
        return;
    }
    // The block has no length of its own: a frame short of it is never applied in part.
    if (!HasFrameBytes(kLogName, ZKN52_GET_SETTINGS_BLOCK, length, 8 + std::int64_t(size)))
        return;
    const std::uint8_t* data = payload + 8;
    const int key = GetKey();
    // The flag stays set across every report of the block. No path returns before it is cleared.
    m_applyingDeviceBlock = true;
    // In block 0, output entries are 12 bytes each: the delay word is at 0 and a signed byte at 8
    // goes to parameter 2.
    if (block == 0) {
        for (int o = 0; o < kOutputs; ++o) {
            const std::uint8_t* e = data + 12 * o;
            Report(CParamAddress(key, o, kDelay, 2, 0, 0), SignedByte(e[8]), PVT_INDEX);
            Report(CParamAddress(key, o, kDelay, 0, 0, 0), Int(e), PVT_DELAY);
        }
    } else if (block == 1) {
        // In block 1, input entries are 16 bytes apart with the gain word first.
        for (int i = 0; i < kInputs; ++i)
            Report(CParamAddress(key, i, kInputGain, 0, 0, 0), Int(data + 16 * i), PVT_HUNDREDTHS);
    } else if (block <= 5) {
        const std::uint8_t* e = data;
        for (int o = 4 * (block - 2); o < 4 * (block - 1); ++o)
            for (int j = 0; j < kInputs; ++j, e += 16) {
                Report(CParamAddress(key, o, kCrosspoint, 0, key, j), Int(e), PVT_HUNDREDTHS);
                Report(CParamAddress(key, o, kCrosspoint, 1, key, j), e[12] != 0, PVT_BOOL);
            }
    } else {
        const std::uint8_t* e = data;
        for (int o = 4 * (block - 6); o < 4 * (block - 5); ++o) {
            for (int b = 0; b < CZKN52Settings::kBands; ++b, e += 16) {
                auto band = [&](int param, std::int32_t value, std::int32_t type) {
                    Report(CParamAddress(key, o, kFilter, param, b, 0), value, type);
                };
                // Each band holds frequency at 0, gain at 4, Q at 8, type at byte 12, a switch at
                // byte 13 and a signed byte at 14.
                band(6, SignedByte(e[14]), PVT_INDEX);
                band(4, e[12], PVT_INDEX);
                band(2, Int(e), PVT_FREQUENCY);
                band(1, Int(e + 4), PVT_HUNDREDTHS);
                band(3, Int(e + 8), PVT_Q);
                band(5, SignedByte(e[13]) != 0, PVT_BOOL);
            }
            // The pass filters hold frequency at 0, type at byte 4, a switch at byte 5 and a
            // signed byte at 6.
            for (int sub : {CZKN52Settings::kHighPass, CZKN52Settings::kLowPass}) {
                Report(CParamAddress(key, o, kFilter, 6, sub, 0), SignedByte(e[6]), PVT_INDEX);
                Report(CParamAddress(key, o, kFilter, CFilterObj::kReportedType, sub, 0), e[4], PVT_INDEX);
                Report(CParamAddress(key, o, kFilter, 2, sub, 0), Int(e), PVT_FREQUENCY);
                Report(CParamAddress(key, o, kFilter, 5, sub, 0), SignedByte(e[5]) != 0, PVT_BOOL);
                e += 8;
            }
            Report(CParamAddress(key, o, kOffsetGain, 6, 0, 0), SignedByte(e[13]), PVT_INDEX);
            Report(CParamAddress(key, o, kOffsetGain, 0, 0, 0), Int(e), PVT_HUNDREDTHS);
            e += 16;
            Report(CParamAddress(key, o, kOutputGain, 6, 0, 0), SignedByte(e[13]), PVT_INDEX);
            Report(CParamAddress(key, o, kOutputGain, 0, 0, 0), Int(e), PVT_HUNDREDTHS);
            // Bit 0 of byte 12 goes to parameter 1 and bit 1 to parameter 2.
            Report(CParamAddress(key, o, kOutputGain, 1, 0, 0), e[12] & 1, PVT_BOOL);
            Report(CParamAddress(key, o, kOutputGain, 2, 0, 0), e[12] >> 1 & 1, PVT_BOOL);
            e += 16;
            auto limiter = [&](int param, std::int32_t value, std::int32_t type) {
                Report(CParamAddress(key, o, kLimiter, param, 0, 0), value, type);
            };
            limiter(7, SignedByte(e[24]), PVT_INDEX);
            limiter(CLimiterObj::kReportedAutoMode, Int(e + 20), PVT_BOOL);
            limiter(0, block_bytes::AddLimited(Int(e), CZKN52Settings::kMaxLevel), PVT_HUNDREDTHS);
            limiter(1, Int(e + 4), PVT_TIME);
            limiter(2, Int(e + 8), PVT_INDEX);
            limiter(3, Int(e + 12), PVT_HUNDREDTHS);
            limiter(4, Int(e + 16), PVT_INDEX);
            e += 28;
        }
    }
    m_applyingDeviceBlock = false;
}

// ---- output frames ----

bool CZKN52Device::OnObjectMessage(CDeviceMessage* message)
{
    // Frames without an output index in range are left to other handlers.
    if (!message)
        return false;
    const int o = message->GetIndex();
    if (o < 0 || o >= GetOutputCount())
        return false;
    // A frame that answers no request of the program's tells of a change made at the device, which the device's
    // link carried to the linked outputs as well; so did the link with what the program's own set of any block
    // altered, which the device answers with the block as it took it.
    const link_group::DeviceReport report(
        *this, link_group::AnswersSetCarriedByLink(*this, *message,
                                                   [this](const CParamAddress& on) { return FindBlock(on); }));
    const std::int32_t kind = message->GetSubIndex();
    const std::int32_t length = message->GetLength();
    const std::uint8_t* p = message->GetPayload();
    const int key = GetKey();
    // Logs and refuses a frame shorter than the fields being read or with no payload.
    auto need = [&](std::int32_t bytes) {
        if (length >= bytes && p)
            return true;
        LogIgnoredFrame(kLogName, message->GetCommand(), "output " + std::to_string(o) + " frame too short");
        return false;
    };
    switch (kind) {
    case kOutputGain:
        if (need(16)) {
            Report(CParamAddress(key, o, kOutputGain, 0, 0, 0), Int(p), PVT_HUNDREDTHS);
            Report(CParamAddress(key, o, kOutputGain, 1, 0, 0), p[12] & 1, PVT_BOOL);
            Report(CParamAddress(key, o, kOutputGain, 2, 0, 0), p[12] >> 1 & 1, PVT_BOOL);
        }
        // The single-field frames return false. Only the full output report below returns true.
        return false;
    case kDelay:
        if (need(4))
            Report(CParamAddress(key, o, kDelay, 0, 0, 0), Int(p), PVT_DELAY);
        return false;
    case kFilter: {
        if (!need(4))
            return false;
        // The first word picks the band. Bands need 24 bytes and the pass filters 13; any other
        // index reports nothing.
        const std::int32_t index = Int(p);
        auto filter = [&](int param, std::int32_t value, std::int32_t type) {
            Report(CParamAddress(key, o, kFilter, param, index, 0), value, type);
        };
        if (index >= 0 && index < CZKN52Settings::kBands && need(24)) {
            filter(4, Int(p + 4), PVT_INDEX);
            filter(2, Int(p + 8), PVT_FREQUENCY);
            filter(1, Int(p + 12), PVT_HUNDREDTHS);
            filter(3, Int(p + 16), PVT_Q);
            filter(5, Int(p + 20) != 0, PVT_BOOL);
        } else if ((index == CZKN52Settings::kHighPass || index == CZKN52Settings::kLowPass) && need(13)) {
            filter(4, Int(p + 4), PVT_INDEX);
            filter(2, Int(p + 8), PVT_FREQUENCY);
            filter(5, p[12] != 0, PVT_BOOL);
        }
        return false;
    }
    case kLimiter:
        if (need(24)) {
            auto limiter = [&](int param, std::int32_t value, std::int32_t type) {
                Report(CParamAddress(key, o, kLimiter, param, 0, 0), value, type);
            };
            limiter(CLimiterObj::kReportedAutoMode, Int(p + 20) != 0, PVT_BOOL);
            limiter(0, block_bytes::AddLimited(Int(p), CZKN52Settings::kMaxLevel), PVT_HUNDREDTHS);
            limiter(1, Int(p + 4), PVT_TIME);
            limiter(2, Int(p + 8), PVT_INDEX);
            limiter(3, Int(p + 12), PVT_HUNDREDTHS);
            limiter(4, Int(p + 16), PVT_INDEX);
        }
        return false;
    case -1:
        // Kind -1 counts only as the answer to the info request, and only when the frame holds a
        // whole output report.
        if (message->GetCommand() != DEVCMD_GET_INFO || !need(kOutputReportSize))
            return false;
        // As in OnSettingsBlock, the flag brackets every report from the whole-output frame.
        m_applyingDeviceBlock = true;
        OnOutputReport(o, p);
        m_applyingDeviceBlock = false;
        return true;
    default:
        return false;
    }
}

void CZKN52Device::OnOutputReport(int o, const std::uint8_t* data)
{
    const int key = GetKey();
    for (int b = 0; b < CZKN52Settings::kBands; ++b) {
        // Bands are 20 bytes each here, with type at 0, frequency at 4, gain at 8, Q at 12, a
        // switch at byte 16 and byte 17.
        const std::uint8_t* e = data + 20 * b;
        auto band = [&](int param, std::int32_t value, std::int32_t type) {
            Report(CParamAddress(key, o, kFilter, param, b, 0), value, type);
        };
        band(6, e[17], PVT_INDEX);
        band(4, Int(e), PVT_INDEX);
        band(2, Int(e + 4), PVT_FREQUENCY);
        band(1, Int(e + 8), PVT_HUNDREDTHS);
        band(3, Int(e + 12), PVT_Q);
        band(5, e[16] != 0, PVT_BOOL);
    }
    for (int sub : {CZKN52Settings::kHighPass, CZKN52Settings::kLowPass}) {
        // Pass filters are 12 bytes each from offset 320, indexed by their distance from
        // kHighPass.
        const std::uint8_t* e = data + 320 + 12 * (sub - CZKN52Settings::kHighPass);
        Report(CParamAddress(key, o, kFilter, 6, sub, 0), e[9], PVT_INDEX);
        Report(CParamAddress(key, o, kFilter, CFilterObj::kReportedType, sub, 0), Int(e), PVT_INDEX);
        Report(CParamAddress(key, o, kFilter, 2, sub, 0), Int(e + 4), PVT_FREQUENCY);
        Report(CParamAddress(key, o, kFilter, 5, sub, 0), e[8] != 0, PVT_BOOL);
    }
    // The output gain takes 16 bytes from offset 344, the limiter 28 bytes from 360, and the delay
    // word sits at 388.
    const std::uint8_t* gain = data + 344;
    Report(CParamAddress(key, o, kOutputGain, 6, 0, 0), gain[13], PVT_INDEX);
    Report(CParamAddress(key, o, kOutputGain, 0, 0, 0), Int(gain), PVT_HUNDREDTHS);
    Report(CParamAddress(key, o, kOutputGain, 1, 0, 0), gain[12] & 1, PVT_BOOL);
    Report(CParamAddress(key, o, kOutputGain, 2, 0, 0), gain[12] >> 1 & 1, PVT_BOOL);
    const std::uint8_t* l = data + 360;
    auto limiter = [&](int param, std::int32_t value, std::int32_t type) {
        Report(CParamAddress(key, o, kLimiter, param, 0, 0), value, type);
    };
    limiter(7, Int(l + 24), PVT_INDEX);
    limiter(CLimiterObj::kReportedAutoMode, Int(l + 20) != 0, PVT_BOOL);
    limiter(0, block_bytes::AddLimited(Int(l), CZKN52Settings::kMaxLevel), PVT_HUNDREDTHS);
    limiter(1, Int(l + 4), PVT_TIME);
    limiter(2, Int(l + 8), PVT_INDEX);
    limiter(3, Int(l + 12), PVT_HUNDREDTHS);
    limiter(4, Int(l + 16), PVT_INDEX);
    Report(CParamAddress(key, o, kDelay, 0, 0, 0), Int(data + 388), PVT_DELAY);
}

// ---- wall-controller actions ----

void CZKN52Device::OnRemoteAction(std::int32_t length, const std::uint8_t* payload)
{
    // At least eight bytes are needed before the shared dispatcher reads the action.
    if (!HasFrameBytes(kLogName, DEVCMD_REMOTE_ACTION, length, 8))
        return;
    CRemoteGainTargets targets;
    targets.deviceKey = GetKey();
    targets.gainKind = kOutputGain;
    // Kind 1 reaches the device as a matrix point as well.
    targets.matrixKinds = {1, kCrosspoint};
    targets.selectedMatrices = {kCrosspoint};
    targets.sources = kInputs;
    targets.slots = kSlots;
    // A preset recalled from the wall controller is applied as a local recall. Gain values are
    // passed to the core tagged as not to be sent.
    DispatchRemoteGainAction(
        payload, length, GetMACAddress(), targets, [&](std::int32_t slot) { ApplyPresetLocally(slot); },
        [&](const CParamValue& value) {
            if (m_core)
                m_core->SetParamValue(value, CParamChange::NotSent(nullptr));
        });
}

CDevice::PendingAction CZKN52Device::SlotImage(int from, int into, bool withSettings)
{
    // A snapshot of the slots from the preset file records, bounded by kSlots.
    // DeleteSelectedPreset takes one before it empties a slot.
    return preset_files::SlotImageStep(PresetFileRecords(), kSlots, from, into, withSettings);
}

CDevice::PendingAction CZKN52Device::SlotNameImage(int slot)
{
    return preset_files::SlotNameStep(PresetFileRecords().slotHeaders, kSlots, slot);
}

CDevice::PendingAction CZKN52Device::CurrentHeaderStep(std::int32_t command)
{
    // A routing command captures the channel names and their flag, and a link command captures the
    // link masks. Any other command captures nothing.
    if (command == DEVCMD_SET_ROUTING)
        return PartsAsNow(m_currentHeader.channelNames, m_currentHeader.channelNamesFlag);
    if (command == DEVCMD_SET_LINKS)
        return PartsAsNow(m_currentHeader.linkMasks);
    return {};
}

std::uint8_t* CZKN52Device::CurrentPresetByte()
{
    // Gives the shared code direct access to the current-preset byte of the info record.
    return &m_info.currentPreset;
}

std::int32_t* CZKN52Device::CurrentRecallFlags()
{
    return &m_currentHeader.recallFlags;
}

std::int32_t* CZKN52Device::SlotRecallFlags(int slot)
{
    // Out-of-range slots give null, so callers must check before writing.
    if (slot < 0 || std::size_t(slot) >= m_presetHeaders.size())
        return nullptr;
    return &m_presetHeaders[std::size_t(slot)].recallFlags;
}
