#include "tests/emulator/r7b/CEmuR7BFamily.h"

#include "tests/emulator/r7b/CEmuRemoteStorage.h"

namespace {

class CEmuR7BFamily : public IEmuFamily {
public:
    std::string Name() const override { return "R7B"; }
    bool Plays(int32_t modelCode) const override { return modelCode == 501 || modelCode == 508; }
    std::optional<int32_t> DistinctModel() const override { return 501; }
    int RotationPlace() const override { return 3; }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        auto storage = std::make_unique<CEmuRemoteStorage>();
        device.SetRequestHandler(storage->Handler());
        return storage;
    }
    std::string Help() const override
    {
        return "A storage device (model 501 or 508) keeps the remote file it is sent (158 size, 159 chunks of 1024 "
               "bytes, 160 end,\n"
               "176 info image) and hands it back (161 info image, 162 chunks), for as long as the emulator runs.\n";
    }
};

} // namespace

const IEmuFamily& EmuR7BFamily()
{
    static const CEmuR7BFamily family;
    return family;
}
