/*
 * Drives the routing wizard sheet against a device class that returns the mode, link masks,
 * amplifier flag and filter type count the test sets. The same class records the edit flags, the
 * applied wizard result and each naming call. The tests use twelve link mask entries, four for
 * inputs then eight for outputs, each a bit set of the channels linked with that one. The tests
 * switch modes with the radios and check the crossover page and the default links each mode
 * brings, the joining and splitting of link groups, and how texts format and parse crossover
 * values within their limits. Run drives a whole modal session through scripted actions and shows
 * what reaches the device on OK and on cancel.
 */
#include "app/CRoutingWizardSheet.h"

#include "comm/CDevice.h"
#include "foundation/types/CMACAddress.h"
#include "platform/WindowImage.h"
#include "tests/support/ScopedModalScript.h"
#include "tests/support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using Sheet = CRoutingWizardSheet;

// A device that offers the wizard what the test sets and records what the wizard hands it.
class CWizardDevice : public CDevice, public IRoutingWizardTarget {
public:
    // Starts with no links: inputs 0 to 3 get bits 1, 2, 4 and 8, and outputs at entries 4 to 11
    // get bits 1 through 128, so each channel is linked only to itself.
    explicit CWizardDevice(int outputs = 8, std::int32_t model = 301)
        : CDevice(nullptr, model, 1, "Amp", CMACAddress()), outputs(outputs)
    {
        for (int k = 0; k < 4; ++k)
            masks[std::size_t(k)] = std::uint8_t(1u << k);
        for (int k = 0; k < 8; ++k)
            masks[std::size_t(4 + k)] = std::uint8_t(1u << k);
    }
    int GetOutputCount() const override { return outputs; }

    CDevice& GetWizardDevice() override { return *this; }
    std::int32_t GetRoutingMode() const override { return mode; }
    RoutingLinkMasks GetLinkMasks() const override { return masks; }
    bool IsSixOutputAmplifier() const override { return amplifier; }
    int GetFilterTypeCount() const override { return filterTypes; }
    // Each call is appended, so a test can see the order in which editing was switched on and off.
    void SetRoutingEdit(bool on) override { editFlags.push_back(on); }
    void ApplyRoutingWizard(std::int32_t m, const RoutingLinkMasks& l, const CRoutingWizardData& d, bool a,
                            bool r) override
    {
        // Keeps only the last application; an empty value means nothing was handed over.
        applied = Applied{m, l, d, a, r};
    }
    void NameChannelsForRoutingMode() override { ++named; }

    struct Applied {
        std::int32_t mode;
        RoutingLinkMasks masks;
        CRoutingWizardData data;
        bool applyCrossover;
        bool reset;
    };
    int outputs;
    std::int32_t mode = 0;
    RoutingLinkMasks masks{};
    bool amplifier = false;
    int filterTypes = 12;
    std::vector<bool> editFlags;
    std::optional<Applied> applied;
    int named = 0;
};

// Fills entries from the front in order, and unlisted entries stay 0.
RoutingLinkMasks Masks(std::initializer_list<int> values)
{
    RoutingLinkMasks m{};
    std::size_t k = 0;
    for (int v : values)
        m[k++] = std::uint8_t(v);
    return m;
}

// Cell ids run row by row with eight columns per row, so row 1, column 2 is IDC_OUTPUT_CELL + 10.
int OutputCell(int row, int column)
{
    return Sheet::IDC_OUTPUT_CELL + 8 * row + column;
}

void Save(const CDialog& dialog, const char* name)
{
    // Without a configured screenshot folder, nothing is written and nothing is checked.
    if (const std::filesystem::path dir = ScreenshotFolder(); !dir.empty()) {
        EXPECT_TRUE(SaveWindowImage(dialog, dir / name));
    }
}

