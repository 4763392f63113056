#pragma once

#include "devices/r7c/CR7CPanelState.h"
#include "devices/r7c/panel/CR7CRoutingPages.h"
#include "devices/r7c/panel/CR7CExportPage.h"
#include "devices/r7c/panel/CR7CPresetsSystemPages.h"
#include "panels/CDSPControlPanel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CButtonControl;
class CComboBoxControl;
class CImageControl;
class CKnobControl;
class CLibraryModule;
class CLoadProgressControl;
class CR7CDevice;
class CTextControl;
class IFamilyHost;

// The drawn control panel of one R7C device: eight pages, of which Input Proc and Output Proc edit one channel
// at a time. Every control is built once; every input's controls lie on one spot and every output's on another,
// and a page shows the selected channel's set. The band editor, the dynamic-EQ editor and the module fields are
// one set each, bound again to whatever the device's panel state selects. The page and the selections live in
// the device (CR7CPanelState); the panel shows them. The device owns the panel; the panel never deletes the
// device. UI thread only.
class CR7CControlPanel : public CDSPControlPanel {
public:
    static constexpr int kPages = 8;
    static constexpr int kSourceRows = 4;
    static constexpr int kLimiterFields = 11;

    // One source row of a channel: the source's kind, its channel and its trim as a knob and as a value.
    struct SourceRow {
        CComboBoxControl* kind = nullptr;
        CComboBoxControl* channel = nullptr;
        CKnobControl* knob = nullptr;
        CTextControl* level = nullptr;
    };

    // What an R7C channel has beyond the shared channel record: the band editor's buttons, the source rows and,
    // on outputs, the FIR marker, the limiter's mode and its eleven values (by parameter 0-10).
    struct R7CChannel {
        CButtonControl* reset = nullptr;
        CButtonControl* addBand = nullptr;
        CButtonControl* deleteBand = nullptr;
        CButtonControl* previousBand = nullptr;
        CButtonControl* nextBand = nullptr;
        CTextControl* bandNumber = nullptr;
        std::array<SourceRow, kSourceRows> sources{};
        CImageControl* firMarker = nullptr;
        CComboBoxControl* limiterMode = nullptr;
        std::array<CTextControl*, kLimiterFields> limiter{};
    };

    // Builds every control of every page and shows the device's page. The device makes it through its family's
    // panel maker.
    CR7CControlPanel(IFamilyHost* owner, CR7CDevice* device);
    ~CR7CControlPanel() override;

    // The index of a page's list (pages 0-5, 45, 64); -1 for another number.
    static int ListIndex(int page);
    // The controls filed in the page's list; empty for an unknown page.
    const std::vector<CBaseControl*>& PageControls(int page) const;

    // ---- pages: each first shows or hides its whole list, then applies its own rules ----
    void ShowOutputRoutingPage(bool show);
    void ShowInputProcPage(bool show);
    void ShowOutputProcPage(bool show);
    void ShowPresetsPage(bool show);
    void ShowSystemPage(bool show);
    void ShowModulesPage(bool show);
    void ShowExportModulePage(bool show);
    void ShowFailoverPage(bool show);

    // ---- selection and binding; none of them repaints ----
    // The four band controls of the channel's set to its shown band `band` (-1: no band), and its filter controls
    // to the high-pass (and an output's low-pass) at the band count the device has now.
    void BindEQBandControls(int channel, int band);
    // The dynamic-EQ controls to band `band` (-1 none) of the selected channel; the graph keeps sub-index 0.
    void BindDEQBandControls(int band);
    // Empties the dynamic-EQ graph and gives it the selected input's three bands (an output leaves it empty).
    void ResetDEQBandSelection();
    // The module name field to module slot `slot`.
    void SelectModuleSlot(int slot);

    // ---- graphs' curve lists ----
    // Sets the graph's selected curve (-1 none).
    void SetChannelGraphSelection(int channel, int item);
    void ClearChannelGraph(int channel);
    // Drops the band curves and keeps the crossover curves behind them.
    void ClearChannelGraphBands(int channel);
    // Appends the channel's bands in shown order, then its high-pass (and an output's low-pass); does not clear.
    void FillChannelGraph(int channel);
    // Adds shown band `band`'s curve in front of the crossover curves, or at the end for a band past the count.
    void UpdateChannelGraphBand(int channel, int band);
    void RemoveChannelGraphBand(int channel, int index);

