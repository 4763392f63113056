/*
 * Registers the H8Q family: it claims model codes 405 to 407, builds their information answer from
 * a throwaway CEmuH8Q, and attaches a CEmuH8Q to a device by reading the model code, name and MAC
 * back out of that device's information record. The caller gets the attached controller as the
 * played device.
 */
#include "tests/emulator/wall/CEmuH8QFamily.h"

#include "tests/emulator/wall/CEmuH8Q.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

class CEmuH8QFamily : public IEmuFamily {
public:
    std::string Name() const override { return "H8Q"; }
    bool Plays(int32_t modelCode) const override { return CEmuH8Q::IsH8QModel(modelCode); }
    std::vector<uint8_t> InfoAnswer(int32_t modelCode, const std::array<uint8_t, 6>& mac, const std::string& name,
                                    int32_t) const override
    {
        // The answer is only the info record of a controller built from these values; the address
        // and the last argument play no part.
        return CEmuH8Q(modelCode, mac, name).Config({}).infoRecord;
    }
    std::unique_ptr<IEmuPlayedDevice> Attach(CEmulatedDevice& device) const override
    {
        // The model code, 4 bytes, then the 116-byte settings block: name at 0, MAC at 52.
        const std::vector<uint8_t>& info = device.Config().infoRecord;
        // Eight bytes come before the settings block: the model code and one more word. A record
        // shorter than 124 bytes attaches nothing.
        constexpr size_t kRecord = 8;
        if (info.size() < kRecord + 116)
            return nullptr;
        const uint8_t* record = info.data() + kRecord;
        std::array<uint8_t, 6> mac{};
        std::copy_n(record + 52, 6, mac.begin());
        // The name stops at its first NUL or after 50 bytes. Only name and MAC carry over; the
        // rest of the settings come from the controller's own construction.
        const std::string name(reinterpret_cast<const char*>(record),
                               strnlen(reinterpret_cast<const char*>(record), 50));
        auto h8q = std::make_unique<CEmuH8Q>(EmuGetInt32(info.data()), mac, name);
        h8q->Attach(device);
        return h8q;
    }
    std::string Help() const override
    {
        return "A device whose model code is an H8Q model (405, 406, 407) plays an H8Q wall controller without "
               "pages: it\n"
               "answers the information, page-table, pane, users, clock, service and timed-preset requests from its "
               "own state,\n"
               "keeps the name, panes, display settings, page table, users and timed presets the program writes, and "
               "takes a\n"
               "firmware file.\n";
    }
};

} // namespace

const IEmuFamily& EmuH8QFamily()
{
    static const CEmuH8QFamily family;
    return family;
}