TEST(CRoutingWizardSheet, TheCrossoverPageComesAndGoesWithTheMode)
{
    CWizardDevice device;
    Sheet sheet(device);
    ASSERT_TRUE(sheet.Create());
    EXPECT_EQ(sheet.GetTemplate().caption, "Routing Wizard");
    // Mode 0 shows two pages. The crossover page button and radios 1032 and 1033 are hidden.
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_PAGE_CROSSOVER));
    for (int id = 1026; id <= 1031; ++id)
        EXPECT_TRUE(sheet.IsDlgItemVisible(id)) << id;
    EXPECT_FALSE(sheet.IsDlgItemVisible(1032));
    EXPECT_FALSE(sheet.IsDlgItemVisible(1033));

    sheet.SimulateClick(1029); // "2 x 4 way Crossover"
    EXPECT_EQ(sheet.GetRoutingMode(), 3);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_TRUE(sheet.IsDlgItemVisible(Sheet::IDC_PAGE_CROSSOVER));
    // Mode 3 also brings its default links: inputs A and B together (3), and each output n with
    // output n + 4. For example, 17 is bits 1 and 16.
    EXPECT_EQ(sheet.GetLinkMasks(), Masks({3, 3, 4, 8, 17, 34, 68, 136, 17, 34, 68, 136}));
    Save(sheet, "routing-wizard-routing.png");

    sheet.SimulateClick(Sheet::IDC_PAGE_LINKING);
    EXPECT_EQ(sheet.IsDlgButtonChecked(OutputCell(0, 4)), BST_CHECKED) << "outputs 1 and 5 shown linked at once";
    EXPECT_FALSE(sheet.IsDlgItemEnabled(OutputCell(4, 4))) << "output 5 is linked to a lower output";
    EXPECT_FALSE(sheet.IsDlgItemVisible(1029)) << "the routing page is hidden";
    Save(sheet, "routing-wizard-linking.png");

    sheet.SimulateClick(Sheet::IDC_PAGE_CROSSOVER);
    EXPECT_EQ(sheet.GetActivePage(), 2);
    EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_BAND_LABEL + 1), "LMF");
    EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_POINT_LABEL + 4), "LPF");
    // The first point shows "Out" and the last shows 20000. The filter type list has the device's
    // twelve entries.
    EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_FREQUENCY), "Out");
    EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_FREQUENCY + 4), "20000");
    EXPECT_EQ(sheet.GetCount(Sheet::IDC_FILTER_TYPE), 12);
    EXPECT_EQ(sheet.GetItemText(Sheet::IDC_FILTER_TYPE, sheet.GetCurSel(Sheet::IDC_FILTER_TYPE)),
              "24dB Linkwitz-Riley");
    Save(sheet, "routing-wizard-crossover.png");

    sheet.SimulateClick(Sheet::IDC_PAGE_ROUTING);
    sheet.SimulateClick(1029);
    EXPECT_EQ(sheet.GetLinkMasks(), Masks({3, 3, 4, 8, 17, 34, 68, 136, 17, 34, 68, 136}))
        << "the checked mode's radio changes nothing";
    sheet.SimulateClick(1027); // "Routing Grid"
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_PAGE_CROSSOVER));
    sheet.SimulateClick(1028); // "1 x 8 way Crossover"
    EXPECT_EQ(sheet.GetPageCount(), 2);
    // Choosing 1028 keeps two pages and returns every input and output to unlinked.
    EXPECT_EQ(sheet.GetLinkMasks(), Masks({1, 2, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}));
}

TEST(CRoutingWizardSheet, ThreeBandLayoutShowsFourPointsAndThreeBands)
{
    CWizardDevice device;
    // With mode 5, the crossover page shows four frequency points and three limiters, with no
    // fourth band label.
    device.mode = 5;
    Sheet sheet(device);
    ASSERT_TRUE(sheet.Create());
    sheet.SimulateClick(Sheet::IDC_PAGE_CROSSOVER);
    EXPECT_EQ(sheet.GetDlgItemText(Sheet::IDC_POINT_LABEL + 2), "MF/HF Xover");
    EXPECT_TRUE(sheet.IsDlgItemVisible(Sheet::IDC_FREQUENCY + 3));
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_FREQUENCY + 4));
    EXPECT_TRUE(sheet.IsDlgItemVisible(Sheet::IDC_LIMITER + 2));
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_LIMITER + 3));
    EXPECT_FALSE(sheet.IsDlgItemVisible(Sheet::IDC_BAND_LABEL + 3));
}

TEST(CRoutingWizardSheet, SixOutputAmplifierOffersItsModesAndASixBySixGrid)
{
    CWizardDevice device(6, 206);
    device.amplifier = true;
    device.filterTypes = 9;
    device.mode = 6;
    Sheet sheet(device);
    ASSERT_TRUE(sheet.Create());
    for (int id : {1026, 1027, 1032, 1033})
        EXPECT_TRUE(sheet.IsDlgItemVisible(id)) << id;
    for (int id = 1028; id <= 1031; ++id)
        EXPECT_FALSE(sheet.IsDlgItemVisible(id)) << id;
    sheet.SimulateClick(Sheet::IDC_PAGE_LINKING);
    // Only rows and columns below 6 are shown, and in each row only the cells from the diagonal
    // rightwards.
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(sheet.IsDlgItemVisible(Sheet::IDC_OUTPUT_LABEL + r), r < 6) << r;
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(sheet.IsDlgItemVisible(OutputCell(r, c)), r < 6 && c < 6 && c >= r) << r << "," << c;
    }
    sheet.SimulateClick(Sheet::IDC_PAGE_CROSSOVER);
    // The filter type lists take their length from the device, here 9.
    EXPECT_EQ(sheet.GetCount(Sheet::IDC_FILTER_TYPE + 2), 9);
}

