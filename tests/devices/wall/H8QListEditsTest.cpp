// The H8Q writes that take what the panel's editor lists select, driven through the system's parameter access with
// the lists' selection handed to the device as the panel hands it: what each leaves in the selected pane or timed
// preset, the limits with their warnings, and that the frame queued carries exactly that model.

#include "devices/wall/CH8QPaneWire.h"
#include "devices/wall/CH8QPanes.h"
#include "tests/devices/wall/H8QCommandFixture.h"
#include "tests/support/ScopedModalScript.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace h8q_test;

namespace {

// The command number that ExpectPaneSent looks for in the queue as the pane store message.
constexpr std::int32_t kH8QListPaneCommand = 114;
constexpr std::int32_t kH8QListTimedCommand = CH8QDevice::DEVCMD_H8Q_SET_TIMED_PRESET;

// Like the editors' target, but always with a MAC whose last byte is the key. The key defaults to
// 20.
CItemTarget H8QListTarget(std::int32_t channel, std::int32_t kind = 0, std::int32_t key = 20)
{
    CItemTarget t;
    t.mac = CMACAddress(0x02, 0x10, 0x20, 0x30, 0x40, std::uint8_t(key));
    t.modelCode = 301;
    t.pointKind = kind;
    t.channel = channel;
    t.deviceKey = key;
    return t;
}

CPresetTarget H8QListPreset(std::int32_t key, std::int32_t preset = 1)
{
    // A preset named by device key alone, with a default-constructed MAC.
    return CPresetTarget{CMACAddress(), preset, key};
}

std::vector<std::int32_t> H8QChannels(const std::vector<CItemTarget>& targets)
{
    // Reduces targets to their channels so checks can compare contents and order in one vector.
    std::vector<std::int32_t> out;
    for (const CItemTarget& t : targets)
        out.push_back(t.channel);
    return out;
}

class H8QListEditTest : public H8QCommandTest {
public:
    explicit H8QListEditTest(std::int32_t model = 405) : H8QCommandTest(model) {}
    // A single page of the kind, selected, with the queue emptied.
    template <class Pane>
    Pane& OnlyPane(std::int32_t command)
    {
        // The new page is expected to be the selected pane. TakeQueue discards the messages from
        // adding it, so later checks see only the edit's messages.
        device->AddPage(command);
        TakeQueue();
        auto* pane = dynamic_cast<Pane*>(device->GetSelectedPane());
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    CH8QDevice::EditorRows& Rows() { return device->GetEditorRows(); }
    // The pane's store message, the only one queued, equal to the model's pane as it is now.
    void ExpectPaneSent()
    {
        const std::vector<std::uint8_t> sent = OnlyPayload(kH8QListPaneCommand);
        ASSERT_FALSE(sent.empty());
        // The pane's slot is the top byte of the selected page's word.
        const int slot = int(device->GetItemSlotWord(device->GetSelectedPage()) >> 24);
        // Compared byte for byte with the encoding of the pane as it stands after the edit.
        EXPECT_EQ(sent, h8q::EncodePane(slot, *device->GetSelectedPane()));
    }
};

// One fresh device per table row.
class H8QListEditRow : public H8QListEditTest {
    // An empty TestBody lets a case loop build its own instance, so each table row gets a fresh
    // device and queue.
    void TestBody() override {}
};

} // namespace

TEST_F(H8QListEditTest, RowCommandsTakeTheSelectedRowAndSendThePane)
{
    // arrange fills the pane and sets the editor rows. id, value and sub go to Command, and check
    // inspects the pane afterwards.
    struct Case {
        const char* what;
        std::int32_t paneCommand;
        std::function<void(CRemoteControlItemData&, CH8QDevice::EditorRows&)> arrange;
        std::int32_t id, value, sub;
        std::function<void(CRemoteControlItemData&)> check;
    };
    auto gains = [](CRemoteControlItemData & p) -> auto&
    {
        return dynamic_cast<CH8QGainChangeItemData&>(p).targets;
    };
    auto mutes = [](CRemoteControlItemData & p) -> auto&
    {
        return dynamic_cast<CH8QRoutingChangeItemData&>(p).targets;
    };
    auto source = [](CRemoteControlItemData & p) -> auto&
    {
        return dynamic_cast<CH8QSourceSelectItemData&>(p);
    };
    auto ovkSource = [](CRemoteControlItemData & p) -> auto&
    {
        return dynamic_cast<CH8QOVKSourceSelectItemData&>(p);
    };
    auto threeTargets = [](std::vector<CItemTarget>& t) { t = {H8QListTarget(0), H8QListTarget(1), H8QListTarget(2)}; };
    // Outputs on channels 4 and 5. State A has sources on both channels, state B only on 4.
    auto fillSource = [&](CRemoteControlItemData& p) {
        auto& s = source(p);
        s.outputs = {H8QListTarget(4), H8QListTarget(5)};
        s.states = {{"A", {H8QListTarget(4, 1), H8QListTarget(5, 1)}}, {"B", {H8QListTarget(4, 1)}}};
    };
    // Two states. B has three default targets, the last on channel 9, so its position after a
    // removal shows which one went.
    auto fillOVK = [&](CRemoteControlItemData& p) {
        auto& o = ovkSource(p);
        o.states.resize(2);
        o.states[0].name = "A";
        o.states[1].name = "B";
        o.states[1].targets.resize(3);
        o.states[1].targets[2].channel = 9;
    };
    // Worked cases: row 1 of keys 20, 21, 22 leaves 20 and 22; a row past a one-entry list or a
    // negative row removes nothing; gain row 0 moved with value 2 gives channels 1, 2, 0.
    const Case cases[] = {
        {"a preset at its row", H8Q_ADD_PRESET_RECALL,
         [](auto& p, auto& r) {
             dynamic_cast<CH8QPresetRecallItemData&>(p).presets = {H8QListPreset(20), H8QListPreset(21),
                                                                   H8QListPreset(22)};
             r.presets = 1;
         },
         WALL_PARAM_REMOVE_PRESET, 1, 0,
         [](auto& p) {
             const auto& presets = dynamic_cast<CH8QPresetRecallItemData&>(p).presets;
             ASSERT_EQ(presets.size(), 2u);
             EXPECT_EQ(presets[1].deviceKey, 22);
         }},
        {"a preset row past the list", H8Q_ADD_PRESET_RECALL,
         [](auto& p, auto& r) {
             dynamic_cast<CH8QPresetRecallItemData&>(p).presets = {H8QListPreset(20)};
             r.presets = 1;
         },
         WALL_PARAM_REMOVE_PRESET, 1, 0,
         [](auto& p) { EXPECT_EQ(dynamic_cast<CH8QPresetRecallItemData&>(p).presets.size(), 1u); }},
        {"a gain at its row", H8Q_ADD_GAIN_CHANGE,
         [&](auto& p, auto& r) {
             threeTargets(gains(p));
             r.gains = 0;
         },
         WALL_PARAM_REMOVE_GAIN, 1, 0,
         [&](auto& p) {
             EXPECT_EQ(H8QChannels(gains(p)), (std::vector<int>{1, 2}));
         }},
        {"a mute at a negative row", H8Q_ADD_ROUTING_CHANGE,
         [&](auto& p, auto& r) {
             threeTargets(mutes(p));
             r.mutes = -1;
         },
         WALL_PARAM_REMOVE_MUTE, 1, 0, [&](auto& p) { EXPECT_EQ(mutes(p).size(), 3u); }},
        {"a mute at its row", H8Q_ADD_ROUTING_CHANGE,
         [&](auto& p, auto& r) {
             threeTargets(mutes(p));
             r.mutes = 2;
         },
         WALL_PARAM_REMOVE_MUTE, 1, 0,
         [&](auto& p) {
             EXPECT_EQ(H8QChannels(mutes(p)), (std::vector<int>{0, 1}));
         }},
        {"a gain moved down", H8Q_ADD_GAIN_CHANGE,
         [&](auto& p, auto& r) {
             threeTargets(gains(p));
             r.gains = 0;
         },
         WALL_PARAM_MOVE_GAIN, 2, WALL_PARAM_PAGE_GAINS,
         [&](auto& p) {
             EXPECT_EQ(H8QChannels(gains(p)), (std::vector<int>{1, 2, 0}));
         }},
        {"an output with its sources", H8Q_ADD_SOURCE_SELECT,
         [&](auto& p, auto& r) {
             fillSource(p);
             r.outputs = 0;
         },
         WALL_PARAM_REMOVE_OUTPUT, 1, 0,
         [&](auto& p) {
             EXPECT_EQ(H8QChannels(source(p).outputs), std::vector<int>{5});
             EXPECT_EQ(H8QChannels(source(p).states[0].points), std::vector<int>{5});
             EXPECT_TRUE(source(p).states[1].points.empty());
         }},
        {"a source of the selected state", H8Q_ADD_SOURCE_SELECT,
         [&](auto& p, auto& r) {
             fillSource(p);
             r.states = 0;
             r.sources = 1;
         },
         WALL_PARAM_REMOVE_SOURCE, 1, 0,
         [&](auto& p) {
             EXPECT_EQ(H8QChannels(source(p).states[0].points), std::vector<int>{4});
             EXPECT_EQ(source(p).states[1].points.size(), 1u);
         }},
        {"a state", H8Q_ADD_SOURCE_SELECT,
         [&](auto& p, auto& r) {
             fillSource(p);
             r.states = 1;
         },
         WALL_PARAM_REMOVE_STATE, 1, 0,
         [&](auto& p) {
             ASSERT_EQ(source(p).states.size(), 1u);
             EXPECT_EQ(source(p).states[0].name, "A");
         }},
        {"a partner state", H8Q_ADD_OVK_SOURCE_SELECT,
         [&](auto& p, auto& r) {
             fillOVK(p);
             r.ovkStates = 0;
         },
         H8Q_PARAM_REMOVE_OVK_STATE, 1, 0,
         [&](auto& p) {
             ASSERT_EQ(ovkSource(p).states.size(), 1u);
             EXPECT_EQ(ovkSource(p).states[0].name, "B");
         }},
        {"a partner state's target", H8Q_ADD_OVK_SOURCE_SELECT,
         [&](auto& p, auto& r) {
             fillOVK(p);
             r.ovkStates = 1;
             r.ovkStateTargets = 0;
         },
         H8Q_PARAM_REMOVE_OVK_STATE_TARGET, 1, 0,
         [&](auto& p) {
             ASSERT_EQ(ovkSource(p).states[1].targets.size(), 2u);
             EXPECT_EQ(ovkSource(p).states[1].targets[1].channel, 9);
         }},
        {"a partner amplifier", H8Q_ADD_OVK_GAIN_CHANGE,
         [](auto& p, auto& r) {
             auto& g = dynamic_cast<CH8QOVKGainChangeItemData&>(p);
             g.targets.resize(2);
             g.targets[1].channelMask = 5;
             r.ovkGainTargets = 0;
         },
         H8Q_PARAM_REMOVE_OVK_GAIN_TARGET, 1, 0,
         [](auto& p) {
             const auto& targets = dynamic_cast<CH8QOVKGainChangeItemData&>(p).targets;
             ASSERT_EQ(targets.size(), 1u);
             EXPECT_EQ(targets[0].channelMask, 5u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        H8QListEditRow t;
        // OnlyPane is asked for the base type, so any pane kind passes the dynamic_cast.
        CRemoteControlItemData& pane = *&t.OnlyPane<CRemoteControlItemData>(c.paneCommand);
        c.arrange(pane, t.Rows());
        t.Command(c.id, c.value, c.sub);
        c.check(pane);
        // Each case, including those that change nothing, must queue exactly one store message
        // equal to the pane.
        t.ExpectPaneSent();
    }
}

TEST_F(H8QListEditTest, ACommandForAnotherPaneKindOrAnotherListChangesNothing)
{
    // A gains pane with row 0 selected. The offered preset and mute are set, so only the pane-kind
    // check can stop those adds.
    auto& gain = OnlyPane<CH8QGainChangeItemData>(H8Q_ADD_GAIN_CHANGE);
    gain.targets = {H8QListTarget(0), H8QListTarget(1)};
    Rows().gains = 0;
    Rows().offeredPreset = H8QListPreset(20);
    Rows().offeredMute = H8QListTarget(3);
    for (std::int32_t id : std::initializer_list<std::int32_t>{
             WALL_PARAM_ADD_PRESET, WALL_PARAM_REMOVE_PRESET, WALL_PARAM_ADD_MUTE, WALL_PARAM_REMOVE_STATE,
             H8Q_PARAM_ADD_OVK_STATE, H8Q_PARAM_REMOVE_OVK_GAIN_TARGET})
        Command(id);
    // A move names the list it comes from: only the gains list's.
    Command(WALL_PARAM_MOVE_GAIN, 1, WALL_PARAM_PAGE_OUTPUTS);
    // With two targets and row 0 selected, the test expects even this move from the gains list to
    // leave the order 0, 1 and to queue nothing.
    Command(WALL_PARAM_MOVE_GAIN, 2, WALL_PARAM_PAGE_GAINS);
    EXPECT_EQ(H8QChannels(gain.targets), (std::vector<int>{0, 1}));
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(H8QListEditTest, AddCommandsTakeTheOfferedEntryWithinThePanesLimits)
{
    struct Case {
        const char* what;
        std::int32_t paneCommand;
        std::size_t before; // entries already on the pane
        std::int32_t id;
        std::size_t after;
        const char* warning; // null: none
    };
    // Each limit is tried at its last allowed entry and one past it: presets stop at 133, gains
    // and routing points at 51, and each refusal has its own warning.
    const Case cases[] = {
        {"the 133rd preset", H8Q_ADD_PRESET_RECALL, 132, WALL_PARAM_ADD_PRESET, 133, nullptr},
        {"a 134th preset", H8Q_ADD_PRESET_RECALL, 133, WALL_PARAM_ADD_PRESET, 133,
         "Page contains too many presets, cannot add preset"},
        {"the 51st gain", H8Q_ADD_GAIN_CHANGE, 50, WALL_PARAM_ADD_GAIN, 51, nullptr},
        {"a 52nd gain", H8Q_ADD_GAIN_CHANGE, 51, WALL_PARAM_ADD_GAIN, 51,
         "Page contains too many gains, cannot add gain"},
        {"the 51st mute", H8Q_ADD_ROUTING_CHANGE, 50, WALL_PARAM_ADD_MUTE, 51, nullptr},
        {"a 52nd mute", H8Q_ADD_ROUTING_CHANGE, 51, WALL_PARAM_ADD_MUTE, 51,
         "Page contains too many routing points, cannot add mute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        H8QListEditRow t;
        CRemoteControlItemData& pane = t.OnlyPane<CRemoteControlItemData>(c.paneCommand);
        std::function<std::size_t()> count;
        // The pane kind decides which list is filled. Preset fillers use keys from 1000 and target
        // fillers use channel i on key 20, while the offers use key 20 preset 4 and channel 99.
        if (auto* presets = dynamic_cast<CH8QPresetRecallItemData*>(&pane)) {
            for (std::size_t i = 0; i < c.before; ++i)
                presets->presets.push_back(H8QListPreset(1000 + std::int32_t(i)));
            count = [presets] { return presets->presets.size(); };
        } else {
            // Any pane that is not a preset pane is either a gain pane or a routing pane, so the
            // second cast is assumed to succeed.
            auto& targets = dynamic_cast<CH8QGainChangeItemData*>(&pane)
                                ? dynamic_cast<CH8QGainChangeItemData&>(pane).targets
                                : dynamic_cast<CH8QRoutingChangeItemData&>(pane).targets;
            for (std::size_t i = 0; i < c.before; ++i)
                targets.push_back(H8QListTarget(std::int32_t(i)));
            count = [&targets] { return targets.size(); };
        }
        // All three offers are set, so whichever add command runs finds an entry.
        t.Rows().offeredPreset = H8QListPreset(20, 4);
        t.Rows().offeredGain = H8QListTarget(99);
        t.Rows().offeredMute = H8QListTarget(99);
        // No box is scripted for a case without a warning, so an unexpected box shows up as a
        // nonzero Asked count.
        ScopedModalScript modals;
        if (c.warning)
            modals->ExpectMessageBox(IDOK);
        t.Command(c.id);
        EXPECT_EQ(count(), c.after);
        ASSERT_EQ(modals->Asked().size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(modals->Asked()[0].text, c.warning);
        }
        // The pane is sent even when the add is refused.
        t.ExpectPaneSent();
    }
}

TEST_F(H8QListEditTest, ACrosspointAddedLowersTheMaximumToZeroAndKeepsTheMinimumBelow)
{
    auto& gain = OnlyPane<CH8QGainChangeItemData>(H8Q_ADD_GAIN_CHANGE);
    gain.maximum = 1200;
    gain.minimum = 200;
    Rows().offeredGain = H8QListTarget(0, 12);
    // Point kind 12 is added here. The maximum of 1200 drops to 0 and the minimum keeps its
    // distance of 1000 below it: 200 − 1200 = −1000.
    Command(WALL_PARAM_ADD_GAIN);
    EXPECT_EQ(gain.maximum, 0);
    EXPECT_EQ(gain.minimum, -1000);
    ExpectPaneSent();
}

TEST_F(H8QListEditTest, ACrosspointAddedToARangeTheControllerHeldAtTheEndsOfAWordLowersItWithoutOverflow)
{
    struct Case {
        std::int32_t maximum, minimum; // as the controller reported them
        std::int32_t loweredMaximum, loweredMinimum;
    };
    // The expected values show that a minimum not already below zero is lowered by the range's
    // width, held at −3000 and kept at least 1 below zero, with no wrapping at the 32-bit ends.
    const Case cases[] = {
        {1200, INT32_MIN, 0, INT32_MIN},             // a minimum already below stays
        {INT32_MAX, INT32_MIN, 0, INT32_MIN},        // the widest range a word holds
        {INT32_MAX, 0, 0, -3000},                    // a width past the floor is held at it
        {INT32_MAX, INT32_MAX - 1, 0, -1},           // the width kept below zero
        {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN} // a maximum at or below zero is left
    };
    for (const Case& c : cases) {
        // The device is not fresh per case: each iteration adds another page, and OnlyPane works
        // on the newly selected one.
        auto& gain = OnlyPane<CH8QGainChangeItemData>(H8Q_ADD_GAIN_CHANGE);
        gain.maximum = c.maximum;
        gain.minimum = c.minimum;
        Rows().offeredGain = H8QListTarget(0, 12);
        Command(WALL_PARAM_ADD_GAIN);
        EXPECT_EQ(gain.maximum, c.loweredMaximum) << c.maximum << ".." << c.minimum;
        EXPECT_EQ(gain.minimum, c.loweredMinimum) << c.maximum << ".." << c.minimum;
    }
}

TEST_F(H8QListEditTest, ASourcePaneRefusesOutputsSourcesAndStatesPastItsMessageAndStopsAtFourStates)
{
    auto& pane = OnlyPane<CH8QSourceSelectItemData>(H8Q_ADD_SOURCE_SELECT);
    // Five adds give four states, with no warning scripted here, and the fourth is named "State
    // 4".
    for (std::int32_t id :
         {WALL_PARAM_ADD_STATE, WALL_PARAM_ADD_STATE, WALL_PARAM_ADD_STATE, WALL_PARAM_ADD_STATE, WALL_PARAM_ADD_STATE})
        Command(id);
    ASSERT_EQ(pane.states.size(), 4u);
    EXPECT_EQ(pane.states[3].name, "State 4");
    TakeQueue();
    // The panel hands its selection over again after every refill: each command gets its own.
    auto offer = [&] {
        Rows().offeredOutput = H8QListTarget(4);
        Rows().offeredSource = H8QListTarget(4, 1);
        Rows().states = 2;
    };
    offer();
    Command(WALL_PARAM_ADD_OUTPUT);
    offer();
    Command(WALL_PARAM_ADD_SOURCE);
    EXPECT_EQ(pane.outputs.size(), 1u);
    EXPECT_EQ(pane.states[2].points.size(), 1u);
    TakeQueue();
    // 80 + 22 per output + for each state 64 + 22 per point, + 4: 56 outputs make 80 + 1232 + 4 x 64 + 22 + 4.
    pane.outputs.resize(56, H8QListTarget(4));
    // The test only requires the size to pass 1400 before the three adds are refused.
    ASSERT_GT(CH8QDevice::GetSourceSelectPaneSize(&pane), 1400);
    const std::pair<std::int32_t, const char*> refused[] = {
        {WALL_PARAM_ADD_OUTPUT, "Page contains too many active sources, cannot add output"},
        {WALL_PARAM_ADD_SOURCE, "Page contains too many active sources, cannot add source"},
        {WALL_PARAM_ADD_STATE, "Page contains too many active sources, cannot add pages state"}};
    // The offer is set again before each command, so each refusal comes from the size and not from
    // a missing selection.
    for (const auto& [id, warning] : refused) {
        offer();
        ScopedModalScript modals;
        modals->ExpectMessageBox(IDOK);
        Command(id);
        ASSERT_EQ(modals->Asked().size(), 1u);
        EXPECT_EQ(modals->Asked()[0].text, warning);
    }
    // The refusals leave the outputs, the points of state 2 and the state count as they were.
    EXPECT_EQ(pane.outputs.size(), 56u);
    EXPECT_EQ(pane.states[2].points.size(), 1u);
    EXPECT_EQ(pane.states.size(), 4u);
}

TEST_F(H8QListEditTest, PartnerStatesAreNamedByTheirCountAndStopAtFour)
{
    auto& pane = OnlyPane<CH8QOVKSourceSelectItemData>(H8Q_ADD_OVK_SOURCE_SELECT);
    // Two adds give "State 1" and "State 2", named from the count after each add.
    Command(H8Q_PARAM_ADD_OVK_STATE);
    Command(H8Q_PARAM_ADD_OVK_STATE);
    ASSERT_EQ(pane.states.size(), 2u);
    // After the first of two is removed, the next one is named with 2 again, like the one that remains.
    Rows().ovkStates = 0;
    Command(H8Q_PARAM_REMOVE_OVK_STATE);
    Command(H8Q_PARAM_ADD_OVK_STATE);
    ASSERT_EQ(pane.states.size(), 2u);
    EXPECT_EQ(pane.states[0].name, "State 2");
    EXPECT_EQ(pane.states[1].name, "State 2");
    Command(H8Q_PARAM_ADD_OVK_STATE);
    Command(H8Q_PARAM_ADD_OVK_STATE);
    TakeQueue();
    ScopedModalScript modals;
    // The fifth add is refused with no box, but the store message is still expected by
    // ExpectPaneSent below.
    Command(H8Q_PARAM_ADD_OVK_STATE);
    EXPECT_EQ(pane.states.size(), 4u);
    EXPECT_EQ(pane.states[3].name, "State 4");
    EXPECT_TRUE(modals->Asked().empty()) << "the fifth is refused silently";
    // After the adds and the refusal, the selected partner state is expected to be the first.
    EXPECT_EQ(device->GetSelectedOVKState(), 0);
    ExpectPaneSent();
}

TEST_F(H8QListEditTest, ATimedPresetTakesEntriesUpToItsMessage)
{
    struct Case {
        std::size_t before;
        std::size_t after;
        bool warned;
    };
    // 10 x 131 + 84 = 1394 takes one more; 10 x 132 + 84 = 1404 does not.
    for (const Case& c : {Case{131, 132, false}, Case{132, 132, true}}) {
        SCOPED_TRACE(c.before);
        H8QListEditRow t;
        // Timed preset 2 is selected, and its entries are filled straight in the model.
        t.Command(H8Q_PARAM_SELECTED_TIMED_PRESET, 2);
        auto& entries = t.device->GetTimedPreset(2).presets;
        for (std::size_t i = 0; i < c.before; ++i)
            entries.push_back(H8QListPreset(1000 + std::int32_t(i)));
        t.TakeQueue();
        // Key 20, preset 6, a preset number distinct from the fillers' preset 1.
        t.Rows().offeredTimedPreset = H8QListPreset(20, 6);
        ScopedModalScript modals;
        if (c.warned)
            modals->ExpectMessageBox(IDOK);
        t.Command(H8Q_PARAM_ADD_TIMED_PRESET_ENTRY);
        EXPECT_EQ(entries.size(), c.after);
        ASSERT_EQ(modals->Asked().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(modals->Asked()[0].text, "Page contains too many presets, cannot add preset");
        }
        // The timed preset is sent either way, as the model holds it: its index, its entry count at 68 and the
        // entries of 10 bytes (MAC, preset number) from 72.
        const std::vector<std::uint8_t> sent = t.OnlyPayload(kH8QListTimedCommand);
        ASSERT_EQ(sent.size(), 72 + 10 * c.after);
        EXPECT_EQ(WordAt(sent, 0), 2);
        EXPECT_EQ(WordAt(sent, 68), std::int32_t(c.after));
        // The last entry's preset word at offset 6 is 6 when the offer was added. When it was
        // refused, it is the last filler's default preset 1.
        EXPECT_EQ(WordAt(sent, 72 + 10 * (c.after - 1) + 6), c.warned ? 1 : 6);
    }
    // Removing the entry at the row of the timed preset's list.
    auto& entries = device->GetTimedPreset(0).presets;
    entries = {H8QListPreset(20), H8QListPreset(21)};
    // Row 0 removes key 20, leaving key 21.
    Rows().timedPresets = 0;
    Command(H8Q_PARAM_REMOVE_TIMED_PRESET_ENTRY);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].deviceKey, 21);
    // The removal also sends the timed preset.
    EXPECT_FALSE(OnlyPayload(kH8QListTimedCommand).empty());
}
