// The start of an R7C session (read the device, or send it the model), the recall the device itself makes, the
// control panel behind its PIN and the firmware upload.

#include "devices/r7c/CR7CDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DeviceLockCommand.h"
#include "devices/shared/DspFirmware.h"
#include "foundation/Messages.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

using namespace block_bytes;

namespace {

constexpr std::int32_t kSessionFirmwareKind = 7;
// What the family's firmware files carry in their path (case counts).
constexpr const char* kSessionFirmwareTag = "R7C";
constexpr std::int32_t kSessionCheckWaitUsb = 250;
// The command that tells the device the settings were all sent; it answers once it has taken them.
constexpr std::int32_t kSessionSettingsSent = 124;
// The read requests of a session start.
constexpr std::int32_t kSessionReadModule = 177;
constexpr std::int32_t kSessionReadState = 179;
constexpr std::int32_t kSessionReadLocks = 181;
constexpr std::int32_t kSessionReadTriplet = 183;

std::vector<std::uint8_t> SessionWords(std::initializer_list<std::int32_t> words)
{
    std::vector<std::uint8_t> bytes(words.size() * 4, 0);
    std::uint8_t* at = bytes.data();
    for (const std::int32_t w : words) {
        SetInt(at, w);
        at += 4;
    }
    return bytes;
}

} // namespace

// ---- session start ----

void CR7CDevice::OnSessionStart(int connectMode)
{
    if (connectMode == 0) {
        QueueSessionRead();
        return;
    }
    bool locked = m_settings->HasOutputLocks();
    locked = locked || m_presets.AnyOf([](const CR7CPresetRecord& preset) { return preset.settings.HasOutputLocks(); });
    if (locked && !TakesLockedSettings(m_info.firmwareVersion)) {
        ShowWarning(0, "Cannot load locked settings into this firmware version. Getting settings from device instead");
        QueueSessionRead();
        return;
    }
    SendName();
    std::lock_guard lock(GetMutex());
    EndBulkRead();
    QueuePresetOut(0);
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true));
    auto sent = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, kSessionSettingsSent, 0, true);
    if (GetUsbHandle() != nullptr)
        sent->SetTimeout(kSessionCheckWaitUsb);
    QueueMessage(std::move(sent));
    for (int slot = 0; slot < kPresetSlots; ++slot)
        if (IsPresetUsed(slot))
            QueuePresetOut(slot + 1);
}

void CR7CDevice::QueueSessionRead()
{
    std::lock_guard lock(GetMutex());
    // A read of an earlier session cannot finish any more; this one's requests keep their order behind each other.
    EndBulkRead();
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_INFO, 0, true));
    const int replies = QueueCurrentSettingsRead();
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_LIST, 0, true));
    // Counted from here, once every request is queued in order.
    BeginBulkRead(replies);
}

int CR7CDevice::QueueCurrentSettingsRead()
{
    // The family's own requests that only ask: a further answer to one is no news of the device.
    const auto read = [this](std::int32_t command, std::vector<std::uint8_t> words, std::int32_t networkWait) {
        std::unique_ptr<CDeviceMessage> request = NewMessage(command, std::move(words), 30, networkWait);
        request->MarkRead();
        QueueMessage(std::move(request));
    };
    QueueMessage(std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_GET_PRESET_HEADER, 0, true));
    QueueMessage(NewPresetNumberMessage(0));
    for (int j = 0; j < GetOutputCount(); ++j)
        read(kSessionReadLocks, SessionWords({GetInputCount() + j, 0}), 50);
    for (int j = 0; j < GetInputCount(); ++j)
        read(kSessionReadState, SessionWords({j}), 30);
    for (int slot = 0; slot < GetModuleSlotCount(); ++slot)
        read(kSessionReadModule, SessionWords({slot, 0}), 50);
    for (int j = kInputs; j < kInputs + GetOutputCount(); ++j)
        read(kSessionReadState, SessionWords({j}), 30);
    const bool triplets = m_type == kModel;
    if (triplets)
        for (int input = 0; input < kInputs; ++input)
            read(kSessionReadTriplet, SessionWords({input, 0}), 50);
    // The replies of the lock, state, module and triplet requests.
    return (triplets ? kInputs : 0) + 2 * GetOutputCount() + GetModuleSlotCount() + GetInputCount();
}

