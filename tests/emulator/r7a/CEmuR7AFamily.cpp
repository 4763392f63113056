/*
 * Registers the R7A family with the emulator through one function-local static object that
 * EmuR7AFamily returns. The object claims every model code CEmuR7ADevice::IsR7AModel accepts. For
 * each emulated device it plays, it builds a CEmuR7ADevice from that device's configured
 * information record, attaches it, and hands the played device to the caller to own.
 */
#include "tests/emulator/r7a/CEmuR7AFamily.h"

#include "tests/emulator/r7a/CEmuR7ADevice.h"

namespace {

class CEmuR7AFamily : public IEmuFamily {
public:
    std::string Name() const override { return "R7A"; }
    bool Plays(int32_t modelCode) const override { return CEmuR7ADevice::IsR7AModel(modelCode); }
    // 301 is also the model CEmuR7ASettings::Distinct uses when none is given.
    std::optional<int32_t> DistinctModel() const override { return 301; }
    int RotationPlace() const override { return 0; }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        auto r7a = std::make_unique<CEmuR7ADevice>(device.Config().infoRecord);
        // The played device installs its answers and reports on the emulated device. The caller
        // must keep the returned object alive while its reports go out, but the installed handler
        // shares the state and can outlive it.
        r7a->Attach(device);
        return r7a;
    }
    std::string Help() const override
    {
        return "A device whose model code is an R7A model (235, 240, 241, 301-306, 311-318, 320-322) plays a whole "
               "R7A\n"
               "device in its factory state: it answers the information, preset-list, preset-header, preset-data, "
               "FIR and\n"
               "channel requests from its own settings, keeps what the program sends it (name, headers, parameter "
               "blocks,\n"
               "FIR configuration, single-object changes, channel names, routing, links, stored presets), recalls as "
               "the\n"
               "preset's recall flags say (muting the outputs unless told not to) and answers polls (111) with silent "
               "levels: its\n"
               "levels move only in the reports it sends by itself, which --no-levels turns off.\n";
    }
};

} // namespace

const IEmuFamily& EmuR7AFamily()
{
    static const CEmuR7AFamily family;
    return family;
}
