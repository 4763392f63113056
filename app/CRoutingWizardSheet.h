#pragma once
// The "Routing Wizard": one modal sheet with the pages "Routing" (routing mode, automatic channel names, reset),
// "Linking" (the link groups of the inputs and outputs) and, for the crossover modes, "Crossover" (frequency
// points, filter types and each band's delay, gain and limiter). The page buttons at the top switch pages; the
// "Crossover" button is there only while the mode has a crossover. Nothing reaches the device before OK; OK hands
// the result to the device when anything was changed, and names the channels when asked. UI thread only.

#include "core/CRoutingWizardData.h"
#include "core/IRoutingWizardTarget.h"
#include "platform/CDialog.h"

#include <cstdint>
#include <map>
#include <string>

class CRoutingWizardSheet : public CDialog {
public:
    static constexpr std::uint32_t kRoutingPage = 338;
    static constexpr std::uint32_t kLinkingPage = 339;
    // The linking page of eight-input devices: two 8 x 8 grids.
    static constexpr std::uint32_t kWideLinkingPage = 336;
    static constexpr std::uint32_t kCrossoverPage = 340;
    // Page buttons of the sheet.
    static constexpr int IDC_PAGE_ROUTING = 3380;
    static constexpr int IDC_PAGE_LINKING = 3390;
    static constexpr int IDC_PAGE_CROSSOVER = 3400;
    // Routing page.
    static constexpr int IDC_MODE_FIRST = 1026; // modes 0-7: 1026-1033
    static constexpr int IDC_AUTO_NAMES = 1035;
    static constexpr int IDC_RESET = 1238;
    // Linking page: cell (row, column) is first + 8 x row + column.
    static constexpr int IDC_INPUT_CELL = 1340;
    static constexpr int IDC_OUTPUT_CELL = 1052;
    static constexpr int IDC_OUTPUT_LABEL = 1120;
    static constexpr int IDC_OUTPUT_HEADING = 1132;
    static constexpr int IDC_RESET_INPUT_LINKS = 1239;
    static constexpr int IDC_RESET_OUTPUT_LINKS = 1240;
    // Crossover page.
    static constexpr int IDC_BAND_LABEL = 1209;
    static constexpr int IDC_POINT_LABEL = 1213;
    static constexpr int IDC_FREQUENCY = 1218;
    static constexpr int IDC_FILTER_TYPE = 1223;
    static constexpr int IDC_DELAY = 1205;
    static constexpr int IDC_GAIN = 1245;
    static constexpr int IDC_LIMITER = 1249;
    static constexpr int IDC_APPLY_CROSSOVER = 1237;
    // The crossover page's own reset box (the same flag as the routing page's; both pages are in one window).
    static constexpr int IDC_XOVER_RESET = 1269;

    explicit CRoutingWizardSheet(IRoutingWizardTarget& target, CWnd* parent = nullptr);

    // Sets the device's routing-edit flag, runs the sheet and clears the flag again; the sheet's result.
    static int Run(IRoutingWizardTarget& target);

    int GetActivePage() const { return m_activePage; }
    // Pages now part of the sheet: 2, or 3 with the crossover page.
    int GetPageCount() const;
    std::int32_t GetRoutingMode() const { return m_mode; }
    // The links being edited: bytes 0-7 the inputs, 8-15 the outputs.
    const RoutingLinkBytes& GetLinkBytes() const { return m_links; }
    // The same in a four-input device's form (inputs 5-8 left out).
    RoutingLinkMasks GetLinkMasks() const;
    const CRoutingWizardData& GetData() const { return m_data; }
    bool HaveLinksChanged() const;
    // Reads the 22 values back from the crossover page's controls, shown or not, clamping each.
    void ReadValues();

    // The text the crossover page shows for a band delay (microseconds), gain or threshold (0.01 dB) and a
    // frequency point (0.01 Hz).
    static std::string FormatDelay(std::int32_t microseconds);
    static std::string FormatGain(std::int32_t hundredths);
    static std::string FormatFrequency(std::int32_t hundredthsHz) { return FormatFrequency(hundredthsHz, true); }
    // The lowest point (10 Hz and below) reads "Out" on the devices that show it so, else its number.
    static std::string FormatFrequency(std::int32_t hundredthsHz, bool lowestAsOut);
    // What the crossover page reads from a typed text: microseconds, 0.01 dB (the limiter up to `ceiling`) and
    // 0.01 Hz ("1k5" is 1500 Hz).
    static std::int32_t ParseDelay(const std::string& text);
    static std::int32_t ParseGain(const std::string& text);
    static std::int32_t ParseLimiter(const std::string& text, std::int32_t ceiling);
    static std::int32_t ParseFrequency(const std::string& text);

    // The default links a mode brings; modes 0 and 1 keep the links given.
    static RoutingLinkBytes DefaultLinks(std::int32_t mode, const RoutingLinkBytes& links);
    static RoutingLinkMasks DefaultLinks(std::int32_t mode, const RoutingLinkMasks& masks);

    // CWnd
    // Enter and Esc are swallowed: neither closes the wizard, only OK and Cancel do.
    bool PreTranslateMessage(UINT message, UINT virtualKey, UINT flags) override;

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id, UINT code) override;

private:
    static CDialogTemplate ComposeTemplate(std::uint32_t linkingPage);
    void ShowPage(int page);
    // Shows or hides a control as its page wants; it is visible only while its page is the active one.
    void ShowItem(int id, bool show);
    void ApplyVisibility();

    void InitRoutingPage();
    void OnModeClicked();
    void LinkingSetActive();
    void RefreshCheckBoxes();
    void OnLinkClicked(int firstCell, std::size_t first, int count, int id);
    void InitCrossoverPage();
    void CrossoverSetActive();
    int BandCount() const;

    IRoutingWizardTarget& m_target;
    int m_inputs = 4; // inputs in the linking grid
    RoutingLinkBytes m_links{};
    std::int32_t m_mode = 0;
    CRoutingWizardData m_data;
    bool m_reset = false;
    bool m_applyCrossover = false;
    bool m_hasCrossoverPage = false;
    int m_activePage = 0;
    std::map<int, int> m_pageOf;  // control id -> page 0-2
    std::map<int, bool> m_wanted; // control id -> shown by its page
};
