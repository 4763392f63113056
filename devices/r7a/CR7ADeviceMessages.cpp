// The information text, the wall-controller labels and target lists, the name and routing messages and the level
// limits of CR7ADevice.
#include "devices/r7a/CR7ADevice.h"

#include "comm/dsp/BlockBytes.h"
#include "comm/dsp/DynamicsLimits.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"
#include "devices/shared/DeviceSettingsMessages.h"
#include "devices/shared/RemoteTargets.h"

#include <cstdio>

namespace {

constexpr std::int32_t kRoutingBytes = 145; // twelve channel names and the routing mode byte
// Byte offset of the serial number in the status block.
constexpr int kSerialNumberOffset = 56;

} // namespace

std::string CR7ADevice::GetInfoText() const
{
    const auto& mac = m_info.mac;
    char macLine[96];
    // The same six MAC bytes are printed twice, first in decimal and then as hex.
    std::snprintf(macLine, sizeof macLine, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", mac[0], mac[1],
                  mac[2], mac[3], mac[4], mac[5], mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    std::string text = "IP : " + GetIPAddress() + "\n" + macLine;
    text += "Sample Rate : " + std::to_string(m_info.sampleRate) + "\n";
    text += "Firmware Version : " + m_info.FirmwareVersionText() + "\n";
    const std::int32_t serial = GetSerialNumber();
    // A serial of 0 or -1 is left out of the text.
    if (serial != 0 && serial != -1)
        text += "Serial Number : " + std::to_string(serial) + "\n";
    text += "Message Error Count : " + std::to_string(m_messageErrorCount) + "\n";
    return text;
}

std::int32_t CR7ADevice::GetSerialNumber() const
{
    return block_bytes::GetInt(m_status.data() + kSerialNumberOffset);
}

std::int32_t CR7ADevice::GetModelMaxLevel() const
{
    return dynamics::ModelMaxLevel(m_type);
}

bool CR7ADevice::IsChannelOverload(int channel)
{
    // Integer division truncates toward zero. Example: a level of -99 gives 0, which counts as
    // overload, while -100 gives -1, which does not. So overload means a level above -100
    // hundredths.
    return IsOnline() && channel >= 0 && channel < GetInputCount() + GetOutputCount() &&
           m_settings.levelMeters[std::size_t(channel)].level / 100 > -1;
}

// ---- wall-controller labels and targets ----

std::string CR7ADevice::GetPresetLabel(int preset)
{
    // Presets are zero-based here, and an unstored slot shows "Invalid Preset" after the device
    // name.
    const std::string name =
        IsPresetStored(preset) ? m_presetHeaders[std::size_t(preset)].GetName() : std::string("Invalid Preset");
    return GetName() + " - " + name;
}

void CR7ADevice::ListPresets(std::vector<CPresetTarget>& list)
{
    for (int slot = 0; slot < kPresetSlots; ++slot)
        if (IsPresetStored(slot))
            list.push_back(MakePresetTarget(*this, slot));
}

std::string CR7ADevice::GetGainLabel(int channel, int secondIndex, int kindWord)
{
    return RemotePointLabel(*this, kindWord, m_header.GetChannelName(channel), m_header.GetChannelName(secondIndex),
                            RemotePoint::Gain);
}

std::string CR7ADevice::GetMuteLabel(int channel, int secondIndex, int kindWord)
{
    return RemotePointLabel(*this, kindWord, m_header.GetChannelName(channel), m_header.GetChannelName(secondIndex),
                            RemotePoint::Mute);
}

int CR7ADevice::ListGains(std::vector<CItemTarget>& list, int group)
{
    // Passes the class's input and output counts together with the model's actual counts, and
    // returns whatever AppendGainTargets returns.
    return AppendGainTargets(list, *this, {kInputs, kChannels - kInputs, GetInputCount(), GetOutputCount()}, group);
}

void CR7ADevice::ListMutes(std::vector<CItemTarget>& list)
{
    // Mutes use exactly the gain target list of group 0.
    ListGains(list, 0);
}

// ---- name and routing messages ----

std::int32_t CR7ADevice::ConfigurationReplyWait() const
{
    // Reply wait for name and routing messages: 100 over USB, otherwise 50.
    return GetUsbHandle() != nullptr ? 100 : 50;
}

void CR7ADevice::SendName()
{
    auto message = NewDeviceNameMessage(GetName());
    message->SetTimeout(ConfigurationReplyWait());
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(message));
}

void CR7ADevice::SendRouting()
{
    std::vector<std::uint8_t> routing;
    // The payload starts with the fixed byte count kRoutingBytes, then the channel name bytes,
    // then the routing mode byte.
    block_bytes::PutInt(routing, kRoutingBytes);
    for (const auto& name : m_header.channelNames)
        routing.insert(routing.end(), name.begin(), name.end());
    routing.push_back(m_header.routingMode);
    auto routingMessage = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_ROUTING,
                                                           std::int32_t(routing.size()), routing.data());
    routingMessage->SetTimeout(ConfigurationReplyWait());
    const auto& masks = m_header.linkMasks;
    auto linksMessage = std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LINKS,
                                                         std::int32_t(masks.size()), masks.data());
    linksMessage->SetTimeout(ConfigurationReplyWait());
    // Both messages are queued under one lock, routing before links, so they enter the queue
    // together and in that order.
    std::lock_guard lock(GetMutex());
    QueueMessage(std::move(routingMessage));
    QueueMessage(std::move(linksMessage));
}

void CR7ADevice::ApplySampleRateToPanel(std::int32_t rate)
{
    if (!m_panel)
        return;
    // The rate is applied to the panel before its repaint is posted. With no panel nothing
    // happens.
    m_panel->ApplySampleRate(rate);
    PostToMainWindow(WM_REPAINT_PANEL_WINDOW, reinterpret_cast<std::uintptr_t>(m_panel->GetControlPanel()));
}
