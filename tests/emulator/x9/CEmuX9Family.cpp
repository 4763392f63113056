/*
 * Plays an X9 for an emulated device whose model code is an X9 model. Attach reads the name, MAC
 * and sample rate from the device's configured information record, makes a CEmuX9 with presets in
 * slots 0 and 1, can set it to factory settings, and installs it on the device. EmuX9Family hands
 * out the one family instance.
 */
#include "tests/emulator/x9/CEmuX9Family.h"

#include "tests/emulator/x9/CEmuX9.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CEmuX9Family : public IEmuFamily {
public:
    std::string Name() const override { return "X9"; }
    bool Plays(int32_t modelCode) const override { return CEmuX9::IsX9Model(modelCode); }
    std::optional<int32_t> DistinctModel() const override { return 203; }
    int RotationPlace() const override { return 2; }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        // The model code, 4 bytes, then the 84-byte record: name at 0, MAC at 52.
        const std::vector<uint8_t>& info = device.Config().infoRecord;
        constexpr size_t kRecord = 8;
        // A configured record too short to hold the 84 bytes plays no device, and nullptr is
        // returned.
        if (info.size() < kRecord + 84)
            return nullptr;
        const uint8_t* record = info.data() + kRecord;
        std::array<uint8_t, 6> mac{};
        std::copy_n(record + 52, 6, mac.begin());
        // The name is read up to 50 bytes and stops at the first zero, so an unterminated name
        // never runs past the name field.
        const std::string name(reinterpret_cast<const char*>(record),
                               strnlen(reinterpret_cast<const char*>(record), 50));
        auto x9 = std::make_unique<CEmuX9>(EmuGetInt32(info.data()), mac, name, std::vector<int>{0, 1});
        // A device asked to run at 48 kHz shows its DEQ page.
        if (const int32_t rate = EmuGetInt32(record + 64); rate == 48000)
            x9->SetSampleRate(rate);
        // Factory settings come before Attach, as CEmuX9 requires, and every slot keeps its
        // header.
        if (device.Config().factorySettings)
            x9->StartAtFactorySettings();
        x9->Attach(device);
        return x9;
    }
    std::string Help() const override
    {
        return "A device whose model code is an X9 model (203, 205, 208, 219, 223, 226, 227, 229, 234, 238) plays a "
               "whole X9\n"
               "device with presets in slots 0 and 1 (its panel lists them as presets 1. and 2., and its block "
               "requests number\n"
               "them 1 and 2, 0 being the current settings): it answers the information, channel, preset-list, "
               "preset-header and\n"
               "preset-data requests from its own settings, keeps the name, headers and parameter blocks the program "
               "sends and\n"
               "answers polls (111) with silent meters: its meters move only in the reports it sends by itself, "
               "which\n"
               "--no-levels turns off. It runs at 96 kHz unless asked for 48000 (--device X9:203:48000), which shows "
               "its DEQ page.\n";
    }
};

} // namespace

const IEmuFamily& EmuX9Family()
{
    // A function-local static, made once on the first call even when several threads call at the
    // same time.
    static const CEmuX9Family family;
    return family;
}
