#pragma once
// The wall controllers' targets and labels of the DSP families whose gain points are the channel gains and one
// source matrix: the targets a family lists for the page editors and the text an editor shows for one.

#include "foundation/types/CItemTarget.h"
#include "foundation/types/CPresetTarget.h"

#include <optional>
#include <string>
#include <vector>

class CDevice;

// Channels of such a family: `inputSlots` inputs numbered first, then `outputSlots` outputs; the model may have
// fewer of each (`inputs`, `outputs`).
struct CRemoteChannelLayout {
    int inputSlots = 0;
    int outputSlots = 0;
    int inputs = 0;
    int outputs = 0;
};

// Point kinds of an item target: a channel's gain or mute, or a matrix point {output channel, input}.
constexpr int kRemoteChannelPoint = 0;
constexpr int kRemoteMatrixPoint = 1;

enum class RemotePoint { Gain, Mute };

CPresetTarget MakePresetTarget(const CDevice& device, int slot);
// {model code, kind, channel, second index, 0} with the device's MAC and key.
CItemTarget MakeItemTarget(const CDevice& device, int kind, int channel, int secondIndex);

// Appends the gain targets of a group (0 all, 1 outputs, 2 the matrix, 3 inputs): first the channels the model
// has, then every matrix point of its outputs. Returns the output count.
int AppendGainTargets(std::vector<CItemTarget>& list, const CDevice& device, const CRemoteChannelLayout& layout,
                      int group);

// "<device> - <channel>" for a channel point, "<device> - <channel> - Matrix Gain from <source>" (or Mute) for a
// matrix point; "<device> - Invalid Gain" (or Mute) for another kind or a channel the family has not (nullopt).
std::string RemotePointLabel(const CDevice& device, int kind, const std::optional<std::string>& channelName,
                             const std::optional<std::string>& sourceName, RemotePoint point);
