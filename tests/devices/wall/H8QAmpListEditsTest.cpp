// What the H8Q's partner-amplifier lists write to the device: edited cells, switched channel boxes, the selected
// state and renamed states, and how their in-place editor ends.

#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "tests/devices/wall/H8QAmpListsFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace h8q_amp;

namespace {

COVKSourceSelectState EditsState(std::string name, std::vector<COVKTarget> targets)
{
    COVKSourceSelectState s;
    s.name = std::move(name);
    s.targets = std::move(targets);
    return s;
}

// Characters of a UTF-8 text (none of them outside the basic plane).
int EditsCharacters(const std::string& text)
{
    int n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// What one commit wrote: nothing, or one value of the type.
struct EditsWrite {
    // type is always compared; number is checked only for non-string types, and text only for
    // PVT_STRING.
    std::int32_t type;
    std::int32_t number;
    const char* text;
};

} // namespace

// Adds helpers that drive one cell edit from the click to its end and check the single write it
// leaves on the device.
class H8QAmpListEditsTest : public H8QAmpListsTest {
protected:
    // A source-select pane whose first state has two targets, the second found by MAC; the list shows them.
    CH8QSourceDataList* SourceList()
    {
        const auto states = std::vector<COVKSourceSelectState>{
            EditsState("Lobby", {ByIP({10, 0, 0, 5}, 2, 1), ByMac(0x5E, 3, 12)}), EditsState("Hall", {})};
        ShowStates(states);
        auto* list = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(10, 20, 370, 120));
        // The list gets its own copy of the same states the device's pane was given.
        list->states = states;
        return list;
    }
    const COVKTarget& Target(std::size_t row) const
    {
        // Reads the device's pane, not the list's copy, so it shows what a committed edit stored.
        return dynamic_cast<const CH8QOVKSourceSelectItemData&>(*device->GetSelectedPane()).states[0].targets[row];
    }
    // Opens the cell by a double click in its middle, types the text and ends with the key (Enter, Esc) or, for
    // 0, by losing the focus.
    static void Edit(CH8QCellList* list, int row, int column, const std::string& text, UINT key = VK_RETURN)
    {
        // The middle of the cell keeps the clicks off an edge, where a press and a double click
        // can take different cells.
        const CIntRect cell = list->GetCellRect(row, column);
        std::vector<CIntRect> dirty;
        const CIntPoint p(cell.left + cell.Width() / 2, cell.top + cell.Height() / 2);
        // The press and release come first, as in a real double click; the press selects the cell.
        list->OnMouse(MOUSE_LBUTTONDOWN, &p, 0, &dirty, 0);
        list->OnMouse(MOUSE_LBUTTONUP, &p, 0, &dirty, 0);
        list->OnMouse(MOUSE_LBUTTONDBLCLK, &p, 0, &dirty, 0);
        CListNameEdit& editor = list->GetNameEditor();
        ASSERT_TRUE(editor.IsOpen());
        editor.SetWindowText(text);
        // Key 0 ends the edit by focus loss rather than by a key.
        if (key == 0)
            editor.OnKillFocus();
        else
            editor.OnKeyDown(key, 0);
        ASSERT_FALSE(editor.IsOpen());
    }
    void ExpectWritten(const std::optional<EditsWrite>& expected, std::int32_t id, int row, int column,
                       const std::string& what)
    {
        // Only writes made since the last take are returned, so each check sees just the write of
        // the edit before it.
        const std::vector<CParamValue> writes = device->TakeWrites();
        if (!expected) {
            EXPECT_TRUE(writes.empty()) << what;
            return;
        }
        ASSERT_EQ(writes.size(), 1u) << what;
        // A write's address is the parameter id with the row and column of the cell.
        EXPECT_EQ(writes[0].GetAddress(), Address(id, row, column)) << what;
        EXPECT_EQ(writes[0].GetType(), expected->type) << what;
        if (expected->type == PVT_STRING)
            EXPECT_EQ(writes[0].GetText(), expected->text) << what;
        else
            EXPECT_EQ(writes[0].GetInt(), expected->number) << what;
    }
};

