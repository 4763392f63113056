#pragma once

#include "panels/CDSPControlPanel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CZKN52Device;

// The drawn control panel of one ZKN52 device (sixteen outputs fed by a 16 x 16 network matrix): the strips of
// outputs 1-8 and 9-16 on two pages that share eight columns, the EQ of the selected output, the matrix, presets,
// system settings and, for a locked 507, a page of a volume knob, six preset buttons and sixteen meters. Every
// control of every page is built up front and bound to one parameter of the device; showing a page makes that
// page's list the one drawn and shows or hides sections of it by model, lock, the view permissions of a locked
// device and the device's state. Controls never talk to the device: they go through the model's routing. The
// device owns the panel; the panel never deletes the device. UI thread only.
class CZKN52ControlPanel : public CDSPControlPanel {
public:
    // Page ids: the device-level parameter id of each page's button; the locked page has none.
    enum Page : int {
        kPageOutputs1 = 0,
        kPageOutputs2 = 1,
        kPageEQ = 2,
        kPageMatrix = 3,
        kPagePresets = 4,
        kPageSystem = 5,
        kPageLocked = 35,
    };
    static constexpr int kLists = 7;
    static constexpr int kOutputs = 16;
    static constexpr int kStripsPerPage = 8;
    static constexpr int kContacts = 4;
    static constexpr int kLockedPresets = 6;

    // Builds every control of every page and shows Outputs 1-8. The device makes it through its family's panel
    // maker.
    CZKN52ControlPanel(IFamilyHost* owner, CZKN52Device* device);
    ~CZKN52ControlPanel() override;

    // The page ids in the order of the page lists, and the list index of a page id; -1 for any other id.
    static const std::array<int, kLists>& PageIds();
    static int ListIndex(int page);
    // The controls filed in the page's list; empty for an unknown page id.
    const std::vector<CBaseControl*>& PageControls(int page) const;

    // ---- page state; the Show operations set visibility only, ShowPage calls them ----
    void ShowOutputsPage1(bool show);
    void ShowOutputsPage2(bool show);
    void ShowEqPage(bool show);
    void ShowMatrixPage(bool show);
    void ShowPresetsPage(bool show);
    void ShowSystemPage(bool show);
    void ShowLockedPage(bool show);
    // The output the EQ page shows; visibility follows at the next ShowPage.
    void SelectEqChannel(int channel);
    // The keyboard order of the page's value fields; clears the focus.
    void BuildTabOrder(int page);
    // Marks every output's EQ graph and EQ summary curves for recomputation.
    void InvalidateChannelGraphs();
    // The lines of an information text the System page prints: each one a line feed ends.
    static std::vector<std::string> InformationLines(const std::string& text);

    // ---- for tests and the painter ----
    CZKN52Device* GetDevice() const { return m_device; }
    // The page button of a page id (0-5), or the "ID" button for 10; null for anything else.
    CButtonControl* GetPageButton(int id) const;
    CButtonControl* GetLinkingButton() const { return m_linking; }
    CButtonControl* GetShowGlobalEQButton() const { return m_showGlobalEQ; }
    CImageControl* GetModelPicture() const { return m_picture; }
    CTextControl* GetDeviceNameText() const { return m_deviceName; }
    CTextControl* GetHeaderText() const { return m_headerText; }
    CTextControl* GetOffsetGain(int output) const { return m_offsetGain[std::size_t(output)]; }
    CKnobControl* GetMatrixKnob(int input, int output) const;
    CTextControl* GetMatrixText(int input, int output) const;
    CKnobControl* GetInputGainKnob(int input) const { return m_inputGainKnobs[std::size_t(input)]; }
    CTextControl* GetInputGainText(int input) const { return m_inputGainTexts[std::size_t(input)]; }
    CButtonControl* GetUpgradeFirmwareButton() const { return m_upgradeFirmware; }
    CButtonControl* GetLockButton() const { return m_lockButton; }
    CComboBoxControl* GetContactFunction(int contact) const { return m_contactFunction[std::size_t(contact)]; }
    CComboBoxControl* GetContactPreset(int contact) const { return m_contactPreset[std::size_t(contact)]; }
    CButtonControl* GetAdvancedButton() const { return m_network.advanced; }
    CCheckBoxControl* GetDhcpBox() const { return m_network.dhcp; }
    CTextControl* GetIpAddressText() const { return m_network.ipAddress; }
    CTextControl* GetPrefixLengthText() const { return m_network.prefixLength; }
    CButtonControl* GetApplyButton() const { return m_network.apply; }
    CKnobControl* GetVolumeKnob() const { return m_volumeKnob; }
    CTextControl* GetVolumeText() const { return m_volumeText; }
    CButtonControl* GetLockedPresetButton(int slot) const { return m_lockedPresets[std::size_t(slot)]; }
    CMeterControl* GetLockedMeter(int output) const { return m_lockedMeters[std::size_t(output)]; }
    CButtonControl* GetUnlockButton() const { return m_unlock; }
    // The output whose menu a right click at the panel point opens on the current page; -1 for none.
    int ChannelMenuChannelAt(const CIntPoint& point) const;
    // What a right click on an output's area opens (the device's output menu): called with the output and the
    // click's window position. Without one a right click opens nothing.
    using ChannelMenuHandler = std::function<void(int output, int x, int y)>;
    void SetChannelMenuHandler(ChannelMenuHandler handler) { m_channelMenu = std::move(handler); }

