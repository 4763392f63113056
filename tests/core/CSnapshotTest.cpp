// Snapshots: their records, and storing and recalling them in the model.
#include "DeviceSystemFixture.h"
#include "GoldenBytes.h"

#include "core/CSnapshot.h"
#include "foundation/Messages.h"
#include "tests/support/ScopedModalScript.h"

#include <vector>

namespace {

// A device that keeps settings images: its image is its key and a counter,
// and it remembers the images it was given back.
class CImageDevice : public CValueKeepingDevice {
public:
    CImageDevice(CCore* owner, int32_t key) : CValueKeepingDevice(owner, 301, key, "Imaging", CMACAddress()) {}
    // Each image is six bytes: four fixed bytes, then the low byte of the key and of the capture
    // counter, so its last byte tells which capture made it.
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override
    {
        // The counter rises before the image is built, so the first capture ends in 1 and the
        // second in 2.
        ++generation;
        return std::make_unique<CSnapshotEntry>(
            GetKey(), 1, std::vector<uint8_t>{1, 0, 0, 0, uint8_t(GetKey()), uint8_t(generation)});
    }
    bool ApplySettingsImage(const CSnapshotEntry& image) override
    {
        // A refusing device reports failure and records nothing, so applied holds only accepted
        // images.
        if (refuses)
            return false;
        applied.push_back(image.GetImage());
        return true;
    }

    bool refuses = false; // every image counts as damaged
    int generation = 0;
    std::vector<std::vector<uint8_t>> applied;
};

class SnapshotTest : public DeviceSystemTest {
protected:
    CImageDevice* AddImaging()
    {
        // Keys come from the file properties, so each added device gets a fresh one; the cast
        // relies on AddDevice returning the device it was given.
        const int32_t key = core.GetFileProperties().TakeNextDeviceKey();
        return static_cast<CImageDevice*>(core.AddDevice(std::make_unique<CImageDevice>(&core, key), 0, false));
    }
};

} // namespace

TEST(CSnapshotRecord, StoresIdEntriesAndNameAndReadsThemBack)
{
    CSnapshot snapshot("Show");
    snapshot.AddEntry(std::make_unique<CSnapshotEntry>(5, 1, std::vector<uint8_t>{0xAA, 0xBB}));
    snapshot.AddEntry(std::make_unique<CSnapshotEntry>(9, 1, std::vector<uint8_t>{}));

    GoldenBytes expected;
    // Header, the snapshot's version 1, then its id record: version 1 and the 16 id bytes.
    expected.Header().Int(1).Int(1);
    for (uint8_t b : snapshot.GetId().Value())
        expected.Byte(b);
    expected.Int(2);
    // Each entry record ends with its image's byte count and bytes: 2 and AA BB here, and 0 with
    // nothing after it for the empty image below.
    expected.Int(5).Int(1).Int(5).Byte(1).Int(2).Raw({0xAA, 0xBB});
    expected.Int(9).Int(1).Int(9).Byte(1).Int(0);
    // The name is a text record: version 1, byte count 4, then the bytes.
    expected.Int(1).Int(4).Text("Show");
    EXPECT_EQ(StoredBytes(snapshot), expected.Get());

    CSnapshot loaded;
    // Loads the hand-built bytes rather than the stored ones, so reading is checked against the
    // layout on its own.
    LoadFrom(expected.Get(), loaded);
    EXPECT_EQ(loaded.GetName(), "Show");
    EXPECT_EQ(loaded.GetId(), snapshot.GetId());
    ASSERT_EQ(loaded.GetEntryCount(), 2u);
    EXPECT_EQ(*loaded.GetEntry(0), *snapshot.GetEntry(0));
    EXPECT_EQ(*loaded.GetEntry(1), *snapshot.GetEntry(1));
    EXPECT_EQ(loaded.GetEntry(2), nullptr);
}

