/*
 * Builds wall-controller targets for one device, lists a family's gain targets by group, and turns
 * a point's channel and source names into the text an editor shows. Every target is stamped with
 * the device's MAC address and key; item targets also carry the device's type as the model code.
 */
#include "devices/shared/RemoteTargets.h"

#include "comm/CDevice.h"

CPresetTarget MakePresetTarget(const CDevice& device, int slot)
{
    CPresetTarget target;
    target.mac = device.GetMACAddress();
    target.preset = slot;
    target.deviceKey = device.GetKey();
    return target;
}

CItemTarget MakeItemTarget(const CDevice& device, int kind, int channel, int secondIndex)
{
    CItemTarget target;
    target.mac = device.GetMACAddress();
    target.modelCode = device.GetType();
    target.pointKind = kind;
    target.channel = channel;
    target.secondIndex = secondIndex;
    target.deviceKey = device.GetKey();
    return target;
}

int AppendGainTargets(std::vector<CItemTarget>& list, const CDevice& device, const CRemoteChannelLayout& layout,
                      int group)
{
    // Channels are numbered inputs first, then outputs, and a channel is listed only if the model
    // has it. Example: inputSlots 4, outputSlots 8, inputs 2, outputs 4, group 1 lists only
    // channels 4-7, because channels 8-11 fail the output count and channels 0-3 are inputs.
    for (int c = 0; c < layout.inputSlots + layout.outputSlots; ++c) {
        const bool input = c < layout.inputSlots;
        const bool exists = input ? c < layout.inputs : c - layout.inputSlots < layout.outputs;
        const bool wanted = group == 0 || (group == 3 && input) || (group == 1 && !input);
        if (exists && wanted)
            list.push_back(MakeItemTarget(device, kRemoteChannelPoint, c, 0));
    }
    // A matrix point's channel is its output's channel number (inputSlots + o), and its second
    // index is the input. Every input slot is listed, including ones the model lacks.
    if (group == 0 || group == 2)
        for (int o = 0; o < layout.outputs; ++o)
            for (int i = 0; i < layout.inputSlots; ++i)
                list.push_back(MakeItemTarget(device, kRemoteMatrixPoint, layout.inputSlots + o, i));
    return layout.outputs;
}

std::string RemotePointLabel(const CDevice& device, int kind, const std::optional<std::string>& channelName,
                             const std::optional<std::string>& sourceName, RemotePoint point)
{
    const bool gain = point == RemotePoint::Gain;
    const std::string invalid = device.GetName() + (gain ? " - Invalid Gain" : " - Invalid Mute");
    // A missing channel name gives the invalid label before the kind is checked, even for a
    // channel point.
    if (!channelName)
        return invalid;
    if (kind == kRemoteChannelPoint)
        return device.GetName() + " - " + *channelName;
    if (kind == kRemoteMatrixPoint && sourceName)
        return device.GetName() + " - " + *channelName + (gain ? " - Matrix Gain from " : " - Matrix Mute from ") +
               *sourceName;
    return invalid;
}
