/*
 * Builds the labels and target lists that editors use to pick this device's presets, gain points
 * and mute points, and reports channel overload and disconnection to the panel. Preset targets
 * come from valid slots only. Gain and mute targets share one list builder, which numbers input
 * channels from 0 and output channels from kMaxInputs. Every gain and mute label begins with the
 * device name and passes through PointLabel, which picks the wording by point kind.
 */
#include "devices/q5m/CQ5MDevice.h"

#include "foundation/Messages.h"
#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"
#include "core/IDevicePanel.h"

// ---- what the wall-controller editors offer of this device ----

std::string CQ5MDevice::GetPresetLabel(int preset)
{
    // An invalid slot still gets a label: the device name followed by Invalid Preset.
    const std::string name = IsPresetValid(preset) ? m_presetHeaders[std::size_t(preset)].GetName() : "Invalid Preset";
    return GetName() + " - " + name;
}

void CQ5MDevice::ListPresets(std::vector<CPresetTarget>& list)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!IsPresetValid(slot))
            continue;
        CPresetTarget target;
        target.mac = m_mac;
        target.preset = slot;
        target.deviceKey = m_key;
        list.push_back(target);
    }
}

std::string CQ5MDevice::PointLabel(int channel, int input, int kind, const char* matrix, const char* invalid)
{
    // Kind 0 is a plain channel point and kind 1 is a matrix point from input to channel; any
    // other kind gets the invalid text.
    if (kind == 0)
        return GetName() + " - " + GetChannelName(channel);
    if (kind == 1)
        return GetName() + " - " + GetChannelName(channel) + matrix + GetChannelName(input);
    return GetName() + " - " + invalid;
}

std::string CQ5MDevice::GetGainLabel(int channel, int secondIndex, int kindWord)
{
    return PointLabel(channel, secondIndex, kindWord, " - Matrix Gain from ", "Invalid Gain");
}

std::string CQ5MDevice::GetMuteLabel(int channel, int secondIndex, int kindWord)
{
    return PointLabel(channel, secondIndex, kindWord, " - Matrix Mute from ", "Invalid Mute");
}

int CQ5MDevice::ListGains(std::vector<CItemTarget>& list, int group)
{
    auto target = [this](int kind, int channel, int input) {
        CItemTarget t;
        t.mac = m_mac;
        t.modelCode = m_type;
        t.pointKind = kind;
        t.channel = channel;
        t.secondIndex = input;
        t.deviceKey = m_key;
        return t;
    };
    const int inputs = GetInputCount();
    const int outputs = GetOutputCount();
    // Group 0 lists everything, group 3 only input gains, group 1 only output gains, and group 2
    // only matrix points.
    for (int i = 0; i < inputs; ++i)
        if (group == 0 || group == 3)
            list.push_back(target(0, i, 0));
    for (int o = 0; o < outputs; ++o)
        if (group == 0 || group == 1)
            list.push_back(target(0, kMaxInputs + o, 0));
    if (group == 0 || group == 2)
        for (int o = 0; o < outputs; ++o)
            for (int i = 0; i < kMaxInputs; ++i)
                list.push_back(target(1, kMaxInputs + o, i));
    // The return value is the output count, whatever group was asked for.
    return outputs;
}

void CQ5MDevice::ListMutes(std::vector<CItemTarget>& list)
{
    // Mute targets use the same channels and kinds as the full gain list.
    ListGains(list, 0);
}

// ---- tile and connection ----

bool CQ5MDevice::IsChannelOverload(int channel)
{
    const int outputChannels = kMaxInputs + GetOutputCount();
    // Indices below kMaxInputs count as inputs and must be under the reported input count; higher
    // indices must be under kMaxInputs plus the output count.
    const bool exists = channel >= 0 && (channel < kMaxInputs ? channel < GetInputCount() : channel < outputChannels);
    // Integer division truncates toward zero, so any level above -100 gives a quotient of 0 or
    // more. For example, -99 / 100 is 0 and counts, while -100 / 100 is -1 and does not.
    return IsOnline() && exists && m_currentSettings.levelMeters[std::size_t(channel)].level / 100 > -1;
}

void CQ5MDevice::Disconnect()
{
    CDSPDevice::Disconnect();
    // The repaint is posted only when a panel exists and is shown, and only after the base class
    // has disconnected.
    if (m_panel && m_panel->IsShown())
        PostToMainWindow(WM_REPAINT_PANEL_WINDOW, std::uintptr_t(m_panel->GetControlPanel()));
}