TEST(CSnapshotRecord, AnotherVersionKeepsTheConstructedSnapshot)
{
    GoldenBytes stored;
    stored.Header().Int(2).Int(1).Text(std::string(16, '\x11')).Int(0).Int(1).Int(3).Text("New");
    CXPArchive ar(stored.Get().data(), int32_t(stored.Get().size()));
    CSnapshot snapshot("Kept");
    const CUUID id = snapshot.GetId();
    snapshot.Serialize(ar);
    // Only the 4-byte header and the 4-byte version word are consumed (4 + 4 = 8); the object
    // keeps its constructed name, id and empty entry list.
    EXPECT_EQ(ar.GetPosition(), 8u);
    EXPECT_EQ(snapshot.GetName(), "Kept");
    EXPECT_EQ(snapshot.GetId(), id);
    EXPECT_EQ(snapshot.GetEntryCount(), 0u);
}

TEST(CSnapshotRecord, AnImageLongerThanTheDataLeftIsNotAllocated)
{
    GoldenBytes stored;
    // The image count 0x7FFFFFFF claims far more than the three bytes that follow it.
    stored.Header().Int(1).Int(3).Int(1).Int(0x7FFFFFFF).Raw({1, 2, 3});
    CXPArchive ar(stored.Get().data(), int32_t(stored.Get().size()));
    CSnapshotEntry entry(3, 1, {9, 9});
    entry.Serialize(ar);
    EXPECT_FALSE(ar.IsGood());
    EXPECT_EQ(entry.GetImage(), (std::vector<uint8_t>{9, 9}));
}

TEST(CSnapshotRecord, CopyingEntriesMakesDeepCopiesAndKeepsNameAndId)
{
    CSnapshot source("Source");
    source.AddEntry(std::make_unique<CSnapshotEntry>(1, 1, std::vector<uint8_t>{1, 2, 3}));
    CSnapshot target("Target");
    target.AddEntry(std::make_unique<CSnapshotEntry>(7, 1, std::vector<uint8_t>{7}));
    target.AddEntry(std::make_unique<CSnapshotEntry>(8, 1, std::vector<uint8_t>{8}));
    const CUUID id = target.GetId();

    // Both of target's entries go away; it ends with one copy of source's single entry.
    target.CopyEntriesFrom(source);
    ASSERT_EQ(target.GetEntryCount(), 1u);
    EXPECT_EQ(*target.GetEntry(0), *source.GetEntry(0));
    // The contents are equal but the addresses differ, so the entry was copied, not shared.
    EXPECT_NE(target.GetEntry(0), source.GetEntry(0));
    EXPECT_EQ(target.GetName(), "Target");
    EXPECT_EQ(target.GetId(), id);
    EXPECT_FALSE(target.GetId() == source.GetId()) << "every snapshot gets its own identifier";
}

TEST_F(SnapshotTest, StoringNumbersByCountAndTakesAnImageFromEachDeviceThatKeepsThem)
{
    CImageDevice* a = AddImaging();
    // This device is skipped, so only two entries are taken, in the order the devices were added.
    AddNew(401); // a wall controller keeps no images
    CImageDevice* c = AddImaging();
    // Drains the messages from adding devices, so only those posted by storing are compared.
    window.TakeMessages();

    core.StoreNewSnapshot();
    ASSERT_EQ(core.GetSnapshots().size(), 1u);
    const CSnapshot* first = core.GetSnapshots()[0];
    // Names are numbered by the count of snapshots after storing.
    EXPECT_EQ(first->GetName(), "Snapshot 1");
    ASSERT_EQ(first->GetEntryCount(), 2u);
    EXPECT_EQ(first->GetEntry(0)->GetDeviceKey(), a->GetKey());
    EXPECT_EQ(first->GetEntry(1)->GetDeviceKey(), c->GetKey());
    std::vector<UINT> posted;
    for (const auto& m : window.TakeMessages())
        posted.push_back(m.id);
    EXPECT_EQ(posted, (std::vector<UINT>{WM_REFRESH_RIGHT_PANE, WM_REFRESH_TOOLBAR}));

    core.StoreNewSnapshot();
    core.StoreNewSnapshot();
    EXPECT_EQ(core.GetSnapshotName(2), "Snapshot 3");
    EXPECT_EQ(core.GetSnapshotName(3), "");
    EXPECT_EQ(core.GetSelectedSnapshot(), 0);
    posted.clear();
    for (const auto& m : window.TakeMessages())
        posted.push_back(m.id);
    // Later stores post only the right-pane refresh, one per store.
    EXPECT_EQ(posted, (std::vector<UINT>{WM_REFRESH_RIGHT_PANE, WM_REFRESH_RIGHT_PANE}));
}

