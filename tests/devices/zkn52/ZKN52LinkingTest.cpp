// Linking the outputs of a ZKN52 device: the grid's rule, the dialog, and what OK sends and copies.

#include "devices/zkn52/CZKN52LinkingDlg.h"
#include "platform/WindowImage.h"
#include "tests/devices/zkn52/ZKN52Fixture.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace zkn52_test;

namespace {

using Masks = CZKN52LinkingDlg::Masks;

// Every output in a group of its own: output o's mask holds only bit o, so output 0 has 0x1 and
// output 15 has 0x8000.
Masks Alone()
{
    Masks m{};
    for (int o = 0; o < 16; ++o)
        m[std::size_t(o)] = 1 << o;
    return m;
}

// A copy of the masks in which only the listed outputs' masks are replaced.
Masks With(Masks m, std::initializer_list<std::pair<int, std::int32_t>> changes)
{
    for (const auto& [output, mask] : changes)
        m[std::size_t(output)] = mask;
    return m;
}

TEST(ZKN52LinkingGridTest, TicksJoinGroupsAndClearsTakeOneOutputOut)
{
    struct Step {
        int row;
        int column;
        bool ticked;
        Masks after;
    };
    Masks masks = Alone();
    // Ticking 0,3 gives both 0x9, and ticking 0,5 adds bit 5 to the whole group, 0x29. Clearing
    // 0,3 then takes only output 3 out, back to its own bit, and leaves 0,5 at 0x21. Ticking 0,7
    // while 7 and 9 share 0x280 merges both groups into 0x2A1.
    const std::vector<Step> steps = {
        {0, 3, true, With(Alone(), {{0, 0x9}, {3, 0x9}})},
        {0, 5, true, With(Alone(), {{0, 0x29}, {3, 0x29}, {5, 0x29}})},
        {0, 3, false, With(Alone(), {{0, 0x21}, {5, 0x21}})},
        {15, 15, false, With(Alone(), {{0, 0x21}, {5, 0x21}})}, // the diagonal changes nothing
        {7, 9, true, With(Alone(), {{0, 0x21}, {5, 0x21}, {7, 0x280}, {9, 0x280}})},
        {0, 7, true, With(Alone(), {{0, 0x2A1}, {5, 0x2A1}, {7, 0x2A1}, {9, 0x2A1}})},
    };
    // masks carries from step to step, so each expectation is the state after all the steps so
    // far.
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.row) + "," + std::to_string(step.column));
        CZKN52LinkingDlg::Toggle(masks, step.row, step.column, step.ticked);
        EXPECT_EQ(masks, step.after);
    }
}

TEST(ZKN52LinkingGridTest, BoxIdsRunThroughTheGridAndTheLastThreeHaveTheirOwn)
{
    // The grid runs row by row from 1408, sixteen boxes to a row, so 15,12 is 1408 + 15 × 16 + 12
    // = 1660. Boxes 15,13 to 15,15 leave that run and start at 1671.
    EXPECT_EQ(CZKN52LinkingDlg::Box(0, 0), 1408);
    EXPECT_EQ(CZKN52LinkingDlg::Box(15, 12), 1660);
    EXPECT_EQ(CZKN52LinkingDlg::Box(15, 13), 1671);
    EXPECT_EQ(CZKN52LinkingDlg::Box(15, 15), 1673);
}

TEST_F(ZKN52Test, LinkingDialogShowsTheUpperTriangleAndGreysLaterMembers)
{
    CZKN52Device* d = Add(505);
    // Two groups by index: 2 with 12, and 4, 5 and 6 together.
    d->GetCurrentHeader().linkMasks = With(Alone(), {{2, 0x1004}, {12, 0x1004}, {4, 0x70}, {5, 0x70}, {6, 0x70}});
    CZKN52LinkingDlg dlg(d, d->GetCurrentHeader().linkMasks);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.GetTemplate().caption, "Linking");
    // Box r,c is visible exactly when c >= r, the diagonal included.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(dlg.IsDlgItemVisible(CZKN52LinkingDlg::Box(r, c)), c >= r) << r << "," << c;
    EXPECT_EQ(dlg.IsDlgButtonChecked(CZKN52LinkingDlg::Box(2, 12)), BST_CHECKED);
    EXPECT_TRUE(dlg.IsDlgItemEnabled(CZKN52LinkingDlg::Box(2, 12)));
    // Row 12 is a later member of the group led by index 2, so its boxes are greyed. Row 5 is
    // greyed the same way in the group led by 4, while row 4, the lowest, stays enabled.
    EXPECT_FALSE(dlg.IsDlgItemEnabled(CZKN52LinkingDlg::Box(12, 13))) << "output 13 follows output 3";
    EXPECT_FALSE(dlg.IsDlgItemEnabled(CZKN52LinkingDlg::Box(5, 6)));
    EXPECT_TRUE(dlg.IsDlgItemEnabled(CZKN52LinkingDlg::Box(4, 6)));
    // The image is saved only when a screenshot folder is given; an empty path skips it.
    if (const std::filesystem::path dir = ScreenshotFolder(); !dir.empty()) {
        EXPECT_TRUE(SaveWindowImage(dlg, dir / "zkn52-linking.png"));
    }
}

