// The preset slots of an R7B device: recall by the recall flags, store, delete and the reset of the current
// settings. UI thread; the device mutex is taken only around the queue.

#include "devices/r7b/CR7BDevice.h"

#include "comm/dsp/CFilterObj.h"
#include "core/IFamilyHost.h"
#include "core/ParamRouting.h"
#include "devices/r7b/R7BParameterBlocks.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "foundation/Messages.h"

#include <boost/endian/conversion.hpp>

#include <mutex>
#include <utility>

using namespace r7b;

namespace {

// Reply waits set on the recall, store and delete messages with SetTimeout; a delete is given a
// third of the wait of the other two.
constexpr std::int32_t kRecallReplyWait = 300;
constexpr std::int32_t kStoreReplyWait = 300;
constexpr std::int32_t kDeleteReplyWait = 100;
// This bit is OR'd into the gain flags of every output channel (kInputs up to kChannels) after a
// recall without kNoMuteOnRecall and after a reset of the current settings.
constexpr std::uint8_t kMuteFlag = 0x1;

// The blocks of one input or one output that a recall copies; the matrices go whole.
void CopyInput(CR7BSettings& to, const CR7BSettings& from, int i)
{
    const std::size_t n = std::size_t(i);
    to.gains[n] = from.gains[n];
    for (int b = 0; b < kInputBands; ++b)
        to.InputPeq(i, b) = from.InputPeq(i, b);
    to.inputHighPass[n] = from.inputHighPass[n];
    for (int b = 0; b < kDeqBands; ++b)
        to.InputDeq(i, b) = from.InputDeq(i, b);
    to.delays[n] = from.delays[n];
    to.compressors[n] = from.compressors[n];
}

void CopyOutput(CR7BSettings& to, const CR7BSettings& from, int o)
{
    const std::size_t n = std::size_t(o);
    // Gains and delays hold the inputs first and then the outputs, so output o sits at kInputs + o
    // there, while offsetGains, the filters and limiters are indexed by o alone.
    const std::size_t channel = std::size_t(kInputs + o);
    to.gains[channel] = from.gains[channel];
    to.offsetGains[n] = from.offsetGains[n];
    for (int b = 0; b < kOutputBands; ++b)
        to.OutputPeq(o, b) = from.OutputPeq(o, b);
    to.outputHighPass[n] = from.outputHighPass[n];
    to.outputLowPass[n] = from.outputLowPass[n];
    to.delays[channel] = from.delays[channel];
    to.limiters[n] = from.limiters[n];
}

} // namespace

// Changes only the model, not the device: the parts the slot's header asks for go into m_settings,
// the header fields chosen by the recall flags go into m_header, and then the panel is redrawn.
// RecallPreset and wall-controller actions both reach this.
void CR7BDevice::ApplyRecalledPreset(int slot)
{
    // An empty slot leaves the current settings, the current preset and the bypass state
    // untouched.
    if (!IsPresetStored(slot))
        return;
    const CR7BSettings& preset = m_presets[std::size_t(slot)];
    const CR7BPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    const std::int32_t flags = header.GetRecallFlags();
    if (header.RecallsInputs())
        for (int i = 0; i < kInputs; ++i)
            CopyInput(m_settings, preset, i);
    if (header.RecallsMatrix()) {
        m_settings.matrix = preset.matrix;
        m_settings.networkMatrix = preset.networkMatrix;
    }
    if (header.RecallsOutputs())
        for (int o = 0; o < kOutputs; ++o)
            CopyOutput(m_settings, preset, o);
    m_header.CopyMasked(header, flags);
    if ((flags & CR7BPresetHeader::kNoMuteOnRecall) == 0)
        for (int c = kInputs; c < kChannels; ++c)
            m_settings.gains[std::size_t(c)].flags |= kMuteFlag;
    // currentPreset is 1-based, so slot 0 becomes 1; ForgetSlot and ResetCurrentSettings use 0 for
    // no current preset.
    m_info.currentPreset = std::uint8_t(slot + 1);
    // The bands "Bypass All EQ" bypassed were replaced: a later store must not switch the recalled ones on.
    m_eqBypassAll.fill(0);
    m_eqBypassMask.fill(0);
    RefreshPanelAfterSettings();
}

void CR7BDevice::RecallPreset(int slot)
{
    if (!IsPresetStored(slot))
        return;
    // The recall is queued first and then applied locally, so the model shows the recalled
    // settings without waiting for the device's answer.
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, slot, true);
    message->SetTimeout(kRecallReplyWait);
    QueueLocked(std::move(message));
    ApplyRecalledSlot(slot);
}