TEST(CRoutingWizardSheet, LinkCellsJoinAndLeaveWholeGroups)
{
    CWizardDevice device;
    // Outputs 1 to 3 are linked (7), and so are outputs 4 and 5 (24).
    device.masks = Masks({1, 2, 4, 8, 7, 7, 7, 24, 24, 32, 64, 128});
    Sheet sheet(device);
    ASSERT_TRUE(sheet.Create());
    sheet.SimulateClick(Sheet::IDC_PAGE_LINKING);
    // A row whose output is linked to a lower output is disabled; the lowest output of each group
    // keeps its row.
    EXPECT_FALSE(sheet.IsDlgItemEnabled(OutputCell(1, 2))) << "output 2 is linked to output 1";
    EXPECT_TRUE(sheet.IsDlgItemEnabled(OutputCell(0, 2)));

    sheet.SimulateCheck(OutputCell(0, 2), BST_UNCHECKED); // output 3 leaves outputs 1-3
    EXPECT_EQ(sheet.GetLinkMasks(), Masks({1, 2, 4, 8, 3, 3, 4, 24, 24, 32, 64, 128}));
    sheet.SimulateCheck(OutputCell(0, 3), BST_CHECKED); // output 1 joins output 4, linked with 5
    // Checking output 1 against output 4 joins the whole group {1, 2} with {4, 5}: 1 + 2 + 8 + 16
    // = 27 for each, while output 3 keeps 4.
    EXPECT_EQ(sheet.GetLinkMasks(), Masks({1, 2, 4, 8, 27, 27, 4, 27, 27, 32, 64, 128}));
    EXPECT_FALSE(sheet.IsDlgItemEnabled(OutputCell(3, 4)));

    // IDC_INPUT_CELL + 1 links input A with B, which sets entries 0 and 1 to 3.
    sheet.SimulateCheck(Sheet::IDC_INPUT_CELL + 1, BST_CHECKED); // inputs A and B
    EXPECT_EQ(sheet.GetLinkMasks()[0], 3);
    EXPECT_EQ(sheet.GetLinkMasks()[1], 3);
    sheet.SimulateClick(Sheet::IDC_RESET_OUTPUT_LINKS);
    // The output reset clears only entries 4 to 11. The inputs keep their link until the separate
    // input reset.
    EXPECT_EQ(sheet.GetLinkMasks(), Masks({3, 3, 4, 8, 1, 2, 4, 8, 16, 32, 64, 128}));
    EXPECT_TRUE(sheet.HaveLinksChanged());
    sheet.SimulateClick(Sheet::IDC_RESET_INPUT_LINKS);
    EXPECT_EQ(sheet.GetLinkMasks()[0], 1);
    EXPECT_EQ(sheet.GetLinkMasks()[1], 2);
}

TEST(CRoutingWizardSheet, TextsShowAndReadTheCrossoverValues)
{
    struct Shown {
        std::int32_t value;
        std::string (*format)(std::int32_t);
        const char* text;
    };
    // Stored values are hundredths of the shown unit for frequency and gain and thousandths for
    // delay: 400000 shows 4000, delay 1500 shows 1.500, and gain -650 shows -6.5. Decimal places
    // shrink as values grow, and frequency 1000 shows "Out".
    const Shown shown[] = {
        {1000, Sheet::FormatFrequency, "Out"},    {2000000, Sheet::FormatFrequency, "20000"},
        {400000, Sheet::FormatFrequency, "4000"}, {5000, Sheet::FormatFrequency, "50.0"},
        {10000, Sheet::FormatFrequency, "100.0"}, {1500, Sheet::FormatDelay, "1.500"},
        {25000, Sheet::FormatDelay, "25.00"},     {150000, Sheet::FormatDelay, "150.0"},
        {0, Sheet::FormatDelay, "0.00"},          {0, Sheet::FormatGain, "0.0"},
        {-650, Sheet::FormatGain, "-6.5"},
    };
    for (const Shown& row : shown)
        EXPECT_EQ(row.format(row.value), row.text) << row.value;

    struct Read {
        const char* text;
        std::int32_t (*parse)(const std::string&);
        std::int32_t value;
    };
    // Expected values show the limits: frequency 2000 to 2000000, with empty text at the bottom.
    // Delay tops out at 1300000, "-1.5" reads as 1500 and text that is not a number reads as 0.
    // Gain runs from -3000 to 1500. A k multiplies by a thousand and a following digit gives the
    // hundreds, so 1k5 reads as 1500 and 1K 2 as 1200.
    const Read read[] = {
        {"5", Sheet::ParseFrequency, 2000},      {"25000", Sheet::ParseFrequency, 2000000},
        {"1k5", Sheet::ParseFrequency, 150000},  {"2k", Sheet::ParseFrequency, 200000},
        {"1K 2", Sheet::ParseFrequency, 120000}, {"80.5Hz", Sheet::ParseFrequency, 8050},
        {"", Sheet::ParseFrequency, 2000},       {"2000", Sheet::ParseDelay, 1300000},
        {"-1.5", Sheet::ParseDelay, 1500},       {"abc", Sheet::ParseDelay, 0},
        {"-40", Sheet::ParseGain, -3000},        {"20", Sheet::ParseGain, 1500},
        {"-3.25", Sheet::ParseGain, -325},
    };
    for (const Read& row : read)
        EXPECT_EQ(row.parse(row.text), row.value) << row.text;
    // The second argument caps the limiter, so 25 reads as either cap; -50 reads as -3000.
    EXPECT_EQ(Sheet::ParseLimiter("25", 1400), 1400);
    EXPECT_EQ(Sheet::ParseLimiter("25", 2200), 2200);
    EXPECT_EQ(Sheet::ParseLimiter("-50", 2200), -3000);
}

