#pragma once

#include "devices/x9/X9Pages.h"
#include "panels/CDSPControlPanel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CX9Device;

// The drawn control panel of one X9 device (2 inputs, 2 or 4 outputs) on three pages: the Mixer page with a strip
// per channel, the presets and the system information; the EQ page of the selected channel; the DEQ page with the
// two dynamic bands of the selected channel. Every control is built up front and bound to one parameter; a page
// switch swaps the drawn list and the controls' visibility, a channel switch on the DEQ page rebinds its controls.
// The device owns the panel; the panel never deletes the device. UI thread only.
class CX9ControlPanel : public CDSPControlPanel {
public:
    using enum X9Pages::Page;
    static constexpr int kPages = 3;
    static constexpr int kDeqBands = 2;
    // The DEQ page keeps one set of band controls for inputs and one for outputs.
    static constexpr int kDeqSets = 2;

    // Builds every control of every page and shows the Mixer page. The device calls it through its panel maker.
    CX9ControlPanel(IFamilyHost* owner, CX9Device* device);
    ~CX9ControlPanel() override;

    // ---- page state ----
    // Shows the page (0 Mixer, 1 EQ, 2 DEQ; another value changes no visibility) and makes its list the drawn one.
    // Entering the DEQ page binds it to the selected channel.
    void SetPage(int page);
    void ShowMixerPage(bool show);
    void ShowEqPage(bool show);
    void ShowDeqPage(bool show);
    // The keyboard order of the page's value fields; clears the focus.
    void BuildTabOrder(int page);

    // ---- for tests and the painter ----
    CX9Device* GetDevice() const { return m_device; }
    CButtonControl* GetIdButton() const { return m_idButton; }
    CButtonControl* GetLinkingButton() const { return m_linkingButton; }
    // "Mixer", "EQ" or "DEQ" by page number.
    CButtonControl* GetPageButton(int page) const { return m_pageButtons[std::size_t(page)]; }
    CTextControl* GetDeviceNameText() const { return m_deviceName; }
    CImageControl* GetBrandPicture() const { return m_brandPicture; }
    CButtonControl* GetUpgradeFirmwareButton() const { return m_upgradeFirmware; }
    const DeqBand& GetDeqBand(int set, int band) const { return m_deqBands[std::size_t(set)][std::size_t(band)]; }
    // The width of a channel strip on the Mixer page and the left edge of the channel's strip, from the view width.
    int32_t StripWidth() const;
    int32_t StripLeft(int channel) const;
    // The channel whose menu a right click at the panel point opens on the current page; -1 for none.
    int ChannelMenuChannelAt(const CIntPoint& point) const;

    // What the painting drew, for tests: each text and each box, in order. While a log is set, DrawBackground
    // notes into it; null stops it. A text drawn upwards notes its box upright, with flags 0.
    struct PaintLog {
        struct Text {
            std::string text;
            CIntRect rect;
            uint32_t argb;
            float points;
            int32_t flags; // DrawTextInRect's alignment flags
        };
        struct Box {
            CIntRect rect;
            uint32_t argb;
        };
        std::vector<Text> texts;
        std::vector<Box> boxes;
    };
    void SetPaintLog(PaintLog* log) { m_paintLog = log; }

    // IDevicePanel
    void ShowPage(int page) override { SetPage(page); }
    std::vector<CIntRect> RefreshPage() override;
    void SelectChannel(int channel) override;
    // Offers the steep crossover slopes, shows "DEQ" at 48 kHz only and lays the panel out again at its size.
    void ApplySampleRate(int rate) override;
    // The DEQ bands' dynamics graphs as well as the compressors'.
    void RefreshCompressorGraphs() override;

    // CBaseControlPanel
    std::string GetTitle() const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void Layout(const CIntRect* client) override;
    void DrawBackground(const CIntRect* region) override;

protected:
    // Also what the painting reads beyond the controls: global mute, the information text, the Q display.
    uint64_t GetStaticLayerKey() const override;

private:
    // ---- construction (CX9ControlPanelBuild.cpp) ----
    void BuildHeader();
    void BuildEQPage();
    void BuildDEQPage();
    void BuildTrailer();
    // Binds the DEQ page's graph and both band sets to the channel's dynamic bands.
    void BindDeq(int channel);
    bool Is48k() const;
    // "DEQ" at 48 kHz, where it is offered, else "EQ": the tab row ends there.
    CButtonControl* LastPageButtonShown() const;

    // ---- layout (CX9ControlPanelLayout.cpp) ----
    void LayoutHeader(int32_t width);
    void LayoutStrip(int channel, int32_t height);
    void LayoutRightColumn(int32_t width, int32_t height);
    void LayoutEQ(int32_t width, int32_t height);
    void LayoutDEQ(int32_t width, int32_t height);

    // ---- painting (CX9ControlPanelPaint.cpp) ----
    bool IsSelfPaintingRegion(const CIntRect& region) const override;
    void PaintHeader(const CIntRect& region);
    void PaintMixer(const CIntRect& region);
    void PaintEQ(const CIntRect& region);
    void PaintDEQ(const CIntRect& region);
    void Text(const CIntRect& rect, float points, const std::string& text, int32_t flags, uint32_t argb = 0xFFFFFFFF);
    void DarkBox(const CIntRect& rect, int32_t radius, uint32_t argb);

    CX9Device* m_device = nullptr;       // owns the panel
    IFamilyHost* m_familyHost = nullptr; // the device's host; null without one

    CButtonControl* m_linkingButton = nullptr;
    CImageControl* m_brandPicture = nullptr;
    CTextControl* m_deviceName = nullptr;
    CButtonControl* m_upgradeFirmware = nullptr;
    std::array<std::array<DeqBand, kDeqBands>, kDeqSets> m_deqBands{};
    // The channel the DEQ page is bound to.
    int m_deqChannel = 0;
    PaintLog* m_paintLog = nullptr;
};
