/*
 * Checks CColour: the default of opaque black, the packed ARGB form and how it splits into the a,
 * r, g and b fields and a Gdiplus colour, components scaled to the range 0 to 1, and the archive
 * record, which is a version word followed by four bytes with alpha first.
 */
#include "foundation/types/CColour.h"

#include "platform/GdiplusTypes.h"
#include "tests/core/GoldenBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(CColour, DefaultIsOpaqueBlack)
{
    const CColour c;
    EXPECT_EQ(c.GetARGB(), 0xFF000000u);
}

TEST(CColour, PackedFormPutsAlphaInTheTopByte)
{
    struct Case {
        uint32_t argb;
        uint8_t a, r, g, b;
    };
    const Case cases[] = {
        {0x80FF0000u, 0x80, 0xFF, 0x00, 0x00},
        {0x12345678u, 0x12, 0x34, 0x56, 0x78},
        {0x00000000u, 0x00, 0x00, 0x00, 0x00},
        {0xFFFFFFFFu, 0xFF, 0xFF, 0xFF, 0xFF},
    };
    for (const Case& c : cases) {
        const CColour colour(c.argb);
        EXPECT_EQ(colour.a, c.a);
        EXPECT_EQ(colour.r, c.r);
        EXPECT_EQ(colour.g, c.g);
        EXPECT_EQ(colour.b, c.b);
        EXPECT_EQ(colour.GetARGB(), c.argb);
        EXPECT_EQ(CColour(c.a, c.r, c.g, c.b).GetARGB(), c.argb);
        Gdiplus::Color drawing;
        colour.ToGdiplusColor(drawing);
        EXPECT_EQ(drawing.GetValue(), c.argb);
    }
    CColour reused(0x01020304u);
    reused.SetARGB(0xA0B0C0D0u);
    // SetARGB replaces every component of an existing colour.
    EXPECT_EQ(reused, CColour(0xA0, 0xB0, 0xC0, 0xD0));
}

TEST(CColour, ComponentsScaleToUnitRange)
{
    const CColour c(0x80FF0000u);
    EXPECT_DOUBLE_EQ(c.GetRedF(), 1.0);
    EXPECT_DOUBLE_EQ(c.GetGreenF(), 0.0);
    const CColour grey(0x00000033u);
    // Blue 0x33 is 51, and 51 / 255 = 0.2.
    EXPECT_DOUBLE_EQ(grey.GetBlueF(), 0.2);
}

TEST(CColour, RecordStoresAlphaRedGreenBlueBytes)
{
    CColour c(0x80, 0x11, 0x22, 0x33);
    const auto golden = GoldenBytes().Header().Int(1).Raw({0x80, 0x11, 0x22, 0x33}).Get();
    EXPECT_EQ(StoredBytes(c), golden);

    CColour loaded;
    LoadFrom(golden, loaded);
    EXPECT_EQ(loaded.GetARGB(), 0x80112233u);

    CColour unchanged(0xFF445566u);
    // A record of version 3 is not read, so the colour keeps its previous value.
    LoadFrom(GoldenBytes().Header().Int(3).Raw({0x80, 0x11, 0x22, 0x33}).Get(), unchanged);
    EXPECT_EQ(unchanged.GetARGB(), 0xFF445566u);
}

} // namespace