TEST_F(H8QAmpListEditsTest, AnEditedAddressIsStoredWhenTheTextIsOneTheListTakes)
{
    // In order on the first target, found by 10.0.0.5: the model drops a value equal to the device's, so each
    // address taken differs from the one before.
    struct {
        int column;
        const char* text;
        std::optional<EditsWrite> written;
    } cases[] = {
        {0, "192.168.1.20", EditsWrite{PVT_IPV4, std::int32_t(0xC0A80114), nullptr}},
        {0, "192:168:1:21", EditsWrite{PVT_IPV4, std::int32_t(0xC0A80115), nullptr}},
        {0, "192-168-001-22", EditsWrite{PVT_IPV4, std::int32_t(0xC0A80116), nullptr}},
        {0, "0.0.0.0", EditsWrite{PVT_IPV4, 0, nullptr}},
        {0, "256.1.1.1", std::nullopt},
        {0, "10.0.0", std::nullopt},
        {0, "10.0.0.5.1", std::nullopt},
        {0, "10 0 0 5", std::nullopt},
        {0, "", std::nullopt},
        {1, "00-1a-2B-3c-4D-5e", EditsWrite{PVT_STRING, 0, "00-1a-2B-3c-4D-5e"}},
        {1, "00:1a.2B-3c:4D.5f", EditsWrite{PVT_STRING, 0, "00:1a.2B-3c:4D.5f"}},
        {1, "00:00:00:00:00:00", EditsWrite{PVT_STRING, 0, "00:00:00:00:00:00"}},
        {1, "00:1A:2B:3C:4D", std::nullopt},
        {1, "001A2B3C4D5E", std::nullopt},
        {1, "", std::nullopt},
    };
    // Both lists run the same cases on their row 0, each under its own parameter id.
    for (bool gainList : {false, true}) {
        CH8QCellList* list = nullptr;
        std::int32_t id = H8Q_PARAM_OVK_STATE_TARGET_DATA;
        if (gainList) {
            ShowGainTargets({GainByIP({10, 0, 0, 5}, 1), GainByMac(0x5E, 2)});
            auto* gains = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 130, 370, 230));
            gains->targets = {GainByIP({10, 0, 0, 5}, 1), GainByMac(0x5E, 2)};
            list = gains;
            id = H8Q_PARAM_OVK_GAIN_ADDRESS;
        } else {
            list = SourceList();
        }
        for (const auto& c : cases) {
            const std::string what = std::string(gainList ? "gain list: '" : "source list: '") + c.text + "'";
            Edit(list, 0, c.column, c.text);
            ExpectWritten(c.written, id, 0, c.column, what);
        }
    }
}

