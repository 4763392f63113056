#pragma once

#include "controls/CBaseControl.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <string>

class CImageHolder;

// The on/off button of every panel: a rounded rectangle in a colour, or a pair of pictures, optionally with a
// caption, bound to a boolean parameter that a click toggles. A click is a press and a release on the button; the
// button takes no mouse capture, so releasing elsewhere clicks nothing. Base of the EQ and crossover buttons.
// UI thread only.
class CButtonControl : public CBaseControl {
public:
    enum Style : int32_t {
        STYLE_NEVER_LIT = 0x1,        // the value never lights the button
        STYLE_NO_UNDO = kStyleNoUndo, // a click records no undo step
        STYLE_INVERTED = 0x4,         // lit while the value is off
        STYLE_NO_HOVER = 0x8,         // no hover highlight
        STYLE_VIEW_ONLY = 0x10,       // a click changes only what the panel shows, nothing the system keeps
    };
    // The style of a button that changes only what its panel shows (a page tab, a view, a channel selector, a view
    // toggle): its clicks record no undo step and do not mark the system modified. Undo takes back changes to the
    // system the user can see, and closing asks to save only what the file keeps; the page shown is neither.
    static constexpr int32_t kViewStyle = STYLE_NO_UNDO | STYLE_VIEW_ONLY;

    // The pictures are not owned and either may be null; without both the button is drawn in the colour.
    CButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const CParamAddress* address, CImageHolder* offImage, CImageHolder* onImage, uint32_t argb,
                   int32_t style);
    ~CButtonControl() override;

    void SetCaption(const std::string& caption) { m_caption = caption; }
    const std::string& GetCaption() const { return m_caption; }
    void SetFontSize(int32_t points) { m_fontSize = points; }
    void SetColour(uint32_t argb) { m_colour = CColour(argb); }
    const CColour& GetColour() const { return m_colour; }
    bool IsPressed() const { return m_pressed; }
    // Whether the button shows its lit look now: the value is 1 (and not STYLE_NEVER_LIT), inverted by
    // STYLE_INVERTED. From the value Refresh read last.
    bool IsLit() const;

    // Over the button while the mouse is on it: lighter, or darker while pressed.
    virtual void DrawHoverHighlight(CGraphics* graphics);
    // Toggles the parameter between 1 and 0 (any value other than 1 counts as off).
    virtual void OnClick(std::vector<CIntRect>* dirty);

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override;
    bool ChangesViewOnly() const override;
    CIntRect OnMouseLeave() override;
    bool Matches(const CParamAddress* address) const override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    bool m_pressed = false;
    int32_t m_cornerRadius = 5; // at 96 dpi
    CColour m_colour;
    CColour m_textColour;
    std::string m_caption;
    int32_t m_fontSize = 10;            // points
    CImageHolder* m_offImage = nullptr; // not owned
    CImageHolder* m_onImage = nullptr;  // not owned
};
