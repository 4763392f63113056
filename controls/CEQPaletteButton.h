#pragma once

#include "controls/CButtonControl.h"
#include "controls/EQSelectorDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

// One entry of a filter-type palette: the type it sets, its square on the panel (laid out when the palette
// opens) and the name shown under the items while it is hovered.
struct EQTypeItem {
    int32_t type = 0;
    CIntRect rect;
    std::string name;
};

// A button that opens a palette of filter-type pictures above itself; a press on a picture sets the bound
// parameter to that type (one undo step). While the palette is open the button holds the panel's capture, so a
// press anywhere closes it. The EQ type button and the add-band button are made of it. UI thread only.
class CEQPaletteButton : public CButtonControl
{
public:
    ~CEQPaletteButton() override;

    // The palette's rectangle on the panel: 50 pixels per item and 10 more, 70 high, 7 above the button, moved
    // sideways to stay within the panel's view.
    void GetPopupRect(CIntRect* rect) const;
    bool IsPaletteOpen() const { return m_open; }
    int32_t GetHoveredItem() const { return m_hovered; }
    const std::vector<EQTypeItem>& GetItems() const { return m_items; }

    // CButtonControl
    void OnClick(std::vector<CIntRect>* dirty) override;

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect GetRedrawRect() const override;
    CIntRect OnKillFocus() override;

protected:
    CEQPaletteButton(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const CParamAddress* address, CImageHolder* picture, uint32_t argb, int32_t style,
                     const std::vector<int32_t>& types, EQIconSet hoverSet);

    // Whether a press on a picture may set the type now; when not, the palette says why instead.
    virtual bool AcceptsTypeChange() const { return true; }
    // The palette's text while AcceptsTypeChange is false.
    virtual std::string RefusalText() const { return std::string(); }
    // Draws the open palette over whatever the button drew.
    void DrawPalette(CGraphics* graphics);

    EQIconSet m_hoverSet = EQIconSet::Green;
    std::vector<EQTypeItem> m_items;

private:
    void Close(std::vector<CIntRect>* dirty);

    bool m_open = false;
    int32_t m_hovered = -1;
};
