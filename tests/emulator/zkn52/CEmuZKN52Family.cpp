/*
 * Plays the ZKN52 family in the emulator through one static family object. That object claims
 * models 502, 505 and 507. On Attach it reads the model code, name and MAC from the device's
 * configured information bytes and builds a CEmuZKN52 with slots 0, 3 and 40 stored. When the
 * configuration asks for it, the blocks are reset to factory settings, and then the object is
 * hooked onto the device.
 */
#include "tests/emulator/zkn52/CEmuZKN52Family.h"

#include "tests/emulator/zkn52/CEmuZKN52.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CEmuZKN52Family : public IEmuFamily {
public:
    std::string Name() const override { return "ZKN52"; }
    bool Plays(int32_t modelCode) const override { return CEmuZKN52::IsZKN52Model(modelCode); }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        // The model code, 4 bytes, then the 132-byte record: name at 0, MAC at 52.
        const std::vector<uint8_t>& info = device.Config().infoRecord;
        // The record starts 8 bytes in, so fewer than 8 + 132 = 140 bytes of configuration play
        // nothing and return null.
        constexpr size_t kRecord = 8;
        if (info.size() < kRecord + CEmuZKN52::kInfoSize)
            return nullptr;
        const uint8_t* record = info.data() + kRecord;
        std::array<uint8_t, 6> mac{};
        std::copy_n(record + 52, 6, mac.begin());
        // The name ends at the first zero byte, or after 50 bytes when none comes first.
        const std::string name(reinterpret_cast<const char*>(record),
                               strnlen(reinterpret_cast<const char*>(record), 50));
        auto zkn52 = std::make_unique<CEmuZKN52>(EmuGetInt32(info.data()), mac, name, std::vector<int>{0, 3, 40});
        // The reset has to come before Attach, as StartAtFactorySettings requires.
        if (device.Config().factorySettings)
            zkn52->StartAtFactorySettings();
        zkn52->Attach(device);
        return zkn52;
    }
    std::string Help() const override
    {
        return "A device whose model code is a ZKN52 model (502, 505, 507) plays a whole ZKN52 device with presets "
               "in slots\n"
               "0, 3 and 40: it answers the information, settings-block, contact, preset-list, header, preset-data "
               "and input-name\n"
               "requests from its own settings, keeps the name, headers, blocks and PIN lock the program sends, "
               "answers the\n"
               "output reports that follow a settings change and answers polls (111) with silent meters: its "
               "meters\n"
               "move only in the reports it sends by itself, which --no-levels turns off.\n";
    }
};

} // namespace

const IEmuFamily& EmuZKN52Family()
{
    // The object is built on the first call only, and every later call returns that same object.
    static const CEmuZKN52Family family;
    return family;
}