TEST_F(SnapshotTest, OverwritingReplacesOnlyTheEntries)
{
    CImageDevice* a = AddImaging();
    core.StoreNewSnapshot();
    core.StoreNewSnapshot();
    core.SetSelectedSnapshot(0);
    const CSnapshot* selected = core.GetSnapshots()[0];
    const CUUID id = selected->GetId();

    // Three captures have happened by now (store, store, overwrite), so the selected snapshot's
    // image ends in 3 while the second snapshot keeps 2.
    core.OverwriteSnapshot();
    EXPECT_EQ(core.GetSnapshots()[0], selected);
    EXPECT_EQ(selected->GetName(), "Snapshot 1");
    EXPECT_EQ(selected->GetId(), id);
    ASSERT_EQ(selected->GetEntryCount(), 1u);
    EXPECT_EQ(selected->GetEntry(0)->GetImage().back(), a->generation);
    EXPECT_EQ(core.GetSnapshots()[1]->GetEntry(0)->GetImage().back(), 2) << "the other snapshot is untouched";
}

TEST_F(SnapshotTest, OfflineRecallAppliesEveryEntryWhoseDeviceExists)
{
    CImageDevice* a = AddImaging();
    CImageDevice* b = AddImaging();
    core.StoreNewSnapshot();
    auto gone = std::make_unique<CSnapshot>("Partly gone");
    gone->AddEntry(std::make_unique<CSnapshotEntry>(b->GetKey(), 1, std::vector<uint8_t>{1, 0, 0, 0, 42}));
    // An entry whose key no device in this test was given; the recall passes over it.
    gone->AddEntry(std::make_unique<CSnapshotEntry>(77, 1, std::vector<uint8_t>{1, 0, 0, 0, 77}));
    core.AddSnapshot(std::move(gone));
    core.SetSelectedSnapshot(1);

    {
        // The script is given no dialogs to expect, so the check must pass without asking
        // anything.
        ScopedModalScript noQuestions;
        EXPECT_TRUE(core.CheckSnapshotRecall());
    }
    core.ApplySnapshot();
    // a's image lives in the other snapshot, so a receives nothing, while b receives the hand-made
    // image.
    EXPECT_TRUE(a->applied.empty());
    EXPECT_EQ(b->applied, (std::vector<std::vector<uint8_t>>{{1, 0, 0, 0, 42}}));
}

TEST_F(SnapshotTest, ARecallWithDamagedImagesAppliesTheRestAndSaysSoOnceNamingEachRefusingDevice)
{
    CImageDevice* a = AddImaging();
    CImageDevice* b = AddImaging();
    CImageDevice* c = AddImaging();
    core.StoreNewSnapshot();
    core.SetSelectedSnapshot(0);
    // Cleared so that the modified flag afterwards can only come from this recall.
    core.SetModified(false);
    a->SetName("Left");
    c->SetName("Right");
    a->refuses = true;
    c->refuses = true;

    ScopedModalScript script;
    // One message box is expected, and it is answered with OK.
    script->ExpectMessageBox(IDOK);
    core.ApplySnapshot();
    ASSERT_EQ(script->Asked().size(), 1u);
    const std::string& text = script->Asked()[0].text;
    // The refusing devices are named together, separated by a comma and a space, in the order they
    // were added.
    EXPECT_NE(text.find("Left, Right"), std::string::npos) << text;
    // The same text also goes into the log.
    EXPECT_NE(core.GetLog().GetContent().find(text), std::string::npos);
    EXPECT_TRUE(a->applied.empty());
    EXPECT_EQ(b->applied.size(), 1u);
    EXPECT_TRUE(c->applied.empty());
    EXPECT_TRUE(core.IsModified()); // by the image that was applied
}
