// The routing wizard's pages as an R7B device shows them: the modes offered, the Crossover tab coming and going,
// the eight-input linking grid, the crossover page's texts and what it reads back. Pictures of the pages are
// written when SONDERA_SCREENSHOT_DIR is set.

#include "app/CRoutingWizardSheet.h"
#include "platform/WindowImage.h"
#include "tests/devices/r7b/R7BDeviceFixture.h"
#include "tests/support/ScreenshotFolder.h"

#include <cstdlib>
#include <filesystem>

// Named: the test program is built as one unit with the family's other tests.
namespace r7b_wizard_pages {

using Sheet = CRoutingWizardSheet;

// Control id of a linking grid cell, eight ids per row: InputCell(0, 2) is IDC_INPUT_CELL + 2 and
// InputCell(5, 5) is IDC_INPUT_CELL + 45.
int InputCell(int row, int column)
{
    return Sheet::IDC_INPUT_CELL + 8 * row + column;
}

// Writes a picture only when ScreenshotFolder returns a non-empty path; otherwise nothing is
// written and nothing is checked.
void SavePage(const CDialog& dialog, const char* name)
{
    if (const std::filesystem::path dir = ScreenshotFolder(); !dir.empty()) {
        EXPECT_TRUE(SaveWindowImage(dialog, dir / name));
    }
}

class R7BWizardPagesTest : public R7BDeviceTest {};

TEST_F(R7BWizardPagesTest, TheRoutingPageOffersItsModesAndTheCrossoverTabFollowsTheMode)
{
    Sheet sheet(*device);
    ASSERT_TRUE(sheet.Create());
    // Only the radios of modes 0, 2, 3, 4 and 5 are shown; modes 1, 6 and 7 stay hidden.
    for (int mode = 0; mode < 8; ++mode)
        EXPECT_EQ(sheet.IsDlgItemVisible(Sheet::IDC_MODE_FIRST + mode), mode == 0 || (mode >= 2 && mode <= 5)) << mode;
    EXPECT_EQ(sheet.IsDlgButtonChecked(Sheet::IDC_MODE_FIRST), BST_CHECKED);
    EXPECT_EQ(sheet.IsDlgButtonChecked(Sheet::IDC_AUTO_NAMES), BST_UNCHECKED);
    // Routing and linking pages only until a crossover mode adds the third.
    EXPECT_EQ(sheet.GetPageCount(), 2);

    sheet.SimulateClick(1030); // "4 x 2 way Crossover"
    EXPECT_EQ(sheet.GetRoutingMode(), 4);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_TRUE(sheet.IsDlgItemVisible(Sheet::IDC_PAGE_CROSSOVER));
    // Each input carries only its own bit; 85 links outputs 1, 3, 5 and 7, and 170 links outputs
    // 2, 4, 6 and 8.
    const RoutingLinkBytes fourByTwo{1, 2, 4, 8, 16, 32, 64, 128, 85, 170, 85, 170, 85, 170, 85, 170};
    EXPECT_EQ(sheet.GetLinkBytes(), fourByTwo);
    SavePage(sheet, "r7b-wizard-routing.png");

    sheet.SimulateClick(1026); // "Matrix Mixer"
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_PAGE_CROSSOVER));
    EXPECT_EQ(sheet.GetLinkBytes(), fourByTwo) << "the matrix mixer keeps the links it finds";

    sheet.SimulateCheck(Sheet::IDC_RESET, BST_CHECKED);
    sheet.SimulateClick(1029); // "2 x 4 way Crossover"
    sheet.SimulateClick(Sheet::IDC_PAGE_CROSSOVER);
    EXPECT_EQ(sheet.IsDlgButtonChecked(Sheet::IDC_XOVER_RESET), BST_CHECKED) << "one reset flag for both pages";
}

