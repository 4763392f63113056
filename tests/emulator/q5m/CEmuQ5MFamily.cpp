/*
 * The Q5M family's plug-in. It claims each model code that CEmuQ5M counts as having inputs. It
 * turns an emulated device's configured information answer into a CEmuQ5M installed on that
 * device. Attach reads the model code, name and MAC from the answer bytes, resets to factory
 * settings when the configuration asks for it, then attaches; the returned object holds the state
 * the device's answers use. EmuQ5MFamily hands out one shared instance of the plug-in.
 */
#include "tests/emulator/q5m/CEmuQ5MFamily.h"

#include "tests/emulator/q5m/CEmuQ5M.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CEmuQ5MFamily : public IEmuFamily {
public:
    std::string Name() const override { return "Q5M"; }
    bool Plays(int32_t modelCode) const override { return CEmuQ5M::IsQ5MModel(modelCode); }
    std::optional<int32_t> DistinctModel() const override { return 201; }
    int RotationPlace() const override { return 1; }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        // The model code, 4 bytes, then the 84-byte record: name at 0, MAC at 52.
        const std::vector<uint8_t>& info = device.Config().infoRecord;
        // The answer starts with two 4-byte words, the model code first, so the 84-byte record
        // begins at byte 8; an answer shorter than 92 bytes gets no played device.
        constexpr size_t kRecord = 8;
        if (info.size() < kRecord + 84)
            return nullptr;
        const uint8_t* record = info.data() + kRecord;
        std::array<uint8_t, 6> mac{};
        std::copy_n(record + 52, 6, mac.begin());
        // The name ends at its first zero byte or after 50 bytes, whichever comes first, so a
        // record with no zero in its name field still gives at most 50 characters.
        const std::string name(reinterpret_cast<const char*>(record),
                               strnlen(reinterpret_cast<const char*>(record), 50));
        // Built with the constructor's default of three stored presets, from the model code in the
        // answer's first word.
        auto q5m = std::make_unique<CEmuQ5M>(EmuGetInt32(info.data()), mac, name);
        // The factory reset runs before Attach, the order CEmuQ5M::StartAtFactorySettings asks
        // for.
        if (device.Config().factorySettings)
            q5m->StartAtFactorySettings();
        q5m->Attach(device);
        return q5m;
    }
    std::string Help() const override
    {
        return "A device whose model code is a Q5M model with inputs (201, 202, 204, 206, 207, 209-211, 213-218, "
               "220-222, 224,\n"
               "225, 228, 230-233, 236, 237, 239, 242, 243) plays a whole Q5M device with three stored presets: it "
               "answers the\n"
               "information, channel, preset-list, preset-header and preset-data requests from its own settings, "
               "keeps the\n"
               "name, headers, parameter blocks, single-object sets, preset names and options and the input mode the "
               "program\n"
               "sends for the next session, recalls as its recall flags say and answers polls (111) with silent "
               "levels: its\n"
               "levels move only in the reports it sends by itself, which --no-levels turns off.\n";
    }
};

} // namespace

const IEmuFamily& EmuQ5MFamily()
{
    // A function-local static is built once, on the first call, and every caller gets the same
    // object.
    static const CEmuQ5MFamily family;
    return family;
}
