#pragma once

#include "panels/CDSPControlPanel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CR7BDevice;

// The drawn control panel of one R7B device: eleven pages (Inputs, Outputs, Mixer, EQ, DEQ, Matrix, Network In,
// Network Out, Presets, System, Monitor). Every control of every page is built up front for all sixteen channel
// slots (inputs 0-7, outputs 8-15, also on the four-input amplifier models) and bound to one parameter of the
// device; showing a page makes that page's list the one drawn and shows or hides sections in it by model, channel
// count and the view permissions of a locked device. Controls never talk to the device: they go through the
// model's routing. The device owns the panel; the panel never deletes the device. UI thread only.
class CR7BControlPanel : public CDSPControlPanel {
public:
    // Page ids: the device-level parameter id of each page's button.
    enum Page : int {
        kPageInputs = 0,
        kPageOutputs = 1,
        kPageEQ = 2,
        kPageDEQ = 3,
        kPageMatrix = 4,
        kPageNetworkIn = 5,
        kPagePresets = 6,
        kPageSystem = 7,
        kPageMonitor = 8,
        kPageMixer = 37,
        kPageNetworkOut = 39,
    };
    static constexpr int kPages = 11;
    static constexpr int kInputSlots = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kChannelSlots = kInputSlots + kOutputs;
    static constexpr int kDeqBands = 2;
    static constexpr int kNetworkChannels = 8;
    static constexpr int kContacts = 4;

    // One network output's source: the three kind boxes (input after processing, matrix output, output after
    // processing) and the channel selector.
    struct NetworkOutput {
        std::array<CCheckBoxControl*, 3> kind{};
        CComboBoxControl* channel = nullptr;
    };

    // Builds every control of every page and shows the first page (Mixer on the amplifier models, else Inputs).
    // The device makes it through its family's panel maker.
    CR7BControlPanel(IFamilyHost* owner, CR7BDevice* device);
    ~CR7BControlPanel() override;

    // The page ids in the order of the page lists, and the list index of a page id; -1 for an unknown id.
    static const std::array<int, kPages>& PageIds();
    static int ListIndex(int page);
    // The controls filed in the page's list; empty for an unknown page id.
    const std::vector<CBaseControl*>& PageControls(int page) const;
    // The smallest view the layout places for; a narrower or lower view shows part of that layout.
    static int32_t MinimumWidth();
    static int32_t MinimumHeight();

    // ---- section visibility: each shows (or hides) one page's section; only ShowPage calls them ----
    void ShowInputsPage(bool show);
    void ShowOutputsPage(bool show);
    void ShowMixerPage(bool show);
    void ShowEQPage(bool show);
    void ShowDEQPage(bool show);
    // A page that is its list of controls, the page buttons and the header (Matrix, Network In, Network Out).
    void ShowListedPage(int page, bool show);
    void ShowPresetsPage(bool show);
    void ShowSystemPage(bool show);
    void ShowMonitorPage(bool show);
    // The keyboard order of the page's value fields; clears the focus.
    void BuildTabOrder(int page);

    // ---- for tests and the painter ----
    CR7BDevice* GetDevice() const { return m_device; }
    // The page button of a page id, or the identify button for 12; null for anything else.
    CButtonControl* GetPageButton(int id) const;
    CButtonControl* GetRoutingWizardButton() const { return m_routingWizard; }
    CButtonControl* GetShowGlobalEQButton() const { return m_showGlobalEQ; }
    CImageControl* GetBrandLogo() const { return m_brandLogo; }
    CTextControl* GetDeviceNameText() const { return m_deviceName; }
    CTextControl* GetHeaderText() const { return m_headerText; }
    CTextControl* GetOffsetGain(int output) const { return m_offsetGain[std::size_t(output)]; }
    const DeqBand& GetDeqBand(int band) const { return m_deqBands[std::size_t(band)]; }
    CKnobControl* GetMatrixKnob(int input, int output) const;
    CTextControl* GetMatrixText(int input, int output) const;
    CKnobControl* GetNetworkInKnob(int input, int output) const;
    CTextControl* GetNetworkInText(int input, int output) const;
    const NetworkOutput& GetNetworkOutput(int output) const { return m_networkOutputs[std::size_t(output)]; }
    CButtonControl* GetUpgradeFirmwareButton() const { return m_upgradeFirmware; }
    CButtonControl* GetLockButton() const { return m_lockButton; }
    CComboBoxControl* GetContactFunction(int contact) const { return m_contactFunction[std::size_t(contact)]; }
    CComboBoxControl* GetContactPreset(int contact) const { return m_contactPreset[std::size_t(contact)]; }
    CCheckBoxControl* GetFailoverBox() const { return m_failover; }
    CButtonControl* GetAdvancedButton() const { return m_network.advanced; }
    CCheckBoxControl* GetDhcpBox() const { return m_network.dhcp; }
    CTextControl* GetIpAddressText() const { return m_network.ipAddress; }
    CTextControl* GetPrefixLengthText() const { return m_network.prefixLength; }
    CButtonControl* GetApplyButton() const { return m_network.apply; }
    // Whether the model has the Network In and Network Out pages at all (not 508 nor 511-514).
    bool HasNetworkPages() const;
    // The channel whose menu a right click at the panel point opens on the current page; -1 for none.
    int ChannelMenuChannelAt(const CIntPoint& point) const;
    // What a right click on a channel area opens: called with the channel and the click's window position.
    using ChannelMenuHandler = std::function<void(int channel, int x, int y)>;
    void SetChannelMenuHandler(ChannelMenuHandler handler) { m_channelMenu = std::move(handler); }

