// What an R7A device sends: answers to the program's requests, the bulk read of its stored presets, level
// reports, notifications, wall-controller actions relayed by the system, and the frames about one DSP object.
// Every handler runs on the user-interface thread (the connection hands each complete frame over in arrival
// order) and takes the device mutex only around the queue. A frame shorter than what its handler reads is
// logged and ignored; the connection goes on.

#include "devices/r7a/CR7ADevice.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CFilterObj.h"
#include "comm/dsp/CLimiterObj.h"
#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "core/ParamRouting.h"
#include "devices/r7a/R7AParameterBlocks.h"
#include "platform/CWindow.h"
#include "devices/shared/DspFirmware.h"
#include "devices/shared/LinkGroupChange.h"
#include "comm/PresetSlotAnswers.h"
#include "devices/shared/ReportedWords.h"
#include "foundation/types/CMendTally.h"
#include "devices/shared/SlotImage.h"

#include <boost/endian/conversion.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace r7a;

namespace {

// Device frames that only this family sends or answers.
constexpr std::int32_t kSetInputMode = 130;
// The acknowledgements of these two sends (147 and 150) only step the transfer progress, while the
// answers to the requests 149 and 151 carry one coefficient chunk or the channel names of a
// preset.
constexpr std::int32_t kFirCoefficients = 147;
constexpr std::int32_t kGetFirCoefficients = 149;
constexpr std::int32_t kFirNames = 150;
constexpr std::int32_t kGetFirNames = 151;
// Each of these three replies carries one 4-byte word, which is posted like a notification's word.
constexpr std::int32_t kReply155 = 155;
constexpr std::int32_t kReply156 = 156;
constexpr std::int32_t kReply157 = 157;

// Sizes of what the handlers read.
constexpr std::int32_t kInfoReplySize = 8 + CDeviceInfoRecord::kSize;
// Both info and header replies start with 8 bytes before their record: the handlers read the
// preset index from the first word and the record from offset 8.
constexpr std::int32_t kHeaderReplySize = 8 + CR7APresetHeader::kSize;
// The status report is kept whole in m_status, which must hold at least these 60 bytes.
constexpr std::int32_t kStatusSize = 60;
// Each input takes five words (level, one main-page word, then its dynamic-EQ bands), then come
// two groups of eight output words; a 37th word, when present, is the message-error count.
constexpr std::int32_t kLevelWords = 36;
constexpr std::int32_t kLevelReportSize = kLevelWords * 4;
// The full per-channel info frame: the input layout reads its last word at 460 and the output
// layout its last byte at 460.
constexpr std::int32_t kChannelInfoSize = 464;
constexpr int kFirChunkTaps = 256;
// A 12-byte head (preset, chunk index, one unread word) followed by 256 taps of 4 bytes, 1036
// bytes in all.
constexpr std::int32_t kFirChunkSize = 12 + kFirChunkTaps * 4;
constexpr int kFirNameSize = 64;
// A preset word, then one zero-padded 64-byte name per FIR channel.
constexpr std::int32_t kFirNamesSize = 4 + CR7ASettings::kFirChannels * kFirNameSize;
constexpr int kPresetNameSize = 64;
// Reply waits of the bulk read's requests.
constexpr std::int32_t kPresetDataTimeout = 15;

// Panel pages the handlers refresh.
constexpr int kPageMain = 0;
// Page numbers compared with the panel's current page, so that reports refresh only what is on
// screen.
constexpr int kPageDeq = 2;
constexpr int kPagePresets = 4;
constexpr int kPageSystem = 5;
constexpr int kPageMeters = 6;

// The preset-slot answers this family takes through the device base. A confirmed name is cut to its field (less its
// terminator) and to the bytes the frame really holds, where the other families refuse the frame.
constexpr CDSPDevice::PresetSlotTable kR7ASlots{.logName = "R7A",
                                                .slots = CR7ADevice::kPresetSlots,
                                                .nameSize = kPresetNameSize - 1,
                                                .overlong = preset_answers::Overlong::Clip,
                                                .reportedChannels = CR7ADevice::kChannels,
                                                .systemPage = kPageSystem};

// Reads a little-endian signed 32-bit word at any byte address, aligned or not.
std::int32_t Int(const std::uint8_t* p)
{
    return boost::endian::load_little_s32(p);
}

// Text of a zero-padded field: up to the first zero, never past the field.
std::string FieldText(const std::uint8_t* p, std::size_t size)
{
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(p, 0, size));
    return std::string(reinterpret_cast<const char*>(p), end ? std::size_t(end - p) : size);
}

// 2000 log10(w / 2^shift) in hundredths of a dB, truncated. A zero word is silence: the lowest value the
// conversion gives (that of the smallest word), not the logarithm of 0.
std::int32_t LevelOf(std::uint32_t word, int shift)
{
    // Example with shift 23: the word 2^23 gives log10(1) = 0, and 2^22 gives 2000 × −0.30103 =
    // −602.06, truncated to −602. A zero word becomes 1, which gives −13847 at shift 23 and −14449
    // at shift 24.
    const double w = word == 0 ? 1.0 : double(word);
    return std::int32_t(2000.0 * std::log10(std::ldexp(w, -shift)));
}

CParamValue Hundredths(const CParamAddress& address, std::int32_t value)
{
    // The two-argument form is the one CValueSink uses for PVT_HUNDREDTHS values.
    return CParamValue(address, value);
}

} // namespace

bool CR7ADevice::HasBytes(std::int32_t command, std::int32_t length, std::int32_t needed)
{
    // Every length check of this family logs under "R7A", with the command (or object type) that
    // fell short.
    return HasFrameBytes("R7A", command, length, needed);
}

void CR7ADevice::RefreshPanelGraphs()
{
    if (!m_panel)
        return;
    // The graphs cache their curves and only a changed parameter marks one; a bulk change marks none.
    m_panel->InvalidateAllCurves();
    // A full refresh, posted to the main window rather than the partial repaint path of
    // RepaintPanel.
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
}

void CR7ADevice::NotifyCurrentPresetLabel()
{
    // Re-announces the current value at device address 31, but only while a panel exists to show
    // it.
    if (m_panel)
        ParamRouting::NotifyParamChanged(GetValue(DeviceAddress(31)));
}