    // ---- lists ----
    // Refills a combo with the non-empty names, each with its position as its value.
    static void FillNameItems(CComboBoxControl* combo, const std::vector<std::string>& names);
    // Refills a module-output combo with the names of the module's channels, each valued by the output 0-7 it
    // stands on: the output the combo's event selects and reads back, whichever position it has in the module.
    static void FillModuleOutputs(CComboBoxControl* combo, const CLibraryModule& module);
    // Refills a source row's channel combo for the source kind: sixteen channels for "Dante in.", eight for any
    // other kind 0-6; a kind outside leaves it. channel 0-7 inputs, 8-15 outputs.
    void FillSourceChannels(int channel, int row, int kind);

    // ---- for the device, the painter and tests ----
    CR7CDevice* GetDevice() const { return m_device; }
    const CR7CPanelState& State() const;
    int GetInputSubPage() const { return State().inputSubPage; }
    const R7CChannel& GetR7CChannel(int channel) const { return m_r7c[std::size_t(channel)]; }
    CButtonControl* GetPageButton(int page) const;
    CButtonControl* GetIdButton() const { return m_idButton; }
    CButtonControl* GetEQButton() const { return m_eqButton; }
    CButtonControl* GetDEQButton() const { return m_deqButton; }
    CButtonControl* GetRoutingWizardButton() const { return m_routingWizard; }
    CButtonControl* GetShowGlobalEQButton() const { return m_showGlobalEQ; }
    CButtonControl* GetFirConfigButton() const { return m_firConfig; }
    CButtonControl* GetExportModuleButton() const { return m_exportModule; }
    CButtonControl* GetLockButton() const { return m_lockButton; }
    CButtonControl* GetUpgradeFirmwareButton() const { return m_upgradeFirmware; }
    CLoadProgressControl* GetLoadProgress() const { return m_loadProgress; }
    CTextControl* GetPresetStatusText() const { return m_presetStatus; }
    CTextControl* GetChannelNameText(int channel) const { return m_channelNames[std::size_t(channel)]; }
    CTextControl* GetModuleNameText() const { return m_moduleName; }
    CImageControl* GetBrandLogo() const { return m_brandLogo; }
    CTextControl* GetDeviceNameText() const { return m_deviceName; }
    CComboBoxControl* GetInputSelector() const { return m_inputSelector; }
    CComboBoxControl* GetModuleSelector() const { return m_moduleSelector; }
    CComboBoxControl* GetOutputSelector() const { return m_outputSelector; }
    const DeqBand& GetDeqBand() const { return m_deqBand; }
    // The module tile under the panel point on the Modules page, -1 for none; tiles of loaded modules only.
    int ModuleTileAt(const CIntPoint& point) const;
    // The channel whose menu a right click at the panel point opens on the current page; -1 for none.
    int ChannelMenuChannelAt(const CIntPoint& point) const;
    // What a right click on a channel area opens: called with the channel and the click's window position. The
    // channel menu sets it; without one a right click opens nothing.
    using ChannelMenuHandler = std::function<void(int channel, int x, int y)>;
    void SetChannelMenuHandler(ChannelMenuHandler handler) { m_channelMenu = std::move(handler); }
    // The logo's height in a box of the width, keeping the picture's proportions; 0 for a picture without width.
    static int32_t LogoHeight(int32_t boxWidth, int32_t pictureWidth, int32_t pictureHeight);
    // The text of the model's title, "" for a model the table lacks.
    static std::string ModelCaption(int32_t modelCode);

    // IDevicePanel
    bool IsModuleLibraryShown() const override;
    void SetModuleLibraryShown(bool shown) override;
    void ShowPage(int page) override;
    std::vector<CIntRect> RefreshPage() override;
    void SelectChannel(int channel) override;
    void InvalidateEQCurves() override;
    void InvalidateGEQCurves() override {}
    void ApplySampleRate(int rate) override;
    bool BeginPresetRename(int row) override;

    // CBaseControlPanel
    std::string GetTitle() const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void Layout(const CIntRect* client) override;
    void DrawBackground(const CIntRect* region) override;

private:
    // Refills the combo with these entries unless it holds them already.
    static void FillItems(CComboBoxControl* combo, const std::vector<std::pair<std::string, int32_t>>& wanted);

