// A user's edit never leaves a processing block holding a value the family's settings check refuses, and is never
// refused for being out of range: it is limited to the nearest value the block takes and sent as limited, so a
// preset file saved afterwards still loads. A device's report of a value out of range is limited the same way.

#include "devices/r7a/CR7ADevice.h"
#include "devices/shared/PeqChannelLayout.h"
#include "tests/devices/shared/DeviceModelFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

struct RangeEdit {
    const char* what;
    int channel; // 0-3 inputs, 4-11 outputs
    int type;
    int param;
    int sub;
    std::int32_t value;
    std::int32_t valueType;
    std::int32_t stored; // what the block holds afterwards
    bool sent;
};

constexpr int kOutput = CR7ADevice::kInputs;
using peq_layout::kInputHighPass;

// The input high-pass starts at 10 Hz, the lowest crossover frequency; the limiter's release factor at 16.
const RangeEdit kRangeEdits[] = {
    {"input high-pass below 10 Hz", 0, 3, 2, kInputHighPass, 500, PVT_FREQUENCY, 1000, true},
    {"input high-pass at 0 Hz", 1, 3, 2, kInputHighPass, 0, PVT_FREQUENCY, 1000, true},
    {"input high-pass above 20 kHz", 2, 3, 2, kInputHighPass, 2500000, PVT_FREQUENCY, 2000000, true},
    {"input high-pass at 20 kHz", 3, 3, 2, kInputHighPass, 2000000, PVT_FREQUENCY, 2000000, true},
    {"limiter release factor 0", kOutput, 4, 2, 0, 0, PVT_INDEX, 2, true},
    {"limiter release factor 33", kOutput + 1, 4, 2, 0, 33, PVT_INDEX, 32, true},
    {"limiter release factor 32", kOutput + 2, 4, 2, 0, 32, PVT_INDEX, 32, true},
    {"PEQ gain above +15 dB", 0, 3, 1, 0, 2400, PVT_HUNDREDTHS, 1500, true},
    {"compressor attack 400 ms", 1, 5, 2, 0, 400000, PVT_TIME, 100000, true},
    {"delay past its end", kOutput + 3, 2, 0, 0, 1400000, PVT_DELAY, 1300000, true},
};

void PrintTo(const RangeEdit& edit, std::ostream* out)
{
    *out << edit.what;
}

class EditRangeTest : public DeviceModelFixture<CR7ADevice>, public ::testing::WithParamInterface<RangeEdit> {
public:
    EditRangeTest() : DeviceModelFixture(301) { TakeQueue(); }
};

TEST_P(EditRangeTest, AnEditOutOfRangeIsLimitedAndSent)
{
    const RangeEdit& edit = GetParam();
    const CParamAddress address = Address(edit.channel, edit.type, edit.param, edit.sub);
    Set(edit.valueType == PVT_HUNDREDTHS ? CParamValue(address, edit.value)
                                         : CParamValue(address, edit.value, edit.valueType));

    const CParamValue now = Get(address);
    EXPECT_EQ(edit.valueType == PVT_HUNDREDTHS ? now.GetHundredths() : now.GetInt(), edit.stored);
    EXPECT_TRUE(device->m_settings.IsValid());
    EXPECT_EQ(!TakeQueue().empty(), edit.sent);
}

INSTANTIATE_TEST_SUITE_P(R7A, EditRangeTest, ::testing::ValuesIn(kRangeEdits),
                         [](const ::testing::TestParamInfo<RangeEdit>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c != 0; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// What a device reports goes through the model unsent; a value out of range ends limited there too, never refused.
TEST_P(EditRangeTest, AReportedValueOutOfRangeIsLimited)
{
    const RangeEdit& edit = GetParam();
    const CParamAddress address = Address(edit.channel, edit.type, edit.param, edit.sub);
    Set(edit.valueType == PVT_HUNDREDTHS ? CParamValue(address, edit.value)
                                         : CParamValue(address, edit.value, edit.valueType),
        false);

    const CParamValue now = Get(address);
    EXPECT_EQ(edit.valueType == PVT_HUNDREDTHS ? now.GetHundredths() : now.GetInt(), edit.stored);
    EXPECT_TRUE(device->m_settings.IsValid());
    EXPECT_TRUE(TakeQueue().empty());
}

} // namespace
