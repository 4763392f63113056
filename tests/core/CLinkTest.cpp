// Links: their record, and the questions whether a device or channel is linked.
#include "DeviceSystemFixture.h"
#include "GoldenBytes.h"

#include "core/CLink.h"

// The record is version 1, then the kind (1 here), the member count 2, each member's address
// record, the name record with version 1 and length 14, and the class mask 0x402.
TEST(CLinkRecord, StoresKindMembersNameAndMask)
{
    CLink link(CLink::ChannelLink);
    link.AddMember(CParamAddress(4, 1, 0, 0, 0, 0));
    link.AddMember(CParamAddress(9, 3, 0, 0, 0, 0));
    link.SetName("Channel Link 1");
    link.SetClassMask(0x2 | 0x400);

    GoldenBytes expected;
    expected.Header().Int(1).Int(1).Int(2);
    AddressRecord(expected, 4, 1);
    AddressRecord(expected, 9, 3);
    expected.Int(1).Int(14).Text("Channel Link 1").Int(0x402);
    EXPECT_EQ(StoredBytes(link), expected.Get());

    // Loaded members come after those already held.
    CLink loaded(CLink::DeviceLink);
    // A member held before the load stays first, and the two loaded members follow it. The stored
    // kind replaces DeviceLink.
    loaded.AddMember(CParamAddress(1, 0, 0, 0, 0, 0));
    LoadFrom(expected.Get(), loaded);
    EXPECT_EQ(loaded.GetKind(), CLink::ChannelLink);
    ASSERT_EQ(loaded.GetMemberCount(), 3);
    EXPECT_EQ(loaded.GetMember(0), CParamAddress(1, 0, 0, 0, 0, 0));
    EXPECT_EQ(loaded.GetMember(2), CParamAddress(9, 3, 0, 0, 0, 0));
    EXPECT_EQ(loaded.GetName(), "Channel Link 1");
    EXPECT_EQ(loaded.GetClassMask(), 0x402);
}

TEST(CLinkRecord, AnotherVersionOrAnImpossibleMemberCountKeepsTheLinkAsItWas)
{
    GoldenBytes version2;
    version2.Header().Int(2).Int(1).Int(1);
    AddressRecord(version2, 4, 1);
    GoldenBytes huge;
    // A count of 0x7FFFFFFF cannot fit in the few bytes that follow it.
    huge.Header().Int(1).Int(1).Int(0x7FFFFFFF);
    AddressRecord(huge, 4, 1);

    for (const GoldenBytes* bytes : {&version2, &huge}) {
        // The archive is built here rather than through LoadFrom, so that its position and state
        // can be checked after Serialize.
        CXPArchive ar(bytes->Get().data(), int32_t(bytes->Get().size()));
        CLink link(CLink::DeviceLink);
        link.Serialize(ar);
        // Both records leave the link as it was freshly built: no members, no name and no mask.
        EXPECT_EQ(link.GetMemberCount(), 0);
        EXPECT_EQ(link.GetName(), "");
        EXPECT_EQ(link.GetClassMask(), 0);
        if (bytes == &version2) {
            EXPECT_EQ(link.GetKind(), CLink::DeviceLink);
            EXPECT_EQ(ar.GetPosition(), 8u) << "nothing past the version";
        } else {
            EXPECT_FALSE(ar.IsGood()) << "the refused count fails the archive";
        }
    }
}

TEST_F(DeviceSystemTest, DeviceAndChannelLinksMarkWhatTheyHold)
{
    CDevice* a = AddNew(301);
    CDevice* b = AddNew(301);
    CDevice* c = AddNew(501);
    CDevice* d = AddNew(501);

    // The device link marks device a and all of its channels, so a's channel 5 counts as linked
    // although no member names it.
    CLink* deviceLink = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    deviceLink->AddMember(CParamAddress(a->GetKey(), 0, 0, 0, 0, 0));
    CLink* channelLink = core.AddLink(std::make_unique<CLink>(CLink::ChannelLink));
    // The channel link marks device b but only its channel 2.
    channelLink->AddMember(CParamAddress(b->GetKey(), 2, 0, 0, 0, 0));
    // Object and parameter links count for the device, not for its channels.
    CLink* objectLink = core.AddLink(std::make_unique<CLink>(CLink::ObjectLink));
    objectLink->AddMember(CParamAddress(c->GetKey(), 1, 0, 0, 0, 0));
    // A member whose key names no device marks nothing.
    CLink* stale = core.AddLink(std::make_unique<CLink>(CLink::DeviceLink));
    stale->AddMember(CParamAddress(99, 0, 0, 0, 0, 0));

    struct Case {
        const CDevice* device;
        int32_t channel;
        bool deviceLinked;
        bool channelLinked;
    };
    // Device d is in no link, and a null device is linked to nothing.
    const Case cases[] = {
        {a, 0, true, true},  {a, 5, true, true},   {b, 2, true, true},         {b, 1, true, false},
        {c, 1, true, false}, {d, 0, false, false}, {nullptr, 0, false, false},
    };
    for (const Case& k : cases) {
        // The key is used only in the failure messages, with 0 standing for the null device.
        const int32_t key = k.device ? k.device->GetKey() : 0;
        EXPECT_EQ(IsDeviceInAnyLink(k.device), k.deviceLinked) << key;
        EXPECT_EQ(IsChannelInAnyLink(k.device, k.channel), k.channelLinked) << key << " channel " << k.channel;
    }
}
