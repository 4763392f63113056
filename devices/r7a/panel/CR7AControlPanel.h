#pragma once

#include "devices/r7a/R7APages.h"
#include "panels/CDSPControlPanel.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CGEQControl;
class CLoadProgressControl;
class CR7ADevice;

// The drawn control panel of one R7A device (4 inputs, 8 outputs). Every control of every page is built up
// front and bound to one parameter of the device; showing a page makes that page's list the one drawn and
// shows or hides sections in it by model, lock and permissions. Controls never talk to the device: they go
// through the model's routing. The device owns the panel; the panel never deletes the device. UI thread only.
class CR7AControlPanel : public CDSPControlPanel {
public:
    using enum R7APages::Page;
    using enum R7APages::View;
    static constexpr int kPages = 7;
    static constexpr int kDeqBands = 3;
    static constexpr int kGeqBands = 28;

    // Builds every control of every page and shows page 0. The device calls it (through its panel maker).
    CR7AControlPanel(IFamilyHost* owner, CR7ADevice* device);
    ~CR7AControlPanel() override;

    // ---- section visibility (each ends with the page-button rule) ----
    void ShowChannelSection(bool show);
    void ShowEQSection(bool show);
    void ShowDEQSection(bool show);
    void ShowGEQSection(bool show);
    void ShowPresetsSection(bool show);
    void ShowSystemSection(bool show);
    void ShowMonitorSection(bool show);
    // The keyboard order of the page's value fields; clears the focus.
    void BuildTabOrder(int page);

    // ---- for tests and the painter ----
    CR7ADevice* GetDevice() const { return m_device; }
    const DeqBand& GetDeqBand(int band) const { return m_deqBands[std::size_t(band)]; }
    // Header buttons by their device-level command id (1-6 pages, 9 Routing, 10 Limiters, 12 ID, 22 Routing
    // Wizard, 33 Show Global EQ, 37 FIR Config, 39 Module Library).
    CButtonControl* GetHeaderButton(int command) const;
    CTextControl* GetDeviceNameText() const { return m_deviceName; }
    CImageControl* GetModelPicture() const { return m_modelPicture; }
    CLoadProgressControl* GetLoadProgress() const { return m_loadProgress; }
    CGEQControl* GetGEQGraph() const { return m_geqGraph; }
    CButtonControl* GetGEQBypass() const { return m_geqBypass; }
    CButtonControl* GetGEQForceFlat() const { return m_geqForceFlat; }
    CFaderControl* GetGEQFader(int band) const { return m_geqFaders[std::size_t(band)]; }
    CTextControl* GetGEQText(int band) const { return m_geqTexts[std::size_t(band)]; }
    CButtonControl* GetUpgradeFirmwareButton() const { return m_upgradeFirmware; }
    CButtonControl* GetLockButton() const { return m_lockButton; }
    CComboBoxControl* GetModeSelector(int subIndex) const { return m_modeSelectors[std::size_t(subIndex)]; }
    // The channel whose menu a right click at the panel point opens on the current page: a channel strip
    // (pages 0 and 6), or the selected channel below the top of the EQ, DEQ or GEQ graph; -1 for none.
    int ChannelMenuChannelAt(const CIntPoint& point) const;

    // IDevicePanel
    void ShowPage(int page) override;
    std::vector<CIntRect> RefreshPage() override;
    void SelectChannel(int channel) override;
    void InvalidateGEQCurves() override;
    // The dynamic-EQ bands' graphs as well as the compressors'.
    void RefreshCompressorGraphs() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void Layout(const CIntRect* client) override;
    void DrawBackground(const CIntRect* region) override;

private:
    // ---- construction (CR7AControlPanelBuild.cpp) ----
    void BuildHeader();
    void BuildChannel(int channel);
    void BuildEQPage();
    void BuildDEQPage();
    void BuildGEQPage();
    void BuildPictures();
    void BuildSystemPage();

    // ---- visibility (CR7AControlPanelPages.cpp) ----
    void ApplyPageButtons(bool show);
    void ShowHeaderTexts(bool show);
    void ShowPageSections(int page);

    // ---- layout (CR7AControlPanelLayout.cpp) ----
    void LayoutHeader(int32_t width, int32_t bottom, int32_t top);
    void LayoutChannelSelect(int32_t width);
    void LayoutEQ(int32_t width, int32_t bottom);
    void LayoutDEQ(int32_t width, int32_t bottom);
    void LayoutGEQ(int32_t width, int32_t bottom);
    void LayoutSystem();
    void LayoutPresets(int32_t bottom);

    // ---- painting (CR7AControlPanelPaint.cpp) ----
    bool IsSelfPaintingRegion(const CIntRect& region) const override;
    void PaintHeader(const CIntRect& region);
    void PaintEQ(const CIntRect& region);
    void PaintDEQ(const CIntRect& region);
    void PaintGEQ(const CIntRect& region);
    void PaintPresets(const CIntRect& region);
    void PaintSystem(const CIntRect& region);

    CR7ADevice* m_device = nullptr;      // owns the panel
    IFamilyHost* m_familyHost = nullptr; // the device's host; null without one

    // header
    CLoadProgressControl* m_loadProgress = nullptr;
    CButtonControl* m_showGlobalEQ = nullptr;
    CButtonControl* m_firConfig = nullptr;
    CImageControl* m_modelPicture = nullptr;
    CTextControl* m_deviceName = nullptr;

    // dynamic EQ page
    std::array<DeqBand, kDeqBands> m_deqBands;

    // graphic EQ page
    CGEQControl* m_geqGraph = nullptr;
    CButtonControl* m_geqBypass = nullptr;
    CButtonControl* m_geqForceFlat = nullptr;
    std::array<CFaderControl*, kGeqBands> m_geqFaders{};
    std::array<CTextControl*, kGeqBands> m_geqTexts{};

    // system page
    CButtonControl* m_upgradeFirmware = nullptr;
    CButtonControl* m_lockButton = nullptr;
    std::array<CComboBoxControl*, 6> m_modeSelectors{}; // by sub-index
};