TEST_F(H8QAmpListEditsTest, TheDeviceTakesAnIPAndTheMACOfATypedText)
{
    CH8QSourceDataList* list = SourceList();
    // Typing an IP into row 1, which was found by MAC, clears its MAC.
    Edit(list, 1, 0, "192:168:1:20");
    EXPECT_EQ(Target(1).ipAddress, (std::array<std::uint8_t, 4>{192, 168, 1, 20}));
    EXPECT_EQ(Target(1).mac, CMACAddress()) << "found by IP now";
    // Typing a MAC into row 0 clears its IP, and the shown texts switch with it.
    Edit(list, 0, 1, "00-1a-2B-3c-4D-5e");
    EXPECT_EQ(Target(0).mac, AmpMac(0x5E));
    EXPECT_EQ(Target(0).ipAddress, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(list->GetShownAddressTexts(0), std::make_pair(std::string("IP not in use"), AmpMac(0x5E).ToText()));
}

TEST_F(H8QAmpListEditsTest, AChannelIsReadAsANumberAndKeptWithinTheAmplifiersChannels)
{
    // As the cases show, "0" becomes 1 while "9" and "-2" become 4. A leading number is read with
    // trailing text ignored ("2x" is 2) and leading space skipped. A leading letter, empty text,
    // or a number too large to read writes nothing.
    struct {
        const char* text;
        std::optional<std::int32_t> stored;
    } cases[] = {
        {"3", 3},
        {"0", 1},
        {"9", 4},
        {"-2", 4},
        {"2x", 2},
        {" 1", 1},
        {"x2", std::nullopt},
        {"", std::nullopt},
        {"99999999999", std::nullopt},
    };
    CH8QSourceDataList* list = SourceList();
    for (const auto& c : cases) {
        Edit(list, 0, 2, c.text);
        ExpectWritten(c.stored ? std::optional<EditsWrite>(EditsWrite{PVT_INDEX, *c.stored, nullptr}) : std::nullopt,
                      H8Q_PARAM_OVK_STATE_TARGET_DATA, 0, 2, std::string("'") + c.text + "'");
        if (c.stored) {
            // The device's target holds the same channel that was written.
            EXPECT_EQ(Target(0).channel, *c.stored) << c.text;
        }
    }
}

TEST_F(H8QAmpListEditsTest, ATypedSourceIsTheNameThatHoldsMostOfItsCharacters)
{
    struct {
        const char* input;
        const char* fourChannels;
        const char* eightChannels;
    } cases[] = {
        {"d3+4", "Dante 3 + 4", "Dante 3 + 4"},
        {"a2", "Analog 2", "Analog 2"},
        {"A 2", "Analog 2", "Analog 2"},
        {"3", "Analog 3", "Analog 3"},
        {"d7", "Dante 1", "Dante 7"},
        {"7", "", "Analog 7"},
        {"x", "", ""},
        {"dante", "Dante 1", "Dante 1"},
        {"2+1", "Analog 1 + 2", "Analog 1 + 2"},
        {"a3 + 4", "Analog 3 + 4", "Analog 3 + 4"},
        {"D 5+6", "Dante 1 + 2", "Dante 5 + 6"},
        {"", "", ""},
    };
    const auto four = CH8QSourceDataList::SourceNamesFor(4);
    const auto eight = CH8QSourceDataList::SourceNamesFor(8);
    // Four channels give 12 names and eight give 24; six is not a count the list knows, so it
    // gives none.
    ASSERT_EQ(four.size(), 12u);
    ASSERT_EQ(eight.size(), 24u);
    EXPECT_TRUE(CH8QSourceDataList::SourceNamesFor(6).empty());
    CH8QSourceDataList* list = SourceList();
    for (const auto& c : cases) {
        EXPECT_EQ(CH8QSourceDataList::PickSourceName(c.input, four), c.fourChannels) << c.input;
        EXPECT_EQ(CH8QSourceDataList::PickSourceName(c.input, eight), c.eightChannels) << c.input;
        // The list's own match agrees with the four-channel names in every case.
        EXPECT_EQ(list->MatchSourceName(c.input), c.fourChannels) << c.input;
    }
    // Stored as the name, which the device turns into its number.
    Edit(list, 1, 3, "d3+4");
    ExpectWritten(EditsWrite{PVT_STRING, 0, "Dante 3 + 4"}, H8Q_PARAM_OVK_STATE_TARGET_DATA, 1, 3, "d3+4");
    // The device turns the written name into its number, 21 here.
    EXPECT_EQ(Target(1).source, 21);
    Edit(list, 1, 3, "7");
    // "7" matches no four-channel name, so nothing is written and the cell keeps the name stored
    // before.
    ExpectWritten(std::nullopt, H8Q_PARAM_OVK_STATE_TARGET_DATA, 1, 3, "7");
    EXPECT_EQ(list->GetCellText(1, 3), "Dante 3 + 4");
}

// Enter and a click elsewhere store, Esc does not; every edit starts storing, whatever ended the one before.
TEST_F(H8QAmpListEditsTest, EnterAndFocusLossStoreEscDoesNotAndDoesNotCarryOver)
{
    // The stored values 1, 3 and 2 each differ from the one stored before them, since a value
    // equal to the device's is dropped; the Esc steps between them must not stop the next store.
    struct {
        UINT key;
        const char* text;
        bool stored;
    } steps[] = {
        {VK_RETURN, "1", true}, {VK_ESCAPE, "2", false}, {0, "3", true}, {VK_ESCAPE, "4", false}, {0, "2", true},
    };
    CH8QSourceDataList* list = SourceList();
    for (const auto& s : steps) {
        Edit(list, 0, 2, s.text, s.key);
        const std::vector<CParamValue> writes = device->TakeWrites();
        EXPECT_EQ(writes.size(), s.stored ? 1u : 0u) << s.text;
        if (s.stored) {
            EXPECT_EQ(Target(0).channel, std::stoi(s.text));
        }
    }
    // A stored edit has the list repainted.
    Edit(list, 0, 2, "4");
    const std::vector<CIntRect> posted = window.TakeRects();
    EXPECT_NE(std::find(posted.begin(), posted.end(), list->GetRedrawRect()), posted.end());
}

TEST_F(H8QAmpListEditsTest, ABoxPressSwitchesOneChannelOfOneTarget)
{
    // Row 1 starts with mask 0b0101: boxes 0 and 2 on, 1 and 3 off.
    ShowGainTargets({GainByIP({10, 0, 0, 5}, 0), GainByIP({10, 0, 0, 6}, 0b0101), GainByIP({10, 0, 0, 7}, 0)});
    auto* list = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 20, 370, 120));
    list->targets = dynamic_cast<const CH8QOVKGainChangeItemData&>(*device->GetSelectedPane()).targets;
    auto mask = [&](std::size_t row) {
        return dynamic_cast<const CH8QOVKGainChangeItemData&>(*device->GetSelectedPane()).targets[row].channelMask;
    };
    auto press = [&](CIntPoint p) {
        Mouse(list, MOUSE_LBUTTONDOWN, p);
        Mouse(list, MOUSE_LBUTTONUP, p);
    };
    auto middle = [](const CIntRect& r) { return CIntPoint(r.left + r.Width() / 2, r.top + r.Height() / 2); };

    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ(list->IsChannelOn(1, channel), channel % 2 == 0) << channel;

    // Box 1 is bit 1: 0b0101 | 0b0010 = 0b0111, written as a PVT_BOOL 1 at row 1, column 1.
    press(middle(list->GetBoxRect(1, 1)));
    EXPECT_EQ(mask(1), 0b0111u) << "box 2 switched on";
    ExpectWritten(EditsWrite{PVT_BOOL, 1, nullptr}, H8Q_PARAM_OVK_GAIN_CHANNEL, 1, 1, "box 2");
    // Clearing bit 0 of 0b0111 leaves 0b0110.
    press(middle(list->GetBoxRect(1, 0)));
    EXPECT_EQ(mask(1), 0b0110u) << "box 1 switched off";
    ExpectWritten(EditsWrite{PVT_BOOL, 0, nullptr}, H8Q_PARAM_OVK_GAIN_CHANNEL, 1, 0, "box 1");
    // The list starts with row 0 selected, and a box press changes nothing there.
    EXPECT_EQ(list->GetSelectedRow(), 0) << "a box press leaves the selection";

    // On the line rows 1 and 2 share: the upper row's box only.
    const CIntRect upper = list->GetBoxRect(1, 3);
    // upper.bottom is the line that rows 1 and 2 share; the press takes row 1's box 3 (bit 3, so
    // 0b0110 becomes 0b1110) and leaves row 2 at 0.
    press(CIntPoint(upper.left + 5, upper.bottom));
    EXPECT_EQ(mask(1), 0b1110u);
    EXPECT_EQ(mask(2), 0u);

    press(middle(list->GetCellRect(2, 1)));
    EXPECT_EQ(list->GetSelectedRow(), 2);
    EXPECT_EQ(list->GetSelectedColumn(), 1);
    // The one write is the box press on the line, which had not yet been taken; the cell press
    // adds none.
    EXPECT_EQ(device->TakeWrites().size(), 1u) << "the press on the line, none for the cell";

    // A double click on a box opens nothing; on the IP cell the device's text of the row.
    Mouse(list, MOUSE_LBUTTONDBLCLK, middle(list->GetBoxRect(0, 2)));
    EXPECT_FALSE(list->GetNameEditor().IsOpen());
    Mouse(list, MOUSE_LBUTTONDBLCLK, middle(list->GetCellRect(1, 0)));
    ASSERT_TRUE(list->GetNameEditor().IsOpen());
    // The editor opens on the device's colon form of the address, not the dotted text a person may
    // type.
    EXPECT_EQ(list->GetNameEditor().GetWindowText(), "10:0:0:6");
    list->GetNameEditor().OnKeyDown(VK_ESCAPE, 0);
}

