// A user's change of an R7C that the device refuses, or limits, seen from the whole model: the document's modified
// mark, the undo and redo steps, the current preset's mark, the frames queued and a channel linked on another R7C.

#include "core/CLink.h"
#include "core/ParamRouting.h"
#include "devices/r7c/CR7CDevice.h"
#include "tests/devices/shared/DeviceModelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace r7c_refused_change {

constexpr std::int32_t kLinkedKey = 8;
constexpr int kChannel = 9; // output 1
constexpr int kOutput = kChannel - 8;

class R7CRefusedChangeTest : public DeviceModelFixture<CR7CDevice> {
public:
    R7CRefusedChangeTest() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel)
    {
        linked = AddDevice(CR7CDevice::kModel, kLinkedKey);
        CLink* link = core.AddLink(std::make_unique<CLink>(CLink::ChannelLink));
        link->AddMember(CParamAddress(kKey, kChannel, 0, 0, 0, 0));
        link->AddMember(CParamAddress(kLinkedKey, kChannel, 0, 0, 0, 0));
        link->SetClassMask(CLink::kLinkAll);
    }

    // What a control does: one undo step for the parameter, then the change.
    void Edit(const CParamValue& value)
    {
        ParamRouting::RecordUndoStep(value.GetAddress());
        Set(value);
    }
    // Both channels at `start`, a redo step (an edit of another parameter, undone), a preset recalled and
    // unchanged, the document saved, nothing queued.
    void Arrange(const CParamValue& start)
    {
        // Each device reports what it holds; a report sets its own channel alone.
        Set(start, false);
        Set(start.WithAddress(OnLinked(start.GetAddress())), false);
        Edit(CParamValue(CParamAddress(kKey, 0, 0, 0, 0, 0), -400));
        core.Undo();
        ASSERT_EQ(core.GetUndoCount(), 0u);
        ASSERT_EQ(core.GetRedoCount(), 1u);
        device->m_info.currentPreset = 3;
        core.SetModified(false);
        TakeQueue();
        TakeQueue(*linked);
    }
    static CParamAddress OnLinked(const CParamAddress& a)
    {
        return CParamAddress(kLinkedKey, a.GetChannel(), a.GetObjectType(), a.GetParamId(), a.GetSubIndex(),
                             a.GetExtra());
    }
    CR7COutputChannel& Output(CR7CDevice& d) { return d.GetCurrentSettings().outputs[std::size_t(kOutput)]; }

    CR7CDevice* linked = nullptr;
};

TEST_F(R7CRefusedChangeTest, ARefusedChangeLeavesTheModelAsItWas)
{
    struct Case {
        const char* what;
        CParamValue start; // both channels hold it before the change
        CParamValue change;
        std::function<void(R7CRefusedChangeTest&)> refuse;
    };
    const Case cases[] = {
        {"the output delay of a device whose permissions close it",
         CParamValue(Address(kChannel, 2, 0), 1700, PVT_DELAY), CParamValue(Address(kChannel, 2, 0), 2900, PVT_DELAY),
         [](R7CRefusedChangeTest& t) {
             t.device->m_info.lockWord = 0x20000 | 4321;
             t.device->m_info.permissionWord = 0x40000;
         }},
        {"a band gain while the panel has no band selected", CParamValue(Address(kChannel, 0, 0), -800),
         CParamValue(Address(kChannel, 3, 1, 0), 450),
         [](R7CRefusedChangeTest& t) {
             CFilterDynObj& band = t.Output(*t.device).bands[0];
             band.bandState = 0;
             band.bandNumber = 0;
             t.device->GetPanelState().selectedEQBand = -1;
         }},
        {"the type of the selected band, which its output's lock record locks",
         CParamValue(Address(kChannel, 0, 0), -800), CParamValue(Address(kChannel, 3, 4, 0), 2, PVT_INDEX),
         [](R7CRefusedChangeTest& t) {
             CFilterDynObj& band = t.Output(*t.device).bands[0];
             band.bandState = 0;
             band.bandNumber = 0;
             t.device->GetPanelState().selectedEQBand = 0;
             t.device->LocksOfPreset(0)[kOutput].bands[0].flags |= 0x40;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arrange(c.start);
        c.refuse(*this);
        const CParamValue before = Get(c.change.GetAddress());
        const CParamValue linkedBefore = Get(OnLinked(c.change.GetAddress()));

        Edit(c.change);

        EXPECT_EQ(Get(c.change.GetAddress()), before);
        EXPECT_EQ(Get(OnLinked(c.change.GetAddress())), linkedBefore) << "the linked channel";
        EXPECT_FALSE(core.IsModified());
        EXPECT_EQ(core.GetUndoCount(), 0u);
        EXPECT_EQ(core.GetRedoCount(), 1u) << "the redo step stays";
        EXPECT_EQ(device->m_info.currentPreset, 3) << "the current preset is not marked changed";
        EXPECT_TRUE(TakeQueue().empty());
        EXPECT_TRUE(TakeQueue(*linked).empty());

        device->m_info.lockWord = 0;
        device->m_info.permissionWord = 0;
        core.ClearUndoRedo();
    }
}

TEST_F(R7CRefusedChangeTest, AStepWhoseFirstChangeWasRefusedComesBackWithTheFirstChangeTaken)
{
    // A drag records one step on its first movement; the permissions close the delay for that movement only.
    Arrange(CParamValue(Address(kChannel, 2, 0), 1700, PVT_DELAY));
    device->m_info.lockWord = 0x20000 | 4321;
    device->m_info.permissionWord = 0x40000;
    Edit(CParamValue(Address(kChannel, 2, 0), 2900, PVT_DELAY));
    ASSERT_EQ(core.GetUndoCount(), 0u);

    device->m_info.lockWord = 0;
    Set(CParamValue(Address(kChannel, 2, 0), 3100, PVT_DELAY));
    EXPECT_EQ(Output(*device).delay.delay, 3100);
    EXPECT_EQ(Output(*linked).delay.delay, 3100);
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(core.GetUndoCount(), 1u);
    EXPECT_EQ(core.GetRedoCount(), 0u);

    core.Undo();
    EXPECT_EQ(Output(*device).delay.delay, 1700);
    EXPECT_EQ(Output(*linked).delay.delay, 1700);
}

TEST_F(R7CRefusedChangeTest, ALimitedChangeReachesTheLinkedChannelAsStoredAndIsUndone)
{
    // This output's gain may not go above 0 dB; the linked device's has the whole range.
    CR7COutputLocks& locks = device->LocksOfPreset(0)[kOutput];
    locks.gain.minimum = -2000;
    locks.gain.maximum = 0;
    Arrange(CParamValue(Address(kChannel, 0, 0), -450));
    ASSERT_EQ(Output(*linked).gain.gain, -450);

    Edit(CParamValue(Address(kChannel, 0, 0), 600));
    EXPECT_EQ(Output(*device).gain.gain, 0);
    EXPECT_EQ(Output(*linked).gain.gain, 0) << "the linked channel takes what the device holds, not what was asked";
    EXPECT_TRUE(core.IsModified());
    EXPECT_EQ(device->m_info.currentPreset, 0x83);
    EXPECT_EQ(core.GetUndoCount(), 1u);

    core.Undo();
    EXPECT_EQ(Output(*device).gain.gain, -450);
    EXPECT_EQ(Output(*linked).gain.gain, -450);
}

} // namespace r7c_refused_change
