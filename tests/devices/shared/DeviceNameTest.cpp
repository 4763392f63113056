// A device name the user gives, in every family: the model keeps a name of up to 50 bytes whole (a longer one is cut
// to 49 bytes at a character boundary), the system file keeps what the model keeps, and only the name message cuts
// what it sends to its 50-byte field: 49 bytes at most, never half a UTF-8 character, and a terminator.

#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "foundation/CParamValue.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/QueuedMessages.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace device_name {

struct NameFamily {
    const char* family;
    std::int32_t model;
    std::int32_t nameId; // the device-level parameter the panel's name field sets
};

const NameFamily kFamilies[] = {
    {"R7A", 301, 8},   {"Q5M", 201, 7}, {"R7B", 501, 10}, {"R7C", 319, 11},
    {"ZKN52", 502, 8}, {"X9", 203, 4},  {"W3L", 401, 0},  {"H8Q", 405, 0},
};

void PrintTo(const NameFamily& family, std::ostream* out)
{
    *out << family.family;
}

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct NameCase {
    const char* what;
    std::string typed;
    std::string kept;
    std::string sent; // the field's bytes before its terminator
};

// "é" takes 2 bytes, "€" 3.
const std::vector<NameCase>& Cases()
{
    static const std::vector<NameCase> cases = {
        {"50 bytes", "Stage left, upper delay ring, cabinet 12 of 24 (B)",
         "Stage left, upper delay ring, cabinet 12 of 24 (B)", "Stage left, upper delay ring, cabinet 12 of 24 (B"},
        {"50 bytes of two-byte characters", Repeat("é", 25), Repeat("é", 25), Repeat("é", 24)},
        {"51 bytes ending in a three-byte character", Repeat("x", 48) + "€", Repeat("x", 48), Repeat("x", 48)},
        {"52 bytes of three-byte characters", "a" + Repeat("€", 17), "a" + Repeat("€", 16), "a" + Repeat("€", 16)},
        {"short", "Foyer", "Foyer", "Foyer"},
    };
    return cases;
}

class DeviceNameTest : public ::testing::TestWithParam<NameFamily> {
protected:
    DeviceNameTest() { core.SetMainWindow(&window); }
    ~DeviceNameTest() override
    {
        CCoreTestAccess::SetOnline(core, false);
        core.NewSystem(false);
        core.SetMainWindow(nullptr);
    }

    CCore core;
    RecordingWindow window;
    CScratchFolder folder;
};

TEST_P(DeviceNameTest, ANameIsKeptWholeAndCutOnlyWhereItIsSent)
{
    const NameFamily& f = GetParam();
    ASSERT_EQ(Cases()[0].typed.size(), 50u);
    for (const NameCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        core.NewSystem(false);
        CDevice* device = core.AddDevice(core.CreateDevice(f.model, 0, "", ""), 0, false);
        ASSERT_NE(device, nullptr);
        const std::int32_t key = device->GetKey();
        CCoreTestAccess::SetOnline(core, true);
        family_test::ClearQueue(*device);

        core.SetParamValue(CParamValue(CParamAddress(key, -1, 0, f.nameId, 0, 0), c.typed), CParamChange{});
        EXPECT_EQ(device->GetName(), c.kept);
        std::vector<family_test::Sent> names;
        for (const family_test::Sent& sent : family_test::Queue(*device))
            if (sent.command == DEVCMD_SET_NAME)
                names.push_back(sent);
        ASSERT_EQ(names.size(), 1u);
        std::vector<std::uint8_t> field(c.sent.begin(), c.sent.end());
        field.resize(50, 0);
        EXPECT_EQ(names[0].Word(0), 50);
        EXPECT_EQ(std::vector<std::uint8_t>(names[0].payload.begin() + 4, names[0].payload.end()), field);

        CCoreTestAccess::SetOnline(core, false);
        const auto path = folder / "names.sys";
        ASSERT_TRUE(core.SaveSystemFile(path));
        core.NewSystem(false);
        ASSERT_TRUE(core.OpenSystemFile(path));
        const CDevice* loaded = core.FindDevice(key);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetName(), c.kept) << "read back from the system file";
    }
}

INSTANTIATE_TEST_SUITE_P(Families, DeviceNameTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<NameFamily>& info) { return info.param.family; });

} // namespace device_name