void CR7ADevice::RepaintPanel(std::uint32_t message)
{
    if (!m_panel)
        return;
    // Two paths: this message refreshes the page in place and repaints only the changed
    // rectangles, and any other message is posted to the main window with the control panel as its
    // parameter.
    if (message == WM_REPAINT_PANEL_WINDOW) {
        // The current page is shown again over itself and only what changed on it is repainted, so a report
        // does not repaint the whole window.
        const std::vector<CIntRect> changed = m_panel->RefreshPage();
        // The page is refreshed even while hidden, but the repaint is posted only for a shown
        // panel of a connected core.
        if (m_core != nullptr && m_panel->IsShown())
            m_core->PostPanelRepaint(m_panel->GetControlPanel(), changed);
        return;
    }
    PostToMainWindow(message, reinterpret_cast<std::uintptr_t>(m_panel->GetControlPanel()));
}

bool CR7ADevice::IsPanelOnPage(int page) const
{
    // False with no panel or a hidden one, so page-gated work stops as soon as the panel is
    // closed.
    return m_panel && m_panel->IsShown() && m_panel->GetCurrentPage() == page;
}

bool CR7ADevice::IsLockedSettingsSupported() const
{
    // Both capabilities are decided by the firmware version from the last info reply alone.
    return TakesLockedSettings(m_info.firmwareVersion);
}

bool CR7ADevice::IsFIRConfigSupported() const
{
    return TakesFirConfiguration(m_info.firmwareVersion);
}

void CR7ADevice::OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload)
{
    // Transfer answers are offered first, and one that the transfer takes reaches no handler
    // below.
    if (HandleTransferAnswer(command, length, payload))
        return;
    // With a null payload every length check below fails, and the slot handlers see an empty frame
    // rather than a stale length.
    if (payload == nullptr)
        length = 0;
    switch (command) {
    case DEVCMD_GET_INFO:
        if (HasBytes(command, length, kInfoReplySize))
            OnInfoReply(payload);
        break;
    case DEVCMD_POLL:
        if (HasBytes(command, length, kLevelReportSize))
            OnLevelReport(length, payload);
        break;
    case DEVCMD_STORE_PRESET:
        // Slot answers are checked and parsed in the device base, with this family's table
        // deciding clipping, slot count and the page to refresh.
        OnSlotStored(kR7ASlots, length, payload);
        break;
    case DEVCMD_RECALL_PRESET:
        OnSlotRecalled(kR7ASlots, length, payload);
        break;
    case DEVCMD_DELETE_PRESET:
        OnSlotDeleted(kR7ASlots, length, payload);
        break;
    case DEVCMD_RENAME_PRESET:
        OnSlotRenamed(kR7ASlots, length, payload);
        break;
    case DEVCMD_GET_PRESET_LIST:
        OnPresetDirectory(length, payload);
        break;
    case DEVCMD_GET_PRESET_HEADER:
        if (HasBytes(command, length, kHeaderReplySize))
            OnPresetHeader(payload);
        break;
    case DEVCMD_GET_PRESET_DATA:
        OnPresetData(length, payload);
        break;
    case DEVCMD_SET_BLOCK:
    case kFirCoefficients:
    case kFirNames:
        // These acknowledgements only move the transfer progress; their contents are not read.
        StepTransferProgress();
        break;
    case DEVCMD_STATUS_REPORT:
        if (HasBytes(command, length, kStatusSize)) {
            std::copy_n(payload, kStatusSize, m_status.begin());
            // Only the device key goes with the message, so the receiver reads the copied status
            // from the device.
            PostToMainWindow(WM_DEVICE_STATUS_REPORTED, DeviceKeyParam(GetKey()));
        }
        break;
    case DEVCMD_NOTIFY:
        if (HasBytes(command, length, 4))
            PostReportedWord(*this, command, Int(payload));
        break;
    case kSetInputMode:
        if (HasBytes(command, length, 1)) {
            // Only the first byte is kept, and the system page, the one that shows it, is
            // repainted only if on screen.
            m_info.inputMode = payload[0];
            if (IsPanelOnPage(kPageSystem))
                RepaintPanel();
        }
        break;
    case DEVCMD_SET_LOCK:
        OnLockReported(kR7ASlots, length, payload);
        break;
    case DEVCMD_SETTINGS_CHANGED:
        OnSettingsChangedAtDevice(kR7ASlots);
        break;
    case DEVCMD_REMOTE_ACTION:
        OnRemoteAction(length, payload);
        break;
    case kGetFirCoefficients:
        if (HasBytes(command, length, kFirChunkSize))
            OnFirChunk(payload);
        break;
    case kGetFirNames:
        if (HasBytes(command, length, kFirNamesSize))
            OnFirNames(payload);
        break;
    case kReply155:
    case kReply156:
    case kReply157:
        if (HasBytes(command, length, 4))
            PostReportedWord(*this, command, Int(payload));
        break;
    default:
        // Unknown commands are dropped without a log entry.
        break;
    }
}

void CR7ADevice::OnInfoReply(const std::uint8_t* payload)
{
    // Taken before the record is overwritten, so the panel gets the rate only when it changes.
    const std::int32_t oldRate = m_info.sampleRate;
    m_info.ReadFrom(payload + 8);
    SetName(m_info.GetName());
    if (m_info.sampleRate != oldRate)
        ApplySampleRateToPanel(m_info.sampleRate);
    // The device's flag is made to follow the program's global mute, and is sent only when the two
    // differ, so repeated info replies send nothing.
    const std::uint8_t systemFlag = m_core != nullptr && m_core->IsGlobalMute() ? 1 : 0;
    if (m_info.systemFlag != systemFlag)
        SendSystemFlag(systemFlag);
    PostToMainWindow(WM_REFRESH_LEFT_PANE);
    PostToMainWindow(WM_REFRESH_RIGHT_PANE);
    RepaintPanel();
}

