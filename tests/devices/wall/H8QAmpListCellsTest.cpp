// Where the cells and channel boxes of the H8Q's partner-amplifier lists lie at 96 and 144 dpi, which cell a press
// or a double click takes, and what the address cells show.

#include "devices/wall/panel/CH8QGainInfoList.h"
#include "devices/wall/panel/CH8QSourceDataList.h"
#include "devices/wall/panel/CH8QStateList.h"
#include "tests/devices/wall/H8QAmpListsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace h8q_amp;

namespace {

COVKSourceSelectState CellsState(std::size_t targets)
{
    COVKSourceSelectState s;
    s.name = "Lobby";
    for (std::size_t i = 0; i < targets; ++i)
        s.targets.push_back(ByIP({10, 0, 0, std::uint8_t(5 + i)}, 1, 0));
    return s;
}

std::vector<COVKGainTarget> CellsGainTargets(std::size_t count)
{
    std::vector<COVKGainTarget> targets;
    for (std::size_t i = 0; i < count; ++i)
        targets.push_back(GainByIP({10, 0, 0, std::uint8_t(5 + i)}, 0));
    return targets;
}

} // namespace

// A list at (10, 20, 370, 120): 360 wide, so a sixth is 60. Without a bar the cells end p + i left of the right
// edge; with one (more rows than the 100 pixels hold), s further.
TEST_F(H8QAmpListsTest, SourceDataCellsDivideTheRowIntoSixthsLessTheFrameAndTheBar)
{
    // Each case asks one freshly added list for one cell; an expected empty rect marks a column
    // outside 0 to 3.
    struct {
        int dpi;
        std::size_t rows;
        int row;
        int column;
        CIntRect expected;
    } cases[] = {
        {96, 3, 0, 0, {12, 22, 127, 36}},
        {96, 3, 0, 1, {127, 22, 247, 36}},
        {96, 3, 1, 2, {247, 36, 307, 50}},
        {96, 3, 1, 3, {307, 36, 367, 50}},
        {96, 10, 0, 0, {12, 22, 112, 36}},
        {96, 10, 0, 1, {112, 22, 232, 36}},
        {96, 10, 0, 2, {232, 22, 292, 36}},
        {96, 10, 0, 3, {292, 22, 352, 36}},
        {144, 3, 0, 0, {13, 23, 126, 44}},
        {144, 3, 1, 1, {126, 44, 246, 65}},
        {144, 3, 1, 2, {246, 44, 306, 65}},
        {144, 3, 1, 3, {306, 44, 366, 65}},
        {144, 5, 0, 0, {13, 23, 104, 44}},
        {144, 5, 0, 1, {104, 23, 224, 44}},
        {144, 5, 0, 3, {284, 23, 344, 44}},
        {96, 3, 0, 4, {}},
        {96, 3, 0, -1, {}},
    };
    // At 96 dpi the frame takes 2 pixels (12, 22) and a row is 14 high; columns 1, 2 and 3 take
    // 120, 60 and 60, and column 0 the rest: 367 - 240 - 12 = 115. Ten rows need 140 > 100 pixels,
    // so a 15-wide bar appears and column 0 shrinks to 100. At 144 dpi the frame is 3, a row is 21
    // and the cells end at 366. Five rows (105) already need the bar, which is 22 wide, so column
    // 0 runs from 13 to 104.
    for (const auto& c : cases) {
        SetScreenDpi(c.dpi);
        ShowStates({CellsState(c.rows)});
        auto* list = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(10, 20, 370, 120));
        // The list keeps its own copy of the states, filled here with the rows ShowStates gave the
        // device.
        list->states = {CellsState(c.rows)};
        EXPECT_EQ(list->GetCellRect(c.row, c.column), c.expected)
            << c.dpi << " dpi, " << c.rows << " rows, cell " << c.row << "/" << c.column;
    }
}