    // IDevicePanel
    // Pages 0-5 and 35; the overview page (6) that no button reaches is left out, so its id does nothing.
    void ShowPage(int page) override;
    std::vector<CIntRect> RefreshPage() override;
    void SelectChannel(int channel) override { SelectEqChannel(channel); }
    void InvalidateEQCurves() override { InvalidateChannelGraphs(); }
    // Only while the Presets page is the current one.
    bool BeginPresetRename(int row) override;

    // CBaseControlPanel
    std::string GetTitle() const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void OnRefresh() override;
    void Layout(const CIntRect* client) override;
    void DrawBackground(const CIntRect* region) override;

protected:
    // Also what the painting reads beyond the controls: global mute, fire alarm, pending network settings, the
    // information text, the Q display and the preset list's scroll bar.
    uint64_t GetStaticLayerKey() const override;

private:
    // ---- construction (CZKN52ControlPanelBuild.cpp) ----
    void BuildHeader();
    void BuildMatrixPage();
    void BuildLockedPage();
    void BuildSystemPage();

    // ---- visibility (CZKN52ControlPanelPages.cpp) ----
    void ShowPageButtons();
    void ShowOutputsPage(int page, bool show);
    void ShowHeader(bool show);
    // Whether the device holds network settings being edited.
    bool IsNetworkEditPending() const;

    // ---- layout (CZKN52ControlPanelLayout.cpp) ----
    void LayoutHeader(int32_t width, int32_t top);
    void LayoutStrips(int32_t width, int32_t bottom);
    void LayoutEQ(const CIntRect& client, int32_t width, int32_t bottom);
    void LayoutMatrix(int32_t width);
    void LayoutSystem();
    void LayoutLocked(const CIntRect& client, int32_t width);

    // ---- painting (CZKN52ControlPanelPaint.cpp) ----
    bool IsSelfPaintingRegion(const CIntRect& region) const override;
    void PaintHeader(const CIntRect& region);
    void PaintOutputs(const CIntRect& region);
    void PaintEQ(const CIntRect& region);
    void PaintMatrix(const CIntRect& region);
    void PaintPresets(const CIntRect& region);
    void PaintSystem(const CIntRect& region);
    void PaintLocked(const CIntRect& region);
    // A label only where its rectangle meets the region.
    void LabelIn(const CIntRect& region, const CIntRect& rect, float points, const std::string& text, int32_t flags,
                 uint32_t argb);

    CZKN52Device* m_device = nullptr;    // owns the panel
    IFamilyHost* m_familyHost = nullptr; // the device's host; null without one
    ChannelMenuHandler m_channelMenu;

    // header
    CButtonControl* m_linking = nullptr;
    CButtonControl* m_showGlobalEQ = nullptr;
    CTextControl* m_headerText = nullptr;
    CImageControl* m_picture = nullptr;
    CTextControl* m_deviceName = nullptr;

    std::array<CTextControl*, kOutputs> m_offsetGain{};

    // matrix page, crosspoints by [network input][output]
    std::array<std::array<CKnobControl*, kOutputs>, kOutputs> m_matrixKnobs{};
    std::array<std::array<CTextControl*, kOutputs>, kOutputs> m_matrixTexts{};
    std::array<CKnobControl*, kOutputs> m_inputGainKnobs{};
    std::array<CTextControl*, kOutputs> m_inputGainTexts{};

    // locked page
    CKnobControl* m_volumeKnob = nullptr;
    CTextControl* m_volumeText = nullptr;
    std::array<CButtonControl*, kLockedPresets> m_lockedPresets{};
    std::array<CMeterControl*, kOutputs> m_lockedMeters{};
    CButtonControl* m_unlock = nullptr;

    // system page
    CButtonControl* m_upgradeFirmware = nullptr;
    CButtonControl* m_lockButton = nullptr;
    ContactSelectors m_contactFunction{};
    ContactSelectors m_contactPreset{};
    NetworkControls m_network;
};