void CR7ADevice::OnLevelReport(std::int32_t length, const std::uint8_t* payload)
{
    // Meter values are built when the monitor or a meter-bearing page is visible; otherwise only
    // page-specific values can be produced.
    const bool monitorShown = m_core != nullptr && m_core->IsMonitorShown();
    const bool meters = monitorShown || IsPanelOnPage(kPageMain) || IsPanelOnPage(kPageMeters);
    const int key = GetKey();
    auto word = [&](int index) { return std::uint32_t(Int(payload + index * 4)); };
    auto address = [&](int channel, int type, int sub) { return CParamAddress(key, channel, type, 0, sub, 0); };

    std::vector<CParamValue> values;
    int w = 0;
    for (int i = 0; i < kInputs; ++i, w += 5) {
        if (meters) {
            // All-ones reads as silence, and otherwise the top two bits are masked off before the
            // conversion. Example: the word 2^23 gives 0 + 76, reported as 76 hundredths.
            const std::uint32_t level = word(w) == 0xFFFFFFFFu ? 0 : word(w) & 0x3FFFFFFFu;
            values.push_back(Hundredths(address(i, 7, 0), 76 + LevelOf(level, 23)));
        }
        if (IsPanelOnPage(kPageMain))
            values.push_back(Hundredths(address(i, 10, 0), LevelOf(word(w + 1), 23)));
        // The panel's dynamic-EQ page shows the meters of its selected channel only; without a panel nobody does.
        if (IsPanelOnPage(kPageDeq))
            for (int b = 0; b < kDeqBands; ++b)
                values.push_back(Hundredths(address(i, 9, b), LevelOf(word(w + 2 + b), 24)));
    }
    // The loop increment still runs after continue, so w keeps stepping by eight whether meters
    // are built or not.
    for (int half = 0; half < 2; ++half, w += 8) {
        if (!meters)
            continue;
        for (int o = 0; o < 4; ++o) {
            // Outputs follow the inputs in channel numbering: with the groups of four, half 1 and
            // o = 2 give channel kInputs + 6.
            const int channel = kInputs + half * 4 + o;
            values.push_back(Hundredths(address(channel, 8, 0), LevelOf(word(w + o), 24)));
            const std::uint32_t level = word(w + 4 + o) == 0xFFFFFFFFu ? 0 : word(w + 4 + o);
            // Silence is shown at the floor itself, without the output's offset.
            values.push_back(Hundredths(address(channel, 7, 0), level == 0 ? LevelOf(0, 23) : LevelOf(level, 23) - 76));
        }
    }
    // The error count is optional: a frame of exactly 144 bytes leaves the last count in place.
    if (length >= kLevelReportSize + 4) {
        const std::int32_t errors = Int(payload + kLevelReportSize);
        if (errors != m_messageErrorCount) {
            m_messageErrorCount = errors;
            if (IsPanelOnPage(kPageSystem))
                RepaintPanel();
        }
    }
    // The owner gets the list even when it is empty, along with whether the monitor is shown.
    if (GetOwner() != nullptr)
        GetOwner()->ApplyDeviceReport(key, std::move(values), monitorShown);
}

// The device stored what it is running, so the slot takes the whole current settings and header,
// and only the recall flags and name come from the answer.
void CR7ADevice::TakeStoredSlot(int slot, std::int32_t recallFlags, const std::uint8_t* name, std::int32_t nameLength)
{
    const auto s = std::size_t(slot);
    m_presetStored[s] = 1;
    m_presets.Edit(s) = m_settings;
    m_presetHeaders[s] = m_header;
    m_presetHeaders[s].recallFlags = recallFlags;
    m_presetHeaders[s].SetName(std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength)));
    // currentPreset is one-based, so 0 can mean no preset.
    m_info.currentPreset = std::uint8_t(slot + 1);
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

// Unlike TakeStoredSlot, the slot's settings and header stay as they are; only the stored mark,
// flags and name are updated.
void CR7ADevice::TakeOwnStoreAnswer(int slot, std::int32_t recallFlags, const std::uint8_t* name,
                                    std::int32_t nameLength)
{
    const auto s = std::size_t(slot);
    m_presetStored[s] = 1;
    m_presetHeaders[s].recallFlags = recallFlags;
    m_presetHeaders[s].SetName(std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength)));
    m_info.currentPreset = std::uint8_t(slot + 1);
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CR7ADevice::ReadCurrentSettingsAgain()
{
    // The device base queues the reads of the current settings using this family's slot table.
    QueueReportsRead(kR7ASlots);
}

