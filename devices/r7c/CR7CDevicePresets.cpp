// Preset slots, resets and the modified mark of the R7C, and the read-side services beside them: the information
// text, the network settings message and the wall controllers' labels and targets.

#include "devices/r7c/CR7CDevice.h"

#include "comm/dsp/BlockBytes.h"
#include "core/IDevicePanel.h"
#include "core/IFamilyHost.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/RemoteTargets.h"
#include "foundation/Messages.h"
#include "foundation/types/FixedText.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>

using namespace block_bytes;

namespace {

// Lock or hide bits of an EQ band, and the record's all-bit: such a band survives an EQ reset.
constexpr std::uint32_t kBandKeptByLocks = 0x80001FF8u;
// The device-level parameter id under which the current preset name is announced.
constexpr std::int32_t kCurrentPresetName = 31;
// The store message carries the current channel names only this far (names 0-9 and the first byte of 10).
constexpr std::size_t kStoredNameBytes = 121;

} // namespace

// ---- store, delete, rename, recall ----

std::unique_ptr<CDeviceMessage> CR7CDevice::NewStorePresetMessage(int slot, std::int32_t usbWait,
                                                                  std::int32_t networkWait)
{
    // The slot number and kCmdPresetNumber come first. Then the slot's own stored name follows,
    // then kStoredNameBytes of the current header's image taken from just past its name.
    std::vector<std::uint8_t> payload(8 + CR7CPresetHeader::kNameSize + kStoredNameBytes, 0);
    SetInt(payload.data(), slot);
    SetInt(payload.data() + 4, kCmdPresetNumber);
    const CR7CPresetHeader& stored = m_presetHeaders[std::size_t(slot)];
    std::memcpy(payload.data() + 8, stored.name.data(), CR7CPresetHeader::kNameSize);
    std::array<std::uint8_t, CR7CPresetHeader::kSize> image{};
    // The current header is serialised so that its channel-name bytes can be copied by offset.
    m_header.WriteTo(image.data());
    std::memcpy(payload.data() + 8 + CR7CPresetHeader::kNameSize, image.data() + CR7CPresetHeader::kNameSize,
                kStoredNameBytes);
    return ::NewStorePresetMessage(payload, Wait(usbWait, networkWait));
}

void CR7CDevice::StorePreset(int slot)
{
    // A plain store waits 300 on USB and 200 on the network.
    StorePresetWaiting(slot, 300, 200);
}

void CR7CDevice::StoreSelectedPreset()
{
    // The panel's own store waits longer for the device's answer.
    StorePresetWaiting(m_selectedPreset, 750, 500);
}

void CR7CDevice::StorePresetWaiting(int slot, std::int32_t usbWait, std::int32_t networkWait)
{
    if (slot < 0 || slot >= kPresetSlots)
        return;
    // The message is built before the slot header is overwritten, so it carries the slot's old
    // name.
    auto message = NewStorePresetMessage(slot, usbWait, networkWait);
    // The slot's state before the store is captured for QueueSlotChange.
    PendingAction before = SlotBeforeStore(slot, IsPresetUsed(slot));
    CR7CPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    // Saved so the slot keeps its own name after the header copy below replaces it.
    const auto name = header.name;
    // A reused slot hands its recall flags to the current header, and through it back to the slot;
    // a fresh slot gets 0.
    m_header.recallFlags = IsPresetUsed(slot) ? header.recallFlags : 0;
    m_presetUsed[std::size_t(slot)] = 1;
    CR7CSettings& stored = m_presets.Edit(std::size_t(slot)).settings;
    // The slot takes the parameters without the blocks' own locks.
    CopySettingsRecord(stored, *m_settings);
    header = m_header;
    // What "bypass all" switched off is stored active again; every other band as it is.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (!m_channelFlags[std::size_t(channel)])
            continue;
        const bool input = channel < kInputs;
        const int slots = input ? CR7CInputChannel::kBands : CR7COutputChannel::kBands;
        for (int b = 0; b < slots; ++b) {
            if ((m_channelWords[std::size_t(channel)] & (1 << b)) == 0)
                continue;
            CFilterDynObj& band = input ? stored.inputs[std::size_t(channel)].bands[std::size_t(b)]
                                        : stored.outputs[std::size_t(channel - kInputs)].bands[std::size_t(b)];
            band.SetValue(CParamValue(CParamAddress(GetKey(), channel, 3, 5, b, 0), 0, PVT_BOOL), false, nullptr);
        }
    }
    header.name = name;
    QueueSlotChange(std::move(message), std::move(before));
    // The slot becomes current with the modified bit 0x80 clear; slot 4 gives 5.
    m_info.currentPreset = std::uint8_t(slot + 1);
    RefreshPanelWindow();
}

