// A fresh emulated R7A holds the settings the program gives a new device of the family, and reading it leaves the
// model holding them.

#include "devices/r7a/R7AParameterBlocks.h"
#include "devices/shared/CR7ASettings.h"
#include "tests/devices/r7a/R7AOnlineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace r7a_factory_online {

class R7AFactoryOnlineTest : public R7AOnlineFixture {};

TEST_F(R7AFactoryOnlineTest, AFreshDeviceHoldsTheFactorySettingsAndReadingItKeepsThem)
{
    // The settings the program gives a new device of the model, in the program's own block images.
    CR7ADevice reference(nullptr, kModel, kKey + 1, "", CMACAddress(), nullptr);
    const auto factory = std::make_unique<CR7ASettings>();
    CR7APresetHeader header;
    reference.SetDefaultSettings(*factory, header, "Current Settings");
    auto blockOf = [](const CR7ASettings& settings, int block) {
        std::vector<std::uint8_t> bytes(CEmuR7ASettings::BlockSize(block));
        bytes.resize(std::size_t(r7a::WriteParameterBlock(settings, block, bytes.data())));
        return bytes;
    };

    GoOnline();
    EXPECT_TRUE(device->m_settings.IsValid()) << "the settings read from a fresh device";
    for (int block = 0; block < CEmuR7ASettings::kBlocks; ++block)
        EXPECT_EQ(blockOf(device->m_settings, block), blockOf(*factory, block)) << "block " << block;
    for (int preset : {1, 100})
        EXPECT_EQ(r7a.Settings(preset), r7a.Settings(0)) << "every stored slot starts the same; preset " << preset;
}

} // namespace r7a_factory_online
