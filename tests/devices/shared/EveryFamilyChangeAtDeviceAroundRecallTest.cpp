// A change made at the device, whenever it comes around the program's own recall, leaves the model holding what
// the device holds once the device's answers are handled. For a device of each DSP family that holds settings of
// its own, the device changes a value on its panel or recalls another slot by itself while the program's recall
// waits behind other messages, while it is in flight, right after its answer was handled, and while the device
// never answers it (the program gives it up after its writes again).

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "core/CCore.h"
#include "core/ParamRouting.h"
#include "tests/devices/shared/FamilyOnline.h"
#include "tests/devices/shared/HeldSettings.h"
#include "tests/devices/shared/PanelChange.h"
#include "tests/devices/shared/PresetListSteps.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

namespace every_family_change_at_device {

using namespace held_settings;
using namespace preset_list_steps;

// When, around the program's recall, the device changes.
enum class Moment {
    QueuedBehind,   // the recall waits behind a preset file's load and edits
    InFlight,       // the recall was read, its answer is late
    JustConfirmed,  // the recall's answer was handled
    NeverConfirmed, // the device takes no write of the recall
};

// What the device changes by itself.
enum class Change {
    Value,  // the gain of a channel, on its panel
    Recall, // a recall of another stored slot
};

struct Row {
    const char* name;
    Moment moment;
    Change change;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const Row kRows[] = {
    {"ValueWhileQueued", Moment::QueuedBehind, Change::Value},
    {"RecallWhileQueued", Moment::QueuedBehind, Change::Recall},
    {"ValueWhileInFlight", Moment::InFlight, Change::Value},
    {"RecallWhileInFlight", Moment::InFlight, Change::Recall},
    {"ValueJustConfirmed", Moment::JustConfirmed, Change::Value},
    {"RecallJustConfirmed", Moment::JustConfirmed, Change::Recall},
    {"ValueNeverConfirmed", Moment::NeverConfirmed, Change::Value},
    {"RecallNeverConfirmed", Moment::NeverConfirmed, Change::Recall},
};

class EveryFamilyChangeAtDeviceAroundRecallTest : public ::testing::TestWithParam<std::tuple<HeldFamily, Row>> {
protected:
    EveryFamilyChangeAtDeviceAroundRecallTest() : family(std::get<0>(GetParam())), list(PresetListOf(family.name))
    {
        // A recall never answered is written again soon, so that the program gives it up soon (where the device's
        // recall does not answer it first), and one answered at once holds the queue no longer.
        CConnectionTimings::Set(FamilyOnline::WritingAgainSoon(m_timings));
        emulated = &online.emulator.AddFamilyDevice(HeldDeviceConfig(family));
        family.hold(online.emulator, *emulated);
        online.FindThroughDiscovery();
        core.SetMainWindow(&window);
        core.NewSystem(false);
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("change-at-device-" + std::to_string(getpid()) + "-" + family.name + "-" + row().name);
        std::filesystem::create_directories(folder);
    }
    ~EveryFamilyChangeAtDeviceAroundRecallTest() override
    {
        online.GoOffline(core);
        window.Take();
        core.SetMainWindow(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        CConnectionTimings::Set(m_timings);
    }

    static const Row& row() { return std::get<1>(GetParam()); }
    int Slot(int n) const { return family.stored[std::size_t(n)] - 1; }
    bool ModelHoldsDevice(CDevice& device) const
    {
        return CurrentInModel(family, device) == CurrentInDevice(family, online.emulator, *emulated);
    }
    void EditGain(CDevice& device, int channel, std::int32_t hundredths)
    {
        ParamRouting::SetParamValue(CParamValue(CParamAddress(device.GetKey(), channel, 0, 0, 0, 0), hundredths),
                                    CParamChange::FromPanel(nullptr, nullptr));
    }
    // The device's change of the row, made now.
    void ChangeAtDevice()
    {
        toldBefore = Tellings();
        if (row().change == Change::Value)
            emulated->ChangeByItself(panelGain);
        else
            emulated->ActByItself(CEmuFrame::WithValue(DEVICE_OBJECT_INDEX, 0, DEVCMD_RECALL_PRESET, Slot(1)));
    }
    // How often the device told of a change of the row's kind: each family's device tells of a change made on its
    // panel its own way; of a recall, with the recall's answer.
    std::size_t Tellings() const
    {
        return row().change == Change::Value ? emulated->ChangesTold()
                                             : emulated->CountSentCommand(DEVCMD_RECALL_PRESET);
    }
    // Whether the device told of its change.
    bool Told() const { return Tellings() > toldBefore; }

    const HeldFamily& family;
    const PresetList& list;
    FamilyOnline online;
    CEmulatedDevice* emulated = nullptr;
    CCore core;
    RecordingWindow window;
    std::filesystem::path folder;
    std::vector<CEmuFrame> panelGain; // a gain change of the first channel as the device's panel makes it
    std::size_t toldBefore = 0;       // Tellings() before the change

private:
    const CConnectionTimings m_timings = CConnectionTimings::Get();
};

TEST_P(EveryFamilyChangeAtDeviceAroundRecallTest, LeavesTheModelHoldingWhatTheDeviceHolds)
{
    if (row().change == Change::Recall && std::string(family.name) == "X9")
        GTEST_SKIP() << "the X9 tells of no recall made at it";
    CDevice* device = online.GoOnline(core, HeldDeviceMac(*emulated));
    ASSERT_NE(device, nullptr) << "the device was never found and read";
    ASSERT_TRUE(FamilyOnline::RunUntil([&] { return family.presetsRead(*device); }));
    ASSERT_TRUE(online.Settle());

    // The panel's change is the frames the program writes for the same edit; the program then moves the value
    // elsewhere, so that the panel's change is one.
    const std::size_t before = emulated->Received().size();
    EditGain(*device, 0, -1230);
    ASSERT_TRUE(online.Settle());
    panelGain = panel_change::FramesSince(*emulated, before);
    ASSERT_FALSE(panelGain.empty()) << "the gain edit wrote nothing";
    EditGain(*device, 0, -450);
    const std::filesystem::path presetFile = folder / (std::string("held.") + list.presetFileExtension);
    ASSERT_TRUE(list.savePresetFile(*device, presetFile));
    ASSERT_TRUE(online.Settle());
    ASSERT_TRUE(ModelHoldsDevice(*device));

    const std::size_t recallsRead = emulated->CountCommand(DEVCMD_RECALL_PRESET);
    const auto recallRead = [&] {
        return FamilyOnline::RunUntil([&] { return emulated->CountCommand(DEVCMD_RECALL_PRESET) > recallsRead; });
    };
    const int writes = CConnectionTimings::Get().maxMissed + 2; // the first write and every write again
    switch (row().moment) {
    case Moment::QueuedBehind:
        ASSERT_TRUE(list.openPresetFile(*device, presetFile));
        for (int channel = 1; channel < 4; ++channel)
            EditGain(*device, channel, -300 * channel);
        Recall(core, list, *device, Slot(0));
        ChangeAtDevice();
        break;
    case Moment::InFlight:
        // Late, but within the wait before the program writes it again.
        emulated->DelayNextReply(std::chrono::milliseconds(150));
        Recall(core, list, *device, Slot(0));
        ASSERT_TRUE(recallRead());
        ChangeAtDevice();
        break;
    case Moment::JustConfirmed:
        Recall(core, list, *device, Slot(0));
        ASSERT_TRUE(FamilyOnline::RunUntil(
            [&] { return emulated->CountSentCommand(DEVCMD_RECALL_PRESET) > recallsRead && online.Settle(); }));
        ChangeAtDevice();
        break;
    case Moment::NeverConfirmed:
        emulated->IgnoreNextRequests(DEVCMD_RECALL_PRESET, writes);
        Recall(core, list, *device, Slot(0));
        ASSERT_TRUE(recallRead());
        ChangeAtDevice();
        break;
    }
    EXPECT_TRUE(FamilyOnline::RunUntil([&] { return Told() && online.Settle() && ModelHoldsDevice(*device); }, 5000));
    // The device's recall answers the program's, which then is written no more.
    if (row().moment == Moment::NeverConfirmed && row().change == Change::Value) {
        EXPECT_EQ(emulated->CountCommand(DEVCMD_RECALL_PRESET), recallsRead + std::size_t(writes))
            << "the program did not write the recall again until it gave it up";
    }
    ExpectModelHoldsDevice(family, *device, online.emulator, *emulated, Compared::Current);
}

INSTANTIATE_TEST_SUITE_P(Families, EveryFamilyChangeAtDeviceAroundRecallTest,
                         ::testing::Combine(::testing::ValuesIn(HeldFamilies()), ::testing::ValuesIn(kRows)),
                         [](const ::testing::TestParamInfo<std::tuple<HeldFamily, Row>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace every_family_change_at_device
