/*
 * Plugs the R7C device into the emulator. The family claims only model 319. It builds its
 * information answer from the common one, sized to the R7C record. On Attach it creates a
 * CEmuR7CDevice from the emulated device's configured information record and installs it on that
 * device. EmuR7CFamily hands out one shared instance.
 */
#include "tests/emulator/r7c/CEmuR7CFamily.h"

#include "tests/emulator/r7c/CEmuR7CDevice.h"

namespace {

class CEmuR7CFamily : public IEmuFamily {
public:
    std::string Name() const override { return "R7C"; }
    bool Plays(int32_t modelCode) const override { return modelCode == CEmuR7CDevice::kModel; }
    std::vector<uint8_t> InfoAnswer(int32_t modelCode, const std::array<uint8_t, 6>& mac, const std::string& name,
                                    int32_t sampleRate) const override
    {
        // The R7C record runs on behind the DSP families' 84 bytes with its network settings.
        std::vector<uint8_t> answer = IEmuFamily::InfoAnswer(modelCode, mac, name, sampleRate);
        // 8 + 92 = 100 bytes. A shorter base answer is padded with zeros and a longer one is cut,
        // so every answer has the size CEmuR7CDevice reads its record from.
        answer.resize(CEmuR7CDevice::kRecordAt + CEmuR7CDevice::kRecordSize, 0);
        return answer;
    }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        auto r7c = std::make_unique<CEmuR7CDevice>(device.Config().infoRecord);
        r7c->Attach(device);
        return r7c;
    }
    std::string Help() const override
    {
        return "An R7C device (model 319) keeps its current settings and 100 presets, all from the factory settings:\n"
               "preset information, channel blocks, output locks, module slots, source triplets, source-select sets\n"
               "and FIR data. It answers the information, preset-list, header, channel, channel-state, dump, lock,\n"
               "module, triplet, set and FIR requests from them, keeps what it is sent (single-object sets too),\n"
               "stores, recalls, renames and deletes presets, and takes a firmware transfer (100-102, 108).\n";
    }
};

} // namespace

const IEmuFamily& EmuR7CFamily()
{
    // A function-local static: it is built once, on the first call, and every caller gets the same
    // object.
    static const CEmuR7CFamily family;
    return family;
}