void CR7ADevice::ForgetDeletedSlot(int slot)
{
    const auto s = std::size_t(slot);
    m_presetStored[s] = 0;
    // The default name is one-based: slot 0 becomes "Preset 1".
    m_presetHeaders[s].SetName(str(boost::format("Preset %d") % (slot + 1)));
    m_presetHeaders[s].recallFlags = 0;
    // Only the low seven bits hold the preset number. Example: deleting slot 2 while currentPreset
    // is 0x83 compares 3 with 3 and clears the whole byte, top bit included.
    if ((m_info.currentPreset & 0x7F) == slot + 1)
        m_info.currentPreset = 0;
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CR7ADevice::ApplyRecalledSlot(int slot)
{
    // ApplyStoredPreset ignores out-of-range and empty slots, so a recall answer for one of them
    // changes nothing.
    ApplyStoredPreset(slot);
}

void CR7ADevice::ShowCurrentPageAgain()
{
    RepaintPanel();
}

void CR7ADevice::TakeLockWord(std::uint32_t lockWord)
{
    // Only stored here; nothing is repainted.
    m_info.lockWord = lockWord;
}

void CR7ADevice::TakeRenamedSlot(int slot, const std::uint8_t* name, std::int32_t nameLength)
{
    // Only the name changes; the stored mark and recall flags are left as they were.
    m_presetHeaders[std::size_t(slot)].SetName(
        std::string(reinterpret_cast<const char*>(name), std::size_t(nameLength)));
    RepaintPanel(WM_REFRESH_PANEL_WINDOW);
    PostToMainWindow(WM_REFRESH_REMOTE_EDITORS);
}

void CR7ADevice::OnPresetDirectory(std::int32_t length, const std::uint8_t* payload)
{
    // At least the count word is needed before anything is read.
    if (!HasBytes(DEVCMD_GET_PRESET_LIST, length, 4))
        return;
    // Older firmware has no locked settings, so on each directory answer any lock flags in the
    // current settings are dropped.
    if (!IsLockedSettingsSupported())
        m_settings.ClearLocks();
    // A count beyond the slots or the frame's bytes reads no further than both; only the slots it lists are asked.
    std::string why;
    const int count =
        preset_answers::ReadDirectoryCount(length, payload, kPresetSlots, why, preset_answers::Overlong::Clip)
            .value_or(0);
    // One byte per slot follows the count; slots past the count keep their previous marks.
    std::copy_n(payload + 4, count, m_presetStored.begin());
    preset_answers::RequestStoredHeaders(*this, m_presetStored.data(), count, kParameterBlocks);
}

int CR7ADevice::QueueFirRequests(int preset, const CR7APresetHeader& header, std::int32_t timeout)
{
    // Only firmware with FIR configuration and modes 1 to 3 have coefficients to fetch; anything
    // else queues nothing and returns 0.
    if (!IsFIRConfigSupported() || header.firMode < 1 || header.firMode > 3)
        return 0;
    const int tapsPerChannel = 256 << (header.firMode - 1);
    int channels = 0;
    for (int c = 0; c < CR7ASettings::kFirChannels; ++c)
        channels += (header.firChannelMask >> c) & 1;
    // Each chunk is 1024 bytes, that is 256 taps. Example: mode 2 (512 taps) with mask 0b0101 (two
    // channels) gives 512 × 2 × 4 / 1024 = 4 chunks, plus one names request, so 5 is returned.
    const int chunks = tapsPerChannel * channels * 4 / 1024;
    std::lock_guard lock(GetMutex());
    auto queue = [&](std::int32_t command, std::vector<std::int32_t> words) {
        std::vector<std::uint8_t> bytes(words.size() * 4);
        for (std::size_t i = 0; i < words.size(); ++i)
            boost::endian::store_little_s32(bytes.data() + i * 4, words[i]);
        auto request =
            std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, command, std::int32_t(bytes.size()), bytes.data());
        request->SetKeepUnmerged(true);
        request->SetTimeout(timeout);
        // Marked read and kept unmerged, so each chunk request goes out as its own frame.
        request->MarkRead();
        QueueMessage(std::move(request));
    };
    for (int n = 0; n < chunks; ++n)
        queue(kGetFirCoefficients, {preset, n});
    queue(kGetFirNames, {preset});
    // The count of replies to expect: callers that add it to m_repliesExpected get one OnBulkReply
    // per request.
    return chunks + 1;
}

void CR7ADevice::OnPresetHeader(const std::uint8_t* payload)
{
    const std::int32_t preset = Int(payload);
    // 0 is the current settings and 1 to kPresetSlots the stored slots.
    if (preset < 0 || preset > kPresetSlots)
        return;
    if (preset == 0) {
        const std::uint8_t oldRouting = m_header.routingMode;
        m_header.ReadFrom(payload + 8);
        if (m_header.routingMode != oldRouting)
            RepaintPanel();
        // The replies for the current settings are not counted by the bulk read, so the returned
        // count is dropped.
        QueueFirRequests(0, m_header, CDeviceMessage::DEFAULT_TIMEOUT);
        return;
    }
    const auto slot = std::size_t(preset - 1);
    m_presetHeaders[slot].ReadFrom(payload + 8);
    // Over USB the default wait is used; over any other link each data request gets
    // kPresetDataTimeout.
    const std::int32_t timeout = GetUsbHandle() != nullptr ? CDeviceMessage::DEFAULT_TIMEOUT : kPresetDataTimeout;
    {
        std::lock_guard lock(GetMutex());
        // The data requests name the slot zero-based (preset − 1), while the header reply named it
        // one-based.
        for (std::int32_t block : {0, 1, 3, 4, 2}) {
            std::array<std::uint8_t, 8> bytes{};
            boost::endian::store_little_s32(bytes.data(), preset - 1);
            boost::endian::store_little_s32(bytes.data() + 4, block);
            auto request = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_DATA,
                                                            std::int32_t(bytes.size()), bytes.data());
            request->SetKeepUnmerged(true);
            request->SetTimeout(timeout);
            QueueMessage(std::move(request));
        }
        // Only the FIR requests are added to the expected count here.
        m_repliesExpected += QueueFirRequests(preset, m_presetHeaders[slot], timeout);
    }
    if (IsPanelOnPage(kPagePresets))
        RepaintPanel();
}

void CR7ADevice::OnPresetData(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasBytes(DEVCMD_GET_PRESET_DATA, length, 12))
        return;
    // Zero-based here, unlike the header reply's preset number.
    const std::int32_t slot = Int(payload);
    const std::int32_t block = Int(payload + 4);
    if (slot >= 0 && slot < kPresetSlots && block >= 0 && block < kParameterBlocks) {
        // Each block has its own size, checked only once the block index is known to be valid.
        const std::int32_t needed = 12 + ParameterBlockSize(block);
        if (HasBytes(DEVCMD_GET_PRESET_DATA, length, needed)) {
            CR7ASettings& preset = m_presets.Edit(std::size_t(slot));
            CMendTally mended;
            // The block reader gets all the bytes after the head and tallies the values it had to
            // mend; the log text is built only if there is something to log.
            ReadParameterBlock(preset, block, payload + 12, length - 12, mended);
            LogMendedBlock(kR7ASlots.logName, mended, [&] {
                return "stored preset " + std::to_string(slot + 1) + " block " + std::to_string(block);
            });
            // Block 2 holds the lock flags, so on older firmware they are cleared as soon as it
            // arrives.
            if (block == 2 && !IsLockedSettingsSupported())
                preset.ClearLocks();
        }
    }
    // Counted whatever it held, so that a damaged reply cannot leave the bulk read running for ever.
    OnBulkReply();
}

