/*
 * Plugs the R7B family into the emulator. It claims model codes 501, 508 and 511, and Attach
 * builds a CEmuR7BDevice from the emulated device's configured information record, installs its
 * answers on that device and returns it for the caller to own. EmuR7BFamily always hands out the
 * same instance.
 */
#include "tests/emulator/r7b/CEmuR7BFamily.h"

#include "tests/emulator/r7b/CEmuR7BDevice.h"

namespace {

class CEmuR7BFamily : public IEmuFamily {
public:
    std::string Name() const override { return "R7B"; }
    bool Plays(int32_t modelCode) const override { return modelCode == 501 || modelCode == 508 || modelCode == 511; }
    std::optional<int32_t> DistinctModel() const override { return 501; }
    int RotationPlace() const override { return 3; }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        auto r7b = std::make_unique<CEmuR7BDevice>(device.Config().infoRecord);
        // This must run before the object is returned, so that its reports go through this device.
        // The installed handler shares the state, so answers keep coming even after the returned
        // object is dropped.
        r7b->Attach(device);
        return r7b;
    }
    std::string Help() const override
    {
        return "An R7B device (model 501, 508 or 511) keeps its current settings and 100 preset slots as headers\n"
               "and block images. It answers the information, poll, preset-list, header, preset-block,\n"
               "settings-section, whole-channel, GPIO and network-name requests from them, and keeps the name,\n"
               "headers, blocks, single-object sets, PIN lock, stores, recalls, renames and deletes it is sent.\n"
               "It also keeps the remote file it is sent (158 size, 159 chunks of 1024 bytes, 160 end, 176 info\n"
               "image) and hands it back (161 info image, 162 chunks), and takes a firmware transfer (100-102,\n"
               "108), for as long as the emulator runs.\n";
    }
};

} // namespace

const IEmuFamily& EmuR7BFamily()
{
    static const CEmuR7BFamily family;
    return family;
}
