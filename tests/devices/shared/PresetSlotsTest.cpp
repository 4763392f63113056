/*
 * Tests CPresetSlots with a small two-field record. A slot nobody wrote reads as the shared blank
 * and is not held. Edit turns a slot into its own record, starting from the blank or from a record
 * it shares, and leaves the old one for whoever still holds it. ImageOf and Put share a slot's
 * record with no copy. Storing writes the blank for an unwritten slot, and anything loaded counts
 * as written. AnyOf checks the blank only while some slot is unwritten.
 */
#include "devices/shared/PresetSlots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A record of two fields, enough to tell slots apart and to see what an archive carried.
struct Record {
    std::int32_t level = 0;
    std::int32_t mute = 0;
    // A mute of 7 counts as locked, so the AnyOf cases below use 7 to mean locked and 0 or 1 to
    // mean not.
    bool HasLocks() const { return mute == 7; }
    // The direction follows the archive, and both directions take level before mute, so a stored
    // record reads back field for field.
    void Serialize(CXPArchive& archive)
    {
        if (archive.IsStoring()) {
            archive.WriteInt(level);
            archive.WriteInt(mute);
        } else {
            archive.ReadInt(&level);
            archive.ReadInt(&mute);
        }
    }
};

// Returns the slots it was given, so a test can set the blank and go on using them in one step.
CPresetSlots<Record>& WithBlank(CPresetSlots<Record>& slots, std::int32_t level)
{
    slots.SetBlank(Record{level, 0});
    return slots;
}

} // namespace

TEST(PresetSlotsTest, AnUnwrittenSlotReadsAsTheBlankAndHoldsNothing)
{
    CPresetSlots<Record> slots(100);
    WithBlank(slots, -600);
    for (std::size_t slot : {std::size_t(0), std::size_t(57), std::size_t(99)}) {
        EXPECT_EQ(slots[slot].level, -600) << slot;
        EXPECT_FALSE(slots.IsHeld(slot)) << slot;
    }
}

TEST(PresetSlotsTest, AWrittenSlotStartsFromTheBlankAndKeepsItsOwnRecordUntilReset)
{
    CPresetSlots<Record> slots(10);
    WithBlank(slots, -600);
    slots.Edit(3).mute = 1;
    EXPECT_TRUE(slots.IsHeld(3));
    EXPECT_EQ(slots[3].level, -600) << "a record is made from the blank";
    EXPECT_EQ(slots[3].mute, 1);
    EXPECT_EQ(slots[4].mute, 0) << "the blank itself is not written";
    EXPECT_FALSE(slots.IsHeld(4));

    // A later blank changes the unwritten slots only.
    slots.SetBlank(Record{-1200, 0});
    EXPECT_EQ(slots[3].level, -600);
    EXPECT_EQ(slots[4].level, -1200);

    slots.Reset(3);
    EXPECT_FALSE(slots.IsHeld(3));
    EXPECT_EQ(slots[3].mute, 0);
}

TEST(PresetSlotsTest, AnImageSharesTheSlotsRecordAndKeepsItWhenTheSlotIsEditedAgain)
{
    CPresetSlots<Record> slots(4);
    WithBlank(slots, -600);
    slots.Edit(1).level = 5;
    const CPresetSlots<Record>::Image image = slots.ImageOf(1);
    // An image points to the slot's own record, so the next Edit has to move the slot off it
    // before writing.
    EXPECT_EQ(image.get(), &slots[1]) << "shared, not copied";
    slots.Edit(1).level = 7;
    EXPECT_EQ(image->level, 5) << "the slot's next edit leaves the image as it stood";
    EXPECT_EQ(slots[1].level, 7);

    // Put into another slot, still shared; an edit of either slot leaves the image and the other slot alone.
    slots.Put(2, image);
    EXPECT_EQ(&slots[2], image.get());
    slots.Edit(2).mute = 1;
    EXPECT_EQ(image->mute, 0);
    EXPECT_EQ(slots[2].level, 5);
    EXPECT_EQ(slots[1].level, 7);
    // A record nothing else shares is written where it is.
    const Record* own = &slots[2];
    // Slot 2 already left the shared record at the Edit above, so it is written in place and keeps
    // its address.
    slots.Edit(2).mute = 2;
    EXPECT_EQ(&slots[2], own);

    // An unwritten slot's image is the blank settings: put back and edited, the blank stays as it was.
    const CPresetSlots<Record>::Image blank = slots.ImageOf(3);
    EXPECT_EQ(blank->level, -600);
    slots.Put(0, blank);
    slots.Edit(0).level = 1;
    EXPECT_EQ(slots[3].level, -600);
    EXPECT_EQ(slots.GetBlank().level, -600);
}

TEST(PresetSlotsTest, StoringAnUnwrittenSlotWritesTheBlankWithoutMakingARecord)
{
    CPresetSlots<Record> slots(4);
    WithBlank(slots, -300);
    slots.Edit(1).level = 5;
    CXPArchive out;
    // Storing every slot must not turn the unwritten ones into records; the loop below checks that
    // only slot 1 is held.
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        slots.Serialize(slot, out);
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        EXPECT_EQ(slots.IsHeld(slot), slot == 1) << slot;

    const std::vector<char> bytes = out.ReadAll();
    CXPArchive in(bytes.data(), std::int32_t(bytes.size()));
    // No blank is set here, so slots 0 and 3 read -300 only because the archive carried the
    // blank's fields.
    CPresetSlots<Record> loaded(4);
    for (std::size_t slot = 0; slot < loaded.size(); ++slot)
        loaded.Serialize(slot, in);
    EXPECT_EQ(loaded[0].level, -300);
    EXPECT_EQ(loaded[1].level, 5);
    EXPECT_EQ(loaded[3].level, -300);
    EXPECT_TRUE(loaded.IsHeld(0)) << "what is loaded is the slot's own";
}

TEST(PresetSlotsTest, AnyOfTestsTheBlankForTheUnwrittenSlotsAndEachWrittenOne)
{
    const auto locked = [](const Record& r) { return r.HasLocks(); };
    struct Case {
        const char* name;
        std::int32_t blankMute;
        int writtenSlot; // -1: none
        std::int32_t writtenMute;
        bool fill; // every slot written
        bool expected;
    };
    const Case cases[] = {
        {"nothing locked", 0, 2, 1, false, false},
        {"a written slot locked", 0, 2, 7, false, true},
        {"the blank locked", 7, -1, 0, false, true},
        {"the blank locked but every slot written over", 7, -1, 0, true, false},
    };
    for (const Case& c : cases) {
        CPresetSlots<Record> slots(3);
        slots.SetBlank(Record{0, c.blankMute});
        // Only one slot gets written, so the other slots still read as the blank.
        if (c.writtenSlot >= 0)
            slots.Edit(std::size_t(c.writtenSlot)).mute = c.writtenMute;
        if (c.fill)
            for (std::size_t slot = 0; slot < slots.size(); ++slot)
                slots.Edit(slot).mute = 0;
        // The last case shows the blank is skipped once no slot reads it: its mute of 7 goes
        // unseen and the result is false.
        EXPECT_EQ(slots.AnyOf(locked), c.expected) << c.name;
    }
}
