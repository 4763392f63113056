/*
 * Checks how two wall controllers count their items. A W3L counts the page slots that hold a page;
 * an H8Q counts the slot words that are not zero, whatever item object sits in the slot. Each case
 * builds a fresh device, so nothing filled by an earlier case is counted. Slot numbers outside a
 * device's range leave the count unchanged.
 */
#include "devices/wall/CH8QDevice.h"
#include "devices/wall/CW3LDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct W3LCase {
    const char* name;
    std::vector<int> filled;  // slots given a page
    std::vector<int> emptied; // then emptied again
    std::int32_t count;
};

TEST(WallItemCount, AW3LCountsThePageSlotsThatHoldAPage)
{
    // In the range case −1 and 40 are dropped and only slot 5 counts, so the W3L's slots run from
    // 0 to 39 (the case with 0 and 39 counts both).
    const W3LCase cases[] = {
        {"none", {}, {}, 0},
        {"runs with a gap", {0, 1, 2, 3, 4, 10, 11}, {}, 7},
        {"first and last slot", {0, 39}, {}, 2},
        {"slots outside the range are ignored", {-1, 40, 5}, {}, 1},
        {"an emptied slot no longer counts", {3, 7, 8}, {7}, 2},
    };
    for (const W3LCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device per case, so the count starts from zero.
        CW3LDevice device(nullptr, 401, 1, "Wall", CMACAddress());
        for (int slot : c.filled)
            device.SetPage(slot, std::make_unique<CW3LGainChangeItemData>());
        for (int slot : c.emptied)
            device.SetPage(slot, nullptr);
        EXPECT_EQ(device.GetItemCount(), c.count);
    }
}

TEST(WallItemCount, AnH8QCountsTheItemSlotWordsThatAreNotZero)
{
    struct Slot {
        int slot;
        std::uint32_t word;
        bool withItem;
    };
    const struct {
        const char* name;
        std::vector<Slot> slots;
        std::int32_t count;
    } cases[] = {
        {"none", {}, 0},
        {"used slots", {{0, 0x01, true}, {50, 0x02000001, true}, {99, 0x01, true}}, 3},
        // The word alone decides, whether or not an item object sits in the slot.
        {"a word with only the object byte set", {{4, 0x03000000, false}}, 1},
        {"an item object under a zero word", {{6, 0, true}}, 0},
        {"a slot cleared again", {{2, 0x01, true}, {2, 0, false}}, 0},
        {"slots outside the range are ignored", {{-1, 0x01, true}, {100, 0x01, true}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CH8QDevice device(nullptr, 405, 1, "Touch", CMACAddress());
        for (const Slot& s : c.slots)
            device.SetItemSlot(s.slot, s.word, s.withItem ? std::make_unique<CRemotePresetRecallItemData>() : nullptr);
        EXPECT_EQ(device.GetItemCount(), c.count);
    }
    // Outside the table, a single slot checks that the word and the item come back as stored.
    // Reads at 100 and −1, beyond the 0–99 range, give 0 and null.
    CH8QDevice device(nullptr, 405, 1, "Touch", CMACAddress());
    device.SetItemSlot(7, 0x05000001, std::make_unique<CRemoteMetersItemData>());
    EXPECT_EQ(device.GetItemSlotWord(7), 0x05000001u);
    ASSERT_NE(device.GetItem(7), nullptr);
    EXPECT_EQ(device.GetItem(7)->GetKind(), CRemoteControlItemData::KindMeters);
    EXPECT_EQ(device.GetItemSlotWord(100), 0u);
    EXPECT_EQ(device.GetItem(-1), nullptr);
}

} // namespace
