/*
 * Registers the W3L family: it claims model 401 and builds its information answer from a throwaway
 * CEmuW3L. It attaches a CEmuW3L to a device by loading the settings record from that device's
 * information record.
 */
#include "tests/emulator/wall/CEmuW3LFamily.h"

#include "tests/emulator/wall/CEmuW3L.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CEmuW3LFamily : public IEmuFamily {
public:
    std::string Name() const override { return "W3L"; }
    bool Plays(int32_t modelCode) const override { return modelCode == CEmuW3L::kModel; }
    std::vector<uint8_t> InfoAnswer(int32_t, const std::array<uint8_t, 6>& mac, const std::string& name,
                                    int32_t) const override
    {
        // The model code and last argument are ignored, since 401 is the only model.
        return CEmuW3L(mac, name).Config({}).infoRecord;
    }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        // The model code, 4 bytes, then the 108-byte settings record: name at 0, MAC at 52.
        const std::vector<uint8_t>& info = device.Config().infoRecord;
        constexpr size_t kRecord = 8;
        // A record shorter than 8 plus 108 bytes attaches nothing.
        if (info.size() < kRecord + CEmuW3L::kSettingsSize)
            return nullptr;
        const uint8_t* record = info.data() + kRecord;
        std::array<uint8_t, 6> mac{};
        std::copy_n(record + 52, 6, mac.begin());
        // The empty name does not matter: SetSettings then replaces the whole block with the
        // device's own bytes, including name, MAC, firmware word and time-outs.
        auto w3l = std::make_unique<CEmuW3L>(mac, std::string());
        std::array<uint8_t, CEmuW3L::kSettingsSize> settings{};
        std::copy_n(record, settings.size(), settings.begin());
        w3l->SetSettings(settings);
        w3l->Attach(device);
        return w3l;
    }
    std::string Help() const override
    {
        return "A device of model 401 plays a W3L wall controller: it answers the information, page-directory and "
               "page\n"
               "requests from its settings and 40 page slots, keeps the name, pages, deletions, lock word, display "
               "and IP\n"
               "settings the program sends, puts picture chunks (137) together and plays the firmware transfer.\n";
    }
};

} // namespace

const IEmuFamily& EmuW3LFamily()
{
    static const CEmuW3LFamily family;
    return family;
}