void CR7ADevice::OnFirChunk(const std::uint8_t* payload)
{
    const std::int32_t preset = Int(payload);
    const std::int32_t chunk = Int(payload + 4);
    if (preset < 0 || preset > kPresetSlots)
        return;
    // Preset 0 writes into the current settings and 1 and up into the stored slot preset − 1.
    const CR7APresetHeader& header = preset == 0 ? m_header : m_presetHeaders[std::size_t(preset - 1)];
    CR7ASettings& settings = preset == 0 ? m_settings : m_presets.Edit(std::size_t(preset - 1));
    if (header.firMode >= 1 && header.firMode <= 3 && chunk >= 0) {
        // Chunks per channel: 1, 2 or 4 for modes 1 to 3. Example: mode 3 with mask 0b1010 and
        // chunk 5 gives nth 1 and part 1, so taps 256 to 511 of channel 3, the second channel in
        // the mask.
        const int perChannel = 1 << (header.firMode - 1);
        const int nth = chunk / perChannel;
        const int part = chunk % perChannel;
        int seen = 0;
        for (int c = 0; c < CR7ASettings::kFirChannels; ++c) {
            // Channels outside the mask are skipped without counting; a chunk past the last masked
            // channel writes nothing.
            if (((header.firChannelMask >> c) & 1) == 0 || seen++ != nth)
                continue;
            std::int32_t* taps = settings.firCoefficients.data() + c * CR7ASettings::kFirTaps + part * kFirChunkTaps;
            for (int t = 0; t < kFirChunkTaps; ++t)
                taps[t] = Int(payload + 12 + t * 4);
            if (preset >= 1) {
                // Coefficients of stored presets are also printed to standard output, one line per
                // chunk.
                std::string line = str(boost::format("Preset %d Channel %d coeffs = ") % preset % c);
                for (int t = 0; t < kFirChunkTaps; ++t)
                    line += str(boost::format("%d, ") % taps[t]);
                std::printf("%s\n", line.c_str());
            }
            break;
        }
    }
    // Counted even when the chunk was dropped for its mode or index, as long as the preset was in
    // range.
    if (preset >= 1)
        OnBulkReply();
}

void CR7ADevice::OnFirNames(const std::uint8_t* payload)
{
    const std::int32_t preset = Int(payload);
    if (preset < 0 || preset > kPresetSlots)
        return;
    CR7ASettings& settings = preset == 0 ? m_settings : m_presets.Edit(std::size_t(preset - 1));
    for (int c = 0; c < CR7ASettings::kFirChannels; ++c)
        settings.firNames[std::size_t(c)] = CUTF8String(FieldText(payload + 4 + c * kFirNameSize, kFirNameSize));
    // Only the requests for stored presets count towards the bulk read (those for the current settings are not
    // expected by it), so only their replies may end it.
    if (preset >= 1)
        OnBulkReply();
}

void CR7ADevice::OnRemoteAction(std::int32_t length, const std::uint8_t* payload)
{
    if (!HasBytes(DEVCMD_REMOTE_ACTION, length, 8))
        return;
    // The first word is not read; the action kind is the second.
    const std::int32_t kind = Int(payload + 4);
    const CMACAddress mine = GetMACAddress();
    const int key = GetKey();
    // Each entry starts with a device MAC address and only entries naming this device are applied.
    auto isMine = [&](const std::uint8_t* entry) { return CMACAddress(entry) == mine; };
    // The entries of a list at `countAt`, each `size` bytes, as many as the count names and the frame holds.
    auto entries = [&](std::int32_t countAt, std::int32_t size) -> std::pair<const std::uint8_t*, int> {
        if (length < countAt + 4)
            return {nullptr, 0};
        const std::int64_t fits = (length - countAt - 4) / size;
        return {payload + countAt + 4, int(std::clamp<std::int64_t>(Int(payload + countAt), 0, fits))};
    };
    auto apply = [&](const CParamValue& value) {
        std::vector<CIntRect> dirty;
        // Values are applied as not sent, since the device already holds them, and the dirty
        // rectangles are dropped.
        ParamRouting::SetParamValue(value, CParamChange::NotSent(&dirty));
    };
    auto targetAddress = [&](std::int32_t targetKind, std::int32_t channel, std::int32_t input, int param) {
        // Target kind 0 addresses the channel's own object of type 0; kind 1 addresses its matrix
        // cross point from the given input.
        return targetKind == 0 ? CParamAddress(key, channel, 0, param, 0, 0)
                               : CParamAddress(key, channel, 1, param, key, input);
    };

    switch (kind) {
    case 1: {
        const auto [list, count] = entries(68, 10);
        for (int e = 0; e < count; ++e)
            if (isMine(list + e * 10))
                ApplyStoredPreset(Int(list + e * 10 + 6));
        RepaintPanel();
        break;
    }
    case 2: {
        const auto [list, count] = entries(80, 26);
        if (count == 0)
            break;
        // One value for every entry, read from 8 bytes before the frame's end.
        const std::int32_t gain = Int(payload + length - 8);
        for (int e = 0; e < count; ++e) {
            const std::uint8_t* entry = list + e * 26;
            const std::int32_t targetKind = Int(entry + 10);
            if (isMine(entry) && (targetKind == 0 || targetKind == 1))
                apply(CParamValue(targetAddress(targetKind, Int(entry + 14), Int(entry + 18), 0), gain));
        }
        break;
    }
    case 3: {
        const auto [list, count] = entries(68, 26);
        for (int e = 0; e < count; ++e) {
            const std::uint8_t* entry = list + e * 26;
            const std::int32_t targetKind = Int(entry + 10);
            if (isMine(entry) && (targetKind == 0 || targetKind == 1))
                apply(CParamValue(targetAddress(targetKind, Int(entry + 14), Int(entry + 18), 1), Int(entry + 22),
                                  PVT_BOOL));
        }
        break;
    }
    case 4: {
        const auto [outputs, outputCount] = entries(68, 22);
        // The second list's count word follows the first list directly: 68 + 4 + outputCount × 22.
        const std::int32_t secondAt = 72 + outputCount * 22;
        const auto [inputs, inputCount] = entries(secondAt, 22);
        for (int e = 0; e < outputCount; ++e) {
            const std::uint8_t* entry = outputs + e * 22;
            if (!isMine(entry))
                continue;
            // The channel sits 8 bytes into the part after the 6-byte address, and the input of a
            // route entry 4 bytes after it.
            const std::int32_t channel = Int(entry + 6 + 8);
            for (int l = 0; l < GetInputCount(); ++l) {
                bool routed = false;
                for (int r = 0; r < inputCount && !routed; ++r) {
                    const std::uint8_t* route = inputs + r * 22;
                    routed = isMine(route) && Int(route + 6 + 8) == channel && Int(route + 6 + 12) == l;
                }
                // Every input of each named output gets a value: 0 if a route entry of this device
                // pairs it with that output, otherwise 1.
                apply(CParamValue(CParamAddress(key, channel, 1, 1, key, l), routed ? 0 : 1, PVT_BOOL));
            }
        }
        break;
    }
    default:
        break;
    }
}

