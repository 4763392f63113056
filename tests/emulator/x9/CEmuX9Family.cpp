#include "tests/emulator/x9/CEmuX9Family.h"

namespace {

class CEmuX9Family : public IEmuFamily {
public:
    std::string Name() const override { return "X9"; }
    bool Plays(int32_t) const override { return false; }
    std::optional<int32_t> DistinctModel() const override { return 203; }
    int RotationPlace() const override { return 2; }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice&) const override { return nullptr; }
};

} // namespace

const IEmuFamily& EmuX9Family()
{
    static const CEmuX9Family family;
    return family;
}