void CR7BDevice::StorePreset(int slot)
{
    // An out-of-range slot is ignored, but a slot that is not yet stored is accepted; storing
    // fills it.
    if (slot < 0 || slot >= kPresetSlots)
        return;
    // The slot's earlier state is captured before any field is changed, and it travels with the
    // queued message.
    PendingAction before = SlotBeforeStore(slot, IsPresetStored(slot));
    CR7BPresetHeader& stored = m_presetHeaders[std::size_t(slot)];
    // The name is copied here because `stored = m_header` below overwrites it.
    const auto name = stored.name; // a stored preset keeps its name

    // {slot, 305, the slot's name, the current channel names, the three link arrays, the routing mode}
    std::vector<std::uint8_t> payload(8);
    boost::endian::store_little_s32(payload.data(), slot);
    boost::endian::store_little_s32(payload.data() + 4, 305);
    payload.insert(payload.end(), name.begin(), name.end());
    for (const auto& field : m_header.channelNames)
        payload.insert(payload.end(), field.begin(), field.end());
    for (const auto& masks : m_header.arrays)
        payload.insert(payload.end(), masks.begin(), masks.end());
    payload.push_back(m_header.GetRoutingMode());

    // A new slot starts with recall flags 0, while a slot that was already stored keeps its own.
    // They are written into m_header so that the header copy below carries them into the slot.
    m_header.RecallFlags() = IsPresetStored(slot) ? stored.GetRecallFlags() : 0;
    SetPresetStored(slot, true);
    CR7BSettings& settings = m_presets.Edit(std::size_t(slot));
    settings = m_settings;
    stored = m_header;
    stored.name = name;
    // The bands "Bypass All EQ" switched off are stored switched on again; bands with it released as they are.
    for (int c = 0; c < kChannels; ++c) {
        if (m_eqBypassAll[std::size_t(c)] == 0)
            continue;
        const int bands = IsInput(c) ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            // Only bands whose bit is set in the channel's mask are switched. For example, mask
            // 0b101 touches bands 0 and 2.
            if ((m_eqBypassMask[std::size_t(c)] >> b & 1) == 0)
                continue; // outside the mask: as it is, locked or bypassed by the user
            const CParamAddress off(GetKey(), c, kFilter, 5, b, 0);
            // Only the stored copy is edited; m_settings keeps these bands bypassed.
            FindFilter(settings, c, b)->SetValue(CParamValue(off, 0, PVT_BOOL), false, nullptr);
        }
    }

    QueueSlotChange(NewStorePresetMessage(payload, kStoreReplyWait), std::move(before));
    m_info.currentPreset = std::uint8_t(slot + 1);
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}

void CR7BDevice::StoreSelectedPreset()
{
    StorePreset(m_selectedPreset);
}

void CR7BDevice::DeleteSelectedPreset()
{
    const int slot = m_selectedPreset;
    if (slot < 0 || slot >= kPresetSlots)
        return;
    // The slot's image is taken before ForgetSlot clears its name and flags.
    PendingAction before = SlotImage(slot, slot, false);
    ForgetSlot(slot);
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_DELETE_PRESET, slot, true);
    message->SetTimeout(kDeleteReplyWait);
    QueueSlotChange(std::move(message), std::move(before));
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}

// Renames the slot with its 1-based number, so slot 2 becomes "Preset 3". The current-preset byte
// is compared through kPresetNumberMask, so a value of 3 is cleared even when the changed bit is
// also set.
void CR7BDevice::ForgetSlot(int slot)
{
    SetPresetStored(slot, false);
    CR7BPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    header.SetName("Preset " + std::to_string(slot + 1));
    header.RecallFlags() = 0;
    if ((m_info.currentPreset & CR7BDeviceInfoRecord::kPresetNumberMask) == slot + 1)
        m_info.currentPreset = 0;
    if (m_panel)
        ParamRouting::NotifyParamChanged(GetValue(CParamAddress(GetKey(), -1, 0, kCurrentPresetNameParam, 0, 0)));
}

void CR7BDevice::ResetCurrentSettings()
{
    {
        // The lock covers the edits as well as the queueing, so the queued current settings (slot
        // 0) are the new defaults.
        std::lock_guard lock(GetMutex());
        SetDefaultSettings(m_settings, m_header, "Current Settings");
        m_eqBypassAll.fill(0);
        m_eqBypassMask.fill(0);
        // Outputs start muted, as they do after a recall without kNoMuteOnRecall.
        for (int c = kInputs; c < kChannels; ++c)
            m_settings.gains[std::size_t(c)].flags |= kMuteFlag;
        QueuePresetSettings(0);
    }
    // The defaults are no stored preset: none is current.
    m_info.currentPreset = 0;
    RefreshPanelAfterSettings();
}

void CR7BDevice::RefreshPanelAfterSettings()
{
    // Without a panel there are no curves or graphs to invalidate.
    if (!m_panel)
        return;
    m_panel->InvalidateEQCurves();
    m_panel->InvalidateDEQCurves();
    m_panel->RefreshCompressorGraphs();
    SendPanelMessage(WM_REFRESH_PANEL_WINDOW);
}

void CR7BDevice::SendPanelMessage(std::uint32_t message)
{
    // Both the panel and the core are needed; the panel's control panel goes to the main window as
    // the WPARAM.
    if (m_panel && m_core != nullptr)
        m_core->SendMessageToMainWnd(message, reinterpret_cast<WPARAM>(m_panel->GetControlPanel()));
}
