#pragma once

#include "devices/q5m/Q5MPages.h"
#include "panels/CDSPControlPanel.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CQ5MDevice;

// The drawn control panel of one Q5M device (4 inputs, 8 or 6 outputs): a main page with the channel strips and
// the routing matrix or the limiters, the EQ and dynamic-EQ pages of one selected channel, presets, system
// information and a monitor page. Every control of every page is built up front and bound to one parameter of the
// device; showing a page makes that page's list the one drawn and shows or hides controls in it by model, sample
// rate, lock and permissions. Controls never talk to the device: they go through the model's routing. The device
// owns the panel; the panel never deletes the device. UI thread only.
class CQ5MControlPanel : public CDSPControlPanel {
public:
    using enum Q5MPages::Page;
    using enum Q5MPages::View;
    static constexpr int kPages = 6;
    static constexpr int kDeqBands = 2;

    // The controls of the two dynamic-EQ bands of one channel side; index = band.
    using DeqBandControls = std::array<DeqBand, kDeqBands>;

    // Builds every control of every page and shows page 0. The device calls it (through its panel maker).
    CQ5MControlPanel(IFamilyHost* owner, CQ5MDevice* device);
    ~CQ5MControlPanel() override;

    // ---- page visibility (each ends with the tab-row rule) ----
    void ShowMainPage(bool show);
    void ShowEQPage(bool show);
    void ShowDEQPage(bool show);
    void ShowPresetsPage(bool show);
    void ShowSystemPage(bool show);
    void ShowMonitorPage(bool show);
    // The keyboard order of the page's value fields; clears the focus.
    void BuildTabOrder(int page);

    // ---- for tests and the painter ----
    CQ5MDevice* GetDevice() const { return m_device; }
    const DeqBandControls& GetDeqBands(bool outputs) const { return outputs ? m_outDeqBands : m_inDeqBands; }
    // Header buttons by their device-level command id (1-5 pages, 8 Routing, 9 Limiters, 11 ID, 21 Routing
    // Wizard, 32 Show Global EQ).
    CButtonControl* GetHeaderButton(int command) const;
    // System and Presets page buttons by command id (10, 19, 31; 12-15, 23-25, 27, 28).
    CButtonControl* GetPageButton(int command) const;
    CTextControl* GetDeviceNameText() const { return m_deviceName; }
    CTextControl* GetPresetNameText() const { return m_currentPresetText; }
    CImageControl* GetLogo() const { return m_logo; }
    CComboBoxControl* GetModeCombo(int pair) const { return m_ioModeCombos[std::size_t(pair)]; }
    // The channel whose copy and paste menu a right click at the panel point opens (inputs 0-3, outputs from 4),
    // or -1 where it opens none.
    int ChannelMenuTarget(const CIntPoint& point) const;

    // IDevicePanel
    void ShowPage(int page) override;
    // Shows the current page again and answers the whole view.
    std::vector<CIntRect> RefreshPage() override;
    void SelectChannel(int channel) override;
    void ApplySampleRate(int rate) override;

    // CBaseControlPanel
    std::string GetTitle() const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void Layout(const CIntRect* client) override;
    void DrawBackground(const CIntRect* region) override;

private:
    // ---- construction (CQ5MControlPanelBuild.cpp) ----
    void BuildHeader();
    void BuildChannel(int channel);
    void BuildEQPage();
    void BuildDEQPage();
    void BuildDEQBands(DeqBandControls& bands);
    void BuildSystemAndPresets();
    void AddChannelDEQBands(int channel);

    // ---- visibility (CQ5MControlPanelPages.cpp) ----
    void ApplyTabRow(bool show);
    void ShowPageControls(int page, bool show);
    void ShowPageSections(int page);
    void ShowChannelButtons(bool show, uint32_t inputBit, uint32_t outputBit);

    // ---- layout (CQ5MControlPanelLayout.cpp) ----
    void LayoutHeader(int32_t width, int32_t top);
    void LayoutChannelSelect(int32_t width);
    void LayoutEQ(int32_t width, int32_t bottom);
    void LayoutDEQ(int32_t width, int32_t bottom);
    void LayoutSystemAndPresets(int32_t bottom);

    // ---- the strips' hooks (CQ5MControlPanelLayout.cpp, CQ5MControlPanelPaint.cpp) ----
    int32_t MonitorFaderTop(const ChannelControls& c, int32_t faderBottom, int32_t knobHeight) const override;
    void LayoutReductionMeters(ChannelControls& c, int32_t x, int32_t knobHeight, int32_t meterTop) override;
    void PaintStripFrame(const CIntRect& strip, bool input) override;
    CrosspointPaint CrosspointSection(const ChannelControls& c) const override;

    // ---- painting (CQ5MControlPanelPaint.cpp) ----
    bool IsSelfPaintingRegion(const CIntRect& region) const override;
    void PaintHeader(const CIntRect& region);
    void PaintEQ(const CIntRect& region);
    void PaintDEQ(const CIntRect& region);
    void PaintPresets(const CIntRect& region);
    void PaintSystem(const CIntRect& region);

    CQ5MDevice* m_device = nullptr;      // owns the panel
    IFamilyHost* m_familyHost = nullptr; // the device's host; null without one

    CImageControl* m_logo = nullptr;
    CButtonControl* m_showGlobalEq = nullptr;
    CTextControl* m_deviceName = nullptr;

    DeqBandControls m_inDeqBands;
    DeqBandControls m_outDeqBands;

    // system page
    CButtonControl* m_upgradeFirmware = nullptr;
    CButtonControl* m_switchSampleRate = nullptr;
    CButtonControl* m_lockButton = nullptr;
    std::array<CComboBoxControl*, 6> m_ioModeCombos{}; // by channel pair
};
