#pragma once

#include "controls/CBaseControl.h"
#include "foundation/types/CColour.h"

#include <cstdint>
#include <string>

// A square box with a caption that toggles its parameter between 0 and 1 at once on a press inside the box; the
// caption takes no clicks. No undo step. UI thread only.
class CCheckBoxControl : public CBaseControl {
public:
    enum Style : int32_t {
        STYLE_BOX_RIGHT = 0x1, // box at the right end, caption to its left
        STYLE_FRAME = 0x10000,
        STYLE_FILL = 0x20000,
        STYLE_ALIGN_LEFT = 0x40000, // caption alignment; centred without either, left wins
        STYLE_ALIGN_RIGHT = 0x100000,
        STYLE_ALIGN_TOP = 0x200000, // top wins; vertically centred without either
        STYLE_ALIGN_BOTTOM = 0x800000,
    };

    CCheckBoxControl(CBaseControlPanel* parent, const std::string& caption, const CParamAddress* address, int32_t style,
                     int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CCheckBoxControl() override;

    void SetFontSize(float points);
    const std::string& GetCaption() const { return m_caption; }
    // A square as high as the control, at its left end (or right end with STYLE_BOX_RIGHT).
    CIntRect GetBoxRect() const;
    // From a small gap beyond the box to the control's other end, over the full height.
    CIntRect GetCaptionRect() const;
    // Whether the tick shows: the value is 1 and the parameter is available, as Refresh read them last.
    bool IsTicked() const;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    bool AddDrawKey(CDrawKey* key) const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    std::string GetClassName() const override;
    CIntRect OnMouseLeave() override;

private:
    CColour m_textColour;
    CColour m_frameColour;
    CColour m_fillColour;
    std::string m_fontFace = "Oxygen";
    int32_t m_fontSize = 1000; // hundredths of a point
    std::string m_caption;
};