// ---- object frames ----

bool CR7ADevice::OnObjectMessage(CDeviceMessage* message)
{
    const int channel = message->GetIndex();
    // Both the device's channel count and the family's fixed channel count bound the index.
    if (channel < 0 || channel >= GetInputCount() + GetOutputCount() || channel >= kChannels)
        return false;
    // A frame that answers no request of the program's tells of a change made at the device, which the device's
    // link carried to the linked channels as well; so did the link with what the program's own set of any block
    // altered, which the device answers with the block as it took it.
    const link_group::DeviceReport report(
        *this, link_group::AnswersSetCarriedByLink(
                   *this, *message, [this](const CParamAddress& on) { return FindBlock(m_settings, on); }));
    const int objectType = message->GetSubIndex();
    const std::int32_t length = message->GetLength();
    const std::uint8_t* p = message->GetPayload();
    // Object type −1 is the whole channel info frame, accepted only as an info answer of the full
    // 464 bytes.
    if (objectType == -1) {
        if (message->GetCommand() != DEVCMD_GET_INFO || !HasBytes(DEVCMD_GET_INFO, length, kChannelInfoSize))
            return false;
        const bool wasApplying = m_applyingPreset;
        // Marked as applying a preset for the duration and then restored, so a nested call leaves
        // the outer state as it was.
        m_applyingPreset = true;
        if (IsInput(channel))
            ApplyInputInfo(channel, p);
        else
            ApplyOutputInfo(channel, p);
        m_applyingPreset = wasApplying;
        // Only a consumed full info frame returns true; single objects are applied and still
        // return false.
        return true;
    }
    ApplySingleObject(channel, objectType, length, p);
    return false;
}

namespace {

// Applies the values of one channel of a received frame through the model, as the device reported them: not
// sent back, carried over the links.
class CValueSink {
public:
    CValueSink(int key, int channel) : m_key(key), m_channel(channel) {}

    // Values of PVT_HUNDREDTHS use the two-argument form and all others carry their type
    // explicitly.
    void Apply(int type, int param, int sub, std::int32_t value, std::int32_t valueType, int extra = 0)
    {
        const CParamAddress address(m_key, m_channel, type, param, sub, extra);
        const CParamValue v =
            valueType == PVT_HUNDREDTHS ? CParamValue(address, value) : CParamValue(address, value, valueType);
        ParamRouting::SetParamValue(v, CParamChange::NotSent(&m_dirty));
    }
    // A 20-byte PEQ band; an output band carries its lock byte at +17, applied first.
    void ApplyBand(int band, const std::uint8_t* p, bool output)
    {
        if (output)
            Apply(3, 6, band, p[17], PVT_INDEX);
        // The PEQ layout: type at +0, frequency at +4, a hundredths value at +8, Q at +12, a
        // boolean at +16.
        Apply(3, CFilterObj::kReportedType, band, Int(p), PVT_INDEX);
        Apply(3, 2, band, Int(p + 4), PVT_FREQUENCY);
        Apply(3, 1, band, Int(p + 8), PVT_HUNDREDTHS);
        Apply(3, 3, band, Int(p + 12), PVT_Q);
        Apply(3, 5, band, p[16], PVT_BOOL);
    }
    void ApplyGainFlags(std::uint8_t flags)
    {
        // Bit 0 sets parameter 1 and bit 1 sets parameter 2; the other bits are ignored.
        Apply(0, 1, 0, flags & 1, PVT_BOOL);
        Apply(0, 2, 0, (flags >> 1) & 1, PVT_BOOL);
    }

private:
    int m_key;
    int m_channel;
    std::vector<CIntRect> m_dirty;
};

} // namespace