TEST_F(ZKN52Test, LinkingSendsChangedMasksAndGivesEachGroupItsLowestOutputsSettings)
{
    struct Case {
        const char* name;
        std::vector<CDialogAction> actions;
        int button;
        bool sent;
        Masks masks;
        bool twelveCopied;
    };
    // Outputs 4 and 5 start linked in every case, so the masks stay grouped unless the dialog
    // changes them.
    const Masks grouped = With(Alone(), {{4, 0x30}, {5, 0x30}});
    const std::vector<Case> cases = {
        {"OK without a change", {}, IDOK, false, grouped, false},
        {"link outputs 3 and 13",
         {CDialogAction::Check(CZKN52LinkingDlg::Box(2, 12), BST_CHECKED)},
         IDOK,
         true,
         With(grouped, {{2, 0x1004}, {12, 0x1004}}),
         true},
        {"the same, cancelled",
         {CDialogAction::Check(CZKN52LinkingDlg::Box(2, 12), BST_CHECKED)},
         IDCANCEL,
         false,
         grouped,
         false},
        {"reset", {CDialogAction::Click(CZKN52LinkingDlg::IDC_RESET)}, IDOK, true, Alone(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZKN52Device* d = Add(502);
        d->GetCurrentHeader().linkMasks = grouped;
        CZKN52Settings& s = d->GetCurrentSettings();
        // Distinct values on output 2 in four blocks, so each one can be looked for on output 12
        // afterwards.
        s.outputGains[2].gain = -222;
        s.delays[2].delay = 2222;
        s.Band(2, 9).gain = 220;
        s.limiters[2].attack = 22222;
        ScopedModalScript script;
        script->ExpectDialog(c.actions, c.button);
        // Setting parameter 20 at index 0 opens the linking dialog, which the modal script answers
        // with the case's actions and button.
        Set(CParamValue(CParamAddress(d->GetKey(), -1, 0, 20, 0, 0), 1, PVT_BOOL));
        EXPECT_EQ(d->GetCurrentHeader().linkMasks, c.masks);
        const std::vector<Sent> sent = Queue(*d);
        if (!c.sent) {
            EXPECT_TRUE(sent.empty());
        } else {
            // The links, then the delays' block and the four output blocks, which the copies may have changed.
            ASSERT_EQ(sent.size(), 6u);
            EXPECT_EQ(sent[0].command, DEVCMD_SET_LINKS);
            ASSERT_EQ(sent[0].payload.size(), 64u);
            for (int o = 0; o < 16; ++o)
                EXPECT_EQ(sent[0].Word(std::size_t(4 * o)), c.masks[std::size_t(o)]) << o;
            const int blocks[] = {0, 6, 7, 8, 9};
            for (std::size_t b = 0; b < std::size(blocks); ++b) {
                EXPECT_EQ(sent[1 + b].command, DEVCMD_SET_BLOCK);
                EXPECT_EQ(sent[1 + b].Word(4), blocks[b]);
            }
        }
        // Only linking 2 with 12 copies output 2's settings, the lowest in the group, onto 12. The
        // unchanged OK, the cancel and the reset all leave output 12 as it was.
        EXPECT_EQ(s.outputGains[12].gain == -222, c.twelveCopied);
        EXPECT_EQ(s.delays[12].delay == 2222, c.twelveCopied);
        EXPECT_EQ(s.Band(12, 9).gain == 220, c.twelveCopied);
        EXPECT_EQ(s.limiters[12].attack == 22222, c.twelveCopied);
    }
}

} // namespace