TEST_F(H8QAmpListEditsTest, StatesAreNumberedSelectedOnTheDeviceAndRenamedInPlace)
{
    const auto states = std::vector<COVKSourceSelectState>{EditsState("Lobby", {ByIP({10, 0, 0, 5}, 1, 0)}),
                                                           EditsState("Hall", {ByMac(1, 2, 3), ByMac(2, 3, 4)})};
    ShowStates(states);
    auto* list = AddList<CH8QStateList>(H8Q_PARAM_SELECTED_OVK_STATE, CIntRect(10, 20, 200, 120));
    auto* targets = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(210, 20, 570, 120));
    // Before the list's copy is filled it has no rows, so row 0 shows nothing.
    EXPECT_EQ(list->GetRowText(0), "");
    list->states = states;
    targets->states = states;
    EXPECT_EQ(list->GetRowText(0), "1. Lobby");
    EXPECT_EQ(list->GetRowText(1), "2. Hall");
    EXPECT_EQ(list->GetRowText(2), "");
    // A row past the last one and a negative row both show empty text.
    EXPECT_EQ(list->GetRowText(-1), "");
    // The target list follows the selected state: Lobby, with one target.
    EXPECT_EQ(targets->GetRowCount(), 1);

    auto middle = [&](int row) {
        const CIntRect r = list->CalcRowRect(row);
        return CIntPoint(r.left + 10, r.top + r.Height() / 2);
    };
    Mouse(list, MOUSE_LBUTTONDOWN, middle(1));
    // The press captures the mouse; the release selects the row and writes its index at row 0,
    // column 0 of the parameter.
    EXPECT_TRUE(list->HasCapture());
    Mouse(list, MOUSE_LBUTTONUP, middle(1));
    EXPECT_EQ(list->GetSelectedRow(), 1);
    ExpectWritten(EditsWrite{PVT_INDEX, 1, nullptr}, H8Q_PARAM_SELECTED_OVK_STATE, 0, 0, "second row");
    EXPECT_EQ(targets->GetRowCount(), 2) << "the target list shows the second state";

    // The arrow keys select as a press does.
    EXPECT_EQ(list->OnKey(VK_UP, 0), list->GetRedrawRect());
    EXPECT_EQ(list->GetSelectedRow(), 0);
    ExpectWritten(EditsWrite{PVT_INDEX, 0, nullptr}, H8Q_PARAM_SELECTED_OVK_STATE, 0, 0, "arrow up");
    EXPECT_EQ(targets->GetRowCount(), 1);

    // y 100 lies below the two rows, which end well above it.
    Mouse(list, MOUSE_LBUTTONDOWN, CIntPoint(50, 100));
    EXPECT_TRUE(list->HasCapture()) << "captured also when no row was hit";
    Mouse(list, MOUSE_LBUTTONUP, CIntPoint(50, 100));
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_TRUE(device->TakeWrites().empty()) << "below the rows nothing is written";

    // Rename the first state: its press selects it, the double click opens the editor with its name.
    struct {
        UINT key;
        const char* typed;
        const char* name;
    } renames[] = {
        {VK_RETURN, "Foyer", "Foyer"},
        {VK_ESCAPE, "Nothing", "Foyer"},
        {VK_RETURN, "Café Süd – 2", "Café Süd – 2"},
        {VK_RETURN, "", ""},
    };
    for (const auto& r : renames) {
        Mouse(list, MOUSE_LBUTTONDOWN, middle(0));
        Mouse(list, MOUSE_LBUTTONUP, middle(0));
        // The press and release select row 0 and the double click opens the editor on it.
        Mouse(list, MOUSE_LBUTTONDBLCLK, middle(0));
        CListNameEdit& editor = list->GetNameEditor();
        ASSERT_TRUE(editor.IsOpen());
        EXPECT_EQ(editor.GetWindowText(), list->states[0].name) << "opens on the copy's name";
        int start = -1, end = -1;
        editor.GetSel(start, end);
        EXPECT_EQ(start, 0);
        // "Café Süd – 2" is 16 bytes but 12 characters, so with all of it selected the selection
        // ends at 12.
        EXPECT_EQ(end, EditsCharacters(list->states[0].name)) << "all selected";
        editor.SetWindowText(r.typed);
        editor.OnKeyDown(r.key, 0);
        const auto& pane = dynamic_cast<const CH8QOVKSourceSelectItemData&>(*device->GetSelectedPane());
        // The new name lands in the device's pane.
        EXPECT_EQ(pane.states[0].name, r.name) << r.typed;
        list->states = pane.states; // as the pane editor refills the copy
        EXPECT_EQ(list->GetRowText(0), std::string("1. ") + r.name);
    }
}