void CR7CDevice::DeleteSelectedPreset()
{
    const int slot = m_selectedPreset;
    if (slot < 0 || slot >= kPresetSlots)
        return;
    // The slot is captured before it is cleared, for QueueSlotChange.
    PendingAction before = SlotImage(slot, slot, false);
    m_presetUsed[std::size_t(slot)] = 0;
    // A deleted slot falls back to "Preset n" with n = slot + 1, and its recall flags are cleared.
    m_presetHeaders[std::size_t(slot)].SetName("Preset " + std::to_string(slot + 1));
    m_presetHeaders[std::size_t(slot)].recallFlags = 0;
    std::vector<std::uint8_t> payload(4, 0);
    SetInt(payload.data(), slot);
    QueueSlotChange(NewMessage(DEVCMD_DELETE_PRESET, std::move(payload), 250, 100, false), std::move(before));
    // The low 7 bits of currentPreset hold slot + 1. Deleting the current slot leaves none
    // current.
    if ((m_info.currentPreset & 0x7F) == slot + 1)
        m_info.currentPreset = 0;
    NotifyCurrentPresetName();
    RefreshPanelWindow();
}

void CR7CDevice::RenamePreset(int slot, const std::string& name)
{
    if (slot < 0 || slot >= kPresetSlots)
        return;
    CR7CPresetHeader& header = m_presetHeaders[std::size_t(slot)];
    // The name is cut by CutUtf8 to 63 before it is stored and sent in its kNameSize field.
    header.SetName(CutUtf8(name, 63));
    std::vector<std::uint8_t> payload(8 + CR7CPresetHeader::kNameSize, 0);
    SetInt(payload.data(), slot);
    SetInt(payload.data() + 4, CR7CPresetHeader::kNameSize);
    std::memcpy(payload.data() + 8, header.name.data(), CR7CPresetHeader::kNameSize);
    QueueLocked(NewMessage(DEVCMD_RENAME_PRESET, std::move(payload), 30, 30, false));
    // The name is announced only when the renamed slot is the current one.
    if ((m_info.currentPreset & 0x7F) == slot + 1)
        NotifyCurrentPresetName();
    if (m_core)
        m_core->SendMessageToMainWnd(WM_REFRESH_REMOTE_EDITORS);
}

void CR7CDevice::RecallPreset(int slot)
{
    // An unused slot is ignored, and nothing is sent.
    if (!IsPresetUsed(slot))
        return;
    std::vector<std::uint8_t> payload(4, 0);
    SetInt(payload.data(), slot);
    QueueLocked(NewMessage(DEVCMD_RECALL_PRESET, std::move(payload), 3000, 2000, false));
    // Applied now, as the device applies it: its confirmation applies nothing, so that what is sent after the
    // recall stands.
    ApplyRecalledSlot(slot);
    // Clears the band selection, since the recalled slot replaces the bands.
    SelectEQBand(-1);
}

// ---- the modified mark ----

