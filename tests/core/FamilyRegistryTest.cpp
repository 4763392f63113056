/*
 * Registers a family that exists only in this test and checks that the model takes creation, known
 * codes, wall-controller and remote-file roles, model groups and always-changed parameters from
 * its CFamilyTraits. The fixture registers the family before each test and unregisters it after,
 * because CFamilyRegistry::Instance() is shared by every test in the process. Tests that register
 * the same id again replace its traits. CTestFamilyDevice records what is queued to it, the last
 * command it read, and how many values reached it.
 */
#include "DeviceSystemFixture.h"

#include "comm/CDeviceMessage.h"
#include "core/CFamilyRegistry.h"
#include "foundation/Messages.h"
#include "foundation/ObjectType.h"

#include <vector>

// Named: the test program is built a few files at a time as one unit.
namespace family_registry_test {

// An id and codes outside those in the device registry test's table, so no built-in family claims
// them.
constexpr FamilyId kFamilyId{90};
constexpr std::int32_t kController = 990;
constexpr std::int32_t kStorage = 991;

// A device of a family that exists only in this test, so that what the model
// does with it can only come from the traits it registered.
class CTestFamilyDevice : public CValueKeepingDevice {
public:
    using CValueKeepingDevice::CValueKeepingDevice;
    FamilyId GetFamilyId() const override { return FamilyId(kFamilyId); }
    void QueueMessage(std::unique_ptr<CDeviceMessage> message) override { queued.push_back(std::move(message)); }
    void OnDeviceMessage(std::int32_t command, std::int32_t, const std::uint8_t*) override
    {
        receivedCommand = command;
    }
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        ++valuesTaken;
        return CValueKeepingDevice::SetValue(value, sendToDevice, keepUnmerged);
    }
    std::vector<std::unique_ptr<CDeviceMessage>> queued;
    std::int32_t receivedCommand = 0;
    int valuesTaken = 0;
};

// Every trait set built here makes the family a wall controller with kStorage as its one
// remote-file model; tests change only the field they probe.
CFamilyTraits TestFamily(std::vector<std::int32_t> codes)
{
    CFamilyTraits traits;
    traits.familyId = kFamilyId;
    traits.name = "Test";
    traits.modelCodes = std::move(codes);
    traits.create = [](IFamilyHost* owner, std::int32_t code, std::int32_t key, const std::string& name,
                       const CMACAddress& mac, CP213xOpenDevice*) -> std::unique_ptr<CDevice> {
        // Ignores the last argument and passes the owner, code, key, name and MAC straight
        // through.
        return std::make_unique<CTestFamilyDevice>(owner, code, key, name, mac);
    };
    traits.wallController = true;
    traits.remoteFileModels = {kStorage};
    return traits;
}

class FamilyRegistryTest : public DeviceSystemTest {
protected:
    // Register and Unregister come in pairs, so the shared registry is back as it was after each
    // test.
    FamilyRegistryTest() { CFamilyRegistry::Instance().Register(TestFamily({kController, kStorage})); }
    ~FamilyRegistryTest() override { CFamilyRegistry::Instance().Unregister(kFamilyId); }
};

// A device-information reply: model code at payload offset 0, MAC at 60.
CDeviceMessage InfoReply(std::int32_t modelCode, const CMACAddress& mac)
{
    // Always 128 bytes, enough for the code and the whole MAC.
    std::vector<std::uint8_t> payload(128, 0);
    for (int i = 0; i < 4; ++i)
        payload[std::size_t(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(modelCode) >> (8 * i));
    for (int i = 0; i < 6; ++i)
        payload[std::size_t(60 + i)] = mac[i];
    return CDeviceMessage(-1, 0, DEVCMD_GET_INFO, 128, payload.data());
}

// Creation by code, known-code checks and reply parsing all go through the registration; once the
// family is unregistered its codes are unknown and make nothing.
TEST_F(FamilyRegistryTest, ARegisteredFamilyIsWhatTheModelMakesForItsCodes)
{
    std::unique_ptr<CDevice> made = core.CreateDevice(kController, 0, "", "");
    ASSERT_NE(dynamic_cast<CTestFamilyDevice*>(made.get()), nullptr);
    EXPECT_EQ(made->GetType(), kController);
    EXPECT_TRUE(CCore::IsKnownModelCode(kStorage));

    const CMACAddress mac(0x00, 0x50, 0xC2, 0x01, 0x02, 0x03);
    std::unique_ptr<CDevice> found =
        core.CreateDeviceFromReply(InfoReply(kStorage, mac), "127.0.0.2", "127.0.0.1", nullptr);
    auto* device = dynamic_cast<CTestFamilyDevice*>(found.get());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetMACAddress(), mac);
    EXPECT_EQ(device->receivedCommand, DEVCMD_GET_INFO) << "the new device reads the reply it was made from";

    CFamilyRegistry::Instance().Unregister(kFamilyId);
    EXPECT_FALSE(CCore::IsKnownModelCode(kController));
    EXPECT_EQ(core.CreateDevice(kController, 0, "", ""), nullptr);
}

TEST_F(FamilyRegistryTest, RegisteringAFamilyAgainReplacesItsCodes)
{
    // Registering the same id again replaces the whole code list, so kController, left out, is no
    // longer known.
    CFamilyRegistry::Instance().Register(TestFamily({kStorage}));
    EXPECT_FALSE(CCore::IsKnownModelCode(kController));
    EXPECT_TRUE(CCore::IsKnownModelCode(kStorage));
    EXPECT_EQ(CFamilyRegistry::Instance().FindById(kFamilyId)->modelCodes, std::vector<std::int32_t>{kStorage});
}