    // IDevicePanel
    void ShowPage(int page) override;
    std::vector<CIntRect> RefreshPage() override;
    void SelectChannel(int channel) override;
    // Only while the Presets page is the current one.
    bool BeginPresetRename(int row) override;

    // CBaseControlPanel
    std::string GetTitle() const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void Layout(const CIntRect* client) override;
    void DrawBackground(const CIntRect* region) override;

private:
    // ---- construction (CR7BControlPanelBuild.cpp) ----
    CButtonControl* MakePageButton(int id, const char* caption, int32_t width, const std::vector<int>& lists);
    void BuildHeader();
    void BuildStrip(int channel);
    void BuildInputEQ(int input);
    void BuildOutputEQ(int output);
    void BuildDEQPage();
    void BuildRoutingPages();
    void BuildSystemPage();
    void RegisterBand(ChannelControls& c, int channel, int band);
    // Files the control in the lists of the page ids given.
    void File(CBaseControl* control, std::initializer_list<int> pages);

    // ---- visibility (CR7BControlPanelPages.cpp) ----
    void ApplyPageButtons(bool show);
    void ShowHeader(bool show);
    void ShowSectionOfPage(int page, bool show);
    void ShowChannelButtons(bool show, bool deq);
    void ShowInputStrips(bool show, bool mixer);
    void ShowOutputStrips(bool show, bool offsetGain);
    void ShowModuleLibrary(bool show);

    // ---- layout (CR7BControlPanelLayout.cpp) ----
    void LayoutHeader(int32_t width, int32_t bottom);
    void LayoutChannelButtons(int32_t width);
    void LayoutMixerStrips(int32_t width, int32_t bottom);
    void LayoutSplitStrips(int32_t width, int32_t bottom);
    void LayoutStripRows(int channel, int32_t x0, int32_t pitch, int32_t bottom, bool mixer);
    void LayoutEQ(int32_t width, int32_t bottom);
    void LayoutDEQ(int32_t width, int32_t bottom);
    void LayoutRouting(int32_t width);
    void LayoutSystem();
    void LayoutPresets(int32_t bottom);

    // ---- painting (CR7BControlPanelPaint.cpp) ----
    bool IsSelfPaintingRegion(const CIntRect& region) const override;
    uint64_t GetStaticLayerKey() const override;
    void PaintHeader(const CIntRect& region);
    void PaintStrips(const CIntRect& region);
    void PaintStripCell(const CIntRect& region, int channel, int32_t x, int32_t w, bool light, uint32_t outline,
                        const std::string& label);
    void PaintEQ(const CIntRect& region);
    void PaintRouting(const CIntRect& region);
    void PaintNetworkLogo(int32_t middle);
    void PaintPresets(const CIntRect& region);
    void PaintSystem(const CIntRect& region);
    // A box from the first control's top left to the last one's right, reaching 15 below the first, with the
    // caption at its bottom raised by `raise` pixels.
    void CaptionBox(const CIntRect& region, const CBaseControl* first, const CBaseControl* last, const char* caption,
                    int32_t raise);
    // Where a text reading upwards from the origin stands (CDSPControlPanel::DrawUpward): a layout box of the
    // 96-dpi length and height given.
    static CIntRect UpwardColumn(int32_t x, int32_t y, int32_t length, int32_t height);

    CR7BDevice* m_device = nullptr;      // owns the panel
    IFamilyHost* m_familyHost = nullptr; // the device's host; null without one
    ChannelMenuHandler m_channelMenu;

    // header
    std::array<CButtonControl*, kPages> m_pageButtons{}; // by list index
    CTextControl* m_headerText = nullptr;
    CButtonControl* m_showGlobalEQ = nullptr;
    CImageControl* m_brandLogo = nullptr;
    CTextControl* m_deviceName = nullptr;

    // outputs: the offset gain, on the Outputs and EQ pages
    std::array<CTextControl*, kOutputs> m_offsetGain{};

    // DEQ page
    std::array<DeqBand, kDeqBands> m_deqBands;

    // routing pages, by [source][output]
    std::array<std::array<CKnobControl*, kOutputs>, kInputSlots> m_matrixKnobs{};
    std::array<std::array<CTextControl*, kOutputs>, kInputSlots> m_matrixTexts{};
    std::array<std::array<CKnobControl*, kOutputs>, kNetworkChannels> m_networkInKnobs{};
    std::array<std::array<CTextControl*, kOutputs>, kNetworkChannels> m_networkInTexts{};
    std::array<NetworkOutput, kNetworkChannels> m_networkOutputs;

    // system page
    CButtonControl* m_upgradeFirmware = nullptr;
    CButtonControl* m_lockButton = nullptr;
    ContactSelectors m_contactFunction{};
    ContactSelectors m_contactPreset{};
    CCheckBoxControl* m_failover = nullptr;
    NetworkControls m_network;
};