    // ---- construction (CR7CControlPanelBuild.cpp) ----
    void BuildHeader();
    // The strip's gain, fader with the knob picture, level meter, mute, delay and polarity.
    void BuildFaderColumn(int channel, uint32_t knob, int32_t delayWidth, const std::vector<int>& page);
    void BuildInputStrip(int channel);
    void BuildOutputStrip(int channel);
    void BuildBandEditor(int channel);
    void BuildSourceRows(int channel);
    void BuildDEQ();
    void BuildLateControls();
    // Files the control in the lists of the pages given.
    void File(CBaseControl* control, std::initializer_list<int> pages);

    // ---- pages (CR7CControlPanelPages.cpp) ----
    void ShowOwnPage(int page, bool show);
    void ShowList(int page, bool show);
    // The header as Input Proc and Output Proc show it: the tabs and buttons the permissions leave.
    void ShowProcHeader(bool show);
    bool FirConfigShown() const;
    // Binds the selected channel's editors to the device's selections and refills what follows them.
    void ApplySelections();
    // Whether the channel's graph draws exactly the filters the device shows for it now.
    bool GraphMatchesDevice(int channel);

    // ---- layout (CR7CControlPanelLayout.cpp) ----
    void LayoutHeader(int32_t width);
    void LayoutInputStrip(int channel, int32_t width, int32_t height);
    void LayoutOutputStrip(int channel, int32_t width, int32_t height);
    // The band editor, the graph, the source rows and the band stepping buttons of one channel's set.
    void LayoutBandEditor(int channel, int32_t width, int32_t height);
    // The fader with its value, mute, polarity and delay under it and the level meter beside it.
    void LayoutFaderColumn(ChannelControls& c, int32_t width, int32_t height);
    void LayoutSourceRows(int channel, int32_t height);
    void LayoutDEQ(int32_t width, int32_t height);
    // Centred on x with the given width, from top; the width is halved on each side as the other placements are.
    static void CentreOn(CBaseControl* c, int32_t x, int32_t width, int32_t top, int32_t height);

    // ---- painting (CR7CControlPanelPaint.cpp) ----
    bool IsSelfPaintingRegion(const CIntRect& region) const override;
    uint64_t GetStaticLayerKey() const override;
    void PaintFrame(const CIntRect& region);
    void PaintInputProc(const CIntRect& region);
    void PaintOutputProc(const CIntRect& region);
    // The strip boxes both processing pages share: the right strip, delay, polarity, mute and source boxes.
    void PaintStripBoxes(const CIntRect& region, int channel);
    void PaintBandEditorBox(const CIntRect& region, int channel);
    void PaintLimiter(const CIntRect& region, int output);
    // A section box: the fill at fillRadius, a 1 px outline at radius 5.
    void SectionBox(const CIntRect& box, int32_t fillRadius = 5);
    // The top 20 px of a section box with its title.
    void HeaderStrip(const CIntRect& box, const char* title, float points, int32_t fillRadius = 5);
    // The label band directly above the control, widened on both sides and raised further.
    void LabelAbove(const CBaseControl* c, const char* text, float points, int32_t widen = 0, int32_t raise = 0);

    CR7CDevice* m_device = nullptr;      // owns the panel
    IFamilyHost* m_familyHost = nullptr; // the device's host; null without one
    std::vector<R7CChannel> m_r7c;       // one per channel, inputs first
    // The channel the dynamic-EQ graph holds the bands of; -1 before the first fill.
    int m_deqGraphChannel = -1;
    // The module tile being dragged: the slot it shows; -1 while none is.
    int m_draggedSlot = -1;
    ChannelMenuHandler m_channelMenu;

    // header
    std::array<CButtonControl*, kPages> m_pageButtons{}; // by list index; none for the Export Module page
    CButtonControl* m_eqButton = nullptr;
    CButtonControl* m_deqButton = nullptr;
    CButtonControl* m_showGlobalEQ = nullptr;
    CButtonControl* m_firConfig = nullptr;
    CTextControl* m_presetStatus = nullptr;
    CLoadProgressControl* m_loadProgress = nullptr;
    std::array<CTextControl*, 16> m_channelNames{};
    CImageControl* m_brandLogo = nullptr;
    CTextControl* m_deviceName = nullptr;