// Roles follow the device's model code, not its class: the third device is a CTestFamilyDevice,
// but with code 401 it gets no broadcast.
TEST_F(FamilyRegistryTest, TheTraitsDecideWallControllersAndRemoteFileStorage)
{
    const CMACAddress macA(0x00, 0x50, 0xC2, 0x0A, 0x0A, 0x0A);
    const CMACAddress macB(0x00, 0x50, 0xC2, 0x0B, 0x0B, 0x0B);
    auto* controller = static_cast<CTestFamilyDevice*>(
        core.AddDevice(std::make_unique<CTestFamilyDevice>(&core, kController, 1, "C", macA), 0, false));
    auto* storage = static_cast<CTestFamilyDevice*>(
        core.AddDevice(std::make_unique<CTestFamilyDevice>(&core, kStorage, 2, "S", macB), 0, false));
    // A code the family does not claim: its wall-controller trait does not reach it.
    auto* stranger = static_cast<CTestFamilyDevice*>(
        core.AddDevice(std::make_unique<CTestFamilyDevice>(&core, 401, 3, "X", CMACAddress()), 0, false));

    std::vector<CDevice*> remote;
    core.GetRemoteFileDevices(remote);
    // Only kStorage is listed in remoteFileModels, so the controller is not a remote-file device.
    EXPECT_EQ(remote, std::vector<CDevice*>{storage});

    const std::uint8_t payload[] = {7};
    BroadcastToRemoteControllers(sizeof payload, payload);
    // Both family codes get the wall-controller trait, so the controller and the storage each get
    // one message.
    EXPECT_EQ(controller->queued.size(), 1u);
    EXPECT_EQ(storage->queued.size(), 1u);
    EXPECT_TRUE(stranger->queued.empty());
}

// Groups are looked up on each query, so the same device objects answer differently as the family
// is registered again or removed.
TEST_F(FamilyRegistryTest, AFamilysModelGroupsHoldItsModelsWhileItIsRegistered)
{
    CFamilyTraits traits = TestFamily({kController, kStorage});
    traits.modelGroups = {{ModelGroup::B, {kController}}, {ModelGroup::C, {kController, kStorage}}};
    CFamilyRegistry::Instance().Register(std::move(traits));
    const std::unique_ptr<CDevice> controller = core.CreateDevice(kController, 0, "", "");
    const std::unique_ptr<CDevice> storage = core.CreateDevice(kStorage, 0, "", "");
    EXPECT_TRUE(controller->IsModelGroupB());
    EXPECT_TRUE(controller->IsModelGroupC());
    EXPECT_FALSE(controller->IsModelGroupA());
    EXPECT_FALSE(storage->IsModelGroupB());
    EXPECT_TRUE(storage->IsModelGroupC());

    // Registered again without groups, or not at all, its models are in none.
    CFamilyRegistry::Instance().Register(TestFamily({kController, kStorage}));
    EXPECT_FALSE(controller->IsModelGroupB());
    EXPECT_FALSE(storage->IsModelGroupC());
    traits = TestFamily({kController});
    traits.modelGroups = {{ModelGroup::H, {kController}}};
    CFamilyRegistry::Instance().Register(std::move(traits));
    EXPECT_TRUE(controller->IsModelGroupH());
    CFamilyRegistry::Instance().Unregister(kFamilyId);
    EXPECT_FALSE(controller->IsModelGroupH());
}

// The same value is set twice: a parameter listed as always changed reaches the device both times,
// any other only once.
TEST_F(FamilyRegistryTest, ASetOfAnAlwaysChangedParameterReachesTheDeviceEvenWithTheValueItHolds)
{
    struct Row {
        const char* what;
        std::vector<CAlwaysChangedParam> alwaysChanged;
        CParamAddress address;
        int taken; // of two sets of the same value
    };
    const CParamAddress limiterCommand(1, 5, ObjectType::kLimiter, 6, 0, 0);
    const CParamAddress ownCommand(1, 2, ObjectType::kDelay, 42, 0, 0);
    const CParamAddress deviceCommand(1, -1, ObjectType::kGain, 1000, 0, 0);
    // Channel -1 is device level: common gain 1000 counts there but not on channel 0, while the
    // common limiter entry counts on channel 5.
    const Row rows[] = {
        {"the common ones, on any channel", CFamilyTraits::CommonAlwaysChanged(), limiterCommand, 2},
        {"the common ones, at device level", CFamilyTraits::CommonAlwaysChanged(), deviceCommand, 2},
        {"a device-level one on a channel", CFamilyTraits::CommonAlwaysChanged(),
         CParamAddress(1, 0, ObjectType::kGain, 1000, 0, 0), 1},
        {"the family's own", {{ObjectType::kDelay, std::nullopt, 42}}, ownCommand, 2},
        {"a family that has none", {}, limiterCommand, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Registering again for each row replaces the previous row's always-changed list.
        CFamilyTraits traits = TestFamily({kController, kStorage});
        traits.alwaysChanged = row.alwaysChanged;
        CFamilyRegistry::Instance().Register(std::move(traits));
        auto* device = static_cast<CTestFamilyDevice*>(
            core.AddDevice(std::make_unique<CTestFamilyDevice>(&core, kController, 1, "C", CMACAddress()), 0, false));
        for (int i = 0; i < 2; ++i)
            core.SetParamValue(CParamValue(row.address, 3, PVT_INTEGER), CParamChange::NotSent(nullptr));
        EXPECT_EQ(device->valuesTaken, row.taken);
        // Removing key 1 lets the next row add a fresh device with the same key and a zero count.
        core.RemoveDevice(1, false);
    }
}

} // namespace family_registry_test
