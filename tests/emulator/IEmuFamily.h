#pragma once
// A device family's part of the emulator, as a plug-in: which model codes it plays, how it takes over an emulated
// device of one of them, and where it stands in the rotation of distinct devices. Each family keeps its plug-in in
// its own folder (tests/emulator/<family>/); CEmuFamilyRegistry lists them. A family's device state lives in an
// object the plug-in makes per device; the emulator keeps it for as long as the device runs, so that the device
// keeps what the program sends it from one session to the next.

#include "tests/emulator/CEmuFrame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CEmulatedDevice;

// What a family leaves behind on a device it plays. The answers the plug-in installed may refer to it: it must
// outlive the device's network work.
class IEmuPlayedDevice {
public:
    virtual ~IEmuPlayedDevice() = default;

    // A change made at the device's own panel, once the family attached: field `param` of an object of `channel`
    // (of its band, or of the crosspoint from input `band`) takes `value` (the objects and fields EmuPanelSet names).
    // The device makes it as it makes such a set, its own channel links included, and tells every open connection as
    // it tells of a change made by itself. False where the family's device has no such panel or object, or where the
    // field holds `value` already: a control turned to where it stands makes no set.
    virtual bool ChangeAtPanel(int /*channel*/, int /*objectType*/, int /*param*/, int32_t /*value*/, int /*band*/ = 0)
    {
        return false;
    }
    // The set frame that change makes, from what the device holds now, without making it: for a driver that plays
    // the device without a connection and hands the frame to the device's answers itself. Nothing where
    // ChangeAtPanel would refuse the change.
    virtual std::optional<CEmuFrame> PanelSet(int /*channel*/, int /*objectType*/, int /*param*/, int32_t /*value*/,
                                              int /*band*/ = 0)
    {
        return std::nullopt;
    }
    // Whether the device tells of such a change of an object of `objectType` with its notice that its settings
    // changed, rather than with the answer to the set the change makes.
    virtual bool TellsPanelChangeAsSettingsChanged(int /*objectType*/) const { return false; }
};

class IEmuFamily {
public:
    virtual ~IEmuFamily() = default;

    // The family's name, as distinct devices are named after it ("R7A").
    virtual std::string Name() const = 0;
    // Whether the family plays a device of the model: answers its requests beyond the device's default answers.
    virtual bool Plays(int32_t modelCode) const = 0;
    // The model code a distinct device of the family has, and the family's place in the rotation of distinct
    // devices (lowest first); nothing when the family takes no part in it.
    virtual std::optional<int32_t> DistinctModel() const { return std::nullopt; }
    virtual int RotationPlace() const { return 0; }
    // The answer to the information request (104) a fresh device of the model gives: int32 model code, 4 bytes,
    // then the family's record with the name, the MAC and, where not 0, the sample rate in Hz. The default is the
    // DSP families' record (EmuInfoRecord); a family with a record of another length or content gives its own.
    virtual std::vector<uint8_t> InfoAnswer(int32_t modelCode, const std::array<uint8_t, 6>& mac,
                                            const std::string& name, int32_t sampleRate) const;
    // Makes the family's device from the device's information answer (model code, 4 bytes, the family's record)
    // and installs its answers on the emulated device. Nothing when the answer is too short for the family or the
    // family plays the model with the device's default answers alone. Call before the first connection.
    virtual std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const = 0;
    // What the family's devices do, for the emulator's --help: a paragraph of lines up to 116 characters, or empty.
    virtual std::string Help() const { return {}; }
};