void CR7CDevice::SetPresetModified(bool modified)
{
    // Bit 0x80 of currentPreset is the mark, and the low 7 bits are the preset number. The mark is
    // not set while suppressed, with no current preset, or when it is already set. Only a real
    // change is announced, for example 0x05 becoming 0x85.
    if (!modified) {
        if ((m_info.currentPreset & 0x80) == 0)
            return;
        m_info.currentPreset &= 0x7F;
    } else {
        if (m_suppressModified || (m_info.currentPreset & 0x7F) == 0 || (m_info.currentPreset & 0x80) != 0)
            return;
        m_info.currentPreset |= 0x80;
    }
    NotifyCurrentPresetName();
}

void CR7CDevice::NotifyCurrentPresetName()
{
    if (!m_core)
        return;
    const CParamAddress name(GetKey(), CParamAddress::kDeviceLevel, 0, kCurrentPresetName, 0, 0);
    m_core->NotifyParamChanged(GetValue(name), nullptr, nullptr);
}

// ---- resets ----

void CR7CDevice::ResetCurrentSettings()
{
    {
        // The whole reset, model and messages, happens under one hold of the mutex.
        std::lock_guard lock(GetMutex());
        ResetPreset(*m_settings, m_header, "Current Settings");
        m_sourceSets.SetDefaults();
        m_channelFlags.fill(0);
        m_channelWords.fill(0);
        SelectEQBand(-1);
        // A reset device starts silent.
        for (CR7COutputChannel& out : m_settings->outputs)
            out.gain.flags |= 0x1;
        // Everything is queued for preset 0: preset info, every channel block, output locks, every
        // module slot, then FIR off.
        QueueMessage(NewPresetInfoMessage(0));
        for (int channel = 0; channel < kChannels; ++channel)
            QueueMessage(NewChannelBlockMessage(channel, 0));
        for (int channel = kInputs; channel < kChannels; ++channel)
            QueueMessage(NewOutputLocksMessage(channel, 0));
        for (int slot = 0; slot < kModuleSlots; ++slot)
            QueueMessage(NewModuleSlotMessage(slot, 0));
        SendFIROff(0);
    }
    // The defaults are no stored preset: none is current.
    m_info.currentPreset = 0;
    // Every curve is redrawn, since all filters were reset.
    if (m_panel)
        m_panel->InvalidateAllCurves();
    RefreshPanelWindow();
}

// Walks band numbers from 0 up to the count. Output bands with a lock bit in kBandKeptByLocks are
// kept; every other band, including all input bands, is reset. For example, output bands numbered
// 0, 1, 2 with only band 1 locked leave that band renumbered 0.
void CR7CDevice::ResetChannelEQ(int channel)
{
    if (channel >= 0 && channel < kChannels) {
        const bool input = channel < kInputs;
        const int count = input ? GetInputEQBandCount(channel) : GetOutputEQBandCount(channel, 0);
        // The bands kept, in the order of their numbers.
        std::vector<CFilterDynObj*> kept;
        for (int number = 0; number < count; ++number) {
            const int slot = FindBandSlot(channel, number, 0);
            if (slot == kNoBand)
                continue;
            CFilterDynObj& band = input ? m_settings->inputs[std::size_t(channel)].bands[std::size_t(slot)]
                                        : m_settings->outputs[std::size_t(channel - kInputs)].bands[std::size_t(slot)];
            if (!input && band.bandLock && (band.bandLock->flags & kBandKeptByLocks) != 0)
                kept.push_back(&band);
            else
                band.SetDefaults();
        }
        // Kept bands are numbered 0..k-1 again, so that each stays reachable by its number.
        for (std::size_t n = 0; n < kept.size(); ++n)
            kept[n]->bandNumber = std::int8_t(n);
    }
    // The band selection is cleared and the panel refreshed even for an out-of-range channel, but
    // only a valid channel's block is sent.
    SelectEQBand(-1);
    if (channel >= 0 && channel < kChannels)
        QueueLocked(NewChannelBlockMessage(channel, 0));
    if (m_panel)
        m_panel->InvalidateEQCurves();
    RefreshPanelWindow();
}

