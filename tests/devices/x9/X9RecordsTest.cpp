#include "devices/shared/CX9PresetHeader.h"

#include <gtest/gtest.h>

TEST(X9Records, PlaceholderBuilds)
{
    CX9PresetHeader header;
    EXPECT_EQ(header.linkMasks[4], 1);
}
