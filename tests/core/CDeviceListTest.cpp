/*
 * Checks that CDeviceList's key index always agrees with a plain walk, which picks the first
 * device carrying a key, through random inserts and takes, duplicate keys, swaps and moves. Device
 * builds a keyed device with no owner, and ExpectIndexMatchesWalk compares Find against
 * FirstByWalk for keys 0 to 5.
 */
#include "core/CDeviceList.h"

#include "comm/CDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

std::unique_ptr<CDevice> Device(std::int32_t key)
{
    return std::make_unique<CDevice>(nullptr, 219, key, "Device", CMACAddress());
}

// What the index must answer: the first device with the key in list order.
CDevice* FirstByWalk(const CDeviceList& list, std::int32_t key)
{
    for (CDevice* device : list)
        if (device->GetKey() == key)
            return device;
    return nullptr;
}

void ExpectIndexMatchesWalk(const CDeviceList& list, const char* step)
{
    // Key 0 is never inserted, so it checks that an absent key answers null.
    for (std::int32_t key = 0; key <= 5; ++key)
        EXPECT_EQ(list.Find(key), FirstByWalk(list, key)) << step << ", key " << key;
}

} // namespace

TEST(CDeviceListTest, FindAnswersTheFirstDeviceWithTheKeyWhateverTheOrderOfInsertsAndTakes)
{
    // Few keys, so that devices often share one: the index must follow
    // which of them stands first.
    std::mt19937 random(7);
    CDeviceList list;
    // The fixed seed makes each run take the same 400 steps; an empty list always inserts,
    // otherwise about two steps in three insert and the rest take a random device.
    for (int step = 0; step < 400; ++step) {
        if (list.empty() || random() % 3 != 0) {
            const std::size_t at = random() % (list.size() + 2); // past the end appends
            // Keys 1 to 5 only.
            list.Insert(at, Device(std::int32_t(random() % 5) + 1));
        } else {
            const CDevice* victim = list[random() % list.size()];
            ASSERT_NE(list.Take(victim), nullptr);
        }
        ExpectIndexMatchesWalk(list, "after a change");
        // Stops at the first mismatch so one fault does not flood the output.
        if (HasFailure())
            return;
    }
}

TEST(CDeviceListTest, ASecondDeviceWithAKeyTakesOverWhenTheFirstLeaves)
{
    CDeviceList list;
    CDevice* later = list.Append(Device(3));
    CDevice* earlier = list.Insert(0, Device(3));
    EXPECT_EQ(list.Find(3), earlier) << "inserted before the other, it is the first";

    std::unique_ptr<CDevice> taken = list.Take(earlier);
    EXPECT_EQ(taken.get(), earlier);
    EXPECT_EQ(list.Find(3), later);
    // Take answers null for a device no longer in the list.
    EXPECT_EQ(list.Take(earlier), nullptr) << "a device no longer listed is not taken twice";
    list.Take(later);
    EXPECT_EQ(list.Find(3), nullptr);
}

TEST(CDeviceListTest, MovingAndSwappingCarryTheIndexWithTheDevices)
{
    CDeviceList list;
    CDevice* a = list.Append(Device(1));
    CDeviceList other;
    CDevice* b = other.Append(Device(2));

    list.swap(other);
    EXPECT_EQ(list.Find(2), b);
    EXPECT_EQ(list.Find(1), nullptr);
    EXPECT_EQ(other.Find(1), a);

    CDeviceList moved(std::move(other));
    EXPECT_EQ(moved.Find(1), a);
    EXPECT_TRUE(other.empty()); // NOLINT(bugprone-use-after-move): a moved-from list is empty
    EXPECT_EQ(other.Find(1), nullptr);

    // Move-assignment drops the devices moved holds and takes over list's.
    moved = std::move(list);
    EXPECT_THAT(moved, testing::ElementsAre(b));
    EXPECT_EQ(moved.Find(2), b);
    EXPECT_EQ(moved.Find(1), nullptr) << "the devices the list held before are gone with their index";
}