// ---- information and network settings ----

std::string CR7CDevice::GetInfoText() const
{
    // The MAC is printed twice, in decimal and in hex.
    const auto& mac = m_info.mac;
    char line[96];
    std::snprintf(line, sizeof line, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", mac[0], mac[1],
                  mac[2], mac[3], mac[4], mac[5], mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    std::string text = line;
    text += "Sample Rate : " + std::to_string(m_info.sampleRate) + "\n";
    const auto v = std::uint32_t(m_info.firmwareVersion);
    // The version is split by decimal digits: 12034005 becomes 1.20.34.5.
    std::snprintf(line, sizeof line, "Firmware Version : %u.%u.%u.%u\n", v / 10000000, v % 10000000 / 100000,
                  v % 100000 / 1000, v % 1000);
    text += line;
    // The serial is read from offset 72 of the status report. A value of 0 or -1 is left out of
    // the text.
    const std::int32_t serial = GetInt(m_statusReport.data() + 72);
    if (serial != 0 && serial != -1)
        text += "Serial Number : " + std::to_string(serial) + "\n";
    text += "Message Error Count : " + std::to_string(m_errorCount) + "\n";
    return text;
}

void CR7CDevice::SendIPConfig()
{
    // The first six bytes of m_network are sent, and a reply is awaited.
    std::vector<std::uint8_t> payload(m_network.begin(), m_network.begin() + 6);
    auto message = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_IP_CONFIG,
                                                    std::int32_t(payload.size()), payload.data());
    message->SetAwaitReply(true);
    QueueLocked(std::move(message));
}

void CR7CDevice::SendName()
{
    auto message = NewDeviceNameMessage(GetName());
    message->SetTimeout(Wait(100, 50));
    QueueLocked(std::move(message));
}

// ---- wall-controller labels and targets ----

std::string CR7CDevice::GetPresetLabel(int preset)
{
    // An unused slot is labelled "Invalid Preset" after the device name.
    return GetName() + " - " +
           (IsPresetUsed(preset) ? m_presetHeaders[std::size_t(preset)].GetName() : std::string("Invalid Preset"));
}

void CR7CDevice::ListPresets(std::vector<CPresetTarget>& list)
{
    for (int slot = 0; slot < kPresetSlots; ++slot)
        if (IsPresetUsed(slot))
            list.push_back(MakePresetTarget(*this, slot));
}

namespace {

// An out-of-range index gives nullopt instead of a name, which RemotePointLabel then receives as
// is.
std::optional<std::string> R7CChannelName(const CR7CPresetHeader& header, int channel)
{
    if (channel < 0 || channel >= CR7CDevice::kChannels)
        return std::nullopt;
    return header.GetChannelName(channel);
}

} // namespace

std::string CR7CDevice::GetGainLabel(int channel, int secondIndex, int kindWord)
{
    return RemotePointLabel(*this, kindWord, R7CChannelName(m_header, channel), R7CChannelName(m_header, secondIndex),
                            RemotePoint::Gain);
}

std::string CR7CDevice::GetMuteLabel(int channel, int secondIndex, int kindWord)
{
    return RemotePointLabel(*this, kindWord, R7CChannelName(m_header, channel), R7CChannelName(m_header, secondIndex),
                            RemotePoint::Mute);
}

int CR7CDevice::ListGains(std::vector<CItemTarget>& list, int group)
{
    // Gain targets are built from the fixed channel counts together with the counts the device
    // reports.
    return AppendGainTargets(list, *this, {kInputs, kOutputs, GetInputCount(), GetOutputCount()}, group);
}

void CR7CDevice::ListMutes(std::vector<CItemTarget>& list)
{
    // Mute targets are the gain targets of group 0.
    ListGains(list, 0);
}