void CR7ADevice::ApplyInputInfo(int channel, const std::uint8_t* p)
{
    CValueSink sink(GetKey(), channel);
    const std::int32_t maxLevel = GetModelMaxLevel();
    // Input layout: gain word at 0, flags byte at 12, dynamics words from 16 to 35, dynamic-EQ
    // bands of 44 bytes from 40, PEQ bands of 20 bytes from 172, high pass from 332, GEQ words
    // from 344, GEQ switch at 456, delay at 460.
    sink.Apply(0, 0, 0, Int(p), PVT_HUNDREDTHS);
    sink.ApplyGainFlags(p[12]);
    // The value passes through block_bytes::AddLimited with the model's maximum level before it is
    // applied.
    sink.Apply(5, 0, 0, block_bytes::AddLimited(Int(p + 16), maxLevel), PVT_HUNDREDTHS);
    sink.Apply(5, CCompressorObj::kReportedAttack, 0, Int(p + 20), PVT_TIME);
    sink.Apply(5, CCompressorObj::kReportedRelease, 0, Int(p + 24), PVT_TIME);
    sink.Apply(5, 4, 0, Int(p + 28), PVT_HUNDREDTHS);
    sink.Apply(5, 1, 0, Int(p + 32), PVT_INTEGER);
    for (int b = 0; b < kDeqBands; ++b) {
        const std::uint8_t* d = p + 40 + 44 * b;
        sink.Apply(6, 4, b, Int(d), PVT_INDEX);
        sink.Apply(6, 2, b, Int(d + 4), PVT_FREQUENCY);
        sink.Apply(6, 1, b, Int(d + 8), PVT_HUNDREDTHS);
        sink.Apply(6, 3, b, Int(d + 12), PVT_Q);
        sink.Apply(6, 11, b, d[16], PVT_BOOL);
        sink.Apply(6, 5, b, block_bytes::AddLimited(Int(d + 20), maxLevel), PVT_HUNDREDTHS);
        sink.Apply(6, 7, b, Int(d + 24), PVT_TIME);
        sink.Apply(6, 8, b, Int(d + 28), PVT_TIME);
        sink.Apply(6, 9, b, Int(d + 32), PVT_HUNDREDTHS);
        sink.Apply(6, 6, b, Int(d + 36), PVT_INTEGER);
        const auto mode = std::uint32_t(Int(d + 40));
        sink.Apply(6, 10, b, std::int32_t(mode & 0xFF), PVT_INDEX);
        // The band takes and reports its top four mode bits as a number 0-15, not in place.
        sink.Apply(6, 12, b, std::int32_t(mode >> 28), PVT_INDEX);
    }
    for (int b = 0; b < kInputBands; ++b)
        sink.ApplyBand(b, p + 172 + 20 * b, false);
    sink.Apply(3, CFilterObj::kReportedType, kInputHighPass, Int(p + 332), PVT_INDEX);
    sink.Apply(3, 2, kInputHighPass, Int(p + 336), PVT_FREQUENCY);
    sink.Apply(3, 5, kInputHighPass, p[340], PVT_BOOL);
    for (int b = 0; b < CGEQObj::kBands; ++b)
        sink.Apply(11, 0, b, Int(p + 344 + 4 * b), PVT_HUNDREDTHS);
    sink.Apply(11, 1, 0, p[456], PVT_BOOL);
    sink.Apply(2, 0, 0, Int(p + 460), PVT_DELAY);
}

void CR7ADevice::ApplyOutputInfo(int channel, const std::uint8_t* p)
{
    CValueSink sink(GetKey(), channel);
    // Output layout: PEQ bands of 20 bytes from 0, high and low pass of 12 bytes at 320 and 332,
    // gain at 344, flags at 356 and 357, limiter from 360 to 384, matrix rows of 16 bytes from
    // 388, delay at 452 and its byte at 460.
    for (int b = 0; b < kOutputBands; ++b)
        sink.ApplyBand(b, p + 20 * b, true);
    for (int f = 0; f < 2; ++f) {
        const std::uint8_t* x = p + 320 + 12 * f;
        const int sub = f == 0 ? kOutputHighPass : kOutputLowPass;
        sink.Apply(3, CFilterObj::kReportedType, sub, Int(x), PVT_INDEX);
        sink.Apply(3, 2, sub, Int(x + 4), PVT_FREQUENCY);
        sink.Apply(3, 5, sub, x[8], PVT_BOOL);
        sink.Apply(3, 6, sub, x[9], PVT_INDEX);
    }
    sink.Apply(0, 0, 0, Int(p + 344), PVT_HUNDREDTHS);
    sink.ApplyGainFlags(p[356]);
    sink.Apply(0, 6, 0, p[357], PVT_INDEX);
    sink.Apply(4, 0, 0, block_bytes::AddLimited(Int(p + 360), GetMaxLevel()), PVT_HUNDREDTHS);
    sink.Apply(4, 1, 0, Int(p + 364), PVT_TIME);
    sink.Apply(4, 2, 0, Int(p + 368), PVT_INDEX);
    sink.Apply(4, 3, 0, Int(p + 372), PVT_HUNDREDTHS);
    sink.Apply(4, 4, 0, Int(p + 376), PVT_INDEX);
    sink.Apply(4, CLimiterObj::kReportedAutoMode, 0, Int(p + 380), PVT_BOOL);
    sink.Apply(4, 7, 0, p[384], PVT_INDEX);
    // Matrix values from the device must not turn a crossover routing into a free one.
    const bool wasRoutingEdit = m_routingEdit;
    m_routingEdit = true;
    // Capped by kInputs as well, so the rows read never pass the fixed layout's matrix area.
    for (int i = 0; i < GetInputCount() && i < kInputs; ++i) {
        const std::uint8_t* m = p + 388 + 16 * i;
        const int key = GetKey();
        // Matrix values are addressed by this device's key as sub-index and the input as the extra
        // field.
        sink.Apply(1, 0, key, Int(m), PVT_HUNDREDTHS, i);
        sink.Apply(1, 1, key, m[12] != 0 ? 1 : 0, PVT_BOOL, i);
    }
    m_routingEdit = wasRoutingEdit; // the routing wizard may be open
    sink.Apply(2, 0, 0, Int(p + 452), PVT_DELAY);
    sink.Apply(2, 2, 0, p[460], PVT_INDEX);
}

void CR7ADevice::ApplySingleObject(int channel, int objectType, std::int32_t length, const std::uint8_t* p)
{
    CValueSink sink(GetKey(), channel);
    switch (objectType) {
    case 0:
        // The object type stands in the length log where a command would, since these frames have
        // no command of their own.
        if (HasBytes(objectType, length, 13)) {
            sink.Apply(0, 0, 0, Int(p), PVT_HUNDREDTHS);
            sink.ApplyGainFlags(p[12]);
        }
        break;
    case 2:
        if (HasBytes(objectType, length, 4))
            sink.Apply(2, 0, 0, Int(p), PVT_DELAY);
        break;
    case 3: {
        if (!HasBytes(objectType, length, 4))
            break;
        // The leading word picks the band: a PEQ band needs 21 bytes, an input high pass or an
        // output high or low pass needs 13, and any other index is ignored.
        const std::int32_t band = Int(p);
        const bool input = IsInput(channel);
        const int bands = input ? kInputBands : kOutputBands;
        if (band >= 0 && band < bands) {
            if (!HasBytes(objectType, length, 21))
                break;
            sink.Apply(3, CFilterObj::kReportedType, band, Int(p + 4), PVT_INDEX);
            sink.Apply(3, 2, band, Int(p + 8), PVT_FREQUENCY);
            sink.Apply(3, 1, band, Int(p + 12), PVT_HUNDREDTHS);
            sink.Apply(3, 3, band, Int(p + 16), PVT_Q);
            sink.Apply(3, 5, band, p[20], PVT_BOOL);
        } else if ((input && band == kInputHighPass) ||
                   (!input && (band == kOutputHighPass || band == kOutputLowPass))) {
            if (!HasBytes(objectType, length, 13))
                break;
            sink.Apply(3, CFilterObj::kReportedType, band, Int(p + 4), PVT_INDEX);
            sink.Apply(3, 2, band, Int(p + 8), PVT_FREQUENCY);
            sink.Apply(3, 5, band, p[12], PVT_BOOL);
        }
        break;
    }
    case 4:
        // Only outputs have a limiter; the same frame for an input is ignored.
        if (IsOutput(channel) && HasBytes(objectType, length, 24)) {
            sink.Apply(4, 0, 0, block_bytes::AddLimited(Int(p), GetMaxLevel()), PVT_HUNDREDTHS);
            sink.Apply(4, 1, 0, Int(p + 4), PVT_TIME);
            sink.Apply(4, 2, 0, Int(p + 8), PVT_INDEX);
            sink.Apply(4, 3, 0, Int(p + 12), PVT_HUNDREDTHS);
            sink.Apply(4, 4, 0, Int(p + 16), PVT_INDEX);
            sink.Apply(4, CLimiterObj::kReportedAutoMode, 0, Int(p + 20), PVT_BOOL);
        }
        break;
    default:
        break;
    }
}