TEST(CRoutingWizardSheet, OkHandsOverOnlyWhatChanged)
{
    {
        SCOPED_TRACE("nothing changed, automatic names asked");
        CWizardDevice device;
        ScopedModalScript script;
        // Only the automatic names box is checked, so OK names the channels once but hands over no
        // routing. Editing is switched on and then off around the session.
        script->ExpectDialog({CDialogAction::Check(Sheet::IDC_AUTO_NAMES, BST_CHECKED)});
        EXPECT_EQ(Sheet::Run(device), IDOK);
        EXPECT_FALSE(device.applied);
        EXPECT_EQ(device.named, 1);
        EXPECT_EQ(device.editFlags, (std::vector<bool>{true, false}));
    }
    {
        SCOPED_TRACE("crossover typed but not applied");
        CWizardDevice device;
        ScopedModalScript script;
        // 1030 selects mode 4. Without the apply box, the typed frequency is not read, and point 1
        // keeps its default of 5000.
        script->ExpectDialog({CDialogAction::Click(1030), CDialogAction::Click(Sheet::IDC_PAGE_CROSSOVER),
                              CDialogAction::SetText(Sheet::IDC_FREQUENCY + 1, "1k5")});
        Sheet::Run(device);
        ASSERT_TRUE(device.applied);
        EXPECT_EQ(device.applied->mode, 4);
        EXPECT_FALSE(device.applied->applyCrossover);
        EXPECT_EQ(device.applied->data.Frequency(1), 5000) << "typed values are not read";
        EXPECT_EQ(device.named, 0);
    }
    {
        SCOPED_TRACE("crossover applied with reset");
        CWizardDevice device;
        device.mode = 3;
        ScopedModalScript script;
        // Starting from mode 3, the script sets values, ticks apply and reset, and returns to the
        // routing page before OK. The values must still be read after leaving their page.
        script->ExpectDialog(
            {CDialogAction::Click(Sheet::IDC_PAGE_CROSSOVER), CDialogAction::SetText(Sheet::IDC_FREQUENCY + 1, "1k5"),
             CDialogAction::SetText(Sheet::IDC_DELAY + 3, "2.5"), CDialogAction::SetText(Sheet::IDC_LIMITER, "30"),
             CDialogAction::Select(Sheet::IDC_FILTER_TYPE + 2, 11),
             CDialogAction::Check(Sheet::IDC_APPLY_CROSSOVER, BST_CHECKED),
             CDialogAction::Check(Sheet::IDC_XOVER_RESET, BST_CHECKED), CDialogAction::Click(Sheet::IDC_PAGE_ROUTING)});
        Sheet::Run(device);
        ASSERT_TRUE(device.applied);
        EXPECT_TRUE(device.applied->applyCrossover);
        EXPECT_TRUE(device.applied->reset);
        EXPECT_EQ(device.applied->data.Frequency(1), 150000);
        EXPECT_EQ(device.applied->data.Delay(3), 2500);
        // "30" is capped at 2200 for this device, list index 11 is handed over as 111, and the
        // untouched first point "Out" reads as 2000.
        EXPECT_EQ(device.applied->data.Limiter(0), 2200);
        EXPECT_EQ(device.applied->data.FilterType(2), 111);
        EXPECT_EQ(device.applied->data.Frequency(0), 2000) << "\"Out\" reads as the lowest frequency";
    }
    {
        SCOPED_TRACE("cancel");
        CWizardDevice device;
        ScopedModalScript script;
        // A cancel after changing the mode and checking automatic names must hand over nothing and
        // name nothing.
        script->ExpectDialog({CDialogAction::Click(1029), CDialogAction::Check(Sheet::IDC_AUTO_NAMES, BST_CHECKED)},
                             IDCANCEL);
        EXPECT_EQ(Sheet::Run(device), IDCANCEL);
        EXPECT_FALSE(device.applied);
        EXPECT_EQ(device.named, 0);
    }
}

} // namespace