// Each box is a square as wide as a row is high, packed against the right end: 4 x 14 = 56, so at
// 96 dpi without a bar the boxes start at 367 - 56 = 311. The two cells share 12 to 311, the
// second a little wider (148 and 151). At 144 dpi, 4 x 21 = 84 puts the boxes at 366 - 84 = 282.
TEST_F(H8QAmpListsTest, GainCellsShareTheRowLeftOfOneSquareBoxPerChannel)
{
    // Column -1 .. -4 stand for boxes 0 .. 3.
    struct {
        int dpi;
        std::size_t rows;
        int row;
        int column;
        CIntRect expected;
    } cases[] = {
        {96, 3, 0, 0, {12, 22, 160, 36}},    {96, 3, 0, 1, {160, 22, 311, 36}},   {96, 3, 1, -1, {311, 36, 325, 50}},
        {96, 3, 1, -4, {353, 36, 367, 50}},  {96, 10, 0, 0, {12, 22, 153, 36}},   {96, 10, 0, 1, {153, 22, 296, 36}},
        {96, 10, 0, -1, {296, 22, 310, 36}}, {96, 10, 0, -4, {338, 22, 352, 36}}, {144, 3, 0, 0, {13, 23, 146, 44}},
        {144, 3, 0, 1, {146, 23, 282, 44}},  {144, 3, 1, -1, {282, 44, 303, 65}}, {144, 3, 1, -4, {345, 44, 366, 65}},
        {144, 5, 0, 0, {13, 23, 135, 44}},   {144, 5, 0, 1, {135, 23, 260, 44}},  {144, 5, 0, -1, {260, 23, 281, 44}},
        {144, 5, 0, -4, {323, 23, 344, 44}},
    };
    for (const auto& c : cases) {
        SetScreenDpi(c.dpi);
        ShowGainTargets(CellsGainTargets(c.rows));
        auto* list = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 20, 370, 120));
        list->targets = CellsGainTargets(c.rows);
        const CIntRect got =
            c.column >= 0 ? list->GetCellRect(c.row, c.column) : list->GetBoxRect(c.row, -c.column - 1);
        EXPECT_EQ(got, c.expected) << c.dpi << " dpi, " << c.rows << " rows, " << c.row << "/" << c.column;
    }
    auto* list = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 20, 370, 120));
    // Column 2 and box 4 lie past the two cells and the four boxes, so both give an empty rect.
    EXPECT_EQ(list->GetCellRect(0, 2), CIntRect());
    EXPECT_EQ(list->GetBoxRect(0, 4), CIntRect());
}

// Cells of the 96-dpi list at (10, 20, 370, 120): rows 22-36-50-64, columns 12-127-247-307-367.
TEST_F(H8QAmpListsTest, APressAndADoubleClickTakeTheCellUnderThePoint)
{
    // The points probe the grid's edges: x 127 is the line between columns 0 and 1, y 36 the line
    // between rows 0 and 1, and x 368 lies past the last cell's right end at 367.
    struct {
        std::int32_t type;
        CIntPoint point;
        int row;
        int column;
        const char* what;
    } cases[] = {
        {MOUSE_LBUTTONDOWN, {50, 29}, 0, 0, "inside the first cell"},
        {MOUSE_LBUTTONDOWN, {200, 43}, 1, 1, "inside a MAC cell"},
        {MOUSE_LBUTTONDOWN, {127, 43}, 1, 0, "a press takes the left of two cells on their common edge"},
        {MOUSE_LBUTTONDBLCLK, {127, 43}, 1, 1, "a double click the right one"},
        {MOUSE_LBUTTONDOWN, {50, 36}, 1, 0, "first column on the line between two rows: the lower row"},
        {MOUSE_LBUTTONDOWN, {200, 36}, 0, 1, "other columns on that line: the upper row"},
        {MOUSE_LBUTTONDBLCLK, {200, 36}, 1, 1, "a double click there: the lower row"},
        {MOUSE_LBUTTONDOWN, {50, 100}, 2, 3, "below the rows: the selection stays"},
        {MOUSE_LBUTTONDBLCLK, {50, 100}, 2, 3, "a double click below the rows opens nothing"},
        {MOUSE_LBUTTONDOWN, {368, 29}, 2, 3, "right of the last cell, over the frame"},
    };
    ShowStates({CellsState(3)});
    auto* list = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(10, 20, 370, 120));
    list->states = {CellsState(3)};
    for (const auto& c : cases) {
        // Every case starts from row 2, column 3, so a case whose click takes no cell expects 2
        // and 3 back.
        list->SelectCell(2, 3);
        Mouse(list, c.type, c.point);
        Mouse(list, MOUSE_LBUTTONUP, c.point);
        EXPECT_EQ(list->GetSelectedRow(), c.row) << c.what;
        EXPECT_EQ(list->GetSelectedColumn(), c.column) << c.what;
        CListNameEdit& editor = list->GetNameEditor();
        // Only a double click that took a cell opens the editor; no case double-clicks into row 2,
        // so an expected row of 2 marks a click that missed.
        const bool opened = c.type == MOUSE_LBUTTONDBLCLK && c.row != 2;
        EXPECT_EQ(editor.IsOpen(), opened) << c.what;
        if (opened) {
            EXPECT_EQ(list->GetEditRow(), c.row) << c.what;
            // The editor opens holding the text the cell shows.
            EXPECT_EQ(editor.GetWindowText(), list->GetCellText(c.row, c.column)) << c.what;
            // Esc closes the editor without storing, so the next case starts with it shut.
            editor.OnKeyDown(VK_ESCAPE, 0);
        }
    }
}