    // Input Proc and Output Proc
    CComboBoxControl* m_inputSelector = nullptr;
    CComboBoxControl* m_moduleSelector = nullptr;
    CComboBoxControl* m_outputSelector = nullptr;
    CButtonControl* m_exportModule = nullptr;
    CTextControl* m_moduleName = nullptr;
    DeqBand m_deqBand;

    // System page
    CButtonControl* m_upgradeFirmware = nullptr;
    CButtonControl* m_lockButton = nullptr;

    // ---- Output Routing, Failover and Modules pages (CR7CRoutingPages.cpp, CR7CRoutingPaint.cpp) ----
public:
    const R7CRoutingPages& GetRoutingPages() const { return m_routing; }
    // Records what the painting of these pages draws while set; null stops it.
    void SetRoutingPaintLog(R7CRoutingPages::PaintLog* log) { m_routing.paintLog = log; }

private:
    void BuildFailoverPage();
    // The module library list, the eight slot tiles and the load and library buttons.
    void BuildModulesPage();
    void BuildOutputRoutingPage();
    // Each page's own rules after its list was shown or hidden; the shown routing and failover rows' channel lists
    // are refilled for the kinds the device holds.
    void ShowRoutingRows(bool show);
    void ShowFailoverRows(bool show);
    void ShowModuleTiles(bool show);
    void LayoutRoutingPages(int32_t width, int32_t height);
    // The tile column of each module slot as the device's slots and routing map place it now; -1 for none.
    std::array<int, R7CRoutingPages::kTiles> ModuleTileColumns() const;
    // The boxes, titles and captions of the shown page when it is one of these three.
    void PaintRoutingPages(const CIntRect& region);
    // A press on the Modules page outside the shown library list and its button closes the list; true when it did.
    bool CloseModuleLibraryAt(const CIntPoint& point);
    void RoutingLabel(const CIntRect& rect, float points, const std::string& text, int32_t flags);
    R7CRoutingPages m_routing;

public:
    // ---- Export Module page (CR7CExportPage.cpp, CR7CExportPaint.cpp) ----
    const R7CExportControls& GetExportControls() const { return m_export; }
    // The fourteen EQ-band lock controls to band `band` (-1: none) of the selected output; does not repaint.
    void BindEQBandLockControls(int band);

private:
    void BuildExportPage();
    // Binds the page's module texts and band lock rows to the device's selections and refills its output list
    // with the slot copy's non-empty output names, each valued by its position.
    void ApplyExportSelections();
    // The page's own rules after its list was shown or hidden.
    void ShowExportRules(bool show);
    void LayoutExportPage(int32_t width, int32_t height);
    void PaintExportPage(const CIntRect& region);
    // One lock block: its box and header strip at the fill radius 3, then the title.
    void PaintExportBlock(const CIntRect& box, const char* title);
    R7CExportControls m_export;

    // ---- Presets and System pages (CR7CPresetsSystemPages.cpp, CR7CPresetsSystemPaint.cpp) ----
public:
    const R7CSystemControls& GetSystemControls() const { return m_systemControls; }
    CR7APresetControl* GetPresetList() const { return m_presetList; }
    // The Presets page's button bound to the device event; null for another event.
    CButtonControl* GetPresetsButton(int32_t event) const { return PresetsButton(event); }
    // What the shown page paints in the region, in painting order; empty unless the Presets or System page is
    // shown. Paints nothing.
    std::vector<R7CPaintItem> PlanPresetsSystemPaint(const CIntRect& region) const;
    // The lines an information text shows: each one that ends in "\n"; what follows the last "\n" is not shown.
    static std::vector<std::string> InformationLines(const std::string& text);

private:
    // The System page's meter overview, the Presets page, then the System page's network group.
    void BuildPresetsSystemPages();
    // The network group's own rules: the DHCP box, the prefix and "Apply" only while the settings are edited.
    void ShowNetworkGroup(bool show);
    void LayoutPresetsSystemPages(int32_t width, int32_t height);
    void PaintPresetsSystem(const CIntRect& region);
    // What these pages' painting follows besides the controls' places: the network editing, the information
    // text, the newest firmware and the preset list's scroll bar.
    uint64_t PresetsSystemLayerKey() const;

    R7CSystemControls m_systemControls;
};