void CR7CDevice::QueuePresetOut(int preset)
{
    QueueMessage(NewPresetInfoMessage(preset));
    QueueMessage(preset == 0 ? NewSourceSetsMessage(0) : NewPresetNumberMessage(preset));
    for (int channel = 0; channel < kChannels; ++channel)
        QueueMessage(NewChannelBlockMessage(channel, preset));
    for (int channel = kInputs; channel < kChannels; ++channel)
        QueueMessage(NewOutputLocksMessage(channel, preset));
    for (int slot = 0; slot < kModuleSlots; ++slot)
        QueueMessage(NewModuleSlotMessage(slot, preset));
    for (int input = 0; input < kInputs; ++input)
        QueueMessage(NewSourceTripletMessage(input, preset));
    QueueFirOf(preset);
}

// ---- recalls ----

void CR7CDevice::ApplyRecalledSlot(int slot)
{
    if (slot < 0 || slot >= kPresetSlots || !IsPresetUsed(slot))
        return;
    const CR7CSettings& from = m_presets[std::size_t(slot)].settings;
    const CR7CPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    // The device copies whole channels (every source slot, the FIR taps and name of an output), each copied block
    // without its own lock byte; the outputs keep their lock records.
    if (header.RecallsInputs())
        for (std::size_t i = 0; i < kInputs; ++i)
            CopyInputChannel(m_settings->inputs[i], from.inputs[i]);
    if (header.RecallsOutputs())
        for (std::size_t o = 0; o < kOutputs; ++o)
            CopyOutputChannel(m_settings->outputs[o], from.outputs[o]);
    m_header.CopyMasked(header, header.recallFlags);
    // The device mutes its outputs while it recalls unless the preset says otherwise; they stay muted.
    if (header.MutesOnRecall())
        for (CR7COutputChannel& out : m_settings->outputs)
            out.gain.flags |= 0x1;
    m_info.currentPreset = std::uint8_t(slot + 1);
    ForgetBypassAll();
    if (m_panel) {
        m_panel->InvalidateAllCurves();
        PostToMainWindow(WM_REFRESH_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
    }
}

void CR7CDevice::ForgetBypassAll()
{
    m_channelFlags.fill(0);
    m_channelWords.fill(0);
}

void CR7CDevice::CopySettingsRecord(CR7CSettings& to, const CR7CSettings& from)
{
    for (std::size_t i = 0; i < kInputs; ++i)
        CopyInputChannel(to.inputs[i], from.inputs[i]);
    for (std::size_t o = 0; o < kOutputs; ++o)
        CopyOutputChannel(to.outputs[o], from.outputs[o]);
    to.triplets = from.triplets;
}

void CR7CDevice::CopyInputChannel(CR7CInputChannel& to, const CR7CInputChannel& from)
{
    to = from;
    to.ClearLocks();
}

void CR7CDevice::CopyOutputChannel(CR7COutputChannel& to, const CR7COutputChannel& from)
{
    // The assignment keeps the destination's lock bindings.
    to = from;
    to.ClearLocks();
}

// ---- panel and firmware ----

void CR7CDevice::ShowControlPanel()
{
    if (!CheckPanelAccessPin(*this, m_info.lockWord))
        return;
    if (m_core != nullptr && GetControlPanel() != nullptr)
        m_core->ShowDevicePanel(m_panel->GetControlPanel());
}

bool CR7CDevice::UploadFile(std::filesystem::path path)
{
    // A file that does not load or carries no firmware header is refused before anything is sent, and no
    // transfer is left marked busy.
    return StartFirmwareUpload(path, kSessionFirmwareTag, kSessionFirmwareKind, false);
}