// ---- program-side recall ----

void CR7ADevice::ApplyStoredPreset(int slot)
{
    // Only a slot marked exactly 1 is recalled, so an empty or unread slot changes nothing.
    if (slot < 0 || slot >= kPresetSlots || m_presetStored[std::size_t(slot)] != 1)
        return;
    const CR7ASettings& stored = m_presets[std::size_t(slot)];
    const CR7APresetHeader& header = m_presetHeaders[std::size_t(slot)];
    const std::int32_t flags = header.recallFlags;
    CR7ASettings& s = m_settings;
    // Inputs, matrix and outputs are recalled separately, as the slot's header allows.
    if (header.RecallsInputs()) {
        for (int i = 0; i < kInputs; ++i) {
            const auto c = std::size_t(i);
            s.gains[c] = stored.gains[c];
            s.delays[c] = stored.delays[c];
            s.compressors[c] = stored.compressors[c];
            for (int b = 0; b < kInputBands; ++b)
                s.InputPeq(i, b) = stored.inputPeq[std::size_t(i * kInputBands + b)];
            s.inputHighPass[c] = stored.inputHighPass[c];
            for (int b = 0; b < kDeqBands; ++b)
                s.InputDeq(i, b) = stored.inputDeq[std::size_t(i * kDeqBands + b)];
            s.inputGeq[c] = stored.inputGeq[c];
        }
    }
    if (header.RecallsMatrix())
        s.matrix = stored.matrix;
    if (header.RecallsOutputs()) {
        for (int o = 0; o < kOutputs; ++o) {
            const auto c = std::size_t(kInputs + o);
            const auto u = std::size_t(o);
            s.gains[c] = stored.gains[c];
            s.delays[c] = stored.delays[c];
            s.limiters[u] = stored.limiters[u];
            for (int b = 0; b < kOutputBands; ++b)
                s.OutputPeq(o, b) = stored.outputPeq[std::size_t(o * kOutputBands + b)];
            s.outputHighPass[u] = stored.outputHighPass[u];
            s.outputLowPass[u] = stored.outputLowPass[u];
            // FIR channel o goes with output o, so its coefficients and name are recalled only
            // with the outputs.
            std::copy_n(stored.firCoefficients.begin() + o * CR7ASettings::kFirTaps, CR7ASettings::kFirTaps,
                        s.firCoefficients.begin() + o * CR7ASettings::kFirTaps);
            s.firNames[u] = stored.firNames[u];
        }
    }
    // The current header takes only the parts the slot's recall flags select.
    m_header.CopyMasked(header, flags);
    if ((flags & CPresetHeaderHead::kNoMuteDuringRecall) == 0)
        for (int o = 0; o < kOutputs; ++o)
            s.gains[std::size_t(kInputs + o)].flags |= 1;
    m_info.currentPreset = std::uint8_t(slot + 1);
    // "Bypass All EQ" belonged to the settings just replaced, whoever made the recall (the panel, the device or a
    // wall controller): its restore masks would otherwise make a later store write wrong bypass states.
    m_eqBypassAll.fill(0);
    m_eqBypassRestore.fill(0);
    // The recall replaced the settings in bulk, so every cached curve has to be marked.
    RefreshPanelGraphs();
}

CDevice::PendingAction CR7ADevice::SlotImage(int from, int into, bool withSettings)
{
    // Both image steps are built from the preset-file records by the shared preset_files helpers.
    return preset_files::SlotImageStep(PresetFileRecords(), kPresetSlots, from, into, withSettings);
}

CDevice::PendingAction CR7ADevice::SlotNameImage(int slot)
{
    return preset_files::SlotNameStep(PresetFileRecords().slotHeaders, kPresetSlots, slot);
}

CDevice::PendingAction CR7ADevice::CurrentHeaderStep(std::int32_t command)
{
    // Routing and link commands are answered with the current header's parts; any other command
    // gets an empty action.
    if (command == DEVCMD_SET_ROUTING)
        return PartsAsNow(m_header.channelNames, m_header.routingMode);
    if (command == DEVCMD_SET_LINKS)
        return PartsAsNow(m_header.linkMasks);
    return {};
}

// The device base reads and writes these three through pointers into this device's own members.
std::uint8_t* CR7ADevice::CurrentPresetByte()
{
    return &m_info.currentPreset;
}

std::int32_t* CR7ADevice::CurrentRecallFlags()
{
    return &m_header.recallFlags;
}

std::int32_t* CR7ADevice::SlotRecallFlags(int slot)
{
    // Out of range gives null rather than a pointer.
    if (slot < 0 || std::size_t(slot) >= m_presetHeaders.size())
        return nullptr;
    return &m_presetHeaders[std::size_t(slot)].recallFlags;
}