TEST_F(H8QAmpListsTest, TheBarStripAndAnEmptyListTakeNoCell)
{
    ShowStates({CellsState(10)});
    auto* list = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(10, 20, 370, 120));
    list->states = {CellsState(10)};
    // Ten rows of 14 need 140 pixels against the 100 the list holds, so the bar is shown and the
    // cells end at 352.
    ASSERT_TRUE(list->NeedsScrollBar());
    list->SelectCell(2, 3);
    Mouse(list, MOUSE_LBUTTONDBLCLK, {362, 60}); // the bar's track, right of the last cell (352)
    EXPECT_EQ(list->GetSelectedRow(), 2);
    EXPECT_FALSE(list->GetNameEditor().IsOpen());
    // While the rows are scrolled to the top, a press low in the track pages down: the scroll
    // position grows and the selection stays put.
    Mouse(list, MOUSE_LBUTTONDOWN, {362, 110});
    Mouse(list, MOUSE_LBUTTONUP, {362, 110});
    EXPECT_EQ(list->GetSelectedRow(), 2) << "the press pages the rows, it selects nothing";
    EXPECT_GT(list->GetScrollPos(), 0);

    // With no states, the point that took row 0 before now finds no row, and neither a press nor a
    // double click selects or opens anything.
    list->states.clear();
    Mouse(list, MOUSE_LBUTTONDOWN, {50, 29});
    Mouse(list, MOUSE_LBUTTONDBLCLK, {50, 29});
    EXPECT_EQ(list->GetSelectedRow(), 2);
    EXPECT_FALSE(list->GetNameEditor().IsOpen());
    // This gain list has no targets set, so a double click on its first row opens nothing.
    auto* gains = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 130, 370, 230));
    Mouse(gains, MOUSE_LBUTTONDBLCLK, {50, 139});
    EXPECT_FALSE(gains->GetNameEditor().IsOpen());
    // None of these clicks wrote to the device.
    EXPECT_TRUE(device->TakeWrites().empty());
}

// The device keeps one address of a target; the other cell says it is not used, unless neither is valid.
TEST_F(H8QAmpListsTest, TheAddressNotUsedSaysSo)
{
    // both has a MAC and an IP, so both cells show an address. allF's MAC of all FF bytes shows as
    // not in use while its IP is shown. A target with neither a MAC nor a nonzero IP shows both
    // addresses as zeros.
    COVKTarget both = ByMac(0x5E, 1, 0);
    both.ipAddress = {10, 0, 0, 9};
    COVKTarget allF;
    allF.mac = CMACAddress(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
    allF.ipAddress = {192, 168, 1, 20};
    struct {
        COVKTarget target;
        const char* ip;
        const char* mac;
    } cases[] = {
        {ByIP({192, 168, 1, 20}, 1, 0), "192:168:1:20", "MAC not in use"},
        {ByMac(0x5E, 1, 0), "IP not in use", "00:1A:2B:3C:4D:5E"},
        {ByIP({0, 0, 0, 0}, 1, 0), "0:0:0:0", "00:00:00:00:00:00"},
        {both, "10:0:0:9", "00:1A:2B:3C:4D:5E"},
        {allF, "192:168:1:20", "MAC not in use"},
    };
    COVKSourceSelectState state;
    std::vector<COVKGainTarget> gainTargets;
    // All five targets go into one state, and the gain list gets the same five addresses, so row i
    // of either list is case i.
    for (const auto& c : cases) {
        state.targets.push_back(c.target);
        COVKGainTarget g;
        g.mac = c.target.mac;
        g.ipAddress = c.target.ipAddress;
        gainTargets.push_back(g);
    }
    ShowStates({state});
    auto* sources = AddList<CH8QSourceDataList>(H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(10, 20, 370, 120));
    sources->states = {state};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sources->GetShownAddressTexts(int(i)),
                  std::make_pair(std::string(cases[i].ip), std::string(cases[i].mac)))
            << i;

    ShowGainTargets(gainTargets);
    auto* gains = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS, CIntRect(10, 130, 370, 230));
    gains->targets = gainTargets;
    // The gain list must show the same texts as the source list for the same addresses.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(gains->GetShownAddressTexts(int(i)),
                  std::make_pair(std::string(cases[i].ip), std::string(cases[i].mac)))
            << i;
}