TEST_F(R7BWizardPagesTest, TheInputGridMergesAndSplitsGroupsOfEightInputs)
{
    // Inputs 3 and 4 start linked, so the grid opens with a group already in it.
    Link({2, 3}); // inputs 3 and 4
    Sheet sheet(*device);
    ASSERT_TRUE(sheet.Create());
    sheet.SimulateClick(Sheet::IDC_PAGE_LINKING);
    // Only the upper triangle, column >= row, is shown.
    for (int r = 0; r < 8; ++r) {
        EXPECT_TRUE(sheet.IsDlgItemVisible(1036 + r)) << "the label of input " << r + 1;
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(sheet.IsDlgItemVisible(InputCell(r, c)), c >= r) << r << "," << c;
    }

    // Input 1 joins the group of inputs 3 and 4, so each of their bytes becomes 1 + 4 + 8 = 13.
    sheet.SimulateCheck(InputCell(0, 2), BST_CHECKED); // row "Input 1", column "3"
    for (std::size_t k : {0u, 2u, 3u})
        EXPECT_EQ(sheet.GetLinkBytes()[k], 13) << "input " << k + 1;
    // The diagonal cells of members taken into input 1's group are disabled, while the rest of
    // input 1's row stays enabled.
    EXPECT_FALSE(sheet.IsDlgItemEnabled(InputCell(2, 2)));
    EXPECT_FALSE(sheet.IsDlgItemEnabled(InputCell(3, 3)));
    EXPECT_TRUE(sheet.IsDlgItemEnabled(InputCell(0, 5)));
    SavePage(sheet, "r7b-wizard-linking.png");

    // Unchecking takes out input 3 alone: inputs 1 and 4 keep each other as 1 + 8 = 9, and input
    // 3's cells are enabled again.
    sheet.SimulateCheck(InputCell(0, 2), BST_UNCHECKED);
    EXPECT_EQ(sheet.GetLinkBytes()[2], 4) << "input 3 stands alone";
    EXPECT_EQ(sheet.GetLinkBytes()[0], 9);
    EXPECT_EQ(sheet.GetLinkBytes()[3], 9);
    EXPECT_TRUE(sheet.IsDlgItemEnabled(InputCell(2, 4)));

    // Unchecking a diagonal cell is refused and the box stays checked.
    sheet.SimulateCheck(InputCell(5, 5), BST_UNCHECKED);
    EXPECT_EQ(sheet.GetLinkBytes()[5], 32) << "a channel never leaves itself";
    EXPECT_EQ(sheet.IsDlgButtonChecked(InputCell(5, 5)), BST_CHECKED);
    // Reset gives every input back its own bit, 1 << k.
    sheet.SimulateClick(Sheet::IDC_RESET_INPUT_LINKS);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(sheet.GetLinkBytes()[k], 1u << k);
}

TEST_F(R7BWizardPagesTest, EnterAndEscapeDoNotCloseTheSheet)
{
    Sheet sheet(*device);
    ASSERT_TRUE(sheet.Create());
    // Enter and Escape are consumed, returning true; other keys return false; and the sheet is not
    // ended by any of them.
    for (UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE)})
        EXPECT_TRUE(sheet.PreTranslateMessage(WM_KEYDOWN, key, 0)) << key;
    EXPECT_FALSE(sheet.PreTranslateMessage(WM_KEYDOWN, 'A', 0));
    EXPECT_FALSE(sheet.IsEnded());
}

TEST_F(R7BWizardPagesTest, TheCrossoverPageShowsTheBandsOfTheModeAndReadsBackWithinItsLimits)
{
    // Mode 5 is put in the header before the sheet is built, so the crossover page opens with
    // three bands.
    device->m_header.SetRoutingMode(5);
    Sheet sheet(*device);
    ASSERT_TRUE(sheet.Create());
    sheet.SimulateClick(Sheet::IDC_PAGE_CROSSOVER);
    const char* const bands[] = {"LF", "MF", "HF"};
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_BAND_LABEL + b), bands[b]);
    // With three bands, a fourth band's delay field and a fifth point's frequency field are
    // hidden.
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_DELAY + 3));
    const char* const points[] = {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"};
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_POINT_LABEL + p), points[p]);
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_FREQUENCY + 4));
    EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_FREQUENCY), "10.0") << "the lowest point shows its number here";
    EXPECT_EQ(sheet.GetCount(Sheet::IDC_FILTER_TYPE), 12);
    SavePage(sheet, "r7b-wizard-crossover.png");

    // Each entry lies outside its limit, and each read-back value below is the held one.
    sheet.SimulateText(Sheet::IDC_FREQUENCY + 1, "2k5");
    sheet.SimulateText(Sheet::IDC_DELAY, "2000");
    sheet.SimulateText(Sheet::IDC_GAIN + 1, "-40");
    sheet.SimulateText(Sheet::IDC_LIMITER + 2, "20");
    sheet.ReadValues();
    const CRoutingWizardData& data = sheet.GetData();
    // Frequencies are kept in hundredths of a hertz: 20 Hz is 2000, and "2k5" is 2500 Hz, or
    // 250000.
    EXPECT_EQ(data.Frequency(0), 2000) << "the default 10 Hz point reads back as 20 Hz, the lower limit";
    EXPECT_EQ(data.Frequency(1), 250000);
    // The delay entered as 2000 reads back as 1300000, and the gain of -40 as -3000.
    EXPECT_EQ(data.Delay(0), 1300000);
    EXPECT_EQ(data.Gain(1), -3000);
    EXPECT_EQ(data.Limiter(2), 2000);

    // Model 511's outputs have a lower limiter top, so the same 20 reads back as 1400 rather than
    // 2000.
    CR7BDevice* amp = AddDevice(511, 8);
    Sheet ampSheet(*amp);
    ASSERT_TRUE(ampSheet.Create());
    ampSheet.SimulateText(Sheet::IDC_LIMITER, "20");
    ampSheet.ReadValues();
    EXPECT_EQ(ampSheet.GetData().Limiter(0), 1400) << "the amplifier outputs' lower top";
}

} // namespace r7b_wizard_pages
