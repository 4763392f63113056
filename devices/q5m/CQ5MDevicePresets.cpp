/*
 * Stores, deletes and resets presets and the current settings, keeping the cached copies in step
 * with the messages sent to the device. Store and delete build their device message first, take a
 * snapshot of the slot, change the cached slot, then hand both to QueueSlotChange. Resets and the
 * sample-rate toggle update the cached state and queue the matching device messages; the resets
 * rebuild blocks through NewPresetMessage while holding the device mutex. Each operation refreshes
 * the panel window when both a panel and a core exist.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "core/IFamilyHost.h"
#include "foundation/Messages.h"
#include "core/IDevicePanel.h"
#include "devices/shared/DeviceSettingsMessages.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::int32_t kPresetsIdPresetLabel = 30;
// Bytes after the 8-byte slot and count words; with them the store payload is 229 bytes, and its
// last byte holds the routing mode.
constexpr std::int32_t kStoreCount = 221;
constexpr std::size_t kStoreSize = 8 + kStoreCount;

// Default centre frequencies of the PEQ bands, in hundredths of a Hz, band 0 first.
constexpr std::array<std::int32_t, CQ5MSettings::kInputBands> kPresetsInputBandFrequencies = {6350,  12500,  25000,
                                                                                              50000, 100000, 200000};
constexpr std::array<std::int32_t, CQ5MSettings::kOutputBands> kPresetsOutputBandFrequencies = {
    6350, 12500, 25000, 50000, 100000, 200000, 400000, 800000};

// Writes four bytes least significant first, the same order in which the device's answers are
// read.
void PutInt32(std::uint8_t* at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

} // namespace

std::unique_ptr<CDeviceMessage> CQ5MDevice::NewStoreMessage(int slot) const
{
    // slot, the count that follows, the slot's own name, the current channel names, link masks and routing mode.
    std::array<std::uint8_t, kStoreSize> payload{};
    // The slot is written as given; StorePreset range-checks it before calling.
    PutInt32(payload.data(), slot);
    PutInt32(payload.data() + 4, kStoreCount);
    const auto& name = m_presetHeaders[std::size_t(slot)].name;
    std::copy(name.begin(), name.end(), payload.begin() + 8);
    // Channel names start at offset 72 however long the slot name is, and the link masks follow
    // the names directly.
    std::size_t at = 72;
    for (const auto& channelName : m_currentHeader.channelNames) {
        std::copy(channelName.begin(), channelName.end(), payload.begin() + std::ptrdiff_t(at));
        at += channelName.size();
    }
    std::copy(m_currentHeader.linkMasks.begin(), m_currentHeader.linkMasks.end(), payload.begin() + std::ptrdiff_t(at));
    payload[kStoreSize - 1] = m_currentHeader.routingMode;
    return NewStorePresetMessage(payload, BridgeTimeout(2000, 100));
}

void CQ5MDevice::StorePreset(int slot)
{
    if (slot < 0 || slot >= kUsedSlots)
        return;
    const auto k = std::size_t(slot);
    auto message = NewStoreMessage(slot);
    // The snapshot is taken before any cached state changes, so it holds the slot as it was.
    PendingAction before = SlotBeforeStore(slot, IsPresetValid(slot));
    // A slot keeps its name and its own recall options; a never-used slot has the options it was made with.
    const auto name = m_presetHeaders[k].name;
    const std::int32_t slotFlags = m_presetHeaders[k].recallFlags;
    m_presetValid[k] = 1;
    // The stored settings and header copy the current ones, and then the saved recall flags and
    // name are put back.
    m_presetSettings.Edit(k) = m_currentSettings;
    m_presetHeaders[k] = m_currentHeader;
    m_presetHeaders[k].recallFlags = slotFlags;
    m_presetHeaders[k].name = name;
    // The stored copy holds the bands as they were before "Bypass All EQ" bypassed them.
    CQ5MSettings& stored = m_presetSettings.Edit(k);
    // For each channel with Bypass All set, each band's bypass is rewritten from its restore bit.
    // With restore bits 0b101, bands 0 and 2 get 0 and the rest get 1.
    for (int c = 0; c < CQ5MSettings::kChannels; ++c) {
        if (m_bypassAll[std::size_t(c)] == 0)
            continue;
        const bool input = c < kMaxInputs;
        const int bands = input ? CQ5MSettings::kInputBands : CQ5MSettings::kOutputBands;
        for (int b = 0; b < bands; ++b) {
            CFilterObj& band = input ? stored.InputBand(c, b) : stored.OutputBand(c - kMaxInputs, b);
            const bool restore = (m_bypassRestore[std::size_t(c)] >> b & 1) != 0;
            band.SetValue(CParamValue(CParamAddress(m_key, c, 3, 5, b, 0), restore ? 0 : 1, PVT_BOOL), false, nullptr);
        }
    }
    QueueSlotChange(std::move(message), std::move(before));
    // The current preset number is one above the slot, so slot 0 reads as 1 and 0 stays free to
    // mean none.
    m_info.currentPreset = std::uint8_t(slot + 1);
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

void CQ5MDevice::StoreSelectedPreset()
{
    StorePreset(m_selectedPreset);
}

void CQ5MDevice::NotifyPresetLabel()
{
    if (!m_panel || !m_core)
        return;
    // The label's own address (object type 0), which its views match word for word.
    const CParamAddress label(m_key, -1, 0, kPresetsIdPresetLabel, 0, 0);
    m_core->NotifyParamChanged(GetValue(label), nullptr, nullptr);
}

void CQ5MDevice::DeleteSelectedPreset()
{
    const int slot = m_selectedPreset;
    if (slot < 0 || slot >= kUsedSlots)
        return;
    auto message = Request(-1, DEVCMD_DELETE_PRESET, slot);
    message->SetTimeout(BridgeTimeout(2000, 100));
    message->SetKeepUnmerged(true);
    PendingAction before = SlotImage(slot, slot, false);
    // The settings stay in memory, but the slot counts as empty everywhere.
    m_presetValid[std::size_t(slot)] = 0;
    CQ5MPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    // The name is zeroed before the default is written, so no bytes of a longer old name remain.
    // For example, slot 2 becomes Preset 3.
    header.name.fill(0);
    header.SetName("Preset " + std::to_string(slot + 1));
    header.recallFlags = 0;
    QueueSlotChange(std::move(message), std::move(before));
    if (GetCurrentPreset() == slot)
        m_info.currentPreset = 0;
    NotifyPresetLabel();
    if (m_panel && m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
}

void CQ5MDevice::ToggleSampleRate()
{
    // Any rate other than 48000, including 0, switches to 48000; only 48000 switches to 96000.
    const std::int32_t rate = m_info.sampleRate == 48000 ? 96000 : 48000;
    m_info.sampleRate = rate;
    QueueLocked(Request(-1, DEVCMD_SET_SAMPLE_RATE, rate));
    if (m_panel) {
        NotifyPanelSampleRate(rate);
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}

void CQ5MDevice::ResetCurrentSettings()
{
    {
        std::lock_guard guard(GetMutex());
        SetDefaultSettings(m_currentSettings, m_currentHeader, "Current Settings");
        m_bypassAll.fill(0);
        m_bypassRestore.fill(0);
        // Bit 0 of each output gain's flags is set after the defaults load, for all kMaxOutputs
        // outputs.
        for (int o = 0; o < kMaxOutputs; ++o)
            m_currentSettings.gains[std::size_t(kMaxInputs + o)].flags |= 1;
        // The messages are queued in this order, all from the current settings: block 3, the
        // header, then blocks 0, 1 and 2.
        for (int block : {3, kHeaderBlock, 0, 1, 2})
            QueueMessage(NewPresetMessage(0, block));
    }
    // The defaults are no stored preset: none is current.
    m_info.currentPreset = 0;
    if (m_panel) {
        m_panel->InvalidateAllCurves();
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}

void CQ5MDevice::ResetChannelEQ(int channel)
{
    if (channel < 0 || channel >= CQ5MSettings::kChannels)
        return;
    const bool input = channel < kMaxInputs;
    // The loop stays on the given channel's own side, inputs or outputs, and resets every channel
    // there that AreChannelsLinked pairs with it.
    for (int c = input ? 0 : kMaxInputs; c < (input ? kMaxInputs : CQ5MSettings::kChannels); ++c) {
        if (!AreChannelsLinked(channel, c))
            continue;
        const int bands = input ? CQ5MSettings::kInputBands : CQ5MSettings::kOutputBands;
        for (int b = 0; b < bands; ++b) {
            CFilterObj& band =
                input ? m_currentSettings.InputBand(c, b) : m_currentSettings.OutputBand(c - kMaxInputs, b);
            // Bands with any lock bit set keep their values.
            if (band.lockBits != 0)
                continue;
            band.ResetToFrequency(input ? kPresetsInputBandFrequencies[std::size_t(b)]
                                        : kPresetsOutputBandFrequencies[std::size_t(b)]);
        }
    }
    {
        std::lock_guard guard(GetMutex());
        // Whole blocks are resent, block 0 for inputs or blocks 1 and 2 for outputs, even when
        // every band was locked.
        if (input) {
            QueueMessage(NewPresetMessage(0, 0));
        } else {
            QueueMessage(NewPresetMessage(0, 1));
            QueueMessage(NewPresetMessage(0, 2));
        }
    }
    if (m_panel) {
        m_panel->InvalidateAllCurves();
        if (m_core)
            m_core->SendMessageToMainWnd(WM_REFRESH_PANEL_WINDOW, WPARAM(m_panel->GetControlPanel()));
    }
}
