// What a rename writes, applied again over a slot's header the device sends before it takes the rename: the name
// the rename gave, with the rest of the header as that header brings it.

#include "devices/shared/CR7BPresetHeader.h"
#include "devices/shared/CR7CPresetHeader.h"
#include "devices/shared/SlotImage.h"

#include <gtest/gtest.h>

#include <array>

namespace {

template <class Header>
class SlotNameStepTest : public ::testing::Test {};

using Headers = ::testing::Types<CR7BPresetHeader, CR7CPresetHeader>;
TYPED_TEST_SUITE(SlotNameStepTest, Headers);

TYPED_TEST(SlotNameStepTest, PutsBackTheNameAloneOverAHeaderReadLater)
{
    std::array<TypeParam, 3> headers{};
    headers[1].SetName("Renamed");
    const CDevice::PendingAction rename = preset_files::SlotNameStep(headers.data(), 2, 1);
    ASSERT_TRUE(rename);
    // The header of a read of the slot back: the name from before the rename, a channel's name the device holds.
    TypeParam read{};
    read.SetName("Old");
    read.SetChannelName(0, "Sub");
    headers[1] = read;
    rename();
    EXPECT_EQ(headers[1].GetName(), "Renamed");
    EXPECT_EQ(headers[1].GetChannelName(0), "Sub");
    EXPECT_EQ(headers[0], TypeParam{});
    // Outside the slots given: nothing.
    EXPECT_FALSE(preset_files::SlotNameStep(headers.data(), 2, 2));
    EXPECT_FALSE(preset_files::SlotNameStep(headers.data(), 2, -1));
}

} // namespace
