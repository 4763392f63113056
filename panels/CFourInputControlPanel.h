#pragma once

#include "controls/CBaseControlPanel.h"
#include "core/CFontSpec.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CButtonControl;
class CDSPDevice;
class CImageHolder;
class CTextControl;
class FourInputModelStyle;
class FourInputPanelImages;
class IFamilyHost;

// What the drawn control panels of the four-input device families (4 inputs, up to 8 outputs) have in common: the
// page lists every control is filed in, the binding of controls to the device's parameters and commands, the
// family's shared pictures and model looks, the panel colours and the painter's text and box helpers. A family's
// panel derives from it, builds its pages and lays them out. The device owns the panel; the panel never deletes
// the device. UI thread only.
class CFourInputControlPanel : public CBaseControlPanel {
public:
    static constexpr int kChannels = 12;
    static constexpr int kInputs = 4;
    static constexpr int kOutputs = 8;

    const std::vector<CBaseControl*>& GetPageList(int page) const { return m_pages[std::size_t(page)]; }
    // Inputs plus outputs of the device, at most 12.
    int ChannelCount() const;

    // CBaseControlPanel
    uint32_t GetAccentColour() const override;
    uint32_t GetBackgroundColour() const override;
    uint32_t GetHighlightColour() const override;

protected:
    // Holds the family's pictures for the panel's lifetime (images outlives every panel; so does style) and
    // sets the panel's design size; builds no control. The family hands its device's host (the model or null).
    CFourInputControlPanel(IFamilyHost* owner, CDSPDevice* device, int pages, FourInputPanelImages& images,
                           const FourInputModelStyle& style);
    // Deletes the controls before it gives back the pictures they draw.
    ~CFourInputControlPanel() override;

    const FourInputModelStyle& Style() const { return m_style; }
    // A shared picture by id; null for id 0 or one outside the family's set.
    CImageHolder* Image(uint32_t id) const;
    // A shared picture's width and height at 96 dpi.
    int32_t ImageWidth(uint32_t id) const;
    int32_t ImageHeight(uint32_t id) const;

    // ---- construction ----
    CParamAddress Address(int32_t channel, int32_t objectType, int32_t paramId, int32_t subIndex = 0,
                          int32_t extra = 0) const;
    // A device-level command or property.
    CParamAddress Command(int32_t id, int32_t subIndex = 0, int32_t extra = 0) const;
    // Files the control in the panel (overlay when asked) and in the pages named.
    template <class T>
    T* Put(std::unique_ptr<T> control, std::initializer_list<int> pages, bool overlay = false)
    {
        T* raw = AddControl(std::move(control), overlay ? CControlGroup::kOverlay : CControlGroup::kPlain);
        for (int page : pages)
            m_pages[std::size_t(page)].push_back(raw);
        return raw;
    }
    CButtonControl* MakeButton(const CParamAddress& address, int32_t width, int32_t height, uint32_t offImage,
                               uint32_t onImage, uint32_t argb, int32_t style, std::initializer_list<int> pages);
    CTextControl* MakeText(const CParamAddress& address, int32_t minimum, int32_t maximum, int32_t style, int32_t width,
                           int32_t height, std::initializer_list<int> pages);

    // True while the device is locked with restricted panel access and every one of the permission bits is set.
    bool Restricted(uint32_t bits) const;

    // ---- layout: every 96-dpi length goes through S on its own, so sums of scaled terms round as the terms do ----
    static int32_t S(int32_t pixels);
    static int32_t W(const CBaseControl* c);
    static int32_t H(const CBaseControl* c);
    // A shared picture's size at the screen's resolution.
    int32_t IW(uint32_t id) const;
    int32_t IH(uint32_t id) const;
    // Each leaves a null control alone. Place keeps the control's size; Centre centres it in the column of width
    // cw starting at x.
    static void Place(CBaseControl* c, int32_t left, int32_t top);
    static void PlaceSized(CBaseControl* c, int32_t left, int32_t top, int32_t width, int32_t height);
    static void Centre(CBaseControl* c, int32_t x, int32_t cw, int32_t top);

    // ---- visibility; each leaves a null control alone ----
    static void Show(CBaseControl* control, bool visible);
    template <class Array>
    static void ShowAll(const Array& controls, bool visible)
    {
        for (CBaseControl* control : controls)
            Show(control, visible);
    }

    // ---- painting ----
    // The rectangle of the given height directly above the control, widened on both sides.
    static CIntRect Above(const CBaseControl* c, int32_t height, int32_t widen = 0);
    // Fills the region with the background colour.
    void FillBackground(const CIntRect& region);
    void Label(const CIntRect& rect, float points, const std::string& text, int32_t flags, uint32_t argb);
    void Box(const CIntRect& rect, int32_t radius, float red, float green, float blue, float alpha);

    std::vector<std::vector<CBaseControl*>> m_pages;
    CFontSpec m_font;

private:
    CDSPDevice* m_fourInputDevice; // owns the panel
    FourInputPanelImages& m_images;
    const FourInputModelStyle& m_style;
};