// A target switching channels 1 and 3 fills those boxes and leaves 2 and 4 empty; the lists as a person sees them
// are written to SONDERA_SCREENSHOT_DIR when it names a folder.
TEST_F(H8QAmpListsTest, TheBoxesOfTheSwitchedChannelsAreFilled)
{
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        SetScreenDpi(dpi);
        // The panel is made wide enough for the source lists that are placed later at scaled 170
        // to 550.
        const int width = ScaleDpi(380) * 2 + ScaleDpi(30);
        // Row 1's mask 0b0101 sets bits 0 and 2, so channels 1 and 3 (indexes 0 and 2) are
        // switched on and 2 and 4 are off.
        ShowGainTargets({GainByIP({192, 168, 1, 20}, 0b1111), GainByMac(0x5E, 0b0101), GainByIP({10, 0, 0, 7}, 0)});
        auto* gains = AddList<CH8QGainInfoList>(H8Q_PARAM_OVK_GAIN_TARGETS,
                                                CIntRect(ScaleDpi(10), ScaleDpi(10), ScaleDpi(390), ScaleDpi(110)));
        // The list takes the targets from the device's pane, so it paints what the device holds.
        gains->targets = dynamic_cast<const CH8QOVKGainChangeItemData&>(*device->GetSelectedPane()).targets;
        panel.Resize(width, ScaleDpi(240), CDC::GetScreenDC());
        CDC* dc = panel.GetMemoryDC();
        for (int channel = 0; channel < 4; ++channel) {
            const CIntRect box = gains->GetBoxRect(1, channel);
            const CIntPoint middle(box.left + box.Width() / 2, box.top + box.Height() / 2);
            EXPECT_EQ(dc->GetPixel(middle.x, middle.y), channel % 2 == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0))
                << "channel " << channel + 1;
            // A box is drawn as a white outline with a black gap inside it; a switched channel
            // then has a white middle, and an unswitched one a black middle.
            EXPECT_EQ(dc->GetPixel(box.left, middle.y), RGB(255, 255, 255)) << "outline of " << channel + 1;
            EXPECT_EQ(dc->GetPixel(box.left + 1, middle.y), RGB(0, 0, 0)) << "gap inside " << channel + 1;
        }
        const char* dir = std::getenv("SONDERA_SCREENSHOT_DIR");
        // Without a folder named in the variable, the pixel checks are all that runs for this dpi.
        if (dir == nullptr || *dir == 0)
            continue;
        std::filesystem::create_directories(dir);
        const std::string suffix = "-" + std::to_string(dpi) + ".png";
        // A selected cell makes the saved picture show how a selection looks.
        gains->SelectCell(0, 1);
        panel.RedrawVisible();
        EXPECT_TRUE(dc->SaveAsPng((std::filesystem::path(dir) / ("h8q-ovk-gain-list" + suffix)).string()));

        // The source-select pane's two lists in the gain list's place.
        gains->SetVisible(false);
        COVKSourceSelectState lobby;
        lobby.name = "Lobby";
        lobby.targets = {ByIP({192, 168, 1, 20}, 1, 0), ByMac(0x5E, 2, 21), ByIP({10, 0, 0, 7}, 4, 9)};
        COVKSourceSelectState hall;
        hall.name = "Hall";
        ShowStates({lobby, hall});
        auto* states = AddList<CH8QStateList>(H8Q_PARAM_SELECTED_OVK_STATE,
                                              CIntRect(ScaleDpi(10), ScaleDpi(10), ScaleDpi(160), ScaleDpi(110)));
        auto* sources = AddList<CH8QSourceDataList>(
            H8Q_PARAM_OVK_STATE_TARGETS, CIntRect(ScaleDpi(170), ScaleDpi(10), ScaleDpi(550), ScaleDpi(110)));
        states->states = {lobby, hall};
        sources->states = {lobby, hall};
        sources->SelectCell(1, 3);
        panel.RedrawVisible();
        EXPECT_TRUE(dc->SaveAsPng((std::filesystem::path(dir) / ("h8q-ovk-source-lists" + suffix)).string()));
        // Both lists are hidden so the next dpi's pass paints only its own lists.
        states->SetVisible(false);
        sources->SetVisible(false);
    }
}
