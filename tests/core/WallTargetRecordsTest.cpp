// The small value records that wall-controller pages share with the families listing their targets.

#include "comm/CIPv4Address.h"
#include "foundation/types/CIPCommandButton.h"
#include "foundation/types/CItemTarget.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A macLast of 0 gives a default-constructed address, which the cases use as the no-MAC case. Any
// other value gives an address ending in macLast.
CItemTarget Target(std::uint8_t macLast, std::int32_t key, std::int32_t kind, std::int32_t channel, std::int32_t input)
{
    CItemTarget t;
    t.mac = macLast == 0 ? CMACAddress() : CMACAddress(0x02, 0, 0, 0, 0, macLast);
    t.deviceKey = key;
    t.pointKind = kind;
    t.channel = channel;
    t.secondIndex = input;
    return t;
}

// Every case is checked both ways, so the comparison must give the same answer from either side.
// For example, a MAC against none is false even though both keys are 4, while with two MACs the
// keys 1 and 9 are ignored.
TEST(WallTargetRecords, TwoTargetsNameOneParameterByDeviceKindChannelAndInput)
{
    const struct {
        const char* name;
        CItemTarget a, b;
        bool same;
    } cases[] = {
        {"equal", Target(5, 1, 1, 2, 3), Target(5, 1, 1, 2, 3), true},
        {"another MAC", Target(5, 1, 1, 2, 3), Target(6, 1, 1, 2, 3), false},
        {"the key does not count beside a MAC", Target(5, 1, 1, 2, 3), Target(5, 9, 1, 2, 3), true},
        {"without MAC the key decides", Target(0, 4, 0, 2, 0), Target(0, 4, 0, 2, 0), true},
        {"without MAC another key", Target(0, 4, 0, 2, 0), Target(0, 5, 0, 2, 0), false},
        {"a MAC against none", Target(5, 4, 0, 2, 0), Target(0, 4, 0, 2, 0), false},
        {"another kind", Target(5, 1, 1, 2, 3), Target(5, 1, 12, 2, 3), false},
        {"another channel", Target(5, 1, 1, 2, 3), Target(5, 1, 1, 4, 3), false},
        {"another input", Target(5, 1, 1, 2, 3), Target(5, 1, 1, 2, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.NamesSameParameter(c.b), c.same);
        EXPECT_EQ(c.b.NamesSameParameter(c.a), c.same);
    }
    // What a page does with the point is not which point it is.
    CItemTarget muted = Target(5, 1, 1, 2, 3);
    muted.state = 1;
    muted.modelCode = 301;
    EXPECT_TRUE(muted.NamesSameParameter(Target(5, 1, 1, 2, 3)));
}

// The first octet sits in the top byte: 192·2^24 + 168·2^16 + 0·2^8 + 100 = 3232235620, and
// FromWord takes that back apart. Set reads the four bytes in array order, and Assign copies
// another address.
TEST(WallTargetRecords, AnAddressTravelsAsOneWordWithTheFirstOctetOnTop)
{
    EXPECT_TRUE(CIPv4Address().IsUnset());
    EXPECT_FALSE(CIPv4Address(0, 0, 0, 1).IsUnset());
    EXPECT_EQ(CIPv4Address(192, 168, 0, 100).ToWord(), 3232235620u);
    EXPECT_EQ(CIPv4Address::FromWord(3232235620u), CIPv4Address(192, 168, 0, 100));
    const std::uint8_t raw[4] = {10, 0, 0, 7};
    CIPv4Address a;
    a.Set(raw);
    CIPv4Address b;
    b.Assign(a);
    EXPECT_EQ(b, CIPv4Address(10, 0, 0, 7));
}

// A default button is disabled, with an empty name and a zero-length command. Its address, port,
// format and protocol are fixed values, so the button is ready to edit once enabled.
TEST(WallTargetRecords, ANewIPCommandButtonSendsNothingToTheDefaultAddress)
{
    const CIPCommandButton button;
    EXPECT_EQ(button.enabled, 0);
    EXPECT_EQ(button.name[0], '\0');
    EXPECT_EQ(button.commandLength, 0);
    EXPECT_EQ(CIPv4Address::FromWord(button.address), CIPv4Address(192, 168, 0, 100));
    EXPECT_EQ(button.port, 1992);
    EXPECT_EQ(button.format, CIPCommandButton::FormatHex);
    EXPECT_EQ(button.protocol, CIPCommandButton::ProtocolUdp);
}

} // namespace
