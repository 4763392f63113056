#pragma once
// The seven kinds of pane an H8Q page shows. Kinds 1 to 4 act on the DSP devices of the system and share their
// targets with the wall-controller items of the model; kind 5 sends byte strings to hosts on the network; kinds 6
// and 7 act on partner amplifiers, found by IPv4 or MAC address only. A pane made by its default constructor has an
// empty name and opaque black, the state a record is read into.

#include "core/CRemoteControlItemData.h"
#include "core/CSourceSelectState.h"
#include "foundation/types/CIPCommandButton.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace h8q {

enum PaneKind : std::int32_t {
    kPresetRecall = 1,
    kGainChange = 2,
    kRoutingChange = 3,
    kSourceSelect = 4,
    kIPCommand = 5,
    kOVKGainChange = 6,
    kOVKSourceSelect = 7,
};

inline bool IsPaneKind(std::int32_t kind)
{
    return kind >= kPresetRecall && kind <= kOVKSourceSelect;
}

// A new pane of the kind with its start values and the empty base; null for a kind outside 1 to 7.
std::unique_ptr<CRemoteControlItemData> MakePane(std::int32_t kind);
// The names of the 24 sources a partner amplifier's channel can take, in source-number order: the text the
// editor shows and takes back. Empty for a number outside 0 to 23; 0 for a text that names no source.
std::string OVKSourceName(std::int32_t source);
std::int32_t OVKSourceOfName(const std::string& name);
// A copy of the pane, every field; null for a pane that is not one of the seven H8Q kinds.
std::unique_ptr<CRemoteControlItemData> CopyPane(const CRemoteControlItemData& pane);

} // namespace h8q

// One amplifier of a partner-amplifier gain pane and the channels it changes. All zero when new.
class COVKGainTarget {
public:
    bool operator==(const COVKGainTarget& other) const = default;

    CMACAddress mac;                         // all zero: not used
    std::array<std::uint8_t, 4> ipAddress{}; // first octet first; 0.0.0.0: not used
    std::uint32_t channelMask = 0;           // bit n: channel n + 1
};

// Kind 1. Stores the device keys (record version 2); a version-1 record has none, so its presets load with key 0.
class CH8QPresetRecallItemData : public CRemotePresetRecallItemData {
public:
    CH8QPresetRecallItemData() : CRemotePresetRecallItemData(EmptyForLoad{}) {}

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Kind 2: the model's gain-change item, with the empty base.
class CH8QGainChangeItemData : public CRemoteGainChangeItemData {
public:
    CH8QGainChangeItemData() : CRemoteGainChangeItemData(EmptyForLoad{}) {}

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Kind 3: the model's routing-change item.
class CH8QRoutingChangeItemData : public CRemoteRoutingChangeItemData {
protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Kind 4. Record version 2 keeps the target words in their natural order; version 1, still read, stored them as
// kind, channel, input, model code, state.
class CH8QSourceSelectItemData : public CRemoteSourceSelectItemData {
public:
    CH8QSourceSelectItemData() : CRemoteSourceSelectItemData(EmptyForLoad{}) {}

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Kind 5: three buttons, each named "Button n" with port 1 when new.
class CH8QIPCommandItemData : public CRemoteControlItemData {
public:
    CH8QIPCommandItemData();

    std::array<CIPCommandButton, 3> buttons;

    // CRemoteControlItemData
    std::int32_t GetKind() const override { return h8q::kIPCommand; }
    bool AreTargetsValid() const override { return true; }
    void AssignTargetMAC(std::int32_t, const CMACAddress&) override {}

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Kind 6. Flags: bit 0 shows a percentage, bit 1 mutes at the minimum, bit 2 a subzone.
class CH8QOVKGainChangeItemData : public CRemoteControlItemData {
public:
    std::vector<COVKGainTarget> targets;
    std::int32_t step = 50; // hundredths of a dB
    std::int32_t displayOffset = 0;
    std::int32_t flags = 0;

    // CRemoteControlItemData
    std::int32_t GetKind() const override { return h8q::kOVKGainChange; }
    bool AreTargetsValid() const override { return true; }
    void AssignTargetMAC(std::int32_t, const CMACAddress&) override {}

protected:
    void SerializeKind(CXPArchive& ar) override;
};

// Kind 7.
class CH8QOVKSourceSelectItemData : public CRemoteControlItemData {
public:
    std::vector<COVKSourceSelectState> states;

    // CRemoteControlItemData
    std::int32_t GetKind() const override { return h8q::kOVKSourceSelect; }
    bool AreTargetsValid() const override { return true; }
    void AssignTargetMAC(std::int32_t, const CMACAddress&) override {}

protected:
    void SerializeKind(CXPArchive& ar) override;
};
